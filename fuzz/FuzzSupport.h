// What the fuzzers share: a property that fails stops the run the way a crash does, so libFuzzer
// keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace velkaron::fuzz {

[[noreturn]] inline void Broken(std::string_view what) {
    std::fprintf(stderr, "property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

inline void Expect(bool holds, std::string_view what) {
    if (!holds) Broken(what);
}

// The loaders fail with their own message and nothing else.
inline bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace velkaron::fuzz
