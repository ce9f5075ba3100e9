// Small JSON helpers for the trace: escaped strings and short numbers.
#pragma once

#include <string>
#include <string_view>

namespace session {

// A JSON string literal with quotes. Control characters are escaped and
// bytes that are not valid UTF-8 become U+FFFD, so any text (a log line
// holding a broken save string, say) still yields a valid line.
std::string jsonString(std::string_view text);

// At most `decimals` decimals, trailing zeros dropped ("16.667", "50", "-0.5").
std::string formatNumber(double value, int decimals = 3);

}  // namespace session
