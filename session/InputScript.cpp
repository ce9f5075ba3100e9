// Reading and writing scripted input files (see InputScript.h for the format).
#include "session/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "session/util/DecimalNumber.h"
#include "session/util/Json.h"

namespace session {

namespace {

struct Verb {
    const char* name;
    InputKind kind;
    int numbers;  // arguments after the verb
    bool tap;
};

constexpr Verb kVerbs[] = {
    {"tap", InputKind::Down, 2, true},          {"down", InputKind::Down, 2, false},
    {"move", InputKind::Move, 2, false},        {"up", InputKind::Up, 2, false},
    {"back", InputKind::Back, 0, false},        {"menu", InputKind::Menu, 0, false},
    {"accel", InputKind::Accel, 3, false},      {"background", InputKind::Background, 0, false},
    {"foreground", InputKind::Foreground, 0, false},
};

std::optional<double> parseNumber(const std::string& word) {
    std::string_view number(word);
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);  // a plus sign is allowed here
    return parseDecimal(number);
}

constexpr const char* kSeedWord = "seed";

std::optional<std::uint64_t> parseSeed(const std::string& word) {
    std::uint64_t value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::vector<std::string> wordsOf(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

}  // namespace

const char* inputKindName(InputKind kind) {
    switch (kind) {
        case InputKind::Down: return "down";
        case InputKind::Move: return "move";
        case InputKind::Up: return "up";
        case InputKind::Back: return "back";
        case InputKind::Menu: return "menu";
        case InputKind::Accel: return "accel";
        case InputKind::Background: return "background";
        case InputKind::Foreground: return "foreground";
    }
    return "?";
}

std::string InputScriptError::describe(const std::string& fileName) const {
    // The message quotes the file's words: control bytes (a NUL would end the
    // printed line early) are shown as \xNN.
    std::string shown;
    for (unsigned char c : message) {
        if (c >= 0x20 && c != 0x7F) {
            shown += static_cast<char>(c);
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        shown += escaped;
    }
    return fileName + ":" + std::to_string(line) + ": " + shown;
}

ParsedInputScript parseInputScript(const std::string& text) {
    ParsedInputScript result;
    auto fail = [&](int line, std::string message) {
        result.error = {line, std::move(message)};
        return result;
    };

    InputScript script;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    double lastMs = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::vector<std::string> words = wordsOf(raw);
        if (words.empty()) continue;
        if (words[0] == kSeedWord) {
            if (script.seed) return fail(lineNo, "a second seed line");
            std::optional<std::uint64_t> seed = words.size() == 2 ? parseSeed(words[1]) : std::nullopt;
            if (!seed) return fail(lineNo, "\"seed\" takes one non-negative whole number");
            script.seed = seed;
            continue;
        }

        std::optional<double> ms = parseNumber(words[0]);
        if (!ms) return fail(lineNo, "the time \"" + words[0] + "\" is not a number of milliseconds");
        if (*ms < 0) return fail(lineNo, "the time " + words[0] + " is negative");
        if (*ms < lastMs)
            return fail(lineNo, "the time " + words[0] + " comes before the previous line's " + formatNumber(lastMs));
        lastMs = *ms;
        if (words.size() < 2) return fail(lineNo, "an event is missing after the time");

        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (words[1] == v.name) verb = &v;
        if (!verb)
            return fail(lineNo, "unknown event \"" + words[1] +
                                    "\" (expected tap, down, move, up, back, menu, accel, background or foreground)");
        int given = static_cast<int>(words.size()) - 2;
        if (given != verb->numbers)
            return fail(lineNo, std::string("\"") + verb->name + "\" takes " + std::to_string(verb->numbers) +
                                    " number" + (verb->numbers == 1 ? "" : "s") + ", got " + std::to_string(given));
        double n[3] = {0, 0, 0};
        for (int i = 0; i < given; ++i) {
            std::optional<double> v = parseNumber(words[2 + i]);
            if (!v) return fail(lineNo, "\"" + words[2 + i] + "\" is not a number");
            n[i] = *v;
        }
        InputEvent e{*ms, verb->kind, n[0], n[1], n[2], lineNo};
        script.events.push_back(e);
        if (verb->tap) {
            e.ms += kTapHoldMs;
            e.kind = InputKind::Up;
            script.events.push_back(e);
        }
    }

    // A tap's up can land after later lines; keep same-time events in file order.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.ms < b.ms; });

    // The single touch must go down, move, up, in that order.
    bool touching = false;
    for (const InputEvent& e : script.events) {
        switch (e.kind) {
            case InputKind::Down:
                if (touching) return fail(e.line, "the finger goes down while it is already down (is a tap still held?)");
                touching = true;
                break;
            case InputKind::Move:
                if (!touching) return fail(e.line, "\"move\" without a finger down");
                break;
            case InputKind::Up:
                if (!touching) return fail(e.line, "\"up\" without a finger down");
                touching = false;
                break;
            default: break;
        }
    }
    result.script = std::move(script);
    return result;
}

std::string formatSeedLine(std::uint64_t seed) { return std::string(kSeedWord) + " " + std::to_string(seed); }

std::string formatInputEvent(const InputEvent& e) {
    std::string s = formatNumber(e.ms) + " " + inputKindName(e.kind);
    switch (e.kind) {
        case InputKind::Down:
        case InputKind::Move:
        case InputKind::Up: s += " " + formatNumber(e.x, 2) + " " + formatNumber(e.y, 2); break;
        case InputKind::Accel:
            s += " " + formatNumber(e.x, 4) + " " + formatNumber(e.y, 4) + " " + formatNumber(e.z, 4);
            break;
        default: break;
    }
    return s;
}

}  // namespace session
