# The third-party libraries of the Windows and browser builds, and of the Linux release build, built
# from Debian's own source packages (the same versions Debian 12 ships for Linux), static, once per
# target, into build/deps/<target>/prefix.
#
# On Linux only SDL's own libraries are built: SDL2 loads the video and audio back end in use at run
# time instead of linking every one, SDL2_mixer knows WAV only, and SDL2_ttf shapes with the system's
# FreeType and HarfBuzz, which fontconfig has loaded anyway. That spares the game some 50 shared
# libraries at start.
#
# Build them (run by scripts/build-deps.sh, which sets up the toolchain's environment):
#   cmake -DDEPS_TARGET=linux|windows|web [-DDEPS_DIR=build/deps] -P cmake/DebianDeps.cmake
# Each library has a stamp keyed by its version, its switches and the compiler; a library whose key
# is unchanged is not rebuilt, and sources already unpacked are not fetched again.
#
# Use them from a project configured for that target:
#   include(DebianDeps)
#   debian_deps_import(<prefix> [JS_FUNCS ...])  # defines velkaron_deps: SDL2, SDL2_ttf, FreeType,
#                                                # SDL2_mixer, ImGui, and their link options

# Exact Debian versions: apt-get source fails loudly if the mirror no longer has one.
set(DEBIAN_DEPS_PINS
  libsdl2=2.26.5+dfsg-1
  freetype=2.12.1+dfsg-5+deb12u4
  libsdl2-ttf=2.20.1+dfsg-2
  libsdl2-mixer=2.6.2+dfsg-2
  imgui=1.86+ds-1)

# In build order: name, source package, then the switches (DEBIAN_DEPS_<name>_<target>_ARGS adds to
# them for one target).
set(DEBIAN_DEPS_LIBRARIES SDL2 FreeType SDL2_ttf SDL2_mixer imgui)
set(DEBIAN_DEPS_linux_LIBRARIES SDL2 SDL2_ttf SDL2_mixer imgui)
set(DEBIAN_DEPS_SDL2_PACKAGE libsdl2)
set(DEBIAN_DEPS_SDL2_ARGS -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF)
set(DEBIAN_DEPS_FreeType_PACKAGE freetype)
set(DEBIAN_DEPS_FreeType_ARGS -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON)
set(DEBIAN_DEPS_SDL2_ttf_PACKAGE libsdl2-ttf)
set(DEBIAN_DEPS_SDL2_ttf_ARGS -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF)
set(DEBIAN_DEPS_SDL2_ttf_windows_ARGS -DSDL2TTF_HARFBUZZ=OFF)
set(DEBIAN_DEPS_SDL2_ttf_web_ARGS -DSDL2TTF_HARFBUZZ=OFF)
# Shaped as Debian's own SDL2_ttf shapes, so text looks the same as with the packaged library.
set(DEBIAN_DEPS_SDL2_ttf_linux_ARGS -DSDL2TTF_HARFBUZZ=ON)
set(DEBIAN_DEPS_SDL2_mixer_PACKAGE libsdl2-mixer)
# WAV only: every other decoder off, so nothing else is pulled in.
set(DEBIAN_DEPS_SDL2_mixer_ARGS -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF
  -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON)
set(DEBIAN_DEPS_imgui_PACKAGE imgui)
set(DEBIAN_DEPS_imgui_ARGS)

# The licence texts that go with a binary, as paths in the unpacked source. HIDAPI (SDL's game-pad
# layer) is under a licence of the user's choice; the BSD-style and the original one fit.
set(DEBIAN_DEPS_SDL2_LICENSES LICENSE.txt src/hidapi/LICENSE.txt src/hidapi/LICENSE-bsd.txt
  src/hidapi/LICENSE-orig.txt debian/copyright)
set(DEBIAN_DEPS_FreeType_LICENSES LICENSE.TXT docs/FTL.TXT debian/copyright)
set(DEBIAN_DEPS_SDL2_ttf_LICENSES LICENSE.txt debian/copyright)
set(DEBIAN_DEPS_SDL2_mixer_LICENSES LICENSE.txt debian/copyright)
set(DEBIAN_DEPS_imgui_LICENSES LICENSE.txt debian/copyright)

set(DEBIAN_DEPS_MODULE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# Defines the INTERFACE target velkaron_deps that links every library of PREFIX in a working order.
function(debian_deps_import prefix)
  list(PREPEND CMAKE_PREFIX_PATH "${prefix}")
  list(PREPEND CMAKE_FIND_ROOT_PATH "${prefix}")
  find_package(SDL2 CONFIG REQUIRED NO_DEFAULT_PATH PATHS "${prefix}")
  find_package(SDL2_ttf CONFIG REQUIRED NO_DEFAULT_PATH PATHS "${prefix}")
  find_package(SDL2_mixer CONFIG REQUIRED NO_DEFAULT_PATH PATHS "${prefix}")
  find_package(imgui CONFIG REQUIRED NO_DEFAULT_PATH PATHS "${prefix}")
  add_library(velkaron_deps INTERFACE)
  target_link_libraries(velkaron_deps INTERFACE imgui::imgui SDL2_ttf::SDL2_ttf-static
    SDL2_mixer::SDL2_mixer-static SDL2::SDL2-static)
  if(TARGET SDL2::SDL2main)
    target_link_libraries(velkaron_deps INTERFACE SDL2::SDL2main)
  endif()
  if(EMSCRIPTEN)
    # SDL's audio calls these from its inline JavaScript (emscripten's own SDL port asks for them too).
    # Given through a file: a '$' does not survive the generators' shell escaping. The setting is one
    # list, so a project that needs more passes them here: debian_deps_import(PREFIX JS_FUNCS ...).
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" JS_FUNCS)
    set(funcs_file "${CMAKE_CURRENT_BINARY_DIR}/velkaron-js-library-funcs.txt")
    list(JOIN arg_JS_FUNCS "\n" extra)
    file(CONFIGURE OUTPUT "${funcs_file}" CONTENT "$autoResumeAudioContext\n$dynCall\n${extra}\n" @ONLY)
    target_link_options(velkaron_deps INTERFACE "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${funcs_file}")
  endif()
endfunction()

if(NOT CMAKE_SCRIPT_MODE_FILE OR NOT CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  return()
endif()

# ---- Script mode: fetch and build -------------------------------------------------------------

get_filename_component(repo "${DEBIAN_DEPS_MODULE_DIR}/.." ABSOLUTE)
if(NOT DEPS_TARGET MATCHES "^(linux|windows|web)$")
  message(FATAL_ERROR "DebianDeps: set -DDEPS_TARGET=linux, windows or web")
endif()
if(DEFINED DEBIAN_DEPS_${DEPS_TARGET}_LIBRARIES)
  set(DEBIAN_DEPS_LIBRARIES ${DEBIAN_DEPS_${DEPS_TARGET}_LIBRARIES})
endif()
if(NOT DEPS_DIR)
  set(DEPS_DIR "${repo}/build/deps")
endif()
get_filename_component(DEPS_DIR "${DEPS_DIR}" ABSOLUTE)
set(target_dir "${DEPS_DIR}/${DEPS_TARGET}")
set(prefix "${target_dir}/prefix")

# One apt state and one source cache for both targets; one build of a target at a time.
file(MAKE_DIRECTORY "${target_dir}")
file(LOCK "${target_dir}/build.lock" GUARD PROCESS TIMEOUT 7200)
file(LOCK "${DEPS_DIR}/sources.lock" TIMEOUT 600)
execute_process(COMMAND sh "${repo}/scripts/debian-sources.sh" "${DEPS_DIR}" ${DEBIAN_DEPS_PINS}
  OUTPUT_VARIABLE trees OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
file(LOCK "${DEPS_DIR}/sources.lock" RELEASE)
if(failed)
  message(FATAL_ERROR "DebianDeps: the Debian source packages could not be fetched (see above)")
endif()
string(REPLACE "\n" ";" trees "${trees}")
foreach(pin tree IN ZIP_LISTS DEBIAN_DEPS_PINS trees)
  string(REGEX REPLACE "=.*" "" package "${pin}")
  string(REGEX REPLACE "^[^=]*=" "" version "${pin}")
  set(tree_${package} "${tree}")
  set(version_${package} "${version}")
endforeach()

# How to configure for the target, and what names the compiler in the stamps.
find_program(ninja ninja)
find_program(ccache ccache)
set(common_args -DCMAKE_BUILD_TYPE=Release "-DCMAKE_INSTALL_PREFIX=${prefix}" "-DCMAKE_PREFIX_PATH=${prefix}"
  -DCMAKE_POLICY_DEFAULT_CMP0074=NEW)
if(ninja)
  list(APPEND common_args -G Ninja)
endif()
set(launcher_args)
if(ccache)
  set(launcher_args "-DCMAKE_C_COMPILER_LAUNCHER=${ccache}" "-DCMAKE_CXX_COMPILER_LAUNCHER=${ccache}")
endif()
if(DEPS_TARGET STREQUAL "windows")
  set(launcher)
  set(toolchain "${DEBIAN_DEPS_MODULE_DIR}/toolchain-mingw64.cmake")
  list(APPEND common_args "-DCMAKE_TOOLCHAIN_FILE=${toolchain}" "-DVELKARON_DEPS_PREFIX=${prefix}")
  file(SHA256 "${toolchain}" toolchain_id)
  set(compiler x86_64-w64-mingw32-g++-posix)
elseif(DEPS_TARGET STREQUAL "linux")
  set(launcher)
  set(toolchain_id "native")
  set(compiler c++)
else()
  if(NOT DEFINED ENV{EM_CACHE})
    message(FATAL_ERROR "DebianDeps: EM_CACHE is not set; run scripts/build-deps.sh web")
  endif()
  find_program(launcher emcmake REQUIRED)
  list(APPEND common_args "-DCMAKE_FIND_ROOT_PATH=${prefix}")
  set(toolchain_id "emscripten")
  set(compiler em++)
endif()
execute_process(COMMAND ${compiler} --version OUTPUT_VARIABLE compiler_id RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "DebianDeps: ${compiler} does not run")
endif()
string(REGEX REPLACE "\n.*" "" compiler_id "${compiler_id}")

include(ProcessorCount)
ProcessorCount(jobs)
if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL})
  set(jobs "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}")
elseif(jobs EQUAL 0)
  set(jobs 2)
endif()

function(run_logged log what)
  execute_process(COMMAND ${ARGN} OUTPUT_FILE "${log}" ERROR_FILE "${log}" RESULT_VARIABLE failed)
  if(failed)
    file(STRINGS "${log}" lines)
    list(LENGTH lines count)
    math(EXPR first "${count} - 30")
    if(first LESS 0)
      set(first 0)
    endif()
    list(SUBLIST lines ${first} -1 tail)
    list(JOIN tail "\n" tail)
    message(FATAL_ERROR "DebianDeps: ${what} failed; the end of ${log}:\n${tail}")
  endif()
endfunction()

file(MAKE_DIRECTORY "${target_dir}/stamps" "${target_dir}/logs")
set(upstream_key "")
set(license_list "")
foreach(name IN LISTS DEBIAN_DEPS_LIBRARIES)
  set(package "${DEBIAN_DEPS_${name}_PACKAGE}")
  set(version "${version_${package}}")
  set(tree "${tree_${package}}")
  set(args ${DEBIAN_DEPS_${name}_ARGS} ${DEBIAN_DEPS_${name}_${DEPS_TARGET}_ARGS})
  set(source_dir "${tree}")
  set(recipe "")
  if(name STREQUAL "imgui")
    # ImGui ships no build system of its own: ours builds its core and the two SDL backends.
    set(source_dir "${DEBIAN_DEPS_MODULE_DIR}/imgui")
    list(APPEND args "-DIMGUI_SOURCE_DIR=${tree}")
    file(SHA256 "${source_dir}/CMakeLists.txt" recipe)
  endif()

  # A library is rebuilt when its version, switches or compiler change, or when one it builds on was.
  string(SHA256 key
    "${package}=${version}|${args}|${common_args}|${recipe}|${toolchain_id}|${compiler_id}|${upstream_key}")
  set(upstream_key "${key}")
  set(stamp "${target_dir}/stamps/${name}.stamp")
  set(build "${target_dir}/build/${name}")
  set(old_key "")
  if(EXISTS "${stamp}" AND EXISTS "${build}/install_manifest.txt")
    file(READ "${stamp}" old_key)
    # Whatever was installed must still be there.
    file(STRINGS "${build}/install_manifest.txt" installed)
    foreach(file IN LISTS installed)
      if(NOT EXISTS "${file}")
        set(old_key "")
        break()
      endif()
    endforeach()
  endif()
  if(old_key STREQUAL key)
    message(VERBOSE "${DEPS_TARGET}: ${name} ${version} is up to date")
  else()
    message(STATUS "${DEPS_TARGET}: building ${name} ${version}")
    string(TIMESTAMP started "%s")
    set(log "${target_dir}/logs/${name}.log")
    file(REMOVE "${stamp}")
    file(REMOVE_RECURSE "${build}")
    run_logged("${log}" "configuring ${name}"
      ${launcher} "${CMAKE_COMMAND}" -S "${source_dir}" -B "${build}" ${common_args} ${launcher_args} ${args})
    run_logged("${target_dir}/logs/${name}-build.log" "building ${name}"
      "${CMAKE_COMMAND}" --build "${build}" -j ${jobs})
    run_logged("${target_dir}/logs/${name}-install.log" "installing ${name}"
      "${CMAKE_COMMAND}" --install "${build}")
    file(WRITE "${stamp}" "${key}")
    string(TIMESTAMP finished "%s")
    math(EXPR seconds "${finished} - ${started}")
    message(STATUS "${DEPS_TARGET}: built ${name} in ${seconds} s")
  endif()

  # The licence texts beside the libraries, and a list the packaging reads: library, version, file.
  foreach(license IN LISTS DEBIAN_DEPS_${name}_LICENSES)
    if(NOT EXISTS "${tree}/${license}")
      message(FATAL_ERROR "DebianDeps: ${name} has no ${license}")
    endif()
    string(REGEX REPLACE "^(src|docs)/" "" dest "${license}")
    string(REPLACE "/" "-" dest "${dest}")
    configure_file("${tree}/${license}" "${prefix}/share/licenses/${name}/${dest}" COPYONLY)
    string(APPEND license_list "${name}\t${version}\tshare/licenses/${name}/${dest}\n")
  endforeach()
endforeach()
file(WRITE "${prefix}/share/licenses/licenses.txt.new" "${license_list}")
file(COPY_FILE "${prefix}/share/licenses/licenses.txt.new" "${prefix}/share/licenses/licenses.txt"
  ONLY_IF_DIFFERENT)
file(REMOVE "${prefix}/share/licenses/licenses.txt.new")
message(VERBOSE "${DEPS_TARGET}: libraries in ${prefix}")
