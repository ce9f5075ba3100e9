// The key-value store of integers and booleans (the player's progress and settings).
//
// Backed by SQLite. Writes are kept until flush(); a write followed by a
// flush survives a crash or kill at any moment: reopened, the store holds
// the old or the new value, never neither and never a broken file.
//
// Opening tells three kinds of trouble apart, each said in one log line:
// - The file cannot be used now: busy past the wait (another process holds
//   it), unreadable, read-only, on a full disk, or the path (or the journal's
//   place beside it) is a directory, a dangling link or in a missing folder.
//   The file is left exactly as it is and the store answers for this session
//   only, from memory: what could be read from the file, then the session's
//   own writes, none of which reach the file.
// - The file is damaged (not a database, failed integrity check): every row
//   that can still be read goes into a fresh store in its place, and the
//   damaged file is moved aside (renamed with a time stamp), never deleted.
// - The `data` table has another shape (no primary key on `key`, other
//   columns): its rows, the newest value of each key, go into a fresh store
//   of the right shape, and the old file is moved aside.
// A write or flush that fails later in a session (the disk fills, another
// process keeps the file locked) turns the store into the same session-only
// store, with what the file and the unflushed writes held, said once.
//
// Stored values are read at 64 bits and saturated into the int range; a
// boolean is true when its stored value is not zero.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class KeyValueStore {
public:
    // The process-wide store, opened once, on first use, at
    // <writable path>/UserDefault.sqlite unless open() was called first.
    static KeyValueStore& shared();
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // True when the store at path is open for reading and writing (a damaged
    // or misshapen file replaced by a fresh store counts). False when it
    // cannot be written: the store then answers for this session from memory
    // (see above) and isOpen() is true, isPersistent() false.
    bool open(const std::string& path);
    void close();
    // Answering, from the file or for this session from memory.
    bool isOpen() const;
    // Writes reach the file.
    bool isPersistent() const;
    const std::string& path() const;
    // How long opening and writing wait for a file another process holds
    // (SQLite's busy timeout); 3000 ms unless set. Takes effect at once.
    void setBusyTimeoutMs(int ms);

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key);
    void flush();
    // Called after each flush that committed writes (a browser keeps files in
    // memory until told to save them); empty: nobody is told.
    void setFlushListener(std::function<void()> listener);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
