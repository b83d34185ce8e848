#!/bin/sh
# How much of each loader the seed corpus alone reaches: builds every fuzzer again with clang's
# source-based coverage, runs it once over fuzz/corpus/<target> and prints the region, line and
# branch coverage of the functions under test. Uses the libraries of the fuzz build (./fuzz.sh
# first).
set -eu
cd "$(dirname "$0")/.."
. scripts/deps.sh
install_missing clang libclang-rt-14-dev llvm-14

build=${FUZZ_BUILD:-build/fuzz}
out="$build/coverage"
mkdir -p "$out"
profdata=$(command -v llvm-profdata || command -v llvm-profdata-14)
cov=$(command -v llvm-cov || command -v llvm-cov-14)
flags="-std=c++20 -O0 -g -fprofile-instr-generate -fcoverage-mapping -fsanitize=fuzzer,address,undefined
       -Isrc -Itools/sim -Ifuzz"

clang++ $flags fuzz/fuzz_bmp.cpp src/assets/Bmp.cpp -o "$out/bmp"
clang++ $flags fuzz/fuzz_wav.cpp src/assets/Wav.cpp -o "$out/wav"
clang++ $flags fuzz/fuzz_hiscore.cpp src/shell/HiScoreTable.cpp -o "$out/hiscore"
# The parser's own file is measured; the rest of the game comes from the fuzz build.
clang++ $flags $(pkg-config --cflags sdl2) fuzz/fuzz_script.cpp tools/sim/Simulator.cpp \
    "$build/libvelkaron_simlib.a" "$build/libvelkaron_core.a" "$build/libvelkaron_assets.a" \
    $(pkg-config --libs sdl2 SDL2_ttf fontconfig) -o "$out/script"

report() {
    name=$1 source=$2 functions=$3
    rm -f "$out/$name.profraw"
    LLVM_PROFILE_FILE="$out/$name.profraw" ASAN_OPTIONS=detect_leaks=0 "$out/$name" -runs=0 "fuzz/corpus/$name" \
        >"$out/$name.log" 2>&1
    "$profdata" merge -o "$out/$name.profdata" "$out/$name.profraw"
    echo "== $name: $(ls "fuzz/corpus/$name" | wc -l) seeds ($source)"
    "$cov" report "$out/$name" -instr-profile="$out/$name.profdata" "$source" -show-functions |
        grep -E "$functions" | grep -v '_ZZN' |
        sed -E 's/^[^ ]*(DecodeBmp|DecodeWav|FromBytes|LoadHiScoreFile|Utf8ToCp1252|Cp1252ToUtf8|GetSlotILm[0-9]+|ParseScript|ParseArguments|ParseInt|KeyByName)[^ ]* /\1 /; s/GetSlotILm([0-9]+)/GetSlot<\1>/' |
        awk '{ printf "  %-16s regions %4s of %3s  lines %4s of %3s  branches %7s (%s of %s)\n", $1, $2 - $3, $2, $5 - $6, $5, $10, $8 - $9, $8 }'
}
report bmp src/assets/Bmp.cpp DecodeBmp
report wav src/assets/Wav.cpp DecodeWav
report hiscore src/shell/HiScoreTable.cpp 'FromBytes|LoadHiScoreFile|Utf8ToCp1252|Cp1252ToUtf8|GetSlot'
report script tools/sim/Simulator.cpp 'ParseScript|ParseArguments|ParseInt|KeyByName'
