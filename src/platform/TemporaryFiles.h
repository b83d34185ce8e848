// The temporary files a replacement writes beside its target: their names, and the sweep of those
// whose writer was killed. Shared by the systems' implementations of DurableFile.
#pragma once

#include <cstdint>
#include <filesystem>

namespace velkaron {

// ".NAME.PID.RANDOM.tmp" beside the target: hidden, and a name no user gives a file, so the sweep
// can never take a file of the user's for a leftover.
std::filesystem::path TemporaryBeside(const std::filesystem::path& target, std::uint64_t processId,
                                      std::uint64_t random);

// Removes the target's temporaries whose writer is gone. A live writer's file (another copy of the
// game saving right now) stays.
void RemoveLeftoverTemporaries(const std::filesystem::path& target);

// Whether no process with this id runs any more; defined by each system.
bool ProcessIsGone(std::uint64_t processId);

}  // namespace velkaron
