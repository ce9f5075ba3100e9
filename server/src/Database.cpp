/*
 * Wraps libpq in owning objects, turns failed statements into DbError, and shares connections
 * through a bounded pool. A caller acquires a Lease, runs statements through it, and the Lease's
 * destructor hands the connection back, where a broken one is dropped. The idle list and the open
 * count change under the pool's mutex, while connecting happens outside it.
 */
#include "Database.h"

#include <cstdlib>

namespace server {

long long Result::integer(int row, int col) const { return std::strtoll(PQgetvalue(r_.get(), row, col), nullptr, 10); }

int Result::affected() const { return std::atoi(PQcmdTuples(r_.get())); }

Connection::Connection(const std::string& url) {
    conn_ = PQconnectdb(url.c_str());
    if (PQstatus(conn_) != CONNECTION_OK) {
        // libpq's message names the host and port, never the password.
        std::string message = PQerrorMessage(conn_);
        // The handle must be finished even after a failed connect, and a throwing constructor
        // never reaches the destructor. The message is copied first because its text lives in the
        // handle.
        PQfinish(conn_);
        conn_ = nullptr;
        throw DbError("cannot connect to the database: " + message, true);
    }
    // The server's notices ("already exists, skipping") are not for the log.
    PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

Connection::~Connection() {
    if (conn_) PQfinish(conn_);
}

// Takes ownership of r: it ends up in the Result or is cleared before the throw. libpq reports a
// null r as a fatal error, so it falls through to the connection's own message.
Result Connection::check(PGresult* r) {
    ExecStatusType status = PQresultStatus(r);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return Result(r);
    std::string sqlstate;
    if (const char* s = PQresultErrorField(r, PG_DIAG_SQLSTATE)) sqlstate = s;
    std::string message = r ? PQresultErrorMessage(r) : PQerrorMessage(conn_);
    PQclear(r);
    // Lost connections, a server shutting down or starting up, too many clients.
    bool unavailable = PQstatus(conn_) != CONNECTION_OK || sqlstate.rfind("08", 0) == 0 ||
                       sqlstate.rfind("57P", 0) == 0 || sqlstate == "53300";
    throw DbError(message, unavailable, sqlstate);
}

Result Connection::exec(const std::string& sql, const std::vector<Param>& params) {
    auto it = prepared_.find(sql);
    if (it == prepared_.end()) {
        // Names run s0, s1 and so on; entries are never removed, so the map's size is an unused
        // number. The entry is added only after the prepare succeeded.
        std::string name = "s" + std::to_string(prepared_.size());
        check(PQprepare(conn_, name.c_str(), sql.c_str(), 0, nullptr));
        it = prepared_.emplace(sql, name).first;
    }
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const Param& p : params) values.push_back(p ? p->c_str() : nullptr);
    return check(PQexecPrepared(conn_, it->second.c_str(), static_cast<int>(values.size()), values.data(), nullptr,
                                nullptr, 0));
}

void Connection::run(const std::string& sql) { check(PQexec(conn_, sql.c_str())); }

Lease::~Lease() {
    // A moved-from lease holds no connection and returns nothing.
    if (pool_ && c_) pool_->give_back(std::move(c_));
}

Pool::Pool(std::string url, int size) : url_(std::move(url)), size_(size < 1 ? 1 : size) {}

Lease Pool::acquire(std::chrono::milliseconds wait) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (!idle_.empty()) {
            std::unique_ptr<Connection> c = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(c));
        }
        if (open_ < size_) {
            // The slot is claimed before unlocking, so other threads cannot pass size_ while this
            // one connects. A failed connect gives it back and wakes one waiter.
            ++open_;
            lock.unlock();
            try {
                return Lease(*this, std::make_unique<Connection>(url_));
            } catch (...) {
                lock.lock();
                --open_;
                freed_.notify_one();
                throw;
            }
        }
        if (freed_.wait_until(lock, deadline) == std::cv_status::timeout && idle_.empty() && open_ >= size_)
            throw DbError("no database connection free", true);
    }
}

void Pool::warm(int n) {
    // Held together, so that each acquire needs another connection instead of reusing the last.
    std::vector<Lease> held;
    try {
        for (int i = 0; i < n && i < size_; ++i) held.push_back(acquire());
    } catch (const DbError&) {
        // The rest connect on demand.
    }
}

void Pool::dropIdle() {
    std::vector<std::unique_ptr<Connection>> closing;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out so that the connections close after the mutex is released.
        closing.swap(idle_);
        open_ -= static_cast<int>(closing.size());
    }
    freed_.notify_all();
}

void Pool::give_back(std::unique_ptr<Connection> c) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (c->healthy()) {
        idle_.push_back(std::move(c));
    } else {
        --open_;  // dropped; the next acquire connects afresh
    }
    freed_.notify_one();
}

Transaction::~Transaction() {
    // On a broken connection the server has ended the transaction itself.
    if (done_ || !c_.healthy()) return;
    try {
        c_.run("ROLLBACK");
    } catch (...) {
    }
}

}  // namespace server
