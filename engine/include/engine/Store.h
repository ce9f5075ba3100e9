// The key-value store of integers and booleans (the player's progress and settings).
//
// Backed by SQLite. Every row is read into memory once, when the store is
// opened, and every read is answered from there: no read costs a SQLite call.
// Writes change memory at once and reach the file at flush(), in one
// transaction; a write followed by a flush survives a crash or kill at any
// moment: reopened, the store holds the old or the new value, never neither
// and never a broken file. What other programs write to the file while the
// store is open is taken up at the store's next flush (see "held" below).
//
// Opening tells four kinds of trouble apart, each said in one log line:
// - The file is held by another program (busy past the wait): the store
//   answers from what could be read and from the session's writes, which
//   wait in memory; a later flush, or the frame loop, tries again without
//   waiting, and once the file is free they are saved (said once).
// - The file cannot be used now: unreadable, read-only, on a full disk, or
//   the path (or the journal's place beside it) is a directory, a dangling
//   link or in a missing folder. The file is left exactly as it is and the
//   store answers for this session only, from memory: what could be read
//   from the file, then the session's own writes, none of which reach it.
// - The file is damaged (not a database, failed integrity check): every row
//   that can still be read goes into a fresh store in its place, and the
//   damaged file is moved aside (renamed with a time stamp), never deleted.
// - The `data` table has another shape (no primary key on `key`, other
//   columns): its rows, the newest value of each key, go into a fresh store
//   of the right shape, and the old file is moved aside.
// Later in a session, a flush that finds the file held waits in memory as
// above (a flush never waits for a lock: no frame freezes); one that fails
// otherwise (the disk fills) turns the store into the session-only store,
// with what the file and the unsaved writes held, said once.
//
// Writes that waited, or that meet another program's changes to the same
// key, are merged key by key against the value the store last saw in the
// file: a key the other program left alone gets the session's value; one
// it changed keeps the higher of the two when the session raised the value
// (a record, a flag set, coins earned), and gets the session's value when
// the session lowered it itself (coins spent, a switch turned off); a key
// the session set back to what it had seen keeps the other program's. So
// the game never lowers a stored value it did not lower itself. Keys the
// session did not write take the file's values.
//
// Stored values are read at 64 bits and saturated into the int range; a
// boolean is true when its stored value is not zero.
#pragma once

#include <cstdint>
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
    // cannot be written now: the store then answers from memory (see above)
    // and isOpen() is true, isPersistent() false.
    bool open(const std::string& path);
    // Saves what is unsaved (waiting up to the busy timeout for a held file;
    // what still cannot be saved is said in the log) and closes the file.
    void close();
    // Answering, from the file or for this session from memory.
    bool isOpen() const;
    // Writes reach the file at flush (false while it is held, and for the
    // rest of the session once it cannot be written).
    bool isPersistent() const;
    const std::string& path() const;
    // How long opening, and the last save at close(), wait for a file another
    // process holds (SQLite's busy timeout); 3000 ms unless set. A flush in the
    // session never waits.
    void setBusyTimeoutMs(int ms);
    // Writes of this session not yet in the file (the file is held, or cannot be written).
    bool hasUnsavedWrites() const;
    // Where the first frame must not wait for SQLite (a browser's, whose first
    // visit has no store yet): an open that finds no file at the path (nor a
    // journal beside it) makes none and begins no SQLite statement; reads answer
    // the defaults, as a fresh store's would. The file is made, checked as at
    // an open (its trouble said then), by makeMissingFileNow() or by the first
    // save that has writes, whichever comes first. Off unless set.
    void setMakeMissingFileLater(bool on);
    void makeMissingFileNow();
    // Called by the frame loop: does a flush that waits for this frame (see
    // setFlushNextFrame); while the file is held, tries again to save the
    // writes that wait (at most every quarter second, a second while it cannot
    // even be opened); never waits for the lock. Nothing to do otherwise.
    void saveWaitingWrites();
    // SQLite statements begun on the stores' files by this process (opening,
    // flushes, retries; never a read of a value): tests and benchmarks count them.
    static std::uint64_t sqliteStatements();

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    bool hasKey(const std::string& key);
    void flush();
    // Where saving from a frame is slow (a browser, whose file system runs in
    // JavaScript and whose flush also saves to IndexedDB): a flush waits for
    // the end of the frame after the one that asked for it (the frame loop's
    // saveWaitingWrites), so the frame that wrote (a minigame's end, with its
    // title and the next card's pictures) does not pay for the save too, and
    // the flushes of one frame are one transaction. Off unless set.
    void setFlushNextFrame(bool on);
    // Does a flush that waits, now (the page hidden, the game stopped).
    void saveWaitingFlush();
    // The file lives where no other program can open it and a crash loses
    // it whole (a browser's in-memory file system, saved elsewhere between
    // frames): SQLite keeps its lock from one transaction to the next and its
    // journal in memory, so a flush no longer looks for another program's
    // journal through the file system, nor writes and deletes its own.
    // Another program that opens the file meanwhile finds it busy. Off unless set.
    void setSoleUser(bool on);
    // Called after each flush that committed writes (a browser keeps files in
    // memory until told to save them); empty: nobody is told.
    void setFlushListener(std::function<void()> listener);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
