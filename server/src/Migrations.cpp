/*
 * Brings the schema up to the program's migration list: it takes the lock, compares the recorded
 * checksums with the list, then runs what is missing and records it. One transaction covers it
 * all, so a throw at any step leaves the database as it was.
 */
#include "Migrations.h"

#include <map>
#include <stdexcept>

#include "Crypto.h"

namespace server {

namespace {
// Any fixed number, shared by every instance of the service.
constexpr const char* kLockKey = "7305921118004";
}  // namespace

int applyMigrations(Connection& c, const std::vector<Migration>& migrations) {
    Transaction tx(c);
    // Taken before the table is created, because concurrent CREATE TABLE IF NOT EXISTS can still
    // collide. Commit or rollback releases it.
    c.exec("SELECT pg_advisory_xact_lock($1::bigint)", {std::string(kLockKey)});
    c.run(
        "CREATE TABLE IF NOT EXISTS schema_migrations ("
        " version integer PRIMARY KEY, name text NOT NULL, checksum text NOT NULL,"
        " applied_at timestamptz NOT NULL DEFAULT now())");
    Result applied = c.exec("SELECT version, name, checksum FROM schema_migrations ORDER BY version");
    std::map<int, std::string> checksums;
    for (int r = 0; r < applied.rows(); ++r) checksums[static_cast<int>(applied.integer(r, 0))] = applied.text(r, 2);

    std::map<int, const Migration*> known;
    for (const Migration& m : migrations) known[m.version] = &m;
    for (const auto& [version, sum] : checksums) {
        auto it = known.find(version);
        if (it == known.end())
            throw std::runtime_error("the database has migration " + std::to_string(version) +
                                     ", which this program does not know (a newer version applied it)");
        if (sha256Hex(it->second->sql) != sum)
            throw std::runtime_error("migration " + std::to_string(version) + " (" + it->second->name +
                                     ") was changed after it was applied; add a new migration instead");
    }
    int count = 0;
    for (const Migration& m : migrations) {
        // Gaps are filled too: with 1 and 3 recorded and 1, 2, 3 listed, 2 runs now.
        if (checksums.count(m.version)) continue;
        // Sent through run() because a prepared statement cannot hold a script of several
        // commands.
        c.run(m.sql);
        c.exec("INSERT INTO schema_migrations (version, name, checksum) VALUES ($1, $2, $3)",
               {std::to_string(m.version), m.name, sha256Hex(m.sql)});
        ++count;
    }
    tx.commit();
    return count;
}

}  // namespace server
