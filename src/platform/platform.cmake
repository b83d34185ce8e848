# The units behind the platform's seams, target by target: the one place where the build picks code
# for Linux, Windows or the browser.
#
# A seam is a header: src/platform/*.h, or src/platform/sdl/*.h for the window backend's. A target
# that needs its own version of a seam has a unit named after it in its folder, linux/, windows/ or
# web/. Code two targets share sits in posix/ (Linux and the browser) or desktop/ (Linux and
# Windows); none/ holds the versions that do nothing, for the targets where a seam has no job.
# Everything else in src/ is the same on every target, with no #if on the system.
#
# Sets VELKARON_TARGET (linux, windows or web), and the units of that target for the two libraries:
# VELKARON_PLATFORM_CORE_UNITS (velkaron_core) and VELKARON_PLATFORM_SDL_UNITS (velkaron_sdl).

if(EMSCRIPTEN)
  set(VELKARON_TARGET web)
elseif(WIN32)
  set(VELKARON_TARGET windows)
else()
  set(VELKARON_TARGET linux)
endif()
set(VELKARON_PLATFORM_CORE_UNITS)
set(VELKARON_PLATFORM_SDL_UNITS)

# LIBRARY (CORE or SDL), the seam's header, then its unit on Linux, on Windows and in the browser;
# "-" where the target does without. A unit or header that is not there stops the configuration.
function(velkaron_seam library header linux windows web)
  set(platform "${CMAKE_CURRENT_FUNCTION_LIST_DIR}")
  if(NOT EXISTS "${platform}/${header}")
    message(FATAL_ERROR "platform.cmake: no seam ${header}")
  endif()
  set(unit "${${VELKARON_TARGET}}")
  if(unit STREQUAL "-")
    return()
  endif()
  if(NOT EXISTS "${platform}/${unit}")
    message(FATAL_ERROR "platform.cmake: no unit ${unit} for ${header} on ${VELKARON_TARGET}")
  endif()
  set(VELKARON_PLATFORM_${library}_UNITS ${VELKARON_PLATFORM_${library}_UNITS} "${platform}/${unit}" PARENT_SCOPE)
endfunction()

#             library seam                 linux                    windows                  web
velkaron_seam(CORE    DurableFile.h        posix/DurableFile.cpp    windows/DurableFile.cpp  posix/DurableFile.cpp)
velkaron_seam(CORE    SaveLock.h           linux/SaveLock.cpp       windows/SaveLock.cpp     web/SaveLock.cpp)
velkaron_seam(CORE    ShareFile.h          none/ShareFile.cpp       none/ShareFile.cpp       web/ShareFile.cpp)
velkaron_seam(CORE    PersistSaves.h       none/PersistSaves.cpp    -                        web/PersistSaves.cpp)
velkaron_seam(SDL     Desktop.h            linux/Desktop.cpp        none/Desktop.cpp         none/Desktop.cpp)
velkaron_seam(SDL     sdl/EventWait.h      desktop/EventWait.cpp    desktop/EventWait.cpp    -)
velkaron_seam(SDL     sdl/FramePacing.h    desktop/FramePacing.cpp  desktop/FramePacing.cpp  web/FramePacing.cpp)
velkaron_seam(SDL     sdl/PageTextField.h none/PageTextField.cpp none/PageTextField.cpp web/PageTextField.cpp)
velkaron_seam(SDL     sdl/SurfaceUpload.h desktop/SurfaceUpload.cpp desktop/SurfaceUpload.cpp web/SurfaceUpload.cpp)
velkaron_seam(SDL     sdl/HangUp.h         posix/HangUp.cpp         windows/HangUp.cpp       posix/HangUp.cpp)
velkaron_seam(SDL     sdl/X11Fallback.h    linux/X11Fallback.cpp    none/X11Fallback.cpp     none/X11Fallback.cpp)
velkaron_seam(SDL     sdl/RendererProbe.h  linux/RendererProbe.cpp  none/RendererProbe.cpp   none/RendererProbe.cpp)
velkaron_seam(SDL     sdl/ComposeCache.h   linux/ComposeCache.cpp   none/ComposeCache.cpp    none/ComposeCache.cpp)
