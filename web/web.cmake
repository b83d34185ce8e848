# The browser build (Emscripten), included from the top-level CMakeLists.txt under if(EMSCRIPTEN).
# Configure with emcmake and -DVELKARON_DEPS_PREFIX=build/deps/web/prefix (scripts/build-deps.sh web);
# package-web.sh does all of it and writes build/web.

set(VELKARON_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}")

# Stand-ins for the package targets the rest of the build links: all of them are the static libraries
# of the prefix. There is no fontconfig in a browser, and the tests run on the desktop build.
macro(velkaron_web_libraries)
  if(NOT VELKARON_DEPS_PREFIX)
    message(FATAL_ERROR "Set VELKARON_DEPS_PREFIX to the prefix of scripts/build-deps.sh web")
  endif()
  include("${CMAKE_CURRENT_SOURCE_DIR}/cmake/DebianDeps.cmake")
  debian_deps_import("${VELKARON_DEPS_PREFIX}")
  foreach(package SDL2 SDL2_MIXER SDL2_TTF IMGUI)
    add_library(PkgConfig::${package} INTERFACE IMPORTED)
    target_link_libraries(PkgConfig::${package} INTERFACE velkaron_deps)
  endforeach()
  # Small before fast: the page has to come down the wire, and -Os costs no frames here.
  set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
  set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
  set(VELKARON_FONTCONFIG OFF)
  set(VELKARON_TESTS OFF)
endmacro()

# Swaps the desktop-only pieces for their browser ones and links the program into a .js and a .wasm
# beside the page.
function(velkaron_web_program program)
  # ImGui's SDL backends come compiled in the prefix's libimgui.a.
  get_target_property(sources velkaron_sdl SOURCES)
  list(FILTER sources EXCLUDE REGEX "(imgui_impl_sdl|imgui_impl_sdlrenderer|X11Fallback|EventWait|RendererProbe)\\.cpp$")
  list(APPEND sources "${CMAKE_SOURCE_DIR}/src/platform/sdl/RendererProbeNone.cpp"
    "${CMAKE_SOURCE_DIR}/src/platform/web/WebWindowPlacement.cpp"
    "${CMAKE_SOURCE_DIR}/src/platform/web/WebEventWait.cpp")
  set_property(TARGET velkaron_sdl PROPERTY SOURCES ${sources})
  get_target_property(includes velkaron_sdl INCLUDE_DIRECTORIES)
  list(FILTER includes EXCLUDE REGEX "^/usr/include")
  set_property(TARGET velkaron_sdl PROPERTY INCLUDE_DIRECTORIES ${includes})
  get_target_property(includes velkaron_sdl INTERFACE_INCLUDE_DIRECTORIES)
  list(FILTER includes EXCLUDE REGEX "^/usr/include")
  set_property(TARGET velkaron_sdl PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${includes})

  # The high-score file: the POSIX steps on Emscripten's file system, then on to IndexedDB.
  get_target_property(sources velkaron_core SOURCES)
  list(FILTER sources EXCLUDE REGEX "PosixDurableFile\\.cpp$")
  list(APPEND sources "${CMAKE_SOURCE_DIR}/src/platform/web/WebDurableFile.cpp")
  set_property(TARGET velkaron_core PROPERTY SOURCES ${sources})

  # Debian's emscripten fails at its HTML minifier: the page is ours (web/index.html).
  set_target_properties(${program} PROPERTIES SUFFIX .js)
  target_link_options(${program} PRIVATE
    # Waits, the name prompt and the error box keep their own loops: SDL_Delay sleeps through
    # emscripten_sleep, which needs the call stack unwound and rewound.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    # Text rasterising, ImGui and the blitters never wait: left uninstrumented, the module is 7 % smaller.
    "-sASYNCIFY_REMOVE=@${VELKARON_WEB_DIR}/asyncify-remove.json"
    -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
    # Esc ends main, and with it the runtime: the page hears of it through Module.onExit.
    -sEXIT_RUNTIME
    -lidbfs.js "SHELL:--pre-js ${VELKARON_WEB_DIR}/velkaron-pre.js")
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS "${VELKARON_WEB_DIR}/velkaron-pre.js"
    "${VELKARON_WEB_DIR}/asyncify-remove.json")
  configure_file("${VELKARON_WEB_DIR}/index.html" "${CMAKE_BINARY_DIR}/index.html" COPYONLY)
endfunction()
