// Small text helpers shared by the lists and the shell.
#pragma once

#include <string>
#include <string_view>

namespace velkaron {

inline std::string LowerCase(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace velkaron
