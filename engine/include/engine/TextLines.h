// Lines and words of a text without a stream: what std::getline and
// operator>> give in the C locale, without the locale and stream code they
// bring into a program (the web build downloads every byte of it first).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The C locale's white space.
constexpr bool isTextSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The lines of `text` as std::getline reads them: split at '\n', which is
// dropped ('\r' stays); a last line without one counts, and a text ending in
// '\n' has no empty line after it.
inline std::vector<std::string> linesOf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// The words of `line` as operator>> reads them: runs of anything but white space.
inline std::vector<std::string> wordsOf(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isTextSpace(line[at])) ++at;
        std::size_t end = at;
        while (end < line.size() && !isTextSpace(line[end])) ++end;
        if (end > at) words.emplace_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace engine
