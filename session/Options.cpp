// Reads the session's options from command-line style arguments (see Options.h).
#include "session/Options.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "session/util/DecimalNumber.h"

namespace session {

namespace {

// Turns a list of arguments into either a filled Options or one error message, stopping at the
// first fault. A first pass cuts each "--flag=value" in two, so the main loop meets a flag and its
// value as neighbours whichever way they were written. The loop walks by index, and a flag that
// takes a value moves that index past it. Rules that span several flags, and the sorting of the
// captures, wait until every argument has been read. The options reach the result only at the very
// end, so an error leaves them empty.
template <class T>
std::optional<T> parseInt(const std::string& s) {
    T v{};
    // from_chars takes no leading spaces or plus sign, and no minus for an unsigned type, so "-1"
    // is refused as a seed instead of wrapping. It stops at the first character that does not fit;
    // the pointer test then refuses "12x", and a number too large for T comes back as an error
    // code.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<double> parseReal(const std::string& s) { return parseDecimal(s); }

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& argsIn) {
    ParsedOptions result;
    Options o;
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };

    // "--flag=value" is the same as "--flag value".
    std::vector<std::string> args;
    // The cut is at the first '=', so "--input=a=b" gives "--input" and "a=b", and "--lang=" gives
    // an empty value. A flag without a value gains nothing from it: "--mute=1" leaves a stray "1",
    // which the main loop refuses as an unknown option.
    for (const std::string& a : argsIn) {
        auto eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            args.push_back(a.substr(0, eq));
            args.push_back(a.substr(eq + 1));
        } else {
            args.push_back(a);
        }
    }

    bool sawWindowed = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the next argument whatever it looks like, so "--seconds -1" reaches the range
        // check and gets that flag's own message. At the end of the list the index stays put.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) return std::nullopt;
            return args[++i];
        };
        // Has already stored the error when it returns empty, so callers just return the result.
        auto need = [&](const char* what) -> std::optional<std::string> {
            auto v = value();
            if (!v) result.error = flag + " needs " + what;
            return v;
        };

        if (flag == "--help" || flag == "-h") {
            o.help = true;
        } else if (flag == "--version") {
            o.version = true;
        } else if (flag == "--verbose") {
            o.verbose = true;
        } else if (flag == "--data-dir") {
            auto v = need("a directory");
            if (!v) return result;
            // An empty directory must be refused here because an empty dataDir stands for SDL's
            // preference path.
            if (v->empty()) return fail("--data-dir needs a directory");
            o.dataDir = *v;
        } else if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--seed") {
            auto v = need("a number");
            if (!v) return result;
            auto n = parseInt<std::uint64_t>(*v);
            if (!n) return fail("--seed needs a non-negative whole number, not \"" + *v + "\"");
            o.seed = *n;
        } else if (flag == "--seconds") {
            auto v = need("a number of seconds");
            if (!v) return result;
            auto n = parseReal(*v);
            if (!n || *n <= 0) return fail("--seconds needs a positive number, not \"" + *v + "\"");
            o.seconds = *n;
        } else if (flag == "--frames") {
            auto v = need("a number of frames");
            if (!v) return result;
            auto n = parseInt<std::int64_t>(*v);
            if (!n || *n <= 0) return fail("--frames needs a positive whole number, not \"" + *v + "\"");
            o.frames = *n;
        } else if (flag == "--input") {
            auto v = need("a file");
            if (!v) return result;
            o.inputFile = *v;
        } else if (flag == "--screenshot-at") {
            auto v = need("MS:FILE");
            if (!v) return result;
            // Only the first colon splits, so the file name may hold more of them: "1500:a:b.png"
            // is 1500 ms and "a:b.png". Without a colon ms stays empty, which ends the test below
            // before it does arithmetic on npos. "1500:" fails the last test, as colon + 1 is 5,
            // the length of the text.
            auto colon = v->find(':');
            std::optional<double> ms;
            if (colon != std::string::npos) ms = parseReal(v->substr(0, colon));
            if (!ms || *ms < 0 || colon + 1 >= v->size())
                return fail("--screenshot-at needs MS:FILE (milliseconds, a colon, a PNG file), not \"" + *v + "\"");
            o.screenshots.push_back({*ms, v->substr(colon + 1)});
        } else if (flag == "--trace") {
            auto v = need("a file");
            if (!v) return result;
            o.traceFile = *v;
        } else if (flag == "--lang") {
            auto v = need("en or es");
            if (!v) return result;
            if (*v != "en" && *v != "es") return fail("--lang takes en or es, not \"" + *v + "\"");
            o.lang = *v;
        } else if (flag == "--mute") {
            o.mute = true;
        } else if (flag == "--windowed") {
            sawWindowed = true;
            // Each of the two flags looks for the other, so the clash is found in either order,
            // while repeating the same flag is accepted.
            if (o.display == DisplayMode::Fullscreen) return fail("--windowed and --fullscreen exclude each other");
            o.display = DisplayMode::Windowed;
        } else if (flag == "--fullscreen") {
            if (sawWindowed) return fail("--windowed and --fullscreen exclude each other");
            o.display = DisplayMode::Fullscreen;
        } else if (flag == "--scale") {
            auto v = need("a number");
            if (!v) return result;
            auto n = parseReal(*v);
            // Both ends are allowed: 0.5 and 8 pass.
            if (!n || *n < 0.5 || *n > 8) return fail("--scale takes a number from 0.5 to 8, not \"" + *v + "\"");
            o.scale = *n;
        } else if (flag == "--autoplay") {
            o.autoplay = true;
        } else if (flag == "--record") {
            auto v = need("a file");
            if (!v) return result;
            o.recordFile = *v;
        } else if (flag == "--ads") {
            o.ads = true;
        } else if (flag == "--no-ads") {
            o.ads = false;  // the default; still taken from older scripts
        } else if (flag == "--strip") {
            o.strip = true;
        } else if (flag == "--no-strip") {
            // Of --strip and --no-strip the last one given wins; with neither, the option stays
            // unset and is not the same as false.
            o.strip = false;
        } else if (flag == "--online") {
            auto v = need("the game service's address");
            if (!v) return result;
            o.online = *v;
        } else if (flag == "--online-account") {
            auto v = need("a file");
            if (!v) return result;
            o.onlineAccount = *v;
        } else if (flag == "--frame-stats") {
            auto v = need("a file");
            if (!v) return result;
            if (v->empty()) return fail("--frame-stats needs a file");
            o.frameStatsFile = *v;
        } else if (flag == "--draw-all") {
            o.drawAll = true;
        } else {
            return fail("unknown option \"" + flag + "\" (see --help)");
        }
    }
    // Tested after the loop because --headless may come before or after the display flag.
    if (o.headless && o.display != DisplayMode::Default)
        return fail("--headless has no window: drop --windowed/--fullscreen");
    // Screenshots walks this list with one cursor and stops at the first capture not yet due, so
    // an early capture behind a later one would be written late. Captures for the same time keep
    // their command-line order.
    std::stable_sort(o.screenshots.begin(), o.screenshots.end(),
                     [](const Capture& a, const Capture& b) { return a.ms < b.ms; });
    result.options = std::move(o);
    return result;
}

}  // namespace session
