// Keeps two copies of the game from saving into one folder at the same time: a save reads what is on
// the disk, merges its own entries in and writes the result while it holds the lock, so neither copy
// writes back a table that misses the other's entry. Advisory, and only between copies of the game.
// linux/ locks the folder (flock), windows/ takes a mutex named after the folder; web/
// takes a Web Lock (navigator.locks) and first reads the folder back from IndexedDB, since each tab
// holds a copy of its own.
#pragma once

#include <cstdint>
#include <filesystem>

namespace velkaron {

class TSaveLock {
public:
    // Waits for the lock on the folder that holds file. Where no lock can be had (a folder that
    // cannot be opened, a browser without Web Locks) the save goes on without it. Throws
    // EInOutError when the folder cannot be brought up to date (the browser's storage gone).
    explicit TSaveLock(const std::filesystem::path& file);
    ~TSaveLock();
    TSaveLock(const TSaveLock&) = delete;
    TSaveLock& operator=(const TSaveLock&) = delete;

private:
    std::intptr_t Handle = -1;
};

}  // namespace velkaron
