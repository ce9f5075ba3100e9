// Password hashes (Argon2id through libsodium), session tokens and digests.
#pragma once

#include <cstddef>
#include <string>

namespace server {

// Argon2id cost. Defaults: 2 passes over 19 MiB, the smallest setting the
// usual password-storage guidance accepts for Argon2id; about 20 ms of one
// core per sign-in (docs/server.md).
struct PasswordCost {
    unsigned long long ops = 2;
    std::size_t memKiB = 19 * 1024;
};

bool cryptoInit();
// The encoded hash (algorithm, cost and salt included), or "" when the
// machine could not give the memory.
std::string hashPassword(const std::string& password, const PasswordCost& cost);
bool verifyPassword(const std::string& encoded, const std::string& password);

// 32 random bytes, URL-safe base64 without padding (43 characters).
std::string newToken();
// Whether text has the form newToken() makes.
bool tokenWellFormed(const std::string& text);
// Lower-case hex SHA-256.
std::string sha256Hex(const std::string& data);

}  // namespace server
