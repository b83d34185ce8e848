# The libraries the game links, for every target, under the names of the pkg-config modules Debian's
# -dev packages bring: PkgConfig::SDL2, ::SDL2_TTF, ::SDL2_MIXER, ::IMGUI, and ::FONTCONFIG with
# VELKARON_FONTCONFIG. Either Debian's packages, or, with VELKARON_DEPS_PREFIX, the static libraries
# scripts/build-deps.sh built from Debian's sources into that prefix (Windows and the browser always,
# the Linux release build when asked; see docs/dependencies.md), which then stand in for the modules.
#
# Sets VELKARON_IMGUI_BACKEND_SOURCES and VELKARON_IMGUI_BACKEND_INCLUDE: ImGui's SDL2 and
# SDL_Renderer backends, which the prefix's libimgui.a holds and Debian's libimgui-dev ships only as
# sources among its examples.
macro(velkaron_dependencies)
  find_package(PkgConfig)
  set(VELKARON_IMGUI_BACKEND_SOURCES)
  set(VELKARON_IMGUI_BACKEND_INCLUDE)
  if(VELKARON_DEPS_PREFIX)
    if(NOT EXISTS "${VELKARON_DEPS_PREFIX}/share/licenses/licenses.txt")
      message(FATAL_ERROR "${VELKARON_DEPS_PREFIX} holds no libraries: run scripts/build-deps.sh linux|windows|web")
    endif()
    include("${PROJECT_SOURCE_DIR}/cmake/DebianDeps.cmake")
    debian_deps_import("${VELKARON_DEPS_PREFIX}")
    foreach(module_target IN ITEMS "SDL2|SDL2::SDL2-static" "SDL2_TTF|SDL2_ttf::SDL2_ttf-static"
                                   "SDL2_MIXER|SDL2_mixer::SDL2_mixer-static" "IMGUI|imgui::imgui")
      string(REPLACE "|" ";" module_target "${module_target}")
      list(GET module_target 0 module)
      list(GET module_target 1 target)
      add_library(PkgConfig::${module} INTERFACE IMPORTED)
      target_link_libraries(PkgConfig::${module} INTERFACE ${target})
    endforeach()
    # The link options the prefix asks for (in the browser, the JavaScript SDL's audio calls) go
    # with SDL2. Not SDL2main: the game has its own main, and on Windows SDL's would take its place.
    get_target_property(deps_options velkaron_deps INTERFACE_LINK_OPTIONS)
    if(deps_options)
      target_link_options(PkgConfig::SDL2 INTERFACE ${deps_options})
    endif()
  else()
    if(NOT PKG_CONFIG_FOUND)
      message(FATAL_ERROR "pkg-config is needed to find Debian's SDL2 packages (or set VELKARON_DEPS_PREFIX)")
    endif()
    pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
    pkg_check_modules(SDL2_MIXER REQUIRED IMPORTED_TARGET SDL2_mixer)
    pkg_check_modules(SDL2_TTF REQUIRED IMPORTED_TARGET SDL2_ttf)
    pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
    find_path(IMGUI_BACKEND_DIR imgui_impl_sdlrenderer.cpp
      PATHS /usr/share/doc/libimgui-dev/examples/backends
      DOC "Folder with the ImGui backend sources imgui_impl_sdl.cpp and imgui_impl_sdlrenderer.cpp")
    find_path(IMGUI_BACKEND_INCLUDE_DIR imgui_impl_sdlrenderer.h
      HINTS ${IMGUI_INCLUDE_DIRS} PATH_SUFFIXES backends imgui/backends
      DOC "Folder with the ImGui backend headers imgui_impl_sdl.h and imgui_impl_sdlrenderer.h")
    if(NOT IMGUI_BACKEND_DIR OR NOT IMGUI_BACKEND_INCLUDE_DIR)
      message(FATAL_ERROR "The ImGui SDL2 and SDL_Renderer backends were not found (sources: ${IMGUI_BACKEND_DIR}, "
        "headers: ${IMGUI_BACKEND_INCLUDE_DIR}). Install libimgui-dev (scripts/deps.sh does), or give their folders "
        "with -DIMGUI_BACKEND_DIR=... (imgui_impl_sdl.cpp, imgui_impl_sdlrenderer.cpp) and "
        "-DIMGUI_BACKEND_INCLUDE_DIR=... (imgui_impl_sdl.h, imgui_impl_sdlrenderer.h).")
    endif()
    set(VELKARON_IMGUI_BACKEND_SOURCES ${IMGUI_BACKEND_DIR}/imgui_impl_sdl.cpp ${IMGUI_BACKEND_DIR}/imgui_impl_sdlrenderer.cpp)
    set_source_files_properties(${VELKARON_IMGUI_BACKEND_SOURCES} PROPERTIES COMPILE_OPTIONS "-w")
    set(VELKARON_IMGUI_BACKEND_INCLUDE ${IMGUI_BACKEND_INCLUDE_DIR})
  endif()
  if(VELKARON_FONTCONFIG)
    pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
  endif()
endmacro()
