/*
 * Serves the game's HTTP API: accounts, sessions, cloud saves, achievements and leaderboards. A
 * registered route enters dispatch, which checks the page's origin and retries once when the
 * database is lost; serve parses the body and has admit count the request and find the player;
 * then the handler runs and returns a Reply. Handlers refuse by throwing a Refusal, which serve
 * turns into a JSON error, while a DbError travels on to dispatch. Rate counters, sessions and
 * applied request ids live in the database, so instances of the service share them, and maintain
 * removes the old rows.
 */
#include "Service.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <sched.h>

#include "Catalogue.h"
#include "CloudSave.h"
#include "Crypto.h"
#include "Validation.h"

namespace server {

using nlohmann::json;

namespace {

// A request the service refuses: its status, a stable code for programs and
// a sentence for people.
struct Refusal {
    int status;
    std::string code;
    std::string message;
};

// The cores this process may run on (taskset, a container's limit), at
// least 2.
std::ptrdiff_t usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // When the affinity cannot be read the count falls back to 2. The clamp turns 1 into 2 and 96
    // into 64.
    int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
    return std::clamp(n, 2, 64);
}

// The exception is caught in serve, so this may be called only from code that runs beneath it.
// Leases and transactions on the way are unwound, which rolls back unfinished work.
[[noreturn]] void refuse(int status, std::string code, std::string message) {
    throw Refusal{status, std::move(code), std::move(message)};
}

json errorBody(const std::string& code, const std::string& message) {
    return json{{"error", code}, {"message", message}};
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The result refers into body, so body must outlive it and stay unchanged while it is used.
const std::string& stringField(const json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_string()) refuse(400, "bad_request", std::string(key) + " must be a string");
    return it->get_ref<const std::string&>();
}

// Both bounds are inclusive, and high must not be negative because it is cast to unsigned below. A
// number written as 1.0 is parsed as floating point and refused.
std::int64_t intField(const json& body, const char* key, std::int64_t low, std::int64_t high) {
    auto it = body.find(key);
    if (it == body.end() || !it->is_number_integer())
        refuse(400, "bad_request", std::string(key) + " must be a whole number");
    // Checked before the signed read: a value such as 2^63 does not fit in int64 and would come
    // out negative.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > static_cast<std::uint64_t>(high))
        refuse(400, "bad_request", std::string(key) + " is out of range");
    std::int64_t v = it->get<std::int64_t>();
    if (v < low || v > high)
        refuse(400, "bad_request",
               std::string(key) + " must be from " + std::to_string(low) + " to " + std::to_string(high));
    return v;
}

// The request id of a body, checked, or "" when it has none.
std::string requestId(const json& body) {
    auto it = body.find("request_id");
    // A null id counts as none, so a client may send the field without a value.
    if (it == body.end() || it->is_null()) return "";
    if (!it->is_string()) refuse(400, "bad_request", "request_id must be a string");
    const std::string& id = it->get_ref<const std::string&>();
    std::string problem = checkRequestId(id);
    if (!problem.empty()) refuse(400, "bad_request", problem);
    return id;
}

int spanOf(const std::string& text) {
    // A missing query parameter arrives as an empty string and means the all-time board.
    if (text.empty() || text == "all") return kAllTime;
    if (text == "week") return kWeek;
    if (text == "day") return kDay;
    refuse(400, "bad_request", "span must be all, week or day");
}

}  // namespace

Service::Service(const Config& config, Pool& pool, Pool* readPool)
    : config_(config),
      pool_(pool),
      readPool_(readPool),
      hashSlots_(usableCores()) {
    // signIn verifies against this hash when it has no account to check, so an unknown name costs
    // as much time as a wrong password. It needs the same cost settings as real hashes for that.
    dummyHash_ = hashPassword("not a password of anyone", config_.passwordCost);
}

// The slots bound how many hashes run at once, and with them the memory in use: at the default
// cost of 19 MiB, 8 slots take at most 152 MiB. Further callers block here, so they should hold no
// database connection. An empty result means the memory could not be had.
std::string Service::hashGuarded(const std::string& password) {
    hashSlots_.acquire();
    std::string hash = hashPassword(password, config_.passwordCost);
    hashSlots_.release();
    return hash;
}

// Draws on the same slots as hashGuarded, so sign-ins and new accounts share one bound.
bool Service::verifyGuarded(const std::string& hash, const std::string& password) {
    hashSlots_.acquire();
    bool ok = verifyPassword(hash, password);
    hashSlots_.release();
    return ok;
}

// --- plumbing ---------------------------------------------------------------

bool Service::originAllowed(const std::string& origin) const {
    // An exact comparison: scheme, port and letter case must match the configured text.
    return std::find(config_.origins.begin(), config_.origins.end(), origin) != config_.origins.end();
}

std::string Service::clientAddress(const httplib::Request& req) const {
    if (config_.trustProxy) {
        // The proxy appends the address it saw; earlier entries are the
        // client's own claims and are not trusted.
        std::string forwarded = req.get_header_value("X-Forwarded-For");
        if (!forwarded.empty()) {
            // With "a, b" the text after the last comma is " b", trimmed to "b". A header without
            // a comma is taken whole.
            std::size_t comma = forwarded.rfind(',');
            std::string last = comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
            last.erase(0, last.find_first_not_of(' '));
            last.erase(last.find_last_not_of(' ') + 1);
            // A blank or overlong entry falls back to the connection's own address. The result
            // becomes part of a rate counter's key, so its length is kept bounded.
            if (!last.empty() && last.size() <= 64) return last;
        }
    }
    return req.remote_addr;
}

// Binds a handler to a method and pattern so that the request passes through dispatch first. The
// lambda keeps this, so the Service must outlive the server. Only the four methods below are
// known; another name registers nothing.
void Service::route(httplib::Server& s, const char* method, const char* pattern, Needs needs, bool body, Handler h) {
    auto fn = [this, needs, body, h](const httplib::Request& req, httplib::Response& res) {
        dispatch(req, res, needs, body, h);
    };
    std::string m = method;
    if (m == "GET") s.Get(pattern, fn);
    else if (m == "POST") s.Post(pattern, fn);
    else if (m == "PUT") s.Put(pattern, fn);
    else if (m == "DELETE") s.Delete(pattern, fn);
}

void Service::install(httplib::Server& s) {
    route(s, "GET", "/v1/health", Needs::Nothing, false, &Service::health);
    route(s, "POST", "/v1/accounts", Needs::Nothing, true, &Service::createAccount);
    route(s, "POST", "/v1/sessions", Needs::Nothing, true, &Service::signIn);
    route(s, "DELETE", "/v1/sessions/current", Needs::Player, false, &Service::signOut);
    route(s, "GET", "/v1/me", Needs::Player, false, &Service::me);
    route(s, "GET", "/v1/save", Needs::Player, false, &Service::getSave);
    route(s, "PUT", "/v1/save", Needs::Player, true, &Service::putSave);
    route(s, "GET", "/v1/achievements", Needs::Player, false, &Service::listAchievements);
    // The group in the pattern is what the handler reads as matches[1].
    route(s, "POST", R"(/v1/achievements/([^/]+)/unlock)", Needs::Player, true, &Service::unlockAchievement);
    route(s, "POST", R"(/v1/achievements/([^/]+)/increment)", Needs::Player, true, &Service::incrementAchievement);
    route(s, "POST", R"(/v1/leaderboards/([^/]+)/scores)", Needs::Player, true, &Service::submitScore);
    route(s, "GET", R"(/v1/leaderboards/([^/]+))", Needs::OptionalPlayer, false, &Service::readLeaderboard);

    // CORS preflight: only for the configured page origins.
    s.Options(R"(/.*)", [this](const httplib::Request& req, httplib::Response& res) {
        // Preflights do not go through dispatch, so they are neither counted nor tied to a
        // session.
        std::string origin = req.get_header_value("Origin");
        if (origin.empty() || !originAllowed(origin)) {
            res.status = 403;
            res.set_content(errorBody("origin_not_allowed", "this page's origin may not use the service").dump(),
                            "application/json");
            return;
        }
        res.status = 204;
        res.set_header("Access-Control-Allow-Origin", origin);
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, DELETE");
        res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        // The browser may reuse this answer for ten minutes, so a change to the allowed origins
        // can take that long to reach an open page.
        res.set_header("Access-Control-Max-Age", "600");
        res.set_header("Vary", "Origin");
    });

    // Every other error (no such route, a body over the cap, a malformed
    // request) answers JSON too.
    s.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        // The server calls this for error statuses that dispatch produced as well. Those already
        // carry a JSON body, which must not be replaced.
        if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
        std::string code = res.status == 404   ? "not_found"
                           : res.status == 413 ? "body_too_large"
                           : res.status == 405 ? "method_not_allowed"
                                               : "bad_request";
        std::string message = res.status == 404   ? "no such resource"
                              : res.status == 413 ? "the request body is too large"
                                                  : "the request was not understood";
        res.set_content(errorBody(code, message).dump(), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    }));
}

namespace {
// A page of the service's own origin (the page and the API served by one
// site, e.g. the API under /api/ behind the same proxy): its Origin names the
// host the browser sent the request to. A page elsewhere cannot make a
// browser claim another origin.
bool sameOrigin(const std::string& origin, const httplib::Request& req) {
    std::size_t scheme = origin.find("://");
    std::string host = req.get_header_value("Host");
    if (scheme == std::string::npos || host.empty()) return false;
    std::string authority = origin.substr(scheme + 3);
    if (authority.size() != host.size()) return false;
    for (std::size_t i = 0; i < host.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(authority[i])) != std::tolower(static_cast<unsigned char>(host[i])))
            return false;
    return true;
}
}  // namespace

// Turns one HTTP request into one reply. Requests without an Origin, as programs other than
// browsers send, skip the origin check and get no CORS headers.
void Service::dispatch(const httplib::Request& req, httplib::Response& res, Needs needs, bool body, Handler h) {
    std::string origin = req.get_header_value("Origin");
    Reply reply;
    if (!origin.empty() && !originAllowed(origin) && !sameOrigin(origin, req)) {
        // A page of another site: refused outright, so a foreign page cannot
        // even make a request that changes anything.
        reply = Reply{403, errorBody("origin_not_allowed", "this page's origin may not use the service")};
    } else {
        if (!origin.empty()) {
            // The answer names the one origin that asked, so Vary keeps a cache from giving it to
            // a page of another origin.
            res.set_header("Access-Control-Allow-Origin", origin);
            res.set_header("Vary", "Origin");
        }
        Request r{req, clientAddress(req), {}, {}};
        // A database that went away: the pooled connection is dropped and the
        // request tried once more on a fresh one before answering 503.
        for (int attempt = 0;; ++attempt) {
            try {
                // The retry repeats the whole request, admission and its counters included. A
                // transaction that had not committed was rolled back, and one that had is
                // recognised by its request_id, if the client sent one.
                reply = serve(r, needs, body, h);
                break;
            } catch (const DbError& e) {
                if (e.unavailable) {  // they all lost the same database
                    // Without this the second attempt could pick up another idle connection that
                    // is just as dead.
                    pool_.dropIdle();
                    if (readPool_) readPool_->dropIdle();
                }
                if (e.unavailable && attempt == 0) continue;
                if (e.unavailable) {
                    std::fprintf(stderr, "zipquarry-server: database unavailable: %s\n", e.what());
                    reply = Reply{503, errorBody("unavailable", "the service's database cannot be reached; try again")};
                } else {
                    std::fprintf(stderr, "zipquarry-server: database error %s on %s %s\n", e.sqlstate.c_str(),
                                 req.method.c_str(), req.path.c_str());
                    reply = Reply{500, errorBody("internal", "the service failed; try again later")};
                }
                break;
            }
        }
    }
    res.status = reply.status;
    if (reply.retryAfter > 0) res.set_header("Retry-After", std::to_string(reply.retryAfter));
    // Replies carry tokens and a player's own data, which no cache should keep.
    res.set_header("Cache-Control", "no-store");
    if (reply.status != 204) res.set_content(reply.body.dump(), "application/json");
}

// Runs one attempt: body, admission, handler. Refusals and JSON type errors become replies here; a
// DbError passes through so that dispatch can decide on a retry.
Service::Reply Service::serve(Request& r, Needs needs, bool body, Handler h) {
    try {
        if (body) {
            // An empty body is an empty object (unlock needs none).
            if (r.http.body.empty()) {
                r.body = json::object();
            } else {
                // The false turns off parse exceptions: bad text yields a discarded value, tested
                // next.
                r.body = json::parse(r.http.body, nullptr, false);
                if (r.body.is_discarded()) refuse(400, "bad_json", "the body is not valid JSON");
                if (!r.body.is_object()) refuse(400, "bad_json", "the body must be a JSON object");
            }
        }
        // Health skips admission, so probes are never rate limited and a lost database gives its
        // own answer instead of a DbError.
        if (h == &Service::health) return (this->*h)(r);
        {
            // Given back before the handler runs, which takes its own: a
            // request never holds two connections of one pool at once.
            Lease c = pool_.acquire();
            if (auto refused = admit(*c, r, needs)) return *refused;
        }
        return (this->*h)(r);
    } catch (const Refusal& e) {
        return Reply{e.status, errorBody(e.code, e.message)};
    } catch (const json::exception&) {
        return Reply{400, errorBody("bad_request", "a field has the wrong type")};
    }
}

// Adds one hit to the current minute's counter of each key, in order, and returns a 429 at the
// first one over its limit; keys after it are not counted. The hit is added before the comparison,
// so with a limit of 5 the sixth request is refused, and refused requests count too. Call it
// outside a transaction: a rollback would take the hits back.
std::optional<Service::Reply> Service::count(Connection& c, const std::vector<std::pair<std::string, int>>& limits) {
    std::int64_t now = nowSeconds();
    std::string window = std::to_string(now / 60);
    for (const auto& [key, limit] : limits) {
        // A limit of zero or less switches the counter off.
        if (limit <= 0) continue;
        Result hits = c.exec(
            "INSERT INTO rate_counters (key, window_start, hits) VALUES ($1, $2, 1) "
            "ON CONFLICT (key, window_start) DO UPDATE SET hits = rate_counters.hits + 1 RETURNING hits",
            {key, window});
        if (hits.integer(0, 0) > limit) {
            Reply reply{429, errorBody("rate_limited", "too many requests; wait a minute")};
            // The seconds left in this minute: at now % 60 = 45 the client is told to wait 15. The
            // value is from 1 to 60, never 0, which dispatch would leave out.
            reply.retryAfter = static_cast<int>(60 - now % 60);
            return reply;
        }
    }
    return std::nullopt;
}

std::optional<Service::Reply> Service::admit(Connection& c, Request& r, Needs needs) {
    // The token, when the route takes one.
    Param tokenHash;
    if (needs != Needs::Nothing) {
        std::string header = r.http.get_header_value("Authorization");
        const std::string prefix = "Bearer ";
        // Any other scheme leaves the token empty, which is not well formed and ends in the 401
        // below.
        std::string token = header.rfind(prefix, 0) == 0 ? header.substr(prefix.size()) : "";
        // Only a missing header makes a guest. A bad or expired token is refused even where the
        // player is optional, so the client learns that it must sign in again.
        bool absent = header.empty() && needs == Needs::OptionalPlayer;
        if (!absent) {
            if (!tokenWellFormed(token))
                return Reply{401, errorBody("unauthorized", "sign in again: the session is missing, unknown or expired")};
            tokenHash = sha256Hex(token);
        }
    }
    // One round trip: the address's counter, the session's player and that
    // player's counter.
    std::int64_t now = nowSeconds();
    Param addressKey = config_.rates.perAddress > 0 ? Param("a:" + r.address) : std::nullopt;
    Param countPlayer = config_.rates.perAccount > 0 ? Param("1") : std::nullopt;
    // PostgreSQL runs an INSERT inside WITH to its end whether or not its rows are read, so both
    // counters rise in this one statement. A null $1 or $4 makes its INSERT select no rows. The
    // join from a single constant row yields exactly one result row even without a session, so row
    // 0 can be read. Columns: 0 address hits, 1 to 3 the player, 4 player hits.
    Result row = c.exec(
        "WITH a AS (INSERT INTO rate_counters (key, window_start, hits) SELECT $1::text, $2::int, 1 "
        "  WHERE $1::text IS NOT NULL ON CONFLICT (key, window_start) DO UPDATE "
        "  SET hits = rate_counters.hits + 1 RETURNING hits), "
        "p AS (SELECT s.account_id, n.name, "
        "  to_char(s.expires_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') AS expires "
        "  FROM sessions s JOIN accounts n ON n.id = s.account_id "
        "  WHERE $3::text IS NOT NULL AND s.token_hash = $3::text AND s.expires_at > now()), "
        "u AS (INSERT INTO rate_counters (key, window_start, hits) SELECT 'u:' || account_id, $2::int, 1 FROM p "
        "  WHERE $4::text IS NOT NULL ON CONFLICT (key, window_start) DO UPDATE "
        "  SET hits = rate_counters.hits + 1 RETURNING hits) "
        "SELECT (SELECT hits FROM a), p.account_id, p.name, p.expires, (SELECT hits FROM u) "
        "FROM (VALUES (1)) AS one (x) LEFT JOIN p ON true",
        {addressKey, std::to_string(now / 60), tokenHash, countPlayer});
    // The hits are null when that counter is off or no player was found; both count as not over.
    auto over = [&](int col, int limit) { return limit > 0 && !row.isNull(0, col) && row.integer(0, col) > limit; };
    if (over(0, config_.rates.perAddress)) {
        Reply reply{429, errorBody("rate_limited", "too many requests; wait a minute")};
        reply.retryAfter = static_cast<int>(60 - now % 60);
        return reply;
    }
    if (tokenHash) {
        // No account came back: the digest is unknown or the session has expired.
        if (row.isNull(0, 1))
            return Reply{401, errorBody("unauthorized", "sign in again: the session is missing, unknown or expired")};
        r.player = Player{row.integer(0, 1), row.text(0, 2), row.text(0, 3), *tokenHash};
        if (over(4, config_.rates.perAccount)) {
            Reply reply{429, errorBody("rate_limited", "too many requests; wait a minute")};
            reply.retryAfter = static_cast<int>(60 - now % 60);
            return reply;
        }
    }
    return std::nullopt;
}

// Only the token's digest is stored, so the returned text is the sole copy and cannot be read back
// later. Runs in the caller's transaction if there is one.
std::string Service::startSession(Connection& c, long long accountId) {
    std::string token = newToken();
    c.exec("INSERT INTO sessions (token_hash, account_id, expires_at) VALUES ($1, $2, now() + make_interval(days => $3))",
           {sha256Hex(token), std::to_string(accountId), std::to_string(config_.sessionDays)});
    return token;
}

// Records the body's request id for this account and says whether the request is new. It must run
// in the transaction that makes the change, so that a rollback forgets the id as well. Two copies
// at once take turns: the second INSERT waits for the first to commit, then returns no row.
// Without an id a request counts as new. Ids are shared by the account's operations, so one used
// for a score cannot be used again for an increment.
bool Service::firstTime(Connection& c, long long accountId, const json& body) {
    std::string id = requestId(body);
    if (id.empty()) return true;
    Result r = c.exec(
        "INSERT INTO applied_requests (account_id, request_id) VALUES ($1, $2) ON CONFLICT DO NOTHING RETURNING 1",
        {std::to_string(accountId), id});
    return r.rows() == 1;
}

// --- health, accounts and sessions -----------------------------------------

Service::Reply Service::health(Request&) {
    try {
        // Waits one second instead of the pool's usual three, so a probe gets its answer soon.
        // Only the main pool is tested, not the read pool.
        Lease c = pool_.acquire(std::chrono::milliseconds(1000));
        c->exec("SELECT 1");
        return Reply{200, json{{"ok", true}}};
    } catch (const DbError& e) {
        if (e.unavailable) pool_.dropIdle();  // the others lost the database too
        return Reply{503, json{{"ok", false}}};
    }
}

Service::Reply Service::createAccount(Request& r) {
    const std::string& name = stringField(r.body, "name");
    const std::string& password = stringField(r.body, "password");
    std::string problem = checkName(name);
    if (problem.empty()) problem = checkPassword(password);
    if (!problem.empty()) refuse(400, "bad_request", problem);
    {
        // Counted before the hash is computed, because the hash is the costly part that the limit
        // guards. The scope returns the connection before hashing.
        Lease c = pool_.acquire();
        if (auto limited = count(*c, {{"s:" + r.address, config_.rates.authPerAddress}})) return *limited;
    }
    // Hashed without holding a database connection: it takes a while.
    std::string hash = hashGuarded(password);
    if (hash.empty()) refuse(503, "unavailable", "the service is out of memory; try again");
    Lease c = pool_.acquire();
    // Declared after the lease, so it is destroyed first: the rollback happens while the
    // connection is still held here. The other handlers rely on the same order.
    Transaction tx(*c);
    // The conflict clause names no column, so a clash on any unique constraint gives no row
    // instead of an error. Two simultaneous requests for one name cannot both succeed.
    Result made = c->exec(
        "INSERT INTO accounts (name, password_hash) VALUES ($1, $2) ON CONFLICT DO NOTHING RETURNING id",
        {name, hash});
    if (made.rows() == 0) refuse(409, "name_taken", "that name is taken");
    std::string token = startSession(*c, made.integer(0, 0));
    tx.commit();
    return Reply{201, json{{"token", token}}};
}

Service::Reply Service::signIn(Request& r) {
    const std::string& name = stringField(r.body, "name");
    const std::string& password = stringField(r.body, "password");
    // An implausible name or password is not refused here but goes on to the dummy hash, so it
    // gets the same answer as a wrong one.
    bool plausible = checkName(name).empty() && password.size() <= 128;
    long long id = 0;
    std::string hash = dummyHash_;
    {
        Lease c = pool_.acquire();
        if (auto limited = count(*c, {{"s:" + r.address, config_.rates.authPerAddress}})) return *limited;
        if (plausible) {
            Result found = c->exec("SELECT id, password_hash FROM accounts WHERE lower(name) = lower($1)", {name});
            if (found.rows() == 1) {
                id = found.integer(0, 0);
                hash = found.text(0, 1);
            }
            // Counted per account, so that writing the name in other letter
            // cases does not make new guesses; an unknown name by its text.
            std::string key = id ? "n:" + std::to_string(id) : "n?" + name;
            if (auto limited = count(*c, {{key, config_.rates.signInPerName}})) return *limited;
        }
    }
    // The verification comes first so that it runs even when id is 0. The id test then rejects the
    // dummy hash, whatever the password.
    bool ok = verifyGuarded(hash, password) && id != 0;
    if (!ok) refuse(401, "wrong_name_or_password", "wrong name or password");
    Lease c = pool_.acquire();
    return Reply{200, json{{"token", startSession(*c, id)}}};
}

Service::Reply Service::signOut(Request& r) {
    Lease c = pool_.acquire();
    // Ends this session only; the player's sessions on other devices stay.
    c->exec("DELETE FROM sessions WHERE token_hash = $1", {r.player.tokenHash});
    return Reply{204, {}};
}

Service::Reply Service::me(Request& r) {
    // Needs no connection: admit has already read both values.
    return Reply{200, json{{"name", r.player.name}, {"session_expires_at", r.player.expiresAt}}};
}

// --- cloud save --------------------------------------------------------------

Service::Reply Service::getSave(Request& r) {
    Lease c = pool_.acquire();
    Result found = c->exec("SELECT save FROM saves WHERE account_id = $1", {std::to_string(r.player.id)});
    // A player who never saved gets an empty string, not an error.
    return Reply{200, json{{"save", found.rows() ? found.text(0, 0) : std::string()}}};
}

Service::Reply Service::putSave(Request& r) {
    const std::string& save = stringField(r.body, "save");
    std::string problem = checkSaveString(save);
    if (!problem.empty()) refuse(400, "bad_request", problem);
    std::string account = std::to_string(r.player.id);
    Lease c = pool_.acquire();
    Transaction tx(*c);
    // The row lock makes concurrent writes of one player take turns, so each
    // merges into what the one before it stored.
    c->exec("INSERT INTO saves (account_id, save) VALUES ($1, '') ON CONFLICT DO NOTHING", {account});
    Result stored = c->exec("SELECT save FROM saves WHERE account_id = $1 FOR UPDATE", {account});
    std::string merged = mergeSaves(stored.text(0, 0), save);
    c->exec("UPDATE saves SET save = $2, updated_at = now() WHERE account_id = $1", {account, merged});
    tx.commit();
    // Returns the merged save, which can differ from the one sent, so that the client can take it
    // over.
    return Reply{200, json{{"save", merged}}};
}

// --- achievements ------------------------------------------------------------

json Service::achievementJson(const AchievementDef& def, int steps, bool unlocked) const {
    // An unlocked achievement shows its full total, whatever step count is stored.
    return json{{"id", def.id},
                {"incremental", def.incremental},
                {"steps", unlocked ? def.total : steps},
                {"total", def.total},
                {"unlocked", unlocked}};
}

Service::Reply Service::listAchievements(Request& r) {
    Lease c = pool_.acquire();
    Result rows = c->exec("SELECT achievement, steps, unlocked_at IS NOT NULL FROM achievements WHERE account_id = $1",
                          {std::to_string(r.player.id)});
    std::map<std::string, std::pair<int, bool>> state;
    for (int i = 0; i < rows.rows(); ++i)
        state[rows.text(i, 0)] = {static_cast<int>(rows.integer(i, 1)), rows.boolean(i, 2)};
    int n = 0;
    const AchievementDef* defs = achievements(n);
    json list = json::array();
    // The catalogue drives the list: an achievement without a row appears with 0 steps, and a
    // stored row whose id the catalogue lacks is left out.
    for (int i = 0; i < n; ++i) {
        auto it = state.find(defs[i].id);
        list.push_back(it == state.end() ? achievementJson(defs[i], 0, false)
                                         : achievementJson(defs[i], it->second.first, it->second.second));
    }
    return Reply{200, json{{"achievements", list}}};
}

Service::Reply Service::unlockAchievement(Request& r) {
    const AchievementDef* def = findAchievement(r.http.matches[1]);
    if (!def) refuse(404, "not_found", "no such achievement");
    std::string account = std::to_string(r.player.id);
    Lease c = pool_.acquire();
    Transaction tx(*c);
    // The result is ignored, but the call still records the id and refuses a malformed one.
    firstTime(*c, r.player.id, r.body);  // unlocking twice changes nothing anyway
    // COALESCE keeps the time of the first unlock when the request is repeated.
    c->exec(
        "INSERT INTO achievements (account_id, achievement, steps, unlocked_at) VALUES ($1, $2, $3, now()) "
        "ON CONFLICT (account_id, achievement) DO UPDATE SET steps = EXCLUDED.steps, "
        "unlocked_at = COALESCE(achievements.unlocked_at, now())",
        {account, def->id, std::to_string(def->total)});
    tx.commit();
    return Reply{200, achievementJson(*def, def->total, true)};
}

Service::Reply Service::incrementAchievement(Request& r) {
    const AchievementDef* def = findAchievement(r.http.matches[1]);
    if (!def) refuse(404, "not_found", "no such achievement");
    std::int64_t steps = intField(r.body, "steps", 1, 1000000);
    std::string account = std::to_string(r.player.id);
    Lease c = pool_.acquire();
    Transaction tx(*c);
    std::optional<Result> now;
    if (firstTime(*c, r.player.id, r.body)) {
        // The database adds the steps in one statement, so simultaneous increments are not lost.
        // Steps stop at the total: with 8 of 10 stored, adding 5 gives 10 and sets the unlock
        // time. An unlock time already present is kept.
        now.emplace(c->exec(
            "INSERT INTO achievements (account_id, achievement, steps, unlocked_at) "
            "VALUES ($1, $2, LEAST($3::int, $4::int), CASE WHEN $3::int >= $4::int THEN now() END) "
            "ON CONFLICT (account_id, achievement) DO UPDATE SET "
            "steps = LEAST(achievements.steps + $3::int, $4::int), "
            "unlocked_at = COALESCE(achievements.unlocked_at, "
            "  CASE WHEN achievements.steps + $3::int >= $4::int THEN now() END) "
            "RETURNING steps, unlocked_at IS NOT NULL",
            {account, def->id, std::to_string(steps), std::to_string(def->total)}));
    } else {
        // A repeated request adds nothing and answers with the present state. There may be no row,
        // when the id was first used for something else; that reads as 0 steps.
        now.emplace(c->exec(
            "SELECT steps, unlocked_at IS NOT NULL FROM achievements WHERE account_id = $1 AND achievement = $2",
            {account, def->id}));
    }
    tx.commit();
    int have = now->rows() ? static_cast<int>(now->integer(0, 0)) : 0;
    bool unlocked = now->rows() ? now->boolean(0, 1) : false;
    return Reply{200, achievementJson(*def, have, unlocked)};
}

// --- leaderboards ------------------------------------------------------------

Service::Reply Service::submitScore(Request& r) {
    int board = findBoard(r.http.matches[1]);
    if (board < 0) refuse(404, "not_found", "no such leaderboard");
    // The upper bound keeps the score within the int arrays used for the counts.
    std::int64_t score = intField(r.body, "score", 0, INT32_MAX);
    if (!scorePossible(board, score, config_.levelCap))
        refuse(422, "impossible_score", "the game cannot produce that score on this leaderboard");
    std::string account = std::to_string(r.player.id), boardText = std::to_string(board);
    std::int64_t t = nowSeconds();
    // Indexed by span: 0 all time, 1 week, 2 day. The time is read once, so week and day belong to
    // the same moment even around midnight.
    const int periods[3] = {0, periodOf(kWeek, t), periodOf(kDay, t)};

    Lease c = pool_.acquire();
    Transaction tx(*c);
    // One player's submissions take turns (the account row's lock), so the
    // counts of players per score move with the best scores exactly.
    c->exec("SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE", {account});
    bool first = firstTime(*c, r.player.id, r.body);
    Result held = c->exec(
        "SELECT span, score FROM scores WHERE board = $1 AND account_id = $2 AND "
        "((span = 0 AND period = 0) OR (span = 1 AND period = $3) OR (span = 2 AND period = $4))",
        {boardText, account, std::to_string(periods[1]), std::to_string(periods[2])});
    std::optional<std::int64_t> old[3];
    for (int i = 0; i < held.rows(); ++i) old[held.integer(i, 0)] = held.integer(i, 1);
    // -1 stands for no score, which works because real scores start at 0. It becomes null in the
    // reply.
    std::int64_t best = old[0].value_or(-1);
    if (first) {
        // (span, period, score, change in players) for the counts, in key order
        // so that concurrent submissions lock count rows in the same order.
        std::vector<std::tuple<int, int, std::int64_t, int>> changes;
        for (int span = 0; span < 3; ++span) {
            // An equal score is skipped too, so the earlier achieved_at stays and keeps the
            // player's place among ties. With 900 for all time and nothing this week, a score of
            // 500 updates only the week and the day.
            if (old[span] && *old[span] >= score) continue;
            c->exec(
                "INSERT INTO scores (board, span, period, account_id, score, achieved_at) "
                "VALUES ($1, $2, $3, $4, $5, now()) ON CONFLICT (board, span, period, account_id) "
                "DO UPDATE SET score = EXCLUDED.score, achieved_at = EXCLUDED.achieved_at",
                {boardText, std::to_string(span), std::to_string(periods[span]), account, std::to_string(score)});
            changes.emplace_back(span, periods[span], score, 1);
            // The player leaves the old score's count as they join the new one: going from 500 to
            // 800 gives -1 at 500 and +1 at 800. The new score is strictly higher, so no key
            // occurs twice, which ON CONFLICT DO UPDATE would reject within one statement.
            if (old[span]) changes.emplace_back(span, periods[span], *old[span], -1);
        }
        std::sort(changes.begin(), changes.end());
        if (!changes.empty()) {
            // PostgreSQL array literals of one column of the changes.
            auto column = [&changes](auto get) {
                std::string out = "{";
                for (std::size_t i = 0; i < changes.size(); ++i) {
                    if (i) out += ',';
                    out += std::to_string(get(changes[i]));
                }
                out += '}';
                return out;
            };
            std::string spans = column([](const auto& t) { return std::get<0>(t); });
            std::string ps = column([](const auto& t) { return std::get<1>(t); });
            std::string ss = column([](const auto& t) { return std::get<2>(t); });
            std::string ds = column([](const auto& t) { return std::get<3>(t); });
            // Ordinality carries the sorted order into the INSERT, which is what fixes the order
            // of the row locks. For a row that exists, the change of +1 or -1 is added to its
            // count.
            c->exec(
                "INSERT INTO score_counts (board, span, period, score, players) "
                "SELECT $1, s, p, sc, d FROM unnest($2::int[], $3::int[], $4::int[], $5::int[]) "
                "WITH ORDINALITY AS u(s, p, sc, d, o) ORDER BY o "
                "ON CONFLICT (board, span, period, score) DO UPDATE SET players = score_counts.players + EXCLUDED.players",
                {boardText, spans, ps, ss, ds});
        }
        // A repeated request skips this and reports the stored best.
        best = std::max(best, score);
    }
    tx.commit();
    return Reply{200, json{{"best", best < 0 ? json(nullptr) : json(best)}}};
}

Service::Reply Service::readLeaderboard(Request& r) {
    int board = findBoard(r.http.matches[1]);
    if (board < 0) refuse(404, "not_found", "no such leaderboard");
    int span = spanOf(r.http.get_param_value("span"));
    int top = 10;
    if (r.http.has_param("top")) {
        std::string t = r.http.get_param_value("top");
        // At most three digits reach stoi, so it can neither fail nor overflow. "007" is accepted
        // as 7, while "000" fails the range test.
        if (t.empty() || t.size() > 3 || t.find_first_not_of("0123456789") != std::string::npos)
            refuse(400, "bad_request", "top must be a whole number from 1 to 100");
        top = std::stoi(t);
        if (top < 1 || top > 100) refuse(400, "bad_request", "top must be a whole number from 1 to 100");
    }
    std::string boardText = std::to_string(board), spanText = std::to_string(span),
                period = std::to_string(periodOf(static_cast<Span>(span), nowSeconds()));
    // Reads only: a replica can serve them (a score just submitted shows
    // once the replica has replayed it, usually within milliseconds).
    Lease c = (readPool_ ? *readPool_ : pool_).acquire();
    // The list and the player's own rank from one snapshot: read one after the
    // other, a score submitted in between made the two disagree.
    std::optional<Transaction> snapshot;
    // Guests run a single statement, which sees one snapshot anyway and needs no transaction.
    if (r.player.id != 0) snapshot.emplace(*c, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    // Players with the same score share a rank (1, 2, 2, 4); among them the
    // one who got there first is listed first.
    Result rows = c->exec(
        "SELECT t.score, a.name, rank() OVER (ORDER BY t.score DESC) FROM ("
        "  SELECT account_id, score, achieved_at FROM scores WHERE board = $1 AND span = $2 AND period = $3"
        "  ORDER BY score DESC, achieved_at, account_id LIMIT $4) t "
        "JOIN accounts a ON a.id = t.account_id ORDER BY t.score DESC, t.achieved_at, t.account_id",
        {boardText, spanText, period, std::to_string(top)});
    json entries = json::array();
    for (int i = 0; i < rows.rows(); ++i)
        entries.push_back(json{{"rank", rows.integer(i, 2)}, {"name", rows.text(i, 1)}, {"score", rows.integer(i, 0)}});
    json me = nullptr;
    if (r.player.id != 0) {
        // The rank is one more than the number of players with a higher score. With scores 900,
        // 700, 700 and 500, the counts above 500 are 1 and 2, so its rank is 4, as rank() gives in
        // the list. Summing counts avoids reading a row for each better player.
        Result mine = c->exec(
            "SELECT s.score, 1 + COALESCE((SELECT sum(players) FROM score_counts k WHERE k.board = $1 AND "
            "k.span = $2 AND k.period = $3 AND k.score > s.score), 0) FROM scores s "
            "WHERE s.board = $1 AND s.span = $2 AND s.period = $3 AND s.account_id = $4",
            {boardText, spanText, period, std::to_string(r.player.id)});
        // A player without a score in this period has no row, and "me" stays null.
        if (mine.rows()) me = json{{"rank", mine.integer(0, 1)}, {"score", mine.integer(0, 0)}};
        snapshot->commit();
    }
    return Reply{200, json{{"entries", entries}, {"me", me}}};
}

// --- upkeep ------------------------------------------------------------------

void Service::maintain() {
    try {
        Lease c = pool_.acquire();
        // A session-level lock, and each statement on its own: the rows it
        // removes are past (old windows, expired sessions, past periods), so
        // it never holds a lock that a request waits for.
        Result got = c->exec("SELECT pg_try_advisory_lock(7305921118005)");
        if (!got.boolean(0, 0)) return;  // another instance is at it
        std::int64_t t = nowSeconds();
        c->exec("DELETE FROM sessions WHERE expires_at < now()");
        // window_start holds minute numbers, as in count and admit. In minute 1000, rows below 998
        // go, so the current window is never touched.
        c->exec("DELETE FROM rate_counters WHERE window_start < $1", {std::to_string(t / 60 - 2)});
        // A request id sent again after this time counts as new.
        c->exec("DELETE FROM applied_requests WHERE applied_at < now() - interval '30 days'");
        // Past days and weeks are kept a while (a later "yesterday" board could
        // read them), then dropped.
        std::string oldDay = std::to_string(dayNumber(t) - 7), oldWeek = std::to_string(weekStart(dayNumber(t)) - 35);
        for (const std::string table : {"scores", "score_counts"}) {
            // Each board's range of its primary key: no scan of the others.
            const std::string boards = " WHERE board = ANY('{0,1,2,3,4,5,6,7,8,9,10,11,12}'::smallint[]) AND ";
            c->exec("DELETE FROM " + table + boards + "span = 2 AND period < $1", {oldDay});
            c->exec("DELETE FROM " + table + boards + "span = 1 AND period < $1", {oldWeek});
        }
        // The lock belongs to the session, and the connection goes back to the pool still open, so
        // it must be released explicitly.
        c->exec("SELECT pg_advisory_unlock(7305921118005)");
    } catch (const DbError& e) {
        std::fprintf(stderr, "zipquarry-server: upkeep skipped: %s\n", e.unavailable ? "database unavailable" : e.what());
    }
}

}  // namespace server
