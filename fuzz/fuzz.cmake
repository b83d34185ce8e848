# libFuzzer programs for the file loaders and the simulator's script parser. They need a clang
# build of their own (fuzz.sh makes one):
#   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DVELKARON_FUZZ=ON -DVELKARON_TESTS=OFF
# Included from the top-level CMakeLists.txt when VELKARON_FUZZ is on.

if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "VELKARON_FUZZ needs clang: configure with CC=clang CXX=clang++")
endif()

# Every library the fuzzers reach is instrumented for coverage and checked by the sanitizers.
# The flag variables are read when the folder is finished, so they reach the libraries above too.
set(VELKARON_FUZZ_FLAGS
    "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g")
string(APPEND CMAKE_C_FLAGS " ${VELKARON_FUZZ_FLAGS}")
string(APPEND CMAKE_CXX_FLAGS " ${VELKARON_FUZZ_FLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " -fsanitize=address,undefined")

set(VELKARON_FUZZ_DIR "${CMAKE_CURRENT_LIST_DIR}")
function(velkaron_fuzzer name)
  add_executable(fuzz_${name} "${VELKARON_FUZZ_DIR}/fuzz_${name}.cpp")
  target_link_libraries(fuzz_${name} PRIVATE ${ARGN})
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
endfunction()

velkaron_fuzzer(hiscore velkaron_core)
velkaron_fuzzer(bmp velkaron_assets)
velkaron_fuzzer(wav velkaron_assets)
velkaron_fuzzer(script velkaron_simlib)
velkaron_fuzzer(replay velkaron_harness)
