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
set(VELKARON_EMBEDDED_FONTS "${VELKARON_FONT_DEJAVU_SANS}" "${VELKARON_FONT_LIBERATION_SANS}")

# Where the program has to come down the wire (the browser), the faces keep only the characters the
# game can show: the high-score table's code page, the boxes' Latin, Greek, Cyrillic and punctuation,
# and the dotted circle HarfBuzz puts a lone accent on. A fifth of the bytes; the glyphs kept are the
# same outlines, hints and kerning, drawn pixel for pixel as from the whole face.
option(VELKARON_FONT_SUBSET "Embed the text faces cut down to the characters the game shows" OFF)
if(VELKARON_FONT_SUBSET)
    find_program(VELKARON_FONT_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
    execute_process(COMMAND "${VELKARON_FONT_PYTHON}" -c "import fontTools.subset"
                    RESULT_VARIABLE no_font_tools OUTPUT_QUIET ERROR_QUIET)
    if(NOT VELKARON_FONT_PYTHON OR no_font_tools)
        message(FATAL_ERROR "Cutting down the text faces needs Debian's python3 with python3-fonttools")
    endif()
    set(shown "U+0020-007E,U+00A0-017F,U+0192,U+02C6,U+02DC,U+0370-03FF,U+0400-052F,U+2010-205E,U+20AC,U+2122,U+25CC,U+FFFD")
    # The cut faces' own names: the Open Font License keeps "Liberation" from a modified face.
    set(family_DejaVuSans "DejaVu Sans Velkaron")
    set(family_LiberationSans-Regular "Velkaron Sans")
    set(cut "")
    foreach(font IN LISTS VELKARON_EMBEDDED_FONTS)
        get_filename_component(name "${font}" NAME)
        get_filename_component(stem "${font}" NAME_WE)
        set(out "${CMAKE_CURRENT_BINARY_DIR}/fonts/${name}")
        add_custom_command(
            OUTPUT "${out}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/fonts"
            COMMAND "${VELKARON_FONT_PYTHON}" "${VELKARON_ASSETS_DIR}/cut_font.py" "${font}" "${shown}"
                    "${family_${stem}}" "${out}"
            DEPENDS "${font}" "${VELKARON_ASSETS_DIR}/cut_font.py"
            COMMENT "Cutting down ${name}"
            VERBATIM)
        list(APPEND cut "${out}")
    endforeach()
    set(VELKARON_EMBEDDED_FONTS ${cut})
endif()

set(VELKARON_FONTS_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/velkaron_fonts_data.cpp")
string(REPLACE ";" "|" font_list "${VELKARON_EMBEDDED_FONTS}")
add_custom_command(
    OUTPUT "${VELKARON_FONTS_SOURCE}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${VELKARON_FONTS_SOURCE}" -DLIST_NAME=Fonts
            "-DFILE_LIST=${font_list}"
            -P "${VELKARON_ASSETS_DIR}/EmbedFiles.cmake"
    DEPENDS ${VELKARON_EMBEDDED_FONTS} "${VELKARON_ASSETS_DIR}/EmbedFiles.cmake"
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
