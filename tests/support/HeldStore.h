// Another program holding a store's file: a SQLite connection of its own, on
// a thread of its own, in the middle of a transaction until release() (or a
// deadline, so that a test whose store waits for the lock ends instead of
// hanging). held() tells whether the lock is still held: a call under test
// that returns while held() is true did not wait for the lock to go.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace zqtest {

class HeldStore {
public:
    // `begin` starts the hold ("BEGIN IMMEDIATE" lets others read, "BEGIN EXCLUSIVE" not);
    // `statements` run inside it (what the other program changes, kept if released with commit).
    HeldStore(const std::string& path, const std::string& begin = "BEGIN IMMEDIATE", const std::string& statements = "",
              std::chrono::seconds deadline = std::chrono::seconds(60))
        : thread_([this, path, begin, statements, deadline] { hold(path, begin, statements, deadline); }) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return started_; });
    }
    ~HeldStore() {
        release();
        thread_.join();
    }
    HeldStore(const HeldStore&) = delete;
    HeldStore& operator=(const HeldStore&) = delete;

    // "" once the hold began, else SQLite's message.
    std::string error() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return error_;
    }
    bool held() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_;
    }
    // Ends the hold: committed, the other program's statements reach the file; else rolled back.
    void release(bool commit = false) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!held_) return;
        release_ = true;
        commit_ = commit;
        changed_.notify_all();
        changed_.wait(lock, [this] { return !held_; });
    }

private:
    void hold(const std::string& path, const std::string& begin, const std::string& statements,
              std::chrono::seconds deadline) {
        sqlite3* db = nullptr;
        std::string error;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) error = sqlite3_errmsg(db);
        char* message = nullptr;
        const std::string sql = begin + ";" + statements;
        if (error.empty() && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK)
            error = message ? message : "error";
        sqlite3_free(message);
        std::unique_lock<std::mutex> lock(mutex_);
        error_ = error;
        started_ = true;
        held_ = error.empty();
        changed_.notify_all();
        if (held_) {
            changed_.wait_for(lock, deadline, [this] { return release_; });
            sqlite3_exec(db, commit_ ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
            held_ = false;
            changed_.notify_all();
        }
        lock.unlock();
        sqlite3_close(db);
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool started_ = false, held_ = false, release_ = false, commit_ = false;
    std::string error_;
    std::thread thread_;  // last: it starts once the rest is made
};

}  // namespace zqtest
