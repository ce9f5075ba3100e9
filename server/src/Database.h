// PostgreSQL through libpq: a pool of connections that reconnects after the
// database went away, statements with bound parameters only (prepared once
// per connection), and transactions that roll back unless committed.
#pragma once

#include <libpq-fe.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace server {

// A statement failed. `unavailable` says the database could not be reached
// (the request may succeed later: 503); otherwise it is the statement's fault.
class DbError : public std::runtime_error {
public:
    DbError(const std::string& what, bool unavailable, std::string sqlstate = {})
        : std::runtime_error(what), unavailable(unavailable), sqlstate(std::move(sqlstate)) {}
    bool unavailable;
    std::string sqlstate;
};

using Param = std::optional<std::string>;  // nullopt binds NULL

class Result {
public:
    explicit Result(PGresult* r) : r_(r, &PQclear) {}
    int rows() const { return PQntuples(r_.get()); }
    bool isNull(int row, int col) const { return PQgetisnull(r_.get(), row, col) != 0; }
    std::string text(int row, int col) const { return PQgetvalue(r_.get(), row, col); }
    long long integer(int row, int col) const;
    bool boolean(int row, int col) const { return text(row, col) == "t"; }
    int affected() const;

private:
    std::unique_ptr<PGresult, void (*)(PGresult*)> r_;
};

class Connection {
public:
    explicit Connection(const std::string& url);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool healthy() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
    // Runs a statement with its parameters bound (text format), prepared on
    // first use on this connection.
    Result exec(const std::string& sql, const std::vector<Param>& params = {});
    // A statement that is not prepared (a migration's script, BEGIN, ...).
    void run(const std::string& sql);

private:
    PGconn* conn_ = nullptr;
    std::unordered_map<std::string, std::string> prepared_;
    Result check(PGresult* r);
};

class Pool;

// A borrowed connection; goes back to the pool when destroyed, or is
// dropped there if it broke.
class Lease {
public:
    Lease(Pool& pool, std::unique_ptr<Connection> c) : pool_(&pool), c_(std::move(c)) {}
    Lease(Lease&& o) noexcept : pool_(o.pool_), c_(std::move(o.c_)) {}
    Lease& operator=(Lease&&) = delete;
    ~Lease();
    Connection* operator->() { return c_.get(); }
    Connection& operator*() { return *c_; }

private:
    Pool* pool_;
    std::unique_ptr<Connection> c_;
};

class Pool {
public:
    Pool(std::string url, int size);
    // Waits for a free connection (at most `wait`), connecting one when the
    // pool has room; throws DbError{unavailable} when none can be had.
    Lease acquire(std::chrono::milliseconds wait = std::chrono::milliseconds(3000));
    // Opens up to n connections now (a new connection costs the database a
    // process and a password check: better before the first requests).
    void warm(int n);
    // Closes the idle connections (after the database went away, they are
    // all broken); the next requests connect afresh.
    void dropIdle();

private:
    friend class Lease;
    void give_back(std::unique_ptr<Connection> c);

    std::string url_;
    int size_;
    int open_ = 0;  // connections handed out or idle
    std::vector<std::unique_ptr<Connection>> idle_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

// BEGIN now (or another opening, e.g. one that sets the isolation level);
// ROLLBACK when destroyed unless commit() ran.
class Transaction {
public:
    explicit Transaction(Connection& c, const char* begin = "BEGIN") : c_(c) { c_.run(begin); }
    ~Transaction();
    void commit() {
        c_.run("COMMIT");
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

}  // namespace server
