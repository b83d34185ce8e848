# Writes a C++ source holding files as byte arrays, listed by a function of EmbeddedFiles.h:
# every .bmp and .wav file of DATA_DIR, or the files named in FILE_LIST (separated by "|").
# Run as: cmake -DDATA_DIR=<dir> -DOUTPUT=<file.cpp> -P EmbedFiles.cmake
#     or: cmake "-DFILE_LIST=<file>|<file>" -DLIST_NAME=<function> -DOUTPUT=<file.cpp> -P EmbedFiles.cmake
cmake_minimum_required(VERSION 3.20)

if(DEFINED FILE_LIST)
    string(REPLACE "|" ";" FILES "${FILE_LIST}")
    set(ORIGIN "the files named in the build")
else()
    file(GLOB FILES "${DATA_DIR}/*.bmp" "${DATA_DIR}/*.wav")
    list(SORT FILES)
    set(ORIGIN "src/assets/data")
endif()
if(NOT DEFINED LIST_NAME)
    set(LIST_NAME Files)
endif()
if(NOT FILES)
    message(FATAL_ERROR "No files to embed")
endif()

set(arrays "")
set(entries "")
set(index 0)
foreach(path IN LISTS FILES)
    get_filename_component(name "${path}" NAME)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    if(size EQUAL 0)
        message(FATAL_ERROR "Cannot embed empty file ${path}")
    endif()
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # Sixteen bytes to a line (CMake's expressions have no counted repeats, hence the spelled-out run).
    string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line)
    string(REGEX REPLACE "(${line})" "\\1\n" bytes "${bytes}")
    string(APPEND arrays "// ${name}\nstatic const std::uint8_t File${index}[${size}] = {\n${bytes}\n};\n\n")
    string(APPEND entries "    {\"${name}\", {File${index}, ${size}}},\n")
    math(EXPR index "${index} + 1")
endforeach()

set(source "// Generated from ${ORIGIN} by EmbedFiles.cmake; do not edit.
#include \"assets/EmbeddedFiles.h\"

namespace velkaron::assets::embedded {

namespace {

${arrays}const File AllFiles[] = {
${entries}};

}  // namespace

std::span<const File> ${LIST_NAME}() { return AllFiles; }

}  // namespace velkaron::assets::embedded
")

file(WRITE "${OUTPUT}" "${source}")
