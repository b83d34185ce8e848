// A small file kept across crashes: read once, created when missing, and replaced so that a failed or
// killed write never leaves it torn or empty. Each target has its own implementation: posix/ (Linux),
// windows/ and web/; every failure throws EInOutError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/InOutError.h"

namespace velkaron {

// The first `limit` bytes of the ordinary file at path (fewer when it is shorter), or nothing when no
// ordinary file stands there.
std::optional<std::vector<std::uint8_t>> ReadOrdinaryFile(const std::filesystem::path& path, std::size_t limit);

// Creates an empty file at path, emptying whatever file stands there.
void CreateEmptyFile(const std::filesystem::path& path);

// Gives the file at path exactly these bytes. The new content is written to a temporary file beside
// the file and renamed over it, so the old content stays whole until the new one is on the disk.
// - A symbolic link is followed: the file it points to is replaced and the link stays.
// - A write-protected file is refused untouched, as is anything but an ordinary file.
// - When the folder takes no new file but the file itself may be written, the file is rewritten in
//   place instead: that save can be torn by a crash, but it is the only one the folder allows.
// - Temporaries left by a writer that was killed are removed; no other file is ever touched.
void ReplaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

// Renames the file at `from` to `to` in the same folder, never over a file that stands at `to`.
void SetAside(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace velkaron
