# The built-in pictures, sounds and text faces, compiled into the program, and the tool that makes
# the pictures and sounds.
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

# The text faces, for machines whose font configuration finds none and for builds without one;
# taken from the build machine's Debian font packages, never kept in the sources.
set(VELKARON_FONT_DEJAVU_SANS "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    CACHE FILEPATH "DejaVu Sans, from fonts-dejavu-core")
set(VELKARON_FONT_LIBERATION_SANS "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
    CACHE FILEPATH "Liberation Sans, from fonts-liberation2")
foreach(font IN ITEMS "${VELKARON_FONT_DEJAVU_SANS}" "${VELKARON_FONT_LIBERATION_SANS}")
    if(NOT EXISTS "${font}")
        message(FATAL_ERROR "${font} is missing: install fonts-dejavu-core and fonts-liberation2")
    endif()
endforeach()
set(VELKARON_FONTS_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/velkaron_fonts_data.cpp")
add_custom_command(
    OUTPUT "${VELKARON_FONTS_SOURCE}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${VELKARON_FONTS_SOURCE}" -DLIST_NAME=Fonts
            "-DFILE_LIST=${VELKARON_FONT_DEJAVU_SANS}|${VELKARON_FONT_LIBERATION_SANS}"
            -P "${VELKARON_ASSETS_DIR}/EmbedFiles.cmake"
    DEPENDS "${VELKARON_FONT_DEJAVU_SANS}" "${VELKARON_FONT_LIBERATION_SANS}" "${VELKARON_ASSETS_DIR}/EmbedFiles.cmake"
    COMMENT "Embedding the text faces"
    VERBATIM)

add_library(velkaron_assets STATIC
    "${VELKARON_ASSETS_DIR}/Catalogue.cpp"
    "${VELKARON_ASSETS_DIR}/Bmp.cpp"
    "${VELKARON_ASSETS_DIR}/Wav.cpp"
    "${VELKARON_ASSETS_DIR}/BuiltInFonts.cpp"
    "${VELKARON_EMBEDDED_SOURCE}"
    "${VELKARON_FONTS_SOURCE}")
target_include_directories(velkaron_assets PUBLIC "${VELKARON_ASSETS_DIR}/..")
target_compile_features(velkaron_assets PUBLIC cxx_std_20)

include("${CMAKE_CURRENT_LIST_DIR}/../../tools/make_assets/make_assets.cmake")

# For the test that remakes every file and compares it with data/.
set(VELKARON_ASSET_TEST_DEFINITIONS
    "VELKARON_MAKE_ASSETS=\"$<TARGET_FILE:make_assets>\""
    "VELKARON_ASSET_DATA_DIR=\"${VELKARON_ASSETS_DIR}/data\"")
