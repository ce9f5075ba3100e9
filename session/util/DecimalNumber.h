// Reads a decimal number as std::from_chars does (no blanks, no plus sign,
// no hexadecimal), on every standard library the game is built with (the
// web build's has no from_chars for doubles).
#pragma once

#include <optional>
#include <string_view>

namespace session {

// The whole of `text` as a finite number, or nullopt.
std::optional<double> parseDecimal(std::string_view text);

}  // namespace session
