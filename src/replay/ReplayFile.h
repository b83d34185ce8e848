// The replay file format (docs/replay-format.md): one replay (a .vkr file, for sharing) or a list
// of up to twenty (the high-score table's replays). Little-endian, CRC-32 over the header and over
// the body, every count and size checked against its bound and against what remains before
// anything is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <vector>

#include "replay/Replay.h"

namespace velkaron {

// Bytes that are not a replay this program can read; what() says why ("not a replay file",
// "made by a newer version of the game (format 2)", "checksum mismatch in header",
// "truncated at byte 120 of 4000", ...).
class EReplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bounds a reader holds every file to.
namespace replay_limits {
inline constexpr std::uint32_t Frames = 50 * 60 * 60 * 24;  // a day of play at 50 frames per second
inline constexpr std::uint32_t Events = 1000000;
inline constexpr std::uint32_t Checks = Frames / CheckEvery;
inline constexpr std::uint32_t SnapshotBytes = 1 << 20;
inline constexpr std::size_t TextBytes = 255;  // a name or a stamp
// Two tables' worth: while a save runs, the file keeps the replays of the entries it pushes out.
inline constexpr std::uint32_t ListReplays = 20;
}  // namespace replay_limits


std::vector<std::uint8_t> EncodeReplay(const TReplay& replay);
// Exactly one replay and nothing after it. Throws EReplayError.
TReplay DecodeReplay(std::span<const std::uint8_t> bytes);

// A list: its own small header, then the replays one after another. Throws EReplayError (more
// than replay_limits::ListReplays included).
std::vector<std::uint8_t> EncodeReplayList(std::span<const TReplay> replays);
std::vector<TReplay> DecodeReplayList(std::span<const std::uint8_t> bytes);

// Whole files. Errors are EReplayError naming the file ("cannot read F: not a replay file").
TReplay ReadReplayFile(const std::filesystem::path& path);
void WriteReplayFile(const std::filesystem::path& path, const TReplay& replay);

// The CRC-32 of zlib and PNG (reflected, polynomial 0xEDB88320).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace velkaron
