# The browser build (Emscripten), included from the top-level CMakeLists.txt under if(EMSCRIPTEN).
# Configure with cmake --preset web, on the libraries of scripts/build-deps.sh web; package-web.sh
# does all of it and writes build/web. Its own units behind the platform's seams are named in
# src/platform/platform.cmake.

set(VELKARON_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}")

# Small before fast: the page has to come down the wire, and -Os costs no frames here. There is no
# fontconfig in a browser, and the tests run on the desktop build.
macro(velkaron_web_settings)
  set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
  # Emscripten leaves C++ exceptions uncaught unless asked: an EInOutError (a failed save, say)
  # went past every handler and stopped the page.
  set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG -fexceptions")
  # But for the loops over every pixel of every frame: the picture into the window's pixels, those
  # made opaque for the canvas, and the text blended.
  set_source_files_properties(src/platform/sdl/SoftwarePresenter.cpp src/platform/web/SurfaceUpload.cpp
    src/platform/Canvas.cpp PROPERTIES COMPILE_OPTIONS -O2)
  # The frame's black clear as the engine's own fill (memory.fill), not the C library's loop of stores.
  set_source_files_properties(src/platform/DXDraw.cpp PROPERTIES COMPILE_OPTIONS -mbulk-memory)
  set(VELKARON_FONTCONFIG OFF)
  set(VELKARON_FONT_SUBSET ON)
  set(VELKARON_TESTS OFF)
endmacro()

# Links the program into a .js and a .wasm beside the page.
function(velkaron_web_program program)
  # Debian's emscripten fails at its HTML minifier: the page is ours (web/index.html).
  set_target_properties(${program} PROPERTIES SUFFIX .js)
  target_link_options(${program} PRIVATE
    # Waits, the name prompt and the error box keep their own loops: SDL_Delay sleeps through
    # emscripten_sleep, which needs the call stack unwound and rewound.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -fexceptions
    # The frame loop's sleep to the next animation frame (web/velkaron-library.js).
    -sASYNCIFY_IMPORTS=velkaron_next_animation_frame
    # Text rasterising, ImGui and the blitters never wait: left uninstrumented, the module is 7 % smaller.
    "-sASYNCIFY_REMOVE=@${VELKARON_WEB_DIR}/asyncify-remove.json"
    -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
    # Esc ends main, and with it the runtime: the page hears of it through Module.onExit.
    -sEXIT_RUNTIME
    -lidbfs.js "SHELL:--pre-js ${VELKARON_WEB_DIR}/velkaron-pre.js"
    "SHELL:--js-library ${VELKARON_WEB_DIR}/velkaron-library.js"
    # The page's text field for the name prompt (src/platform/web/PageTextField.cpp).
    "SHELL:--js-library ${VELKARON_WEB_DIR}/velkaron-touch-library.js")
  set_property(TARGET ${program} APPEND PROPERTY LINK_DEPENDS "${VELKARON_WEB_DIR}/velkaron-pre.js"
    "${VELKARON_WEB_DIR}/velkaron-library.js" "${VELKARON_WEB_DIR}/velkaron-touch-library.js"
    "${VELKARON_WEB_DIR}/asyncify-remove.json")
  configure_file("${VELKARON_WEB_DIR}/index.html" "${CMAKE_BINARY_DIR}/index.html" COPYONLY)
endfunction()
