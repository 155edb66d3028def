#pragma once
// Durability of the data folder beyond the file system the game writes to. The store calls
// PersistWrites() after each completed write, and so does the atomic file writer.
//
// On desktops a completed write is already on disk (the store and WriteFileAtomic sync), so
// there is nothing more to do. In the browser the data folder is a file system in memory that
// the page loads from IndexedDB before the game starts; each call copies it back there, so
// saved state survives a reload and a killed tab.

namespace sr {

/// Makes the writes completed so far outlast the process. Never blocks: in the browser one
/// copy runs at a time, and calls during it make one more copy after it.
void PersistWrites();

}  // namespace sr
