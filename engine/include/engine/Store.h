// The key-value store of integers and booleans (the player's progress and settings).
//
// Backed by SQLite. Writes are kept until flush(); a write followed by a
// flush survives a crash or kill at any moment: reopened, the store holds
// the old or the new value, never neither and never a broken file. A file
// that is not a valid database is moved aside (renamed with a time stamp)
// and a fresh store is started, with a log line.
#pragma once

#include <memory>
#include <string>

namespace engine {

class KeyValueStore {
public:
    // The process-wide store, opened on first use at <writable path>/UserDefault.sqlite
    // unless open() was called first.
    static KeyValueStore& shared();
    KeyValueStore();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool open(const std::string& path);
    void close();
    bool isOpen() const;
    const std::string& path() const;

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key);
    void flush();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
