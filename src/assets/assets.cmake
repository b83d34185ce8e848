# The built-in pictures and sounds, compiled into the program, and the tool that makes them.
# Included from the top-level CMakeLists.txt.

set(VELKARON_ASSETS_DIR "${CMAKE_CURRENT_LIST_DIR}")

# The data folder is embedded whole: it holds exactly what make_assets writes.
file(GLOB VELKARON_ASSET_FILES CONFIGURE_DEPENDS
     "${VELKARON_ASSETS_DIR}/data/*.bmp" "${VELKARON_ASSETS_DIR}/data/*.wav")
list(SORT VELKARON_ASSET_FILES)

set(VELKARON_EMBEDDED_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/velkaron_assets_data.cpp")
add_custom_command(
    OUTPUT "${VELKARON_EMBEDDED_SOURCE}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${VELKARON_EMBEDDED_SOURCE}"
            "-DDATA_DIR=${VELKARON_ASSETS_DIR}/data" -P "${VELKARON_ASSETS_DIR}/EmbedFiles.cmake"
    DEPENDS ${VELKARON_ASSET_FILES} "${VELKARON_ASSETS_DIR}/EmbedFiles.cmake"
    COMMENT "Embedding pictures and sounds"
    VERBATIM)

add_library(velkaron_assets STATIC
    "${VELKARON_ASSETS_DIR}/Catalogue.cpp"
    "${VELKARON_ASSETS_DIR}/Bmp.cpp"
    "${VELKARON_ASSETS_DIR}/Wav.cpp"
    "${VELKARON_EMBEDDED_SOURCE}")
target_include_directories(velkaron_assets PUBLIC "${VELKARON_ASSETS_DIR}/..")
target_compile_features(velkaron_assets PUBLIC cxx_std_20)

include("${CMAKE_CURRENT_LIST_DIR}/../../tools/make_assets/make_assets.cmake")

# For the test that remakes every file and compares it with data/.
set(VELKARON_ASSET_TEST_DEFINITIONS
    "VELKARON_MAKE_ASSETS=\"$<TARGET_FILE:make_assets>\""
    "VELKARON_ASSET_DATA_DIR=\"${VELKARON_ASSETS_DIR}/data\"")
