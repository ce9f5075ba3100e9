/*
 * Thin wrappers around libsodium for password hashes, random tokens and SHA-256 digests.
 * cryptoInit has to succeed before the others are used.
 */
#include "Crypto.h"

#include <sodium.h>

namespace server {

// sodium_init answers 1 when the library is already set up, so a repeated call still succeeds.
bool cryptoInit() { return sodium_init() >= 0; }

std::string hashPassword(const std::string& password, const PasswordCost& cost) {
    char out[crypto_pwhash_STRBYTES];
    // The result is text that carries its own salt and cost, so verifyPassword needs no
    // PasswordCost and older hashes still verify after the settings change. Failure, such as too
    // little memory, gives "".
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), cost.ops, cost.memKiB * 1024,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return "";
    return out;
}

bool verifyPassword(const std::string& encoded, const std::string& password) {
    return crypto_pwhash_str_verify(encoded.c_str(), password.data(), password.size()) == 0;
}

std::string newToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char text[sodium_base64_ENCODED_LEN(32, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, bytes, sizeof bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(bytes, sizeof bytes);
    return text;
}

bool tokenWellFormed(const std::string& text) {
    // 32 bytes are 256 bits, at 6 bits a character 43 characters without padding.
    if (text.size() != 43) return false;
    for (char c : text) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string sha256Hex(const std::string& data) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(data.data()), data.size());
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

}  // namespace server
