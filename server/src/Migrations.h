// The schema's numbered migrations (server/migrations/NNNN_name.sql, built
// into the program) and their application at start-up.
#pragma once

#include <string>
#include <vector>

#include "Database.h"

namespace server {

struct Migration {
    int version;
    std::string name;
    std::string sql;
};

// Generated from server/migrations at build time, in version order.
const std::vector<Migration>& builtInMigrations();

// Applies the migrations not yet applied, all in one transaction under an
// advisory lock, so instances starting together wait for one another. Throws
// std::runtime_error when an applied migration's text has changed since (its
// checksum differs) or the database holds a migration this program lacks.
// Returns the number applied.
int applyMigrations(Connection& c, const std::vector<Migration>& migrations);

}  // namespace server
