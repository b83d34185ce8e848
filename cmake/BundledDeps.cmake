# The libraries built from Debian's source packages by scripts/build-deps.sh, static: always for
# Windows, and for Linux when VELKARON_DEPS_PREFIX names build/deps/linux/prefix (run.sh does). They
# stand in for the pkg-config targets the Linux build links otherwise, under the same names, so the
# targets are declared once for all.
if(WIN32 AND NOT VELKARON_DEPS_PREFIX)
  set(VELKARON_DEPS_PREFIX "${PROJECT_SOURCE_DIR}/build/deps/windows/prefix" CACHE PATH
    "The libraries built by scripts/build-deps.sh windows" FORCE)
endif()
if(NOT EXISTS "${VELKARON_DEPS_PREFIX}/share/licenses/licenses.txt")
  message(FATAL_ERROR "${VELKARON_DEPS_PREFIX} holds no libraries: run scripts/build-deps.sh linux|windows")
endif()
include("${PROJECT_SOURCE_DIR}/cmake/DebianDeps.cmake")
debian_deps_import("${VELKARON_DEPS_PREFIX}")

foreach(name_target IN ITEMS "SDL2|SDL2::SDL2-static" "SDL2_TTF|SDL2_ttf::SDL2_ttf-static"
                             "SDL2_MIXER|SDL2_mixer::SDL2_mixer-static" "IMGUI|imgui::imgui")
  string(REPLACE "|" ";" name_target "${name_target}")
  list(GET name_target 0 name)
  list(GET name_target 1 target)
  add_library(PkgConfig::${name} INTERFACE IMPORTED)
  target_link_libraries(PkgConfig::${name} INTERFACE ${target})
endforeach()
