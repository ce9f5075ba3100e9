// Checks of what clients send: player names, passwords, request ids, save
// strings. Each answers "" when the text is acceptable, otherwise the reason.
#pragma once

#include <string>

namespace server {

// Valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
// Counts the code points into *count when given.
bool validUtf8(const std::string& text, std::size_t* count = nullptr);

// 3 to 24 characters of valid UTF-8; no control or invisible formatting
// characters (C0, DEL, C1, zero-width and direction marks, line and
// paragraph separators, BOM); no blank at either end.
std::string checkName(const std::string& name);
// 8 to 128 bytes of valid UTF-8 without control characters.
std::string checkPassword(const std::string& password);
// 1 to 64 of A-Z a-z 0-9 - _ . : (a UUID fits).
std::string checkRequestId(const std::string& id);
// At most 512 bytes of digits, signs, blanks and ';' (what the game writes
// and what its reader can use; the merge treats anything else as 0 anyway).
std::string checkSaveString(const std::string& save);

}  // namespace server
