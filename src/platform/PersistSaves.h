// After the durable save has put a file in place: whatever else the system needs before the file
// outlives the program. In a browser the files live in memory until copied to IndexedDB; a disk
// needs nothing more.
#pragma once

namespace velkaron {

// Throws InOutError when the file could not be kept.
void PersistSaves();

}  // namespace velkaron
