// Reading and writing scripted input files (see InputScript.h for the format).
#include "session/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "engine/TextLines.h"

#include "session/util/DecimalNumber.h"
#include "session/util/Json.h"

namespace session {

namespace {

// Translates between the text of an input file and InputEvent values, in both directions. Reading
// goes line by line: a comment is cut off, the words are checked against a table of verbs, and
// events are collected, then sorted by time and checked as one finger's story. Writing gives one
// line per event, using the same words the reader accepts. The verb table and inputKindName hold
// those words separately, so a new kind of input has to be added to both, and to formatInputEvent
// if it carries arguments.
struct Verb {
    const char* name;
    InputKind kind;
    int numbers;  // arguments after the verb
    // The line stands for two events: a down, and an up at the same place kTapHoldMs later.
    bool tap;
};

constexpr Verb kVerbs[] = {
    {"tap", InputKind::Down, 2, true},          {"down", InputKind::Down, 2, false},
    {"move", InputKind::Move, 2, false},        {"up", InputKind::Up, 2, false},
    {"cancel", InputKind::Cancel, 0, false},
    {"back", InputKind::Back, 0, false},        {"menu", InputKind::Menu, 0, false},
    {"accel", InputKind::Accel, 3, false},      {"background", InputKind::Background, 0, false},
    {"foreground", InputKind::Foreground, 0, false},
    {"rightclick", InputKind::RightClick, 2, false}, {"escape", InputKind::Escape, 0, false},
    {"f1", InputKind::Help, 0, false},
    {"pad-connect", InputKind::PadConnect, 0, false}, {"pad-disconnect", InputKind::PadDisconnect, 0, false},
    {"pad-left", InputKind::PadLeftStick, 2, false}, {"pad-right", InputKind::PadRightStick, 2, false},
    // A button's name, not a number (below).
    {"pad-press", InputKind::PadPress, 1, false}, {"pad-release", InputKind::PadRelease, 1, false},
};

// The index is what an event carries in x ("back" is 4), and it is cast to and from PadButton, so
// the order here must follow that enum.
constexpr const char* kPadButtonNames[] = {"a", "b", "x", "y", "back", "start", "up", "down", "left", "right"};

std::optional<double> padButtonNumber(const std::string& word) {
    for (std::size_t i = 0; i < std::size(kPadButtonNames); ++i)
        if (word == kPadButtonNames[i]) return static_cast<double>(i);
    return std::nullopt;
}

std::optional<double> parseNumber(const std::string& word) {
    std::string_view number(word);
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);  // a plus sign is allowed here
    return parseDecimal(number);
}

constexpr const char* kSeedWord = "seed";

// Digits must fill the whole word: "12x" stops before the end, "-1" has no digit where one is
// needed, and 18446744073709551616 is one too large for 64 bits, so all three give nothing.
std::optional<std::uint64_t> parseSeed(const std::string& word) {
    std::uint64_t value = 0;
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A word of the file as a message quotes it: at most kQuoted bytes (cut
// before a character, never inside one), then "...".
constexpr std::size_t kQuoted = 40;
std::string excerpt(const std::string& word) {
    if (word.size() <= kQuoted) return word;
    // Steps back over UTF-8 continuation bytes (binary 10xxxxxx). A three-byte character starting
    // at byte 39 has such a byte at 40, so the cut moves to 39 and the character is left out
    // whole.
    std::size_t cut = kQuoted;
    while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80) --cut;
    return word.substr(0, cut) + "...";
}

// Numbers as a recording writes them, so that reading them back gives what
// the game was given and a replay plays the same run. A time is rounded down
// to the thousandth, so an event made in a frame is played in that frame; a
// position (a float in the game) and an acceleration (a double) take the
// fewest decimals that read back as the very same value.
std::string formatTime(double ms) { return formatNumber(std::floor(ms * 1000) / 1000, 3); }

// Exact is the type the value must survive in. The float nearest 0.1, held in a double, is about
// 0.1000000015: compared as float, two decimals are enough, while compared as double it would need
// many more.
template <typename Exact>
std::string formatExactly(double value, int fewest) {
    for (int decimals = fewest; decimals <= 17; ++decimals) {
        std::string s = formatNumber(value, decimals);
        std::optional<double> back = parseDecimal(s);
        if (back && static_cast<Exact>(*back) == static_cast<Exact>(value)) return s;
    }
    // Reached when 17 decimals are too few, as for 1e-20, whose first digit lies beyond them.
    // Seventeen significant digits tell any finite double from its neighbours, and the longest
    // such text fits the buffer.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    return buf;
}

// A byte-order mark some editors put at the start of a UTF-8 file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

using engine::wordsOf;

}  // namespace

const char* padButtonName(PadButton button) {
    // A negative value becomes a huge index here, so the one bound check below catches both ends.
    const auto i = static_cast<std::size_t>(button);
    return i < std::size(kPadButtonNames) ? kPadButtonNames[i] : "?";
}

const char* inputKindName(InputKind kind) {
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a new kind without a name.
    switch (kind) {
        case InputKind::Down: return "down";
        case InputKind::Move: return "move";
        case InputKind::Up: return "up";
        case InputKind::Cancel: return "cancel";
        case InputKind::Back: return "back";
        case InputKind::Menu: return "menu";
        case InputKind::Accel: return "accel";
        case InputKind::Background: return "background";
        case InputKind::Foreground: return "foreground";
        case InputKind::RightClick: return "rightclick";
        case InputKind::Escape: return "escape";
        case InputKind::Help: return "f1";
        case InputKind::PadConnect: return "pad-connect";
        case InputKind::PadDisconnect: return "pad-disconnect";
        case InputKind::PadLeftStick: return "pad-left";
        case InputKind::PadRightStick: return "pad-right";
        case InputKind::PadPress: return "pad-press";
        case InputKind::PadRelease: return "pad-release";
    }
    return "?";
}

std::string InputScriptError::describe(const std::string& fileName) const {
    // The message quotes the file's words: control bytes (a NUL would end the
    // printed line early) are shown as \xNN.
    std::string shown;
    // The byte is read as unsigned so that those of UTF-8 characters, 0x80 and up, pass the test
    // below and are shown as they are.
    for (unsigned char c : message) {
        if (c >= 0x20 && c != 0x7F) {
            shown += static_cast<char>(c);
            continue;
        }
        // Four characters such as \x07, and the terminating NUL.
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
        shown += escaped;
    }
    return fileName + ":" + std::to_string(line) + ": " + shown;
}

ParsedInputScript parseInputScript(const std::string& text) {
    ParsedInputScript result;
    // Every failure leaves through here, before result.script is set, so an error never comes with
    // a half-read script.
    auto fail = [&](int line, std::string message) {
        result.error = {line, std::move(message)};
        return result;
    };

    InputScript script;
    std::string_view body(text);
    // Left in place, the mark would stick to the first word, and a time or seed there would not be
    // recognised.
    if (body.substr(0, kByteOrderMark.size()) == kByteOrderMark) body.remove_prefix(kByteOrderMark.size());
    int lineNo = 0;
    double lastMs = 0;
    for (std::string raw : engine::linesOf(body)) {
        ++lineNo;
        // A '#' starts a comment anywhere, even inside a word. The line was counted before this,
        // so blank and comment lines keep the numbers in messages true to the file.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::vector<std::string> words = wordsOf(raw);
        if (words.empty()) continue;
        // A seed line has no time, so it may stand anywhere and leaves the order of times
        // untouched.
        if (words[0] == kSeedWord) {
            if (script.seed) return fail(lineNo, "a second seed line");
            std::optional<std::uint64_t> seed = words.size() == 2 ? parseSeed(words[1]) : std::nullopt;
            if (!seed) return fail(lineNo, "\"seed\" takes one non-negative whole number");
            script.seed = seed;
            continue;
        }

        std::optional<double> ms = parseNumber(words[0]);
        if (!ms) return fail(lineNo, "the time \"" + excerpt(words[0]) + "\" is not a number of milliseconds");
        if (*ms < 0) return fail(lineNo, "the time " + excerpt(words[0]) + " is negative");
        // Equal times are allowed. Only times written in the file count, not a tap's later up, so
        // the next line may fall while the tap is still held.
        if (*ms < lastMs)
            return fail(lineNo, "the time " + excerpt(words[0]) + " comes before the previous line's " + formatNumber(lastMs));
        lastMs = *ms;
        if (words.size() < 2) return fail(lineNo, "an event is missing after the time");

        const Verb* verb = nullptr;
        for (const Verb& v : kVerbs)
            if (words[1] == v.name) verb = &v;
        if (!verb)
            return fail(lineNo, "unknown event \"" + excerpt(words[1]) +
                                    "\" (expected tap, down, move, up, cancel, back, menu, accel, background, foreground, rightclick, "
                                    "escape, f1 or a pad- event)");
        // The time and the verb are not arguments.
        int given = static_cast<int>(words.size()) - 2;
        if (given != verb->numbers)
            return fail(lineNo, std::string("\"") + verb->name + "\" takes " + std::to_string(verb->numbers) +
                                    " number" + (verb->numbers == 1 ? "" : "s") + ", got " + std::to_string(given));
        // Arguments a verb does not take stay 0 in the event.
        double n[3] = {0, 0, 0};
        const bool button = verb->kind == InputKind::PadPress || verb->kind == InputKind::PadRelease;
        for (int i = 0; i < given; ++i) {
            std::optional<double> v = button ? padButtonNumber(words[2 + i]) : parseNumber(words[2 + i]);
            if (!v && button)
                return fail(lineNo, "\"" + excerpt(words[2 + i]) +
                                        "\" is not a gamepad button (a, b, x, y, back, start, up, down, left, right)");
            if (!v) return fail(lineNo, "\"" + excerpt(words[2 + i]) + "\" is not a number");
            n[i] = *v;
        }
        InputEvent e{*ms, verb->kind, n[0], n[1], n[2], lineNo};
        script.events.push_back(e);
        // A tap at 100 gives a down at 100 and an up at 100 + kTapHoldMs, both with this line's
        // number, so a later complaint about either points to the tap.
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
    // This has to follow the sort, which alone shows where a tap's up falls. A down at the very
    // moment an earlier tap ends is accepted, because the up was added first and the stable sort
    // keeps it first; a moment sooner it is refused. A finger still down at the end is no error.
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
            case InputKind::Cancel:
                if (!touching) return fail(e.line, "\"cancel\" without a finger down");
                touching = false;
                break;
            default: break;
        }
    }
    result.script = std::move(script);
    return result;
}

std::string formatSeedLine(std::uint64_t seed) { return std::string(kSeedWord) + " " + std::to_string(seed); }

// Writes the kind, never "tap": a tap read from a file comes out as its separate down and up. The
// line number is not written.
std::string formatInputEvent(const InputEvent& e) {
    std::string s = formatTime(e.ms) + " " + inputKindName(e.kind);
    switch (e.kind) {
        case InputKind::Down:
        case InputKind::Move:
        case InputKind::Up:
        case InputKind::RightClick:
            s += " " + formatExactly<float>(e.x, 2) + " " + formatExactly<float>(e.y, 2);
            break;
        // Sticks are rounded to four decimals, unlike positions and accelerations, so 0.123456
        // does not come back exactly.
        case InputKind::PadLeftStick:
        case InputKind::PadRightStick: s += " " + formatNumber(e.x, 4) + " " + formatNumber(e.y, 4); break;
        case InputKind::PadPress:
        // x holds the button's number; the name is written because the reader accepts only names
        // here.
        case InputKind::PadRelease: s += std::string(" ") + padButtonName(static_cast<PadButton>(e.x)); break;
        case InputKind::Accel:
            s += " " + formatExactly<double>(e.x, 4) + " " + formatExactly<double>(e.y, 4) + " " +
                 formatExactly<double>(e.z, 4);
            break;
        // The other kinds take no arguments, matching their count of 0 in kVerbs, so the line ends
        // after the name.
        default: break;
    }
    return s;
}

}  // namespace session
