// The service's settings, from command-line flags and the environment
// (a flag wins over its variable). There is no built-in password or key:
// the database URL must be given.
#pragma once

#include <string>
#include <vector>

#include "Crypto.h"

namespace server {

struct RateLimits {  // requests per minute; 0 switches a limit off
    int perAddress = 600;   // every request from one address
    int authPerAddress = 30;  // account creations and sign-ins from one address
    int perAccount = 300;   // every request of one signed-in player
    int signInPerName = 10;  // sign-ins to one name, from anywhere
};

struct Config {
    std::string databaseUrl;            // --database / ZIPQUARRY_DATABASE_URL
    std::string readDatabaseUrl;        // --read-database / ZIPQUARRY_READ_DATABASE_URL (a replica)
    std::string bind = "127.0.0.1";     // --bind / ZIPQUARRY_BIND
    int port = 8081;                    // --port / ZIPQUARRY_PORT (0: any free port)
    std::vector<std::string> origins;   // --origins / ZIPQUARRY_ORIGINS, comma-separated
    int threads = 64;                   // --threads / ZIPQUARRY_THREADS (one per open connection)
    int dbConnections = 16;             // --db-connections
    int sessionDays = 30;               // --session-days / ZIPQUARRY_SESSION_DAYS
    std::size_t maxBody = 8192;         // --max-body (bytes)
    RateLimits rates;                   // --rate-address, --rate-auth, --rate-account, --rate-name
    bool trustProxy = false;            // --trust-proxy / ZIPQUARRY_TRUST_PROXY=1
    PasswordCost passwordCost;          // --pwhash-ops, --pwhash-mem-kib
    int levelCap = 0;                   // --level-cap (0: none)
    bool accessLog = false;             // --access-log
    bool migrateOnly = false;           // --migrate-only
    int upkeepSeconds = 60;             // --upkeep-seconds: how often old rows are removed
    int dbWaitSeconds = 30;             // --db-wait: how long start-up waits for the database
};

// Parses argv and the environment; on a bad or missing setting returns false
// with the message in *error. --help puts the usage into *error and sets
// *help.
bool parseConfig(int argc, char** argv, Config& config, std::string* error, bool* help);
std::string usage();

}  // namespace server
