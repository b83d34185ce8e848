# What the Windows build changes in the game's targets; included at the end of the top-level
# CMakeLists.txt when cross-building for Windows.

enable_language(RC)

# mingw-w64 offers localtime_r, the thread-safe call the POSIX code uses, when asked for it.
target_compile_definitions(velkaron_core PRIVATE _POSIX_THREAD_SAFE_FUNCTIONS=200112L)

# A window program (no console beside it), self-contained: libgcc, libstdc++ and winpthread inside.
set_target_properties(velkaron PROPERTIES WIN32_EXECUTABLE ON)
target_link_options(velkaron PRIVATE -static $<$<CONFIG:Release>:-s>)

# The icon, packed at build time from the same pictures as the Linux icons, and the version.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(icon_pngs)
foreach(size IN ITEMS 16 24 32 48 64 128 256)
  list(APPEND icon_pngs "${PROJECT_SOURCE_DIR}/packaging/icons/hicolor/${size}x${size}/apps/io.github.quenvoral.Velkaron.png")
endforeach()
set(VELKARON_ICO "${CMAKE_CURRENT_BINARY_DIR}/velkaron.ico")
add_custom_command(OUTPUT "${VELKARON_ICO}"
  COMMAND Python3::Interpreter "${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py" "${VELKARON_ICO}" ${icon_pngs}
  DEPENDS ${icon_pngs} "${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py"
  COMMENT "Packing the icon"
  VERBATIM)
configure_file(packaging/windows/velkaron.rc.in velkaron.rc @ONLY)
target_sources(velkaron PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/velkaron.rc")
set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/velkaron.rc" PROPERTIES OBJECT_DEPENDS "${VELKARON_ICO}")
