// The game service's HTTP API under /v1 (docs/server.md): accounts and
// sessions, the cloud save, achievements and leaderboards, with CORS for the
// configured page origins and rate limits kept in the database so that every
// instance counts alike.
#pragma once

#include <httplib.h>

#include <semaphore>

#include <nlohmann/json.hpp>

#include "Config.h"
#include "Database.h"

namespace server {

class Service {
public:
    // readPool, when given, serves the leaderboard reads (a replica).
    Service(const Config& config, Pool& pool, Pool* readPool = nullptr);
    void install(httplib::Server& server);
    // Removes expired sessions, old rate counters, old request ids and the
    // day and week boards of past periods. One instance at a time does it.
    void maintain();

private:
    struct Reply {
        int status = 200;
        nlohmann::json body;
        int retryAfter = 0;  // seconds, for 429
    };
    struct Player {
        long long id = 0;
        std::string name;
        std::string expiresAt;
        std::string tokenHash;
    };
    struct Request {
        const httplib::Request& http;
        std::string address;
        Player player;  // set when the route needs a signed-in player
        nlohmann::json body;  // the parsed object, for routes with a body
    };
    using Handler = Reply (Service::*)(Request&);
    enum class Needs { Nothing, Player, OptionalPlayer };

    void route(httplib::Server& s, const char* method, const char* pattern, Needs needs, bool body, Handler h);
    void dispatch(const httplib::Request& req, httplib::Response& res, Needs needs, bool body, Handler h);
    Reply serve(Request& r, Needs needs, bool body, Handler h);
    bool originAllowed(const std::string& origin) const;
    std::string clientAddress(const httplib::Request& req) const;
    // Counts a request against each key's per-minute limit; the 429 reply
    // when one is over.
    std::optional<Reply> count(Connection& c, const std::vector<std::pair<std::string, int>>& limits);
    // The address's rate limit, then the player's session (when the route
    // needs or accepts one) and the player's rate limit: the refusal, if any.
    std::optional<Reply> admit(Connection& c, Request& r, Needs needs);
    std::string startSession(Connection& c, long long accountId);

    Reply health(Request& r);
    Reply createAccount(Request& r);
    Reply signIn(Request& r);
    Reply signOut(Request& r);
    Reply me(Request& r);
    Reply getSave(Request& r);
    Reply putSave(Request& r);
    Reply listAchievements(Request& r);
    Reply unlockAchievement(Request& r);
    Reply incrementAchievement(Request& r);
    Reply submitScore(Request& r);
    Reply readLeaderboard(Request& r);

    // Records the request id (if any) in the open transaction: false when it
    // was applied before.
    bool firstTime(Connection& c, long long accountId, const nlohmann::json& body);
    nlohmann::json achievementJson(const struct AchievementDef& def, int steps, bool unlocked) const;

    const Config& config_;
    Pool& pool_;
    Pool* readPool_;
    std::string dummyHash_;  // verified against when a name is unknown, so both take as long
    // Password hashes at once: each takes 19 MiB and a core for a while, so
    // a burst of sign-ins waits here instead of taking every core and the
    // memory of every request thread.
    std::counting_semaphore<1024> hashSlots_;
    std::string hashGuarded(const std::string& password);
    bool verifyGuarded(const std::string& hash, const std::string& password);
};

}  // namespace server
