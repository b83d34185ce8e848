/*
 * Names the temporary file beside a target and clears away those whose writer is gone. The name
 * carries the process id in decimal and a second number in hex, and the cleanup parses exactly
 * that form, so the two must change together.
 */
#include "platform/TemporaryFiles.h"

#include <cstdio>
#include <optional>
#include <string>
#include <system_error>

namespace velkaron {

namespace {

namespace fs = std::filesystem;
using TName = fs::path::string_type;  // wide on Windows

TName Widen(const std::string& ascii) {
    return TName(ascii.begin(), ascii.end());
}

bool IsDigit(TName::value_type c) {
    return c >= '0' && c <= '9';
}

// Lower case only, as %llx writes it.
bool IsHexDigit(TName::value_type c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f');
}

// The writer's process id when name is one of the target's temporaries.
std::optional<std::uint64_t> WriterOf(const TName& name, const TName& targetName) {
    const TName head = Widen(".") + targetName + Widen(".");
    const TName tail = Widen(".tmp");
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    const TName middle = name.substr(head.size(), name.size() - head.size() - tail.size());
    const auto dot = middle.find('.');
    // Nineteen decimal digits cannot overflow 64 bits, and sixteen hex digits are a full 64-bit
    // number. For target a.tab, ".a.tab.4711.9f.tmp" leaves "4711.9f" here and yields 4711.
    if (dot == TName::npos || dot == 0 || dot > 19 || dot + 1 == middle.size() || middle.size() - dot - 1 > 16)
        return std::nullopt;
    std::uint64_t processId = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (!IsDigit(middle[i])) return std::nullopt;
        processId = processId * 10 + static_cast<std::uint64_t>(middle[i] - '0');
    }
    for (std::size_t i = dot + 1; i < middle.size(); ++i)
        if (!IsHexDigit(middle[i])) return std::nullopt;
    return processId;
}

}  // namespace

fs::path TemporaryBeside(const fs::path& target, std::uint64_t processId, std::uint64_t random) {
    char suffix[64];
    std::snprintf(suffix, sizeof suffix, ".%llu.%llx.tmp", static_cast<unsigned long long>(processId),
                  static_cast<unsigned long long>(random));
    return target.parent_path() / (Widen(".") + target.filename().native() + Widen(suffix));
}

void RemoveLeftoverTemporaries(const fs::path& target) {
    // A bare file name has an empty parent, which cannot be listed, so the current folder is named
    // outright.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const TName targetName = target.filename().native();
    std::error_code ec;
    // Errors end the scan quietly through ec instead of throwing.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto writer = WriterOf(it->path().filename().native(), targetName);
        std::error_code statusError;
        // symlink_status does not follow links, so a link with a matching name is left alone. The
        // process is asked about last, only for files that pass the other tests.
        if (writer && it->symlink_status(statusError).type() == fs::file_type::regular && ProcessIsGone(*writer)) {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace velkaron
