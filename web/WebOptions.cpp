// The web page's parameters as the game's options (see WebOptions.h).
#include "web/WebOptions.h"

#include <optional>

namespace web {

namespace {

enum class Takes { Nothing, Value };

// Tells whether the page takes the flag and whether a value must follow; nullopt refuses it, even
// if the desktop's parser would know it.
std::optional<Takes> accepted(const std::string& flag) {
    if (flag == "--ads" || flag == "--no-ads" || flag == "--mute" || flag == "--autoplay" || flag == "--strip")
        return Takes::Nothing;
    if (flag == "--seed" || flag == "--lang" || flag == "--input" || flag == "--trace") return Takes::Value;
    return std::nullopt;
}

// The one flag (with its value) checked by the desktop's own parser, then copied over.
std::optional<std::string> take(const std::string& flag, const std::optional<std::string>& value, WebOptions& out) {
    if (flag == "--input" && value != kInputFile)
        return "--input only reads " + std::string(kInputFile) + " (the file the page fetched)";
    if (flag == "--trace") {
        if (value != "console") return "--trace only writes to the console (--trace console)";
        out.traceToConsole = true;
        return std::nullopt;
    }
    // Parsed alone, the result holds defaults for everything else, so only the flag's own field is
    // copied: after --seed 7, taking --mute leaves the seed at 7.
    std::vector<std::string> one{flag};
    if (value) one.push_back(*value);
    session::ParsedOptions parsed = session::parseOptions(one);
    if (!parsed.options) return parsed.error;
    const session::Options& o = *parsed.options;
    session::Options& to = out.options;
    if (flag == "--seed") to.seed = o.seed;
    else if (flag == "--lang") to.lang = o.lang;
    else if (flag == "--input") to.inputFile = o.inputFile;
    else if (flag == "--ads") to.ads = true;
    else if (flag == "--no-ads") to.ads = false;
    else if (flag == "--strip") to.strip = true;
    else if (flag == "--mute") to.mute = true;
    else if (flag == "--autoplay") to.autoplay = true;
    return std::nullopt;
}

}  // namespace

// A repeated flag overwrites the earlier one, so --ads --no-ads ends with ads off.
WebOptions webOptionsFrom(const std::vector<std::string>& args) {
    WebOptions out;
    out.options.dataDir = kDataDir;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> value;
        // Split at the first "=": "--seed=7" becomes --seed and 7. "--seed=" has an empty value,
        // which still counts as one and goes to the parser.
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.resize(eq);
        }
        std::optional<Takes> takes = accepted(flag);
        if (!takes) {
            // Only the flag is skipped. A separate value after it is met next as an argument of
            // its own, so "--foo 3" leaves two refusals.
            out.refused.push_back("\"" + flag + "\" is not a page parameter");
            continue;
        }
        if (*takes == Takes::Value && !value) {
            // No page parameter's value starts with "--": that is the next flag.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                // The index stays put, so in "--seed --mute" the seed is refused and --mute still
                // counts.
                out.refused.push_back(flag + " needs a value");
                continue;
            }
            value = args[++i];
        } else if (*takes == Takes::Nothing && value) {
            out.refused.push_back(flag + " takes no value");
            continue;
        }
        if (std::optional<std::string> why = take(flag, value, out)) out.refused.push_back(*why);
    }
    return out;
}

}  // namespace web
