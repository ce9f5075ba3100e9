/*
 * Settings are gathered as text first and turned into numbers afterwards. parseConfig reads the
 * environment, lets the command line overwrite the same strings, and then runs the numeric ones
 * through a table of ranges and setters. The origin list is split and checked next, and the
 * database URL is required last. The first problem found ends the parse with a message, and by
 * then the Config may already be partly filled, so it is only meant for use after a true result.
 */
#include "Config.h"

#include <cstdlib>
#include <functional>
#include <sstream>

namespace server {
namespace {

// Accepts a decimal number only if strtoll consumed the whole text, so "80x" is refused, and so is
// a text without digits, where end stays at the start. A number too long for long long comes back
// as the type's limit, which the range test then refuses. out is written only on success.
bool toInt(const std::string& text, long long low, long long high, long long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high) return false;
    out = v;
    return true;
}

std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        while (!item.empty() && item.front() == ' ') item.erase(item.begin());
        while (!item.empty() && item.back() == ' ') item.pop_back();
        while (!item.empty() && item.back() == '/') item.pop_back();
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

// The rfind calls with position 0 test only the start of the text. Since '/' is not among the
// accepted characters, an origin with a path fails, as do "*" and a host with capitals.
bool originWellFormed(const std::string& o) {
    if (o.rfind("http://", 0) != 0 && o.rfind("https://", 0) != 0) return false;
    std::string rest = o.substr(o.find("://") + 3);
    if (rest.empty()) return false;
    for (char c : rest) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':' || c == '[' ||
                  c == ']';
        if (!ok) return false;  // lower-case host[:port] only, as browsers send it
    }
    return true;
}

}  // namespace

std::string usage() {
    // The defaults quoted here are plain text, separate from the initial values in Config.h and
    // the ranges in parseConfig: a change to one has to be made in the other by hand.
    return "usage: zipquarry-server --database URL [options]\n"
           "  --database URL        PostgreSQL URL (or ZIPQUARRY_DATABASE_URL); required\n"
           "  --read-database URL   a streaming replica for leaderboard reads\n"
           "                        (ZIPQUARRY_READ_DATABASE_URL; default: the database)\n"
           "  --bind ADDRESS        address to listen on (ZIPQUARRY_BIND; default 127.0.0.1)\n"
           "  --port N              port (ZIPQUARRY_PORT; default 8081; 0 picks a free one)\n"
           "  --origins LIST        page origins allowed by CORS, comma-separated\n"
           "                        (ZIPQUARRY_ORIGINS; e.g. https://play.example.org)\n"
           "  --threads N           request threads (ZIPQUARRY_THREADS; default 64); each open\n"
           "                        connection holds one while it is open\n"
           "  --db-connections N    database connections of this instance (default 16)\n"
           "  --db-wait SECONDS     how long start-up waits for the database (default 30)\n"
           "  --upkeep-seconds N    how often expired sessions and old counters go (default 60)\n"
           "  --session-days N      days a sign-in lasts (ZIPQUARRY_SESSION_DAYS; default 30)\n"
           "  --max-body BYTES      largest request body (default 8192)\n"
           "  --rate-address N      requests a minute from one address (default 600)\n"
           "  --rate-auth N         sign-ins and new accounts a minute from one address (default 30)\n"
           "  --rate-account N      requests a minute of one player (default 300)\n"
           "  --rate-name N         sign-ins a minute to one name (default 10); 0 switches a limit off\n"
           "  --trust-proxy         take the client's address from X-Forwarded-For's last entry\n"
           "                        (ZIPQUARRY_TRUST_PROXY=1; only behind a reverse proxy)\n"
           "  --pwhash-ops N        Argon2id passes (default 2)\n"
           "  --pwhash-mem-kib N    Argon2id memory in KiB (default 19456)\n"
           "  --level-cap N         refuse scores beyond N wins' worth (default 0: no cap)\n"
           "  --access-log          one line per request on stderr (method, path, status, time)\n"
           "  --migrate-only        apply the database migrations and exit\n";
}

bool parseConfig(int argc, char** argv, Config& c, std::string* error, bool* help) {
    *help = false;
    // An unset variable and an empty one look the same to the code below: both come back as "" and
    // leave the default in force.
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    // These strings stay empty unless a variable or a flag fills them, and empty later means "keep
    // the value Config already has".
    std::string port = env("ZIPQUARRY_PORT"), threads = env("ZIPQUARRY_THREADS"),
                days = env("ZIPQUARRY_SESSION_DAYS");
    std::string upkeep, dbWait, dbConnections, maxBody, rAddr, rAuth, rAcct, rName, ops, mem, cap;
    c.databaseUrl = env("ZIPQUARRY_DATABASE_URL");
    c.readDatabaseUrl = env("ZIPQUARRY_READ_DATABASE_URL");
    // Assigned only when set, because an empty string would replace the loopback default.
    if (!env("ZIPQUARRY_BIND").empty()) c.bind = env("ZIPQUARRY_BIND");
    std::string origins = env("ZIPQUARRY_ORIGINS");
    // Only the exact text "1" switches this on. The flag can also switch it on, but no flag
    // switches it off again.
    c.trustProxy = env("ZIPQUARRY_TRUST_PROXY") == "1";

    // Flags overwrite what the environment put into the same variables, which is how a flag wins;
    // of a repeated flag the last one counts. Names must match exactly, with the value as a
    // separate argument, so "--port=80" is an unknown option.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            // Moves i past the value so that the loop doesn't read it as an option. Whatever comes
            // next is taken, even another flag: "--port --threads" makes "--threads" the port
            // text, which the number check then refuses.
            into = argv[++i];
            return true;
        };
        bool ok = true;
        if (a == "--help" || a == "-h") {
            *help = true;
            *error = usage();
            // False here too, although nothing is wrong: the caller tells help from an error by
            // *help. Arguments after this one are not looked at.
            return false;
        } else if (a == "--database") ok = value(c.databaseUrl);
        else if (a == "--read-database") ok = value(c.readDatabaseUrl);
        else if (a == "--bind") ok = value(c.bind);
        else if (a == "--port") ok = value(port);
        else if (a == "--origins") ok = value(origins);
        else if (a == "--threads") ok = value(threads);
        else if (a == "--db-connections") ok = value(dbConnections);
        else if (a == "--db-wait") ok = value(dbWait);
        else if (a == "--upkeep-seconds") ok = value(upkeep);
        else if (a == "--session-days") ok = value(days);
        else if (a == "--max-body") ok = value(maxBody);
        else if (a == "--rate-address") ok = value(rAddr);
        else if (a == "--rate-auth") ok = value(rAuth);
        else if (a == "--rate-account") ok = value(rAcct);
        else if (a == "--rate-name") ok = value(rName);
        else if (a == "--pwhash-ops") ok = value(ops);
        else if (a == "--pwhash-mem-kib") ok = value(mem);
        else if (a == "--level-cap") ok = value(cap);
        else if (a == "--trust-proxy") c.trustProxy = true;
        else if (a == "--access-log") c.accessLog = true;
        else if (a == "--migrate-only") c.migrateOnly = true;
        else {
            *error = "unknown option " + a + "\n" + usage();
            return false;
        }
        if (!ok) return false;
    }

    long long v = 0;
    struct Number {
        const char* flag;
        // A reference to one of the strings above, which outlive the table, so each row sees the
        // final text after environment and flags.
        const std::string& text;
        long long low, high;
        std::function<void(long long)> set;
    };
    // Each upper limit fits the type its setter casts to, so the casts lose nothing; keep that
    // true when widening a range. The memory limit, 4 << 20 KiB, is 4 GiB.
    const Number numbers[] = {
        {"--port", port, 0, 65535, [&](long long x) { c.port = static_cast<int>(x); }},
        {"--threads", threads, 1, 1024, [&](long long x) { c.threads = static_cast<int>(x); }},
        {"--db-connections", dbConnections, 1, 1000, [&](long long x) { c.dbConnections = static_cast<int>(x); }},
        {"--upkeep-seconds", upkeep, 1, 86400, [&](long long x) { c.upkeepSeconds = static_cast<int>(x); }},
        {"--db-wait", dbWait, 0, 3600, [&](long long x) { c.dbWaitSeconds = static_cast<int>(x); }},
        {"--session-days", days, 1, 3650, [&](long long x) { c.sessionDays = static_cast<int>(x); }},
        {"--max-body", maxBody, 1024, 1 << 20, [&](long long x) { c.maxBody = static_cast<std::size_t>(x); }},
        {"--rate-address", rAddr, 0, 1000000000, [&](long long x) { c.rates.perAddress = static_cast<int>(x); }},
        {"--rate-auth", rAuth, 0, 1000000000, [&](long long x) { c.rates.authPerAddress = static_cast<int>(x); }},
        {"--rate-account", rAcct, 0, 1000000000, [&](long long x) { c.rates.perAccount = static_cast<int>(x); }},
        {"--rate-name", rName, 0, 1000000000, [&](long long x) { c.rates.signInPerName = static_cast<int>(x); }},
        {"--pwhash-ops", ops, 1, 100, [&](long long x) { c.passwordCost.ops = static_cast<unsigned long long>(x); }},
        {"--pwhash-mem-kib", mem, 8, 4 << 20, [&](long long x) { c.passwordCost.memKiB = static_cast<std::size_t>(x); }},
        {"--level-cap", cap, 0, 1000000000, [&](long long x) { c.levelCap = static_cast<int>(x); }},
    };
    // Only the winning text is checked: a bad ZIPQUARRY_PORT goes unnoticed when --port replaces
    // it. With several bad numbers, the one first in the table is reported, under its flag name
    // even if it came from a variable.
    for (const Number& n : numbers) {
        if (n.text.empty()) continue;
        if (!toInt(n.text, n.low, n.high, v)) {
            *error = std::string(n.flag) + " must be a whole number from " + std::to_string(n.low) + " to " +
                     std::to_string(n.high);
            return false;
        }
        n.set(v);
    }
    c.origins = splitList(origins);
    for (const std::string& o : c.origins) {
        if (!originWellFormed(o)) {
            *error = "--origins: '" + o + "' is not an origin like https://play.example.org";
            return false;
        }
    }
    // Checked after everything else, so --migrate-only needs the URL as well, and an empty
    // --database value counts as none.
    if (c.databaseUrl.empty()) {
        *error = "no database given: --database URL or ZIPQUARRY_DATABASE_URL\n" + usage();
        return false;
    }
    return true;
}

}  // namespace server
