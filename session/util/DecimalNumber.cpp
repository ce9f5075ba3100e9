// Reads a decimal number (see DecimalNumber.h).
#include "session/util/DecimalNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace session {

std::optional<double> parseDecimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Only what a decimal number is made of, and starting as one does: strtod
    // would also take blanks, a plus sign, hexadecimal, "inf" and "nan".
    const char first = text.front();
    if (!(first == '-' || first == '.' || (first >= '0' && first <= '9'))) return std::nullopt;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '-' || c == '+')) return std::nullopt;
    const std::string copy(text);  // strtod needs the terminating zero
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(copy.c_str(), &end);  // the program keeps the "C" locale
    if (end != copy.c_str() + copy.size() || errno == ERANGE || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace session
