// One running game per data folder: a program holds an advisory lock on a
// file in the folder for as long as it runs. The system lets the lock go
// when the holder ends, however it ends, so a killed game never leaves the
// folder held.
#pragma once

#include <string>

namespace session {

class DataDirLock {
public:
    // The file in the data folder that carries the lock.
    static constexpr const char* kFileName = "zipquarry.lock";

    enum class Outcome {
        Held,     // this program has the folder
        Taken,    // another program has it
        Unheld,   // the system cannot lock it here (said in `note`); the game runs all the same
    };

    DataDirLock() = default;
    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    // Tries once, without waiting. `note` says why when the outcome is Unheld.
    Outcome hold(const std::string& dataDir, std::string& note);
    void release();

private:
    int fd_ = -1;
};

}  // namespace session
