// The player's files in the browser. The data directory is a file system
// kept in the browser's IndexedDB: storage.pre.js mounts it and reads it
// back before the game starts. What the game writes there lives in memory
// until saved, so every store flush and every host file write asks the page
// to save (Module.zqSaveData, which runs one save at a time and repeats
// once if asked again meanwhile).
#pragma once

namespace web {

// Saves after each store flush and host file write from now on.
void installStorageSaving();
// Asks for a save at once (the page is being hidden and may be closed).
void saveStorageNow();

}  // namespace web
