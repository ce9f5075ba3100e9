/*
 * Judges client text, stopping at the first rule it breaks and returning that rule's message.
 * Names and passwords go through one strict UTF-8 decoder and are then tested code point by code
 * point against character classes; request ids and save strings are tested byte by byte against a
 * short ASCII list. No state is kept between calls, so the checks may run in any order.
 */
#include "Validation.h"

#include <vector>

namespace server {
namespace {

// Decodes UTF-8; false on any malformed sequence.
bool decode(const std::string& s, std::vector<char32_t>& out) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra;
        char32_t cp;
        if (c < 0x80) {
            extra = 0;
            cp = c;
        } else if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(extra) >= s.size()) return false;  // cut short
        for (int k = 1; k <= extra; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 130, then 8364,
            // which is U+20AC.
            cp = (cp << 6) | (d & 0x3F);
        }
        // Refuses long forms of a code point that fits in fewer bytes: E0 80 80 would give 0.
        // Two-byte forms need no test here, since C0 and C1 are not taken as lead bytes above.
        if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

bool control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool invisible(char32_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2060 && c <= 0x2069) ||
           c == 0xFEFF || c == 0x00AD || (c >= 0xFFF9 && c <= 0xFFFB) || c == 0xFFFE || c == 0xFFFF;
}

bool blank(char32_t c) { return c == ' ' || c == 0xA0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200A); }

}  // namespace

bool validUtf8(const std::string& text, std::size_t* count) {
    std::vector<char32_t> cps;
    if (!decode(text, cps)) return false;
    if (count) *count = cps.size();
    return true;
}

std::string checkName(const std::string& name) {
    std::vector<char32_t> cps;
    // 24 characters of at most 4 bytes make 96 bytes, so a longer name cannot pass and is not
    // decoded.
    if (name.size() > 96 || !decode(name, cps)) return "the name is not valid UTF-8 text";
    if (cps.size() < 3 || cps.size() > 24) return "the name must have 3 to 24 characters";
    for (char32_t c : cps)
        if (control(c) || invisible(c)) return "the name has a control or invisible character";
    // Relies on the count check above: front() and back() need a non-empty vector.
    if (blank(cps.front()) || blank(cps.back())) return "the name starts or ends with a blank";
    return "";
}

std::string checkPassword(const std::string& password) {
    std::vector<char32_t> cps;
    if (password.size() < 8 || password.size() > 128) return "the password must have 8 to 128 bytes";
    if (!decode(password, cps)) return "the password is not valid UTF-8 text";
    for (char32_t c : cps)
        if (control(c)) return "the password has a control character";
    return "";
}

std::string checkRequestId(const std::string& id) {
    if (id.empty() || id.size() > 64) return "request_id must have 1 to 64 characters";
    // A byte of 0x80 or above matches no range, whether char is signed or not, so no decoding is
    // needed and bytes equal characters.
    for (char c : id) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                  c == '_' || c == '.' || c == ':';
        if (!ok) return "request_id may hold only letters, digits and - _ . :";
    }
    return "";
}

// An empty string passes, as the loop finds nothing to refuse.
std::string checkSaveString(const std::string& save) {
    if (save.size() > 512) return "the save string is longer than 512 bytes";
    for (char c : save) {
        bool ok = (c >= '0' && c <= '9') || c == ';' || c == '-' || c == '+' || c == ' ';
        if (!ok) return "the save string may hold only digits, signs, blanks and ';'";
    }
    return "";
}

}  // namespace server
