// Support for the end-to-end tests (see E2eSupport.h).
#include "E2eSupport.h"

#include <SDL_image.h>
#include <sqlite3.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "engine/Store.h"

// Runs the built game as a child process and turns what it leaves behind into values a test can
// check. runGame and runProgram put together arguments and environment, spawn starts the child,
// waits for its end and collects its output, and runGame then loads the trace through the small
// JSON parser below. The finders of GameRun search that loaded trace and read no files. The
// helpers at the end prepare or inspect stored settings and screenshots by path, apart from any
// run.
extern char** environ;

namespace e2e {

namespace fs = std::filesystem;

// --- JSON -------------------------------------------------------------------------

namespace {

// One shared null for failed lookups. It lets the index operators return a reference in every
// case, so body["a"]["b"] needs no check on the way.
const Json& nullJson() {
    static const Json n{nullptr};
    return n;
}

// A recursive-descent parser. It only borrows the text, which must outlive it, and i is the next
// unread character: each reader starts there and leaves i just behind what it took.
struct Parser {
    const std::string& s;
    std::size_t i = 0;

    void ws() {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
    }
    // The message carries the whole text, which for a trace is the one line that failed.
    [[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("bad JSON: ") + what + " in " + s); }
    void expect(char c) {
        ws();
        if (i >= s.size() || s[i] != c) fail("unexpected character");
        ++i;
    }
    // Bytes outside escapes are copied unchanged, so UTF-8 text passes through as it is.
    std::string string() {
        expect('"');
        std::string out;
        while (i < s.size() && s[i] != '"') {
            char c = s[i++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size()) fail("cut escape");
            char e = s[i++];
            switch (e) {
                case 'n': out += '\n'; break;
                case 't': out += '\t'; break;
                case 'r': out += '\r'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    // Four hex digits name a code point, which is written as UTF-8 in one, two or
                    // three bytes. 00A1 takes two: 0xC0 | 2 and 0x80 | 0x21 give C2 A1. 20AC takes
                    // three: E2 82 AC.
                    unsigned cp = static_cast<unsigned>(std::stoul(s.substr(i, 4), nullptr, 16));
                    i += 4;
                    if (cp < 0x80) out += static_cast<char>(cp);
                    else if (cp < 0x800) {
                        out += static_cast<char>(0xC0 | (cp >> 6));
                        out += static_cast<char>(0x80 | (cp & 0x3F));
                    } else {
                        out += static_cast<char>(0xE0 | (cp >> 12));
                        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                        out += static_cast<char>(0x80 | (cp & 0x3F));
                    }
                    break;
                }
                // Covers the escaped quote, backslash and slash, which stand for themselves.
                default: out += e;
            }
        }
        // The loop ends at a quote or at the end of the text, so this is also where a string that
        // is never closed fails.
        expect('"');
        return out;
    }
    // The first character decides the type. Objects and arrays call back into this method for
    // their members, so nesting is limited only by the stack.
    Json value() {
        ws();
        if (i >= s.size()) fail("end of text");
        char c = s[i];
        if (c == '"') return Json{string()};
        if (c == '{') {
            ++i;
            std::map<std::string, Json> obj;
            ws();
            // An empty object is handled before the loop, which insists on a key.
            if (i < s.size() && s[i] == '}') { ++i; return Json{obj}; }
            for (;;) {
                std::string k = string();
                expect(':');
                // If a key appears twice, the later value replaces the earlier one.
                obj[k] = value();
                ws();
                // After a comma the loop demands another key, so a comma before the closing brace
                // is refused.
                if (i < s.size() && s[i] == ',') { ++i; continue; }
                expect('}');
                return Json{obj};
            }
        }
        if (c == '[') {
            ++i;
            std::vector<Json> arr;
            ws();
            if (i < s.size() && s[i] == ']') { ++i; return Json{arr}; }
            for (;;) {
                arr.push_back(value());
                ws();
                if (i < s.size() && s[i] == ',') { ++i; continue; }
                expect(']');
                return Json{arr};
            }
        }
        // compare stops at the end of the text, so a shorter remainder simply does not match.
        if (s.compare(i, 4, "true") == 0) { i += 4; return Json{true}; }
        if (s.compare(i, 5, "false") == 0) { i += 5; return Json{false}; }
        if (s.compare(i, 4, "null") == 0) { i += 4; return Json{nullptr}; }
        std::size_t used = 0;
        // Whatever is left must be a number; stod throws if it is not. used tells how many
        // characters it took, so i lands right behind them.
        double d = std::stod(s.substr(i), &used);
        i += used;
        return Json{d};
    }
};

}  // namespace

// A missing key and a value that is not an object both give the shared null.
const Json& Json::operator[](const std::string& key) const {
    if (const auto* m = std::get_if<std::map<std::string, Json>>(&v)) {
        auto it = m->find(key);
        if (it != m->end()) return it->second;
    }
    return nullJson();
}
const Json& Json::operator[](std::size_t i) const {
    if (const auto* a = std::get_if<std::vector<Json>>(&v); a && i < a->size()) return (*a)[i];
    return nullJson();
}
// The typed getters do not convert: a number read as a string is empty, and a string read as a
// number is 0. Where a missing field must be told from a real 0 or empty text, ask has() first.
std::string Json::str() const {
    const auto* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}
double Json::num() const {
    const auto* d = std::get_if<double>(&v);
    return d ? *d : 0;
}
bool Json::boolean() const {
    const auto* b = std::get_if<bool>(&v);
    return b && *b;
}
// Counts array elements only and gives 0 for an object, so a loop over a missing or wrong field
// does nothing.
std::size_t Json::size() const {
    const auto* a = std::get_if<std::vector<Json>>(&v);
    return a ? a->size() : 0;
}
// True for a key whose value is null as well, which operator[] cannot tell from a missing key.
bool Json::has(const std::string& key) const {
    const auto* m = std::get_if<std::map<std::string, Json>>(&v);
    return m && m->count(key);
}

Json parseJson(const std::string& text) {
    Parser p{text};
    Json j = p.value();
    p.ws();
    // The text must hold exactly one value; only white space may follow it.
    if (p.i != text.size()) p.fail("trailing text");
    return j;
}

std::vector<TraceLine> readTrace(const std::string& path) {
    std::vector<TraceLine> lines;
    // A file that cannot be opened gives an empty trace and no error. A line that is not valid
    // JSON, a blank one included, throws.
    std::ifstream in(path);
    for (std::string raw; std::getline(in, raw);) {
        TraceLine line;
        line.body = parseJson(raw);
        line.t = line.body["t"].num();
        line.kind = line.body["kind"].str();
        line.raw = raw;
        lines.push_back(std::move(line));
    }
    return lines;
}

// --- runs ------------------------------------------------------------------------------

std::vector<const TraceLine*> GameRun::kind(const std::string& k) const {
    // The pointers lead into trace, so they are valid only while this run lives and its trace is
    // not changed.
    std::vector<const TraceLine*> out;
    for (const TraceLine& l : trace)
        if (l.kind == k) out.push_back(&l);
    return out;
}

const TraceLine* GameRun::find(const std::string& k, const std::string& field, const std::string& value) const {
    // Returns the first match in trace order. The field is read as a string, so a number in it
    // never equals a value such as "7".
    for (const TraceLine& l : trace)
        if (l.kind == k && l.body[field].str() == value) return &l;
    return nullptr;
}

std::vector<std::pair<double, std::string>> GameRun::scenes() const {
    std::vector<std::pair<double, std::string>> out;
    for (const TraceLine* l : kind("scene")) {
        std::string names;
        const Json& layers = l->body["layers"];
        // Joins the layers in the order of the trace: ["Game","Pause"] becomes "Game,Pause".
        for (std::size_t i = 0; i < layers.size(); ++i) names += (i ? "," : "") + layers[i].str();
        out.push_back({l->t, names});
    }
    return out;
}

bool GameRun::logContains(const std::string& fragment) const {
    for (const TraceLine* l : kind("log"))
        if (l->body["text"].str().find(fragment) != std::string::npos) return true;
    return false;
}

std::string freshDir(const std::string& name) {
    static std::mt19937_64 rng{std::random_device{}()};
    static std::vector<std::string> made;
    // Removes the folders when the test process ends normally. It is built after the list of names
    // and statics are destroyed in reverse order, so the list still exists when the destructor
    // runs. The error code keeps a failed removal from throwing there.
    static struct Cleaner {
        ~Cleaner() {
            std::error_code ec;
            for (const std::string& d : made) fs::remove_all(d, ec);
        }
    } cleaner;
    // The random number keeps runs with the same name apart, also between test processes running
    // at the same time.
    fs::path p = fs::temp_directory_path() / ("zq-e2e-" + name + "-" + std::to_string(rng() % 1000000000));
    fs::create_directories(p);
    made.push_back(p.string());
    return p.string();
}

namespace {

// Spawns `argv` with `envStrings`, its stdout and stderr kept in `work`.
GameRun spawn(std::vector<std::string> argv, std::vector<std::string> envStrings, const std::string& work) {
    GameRun run;
    // These arrays point into the strings of argv and envStrings, which must not be changed or
    // moved before the child is started. Both arrays end with a null pointer, as the system call
    // demands.
    std::vector<char*> cargv, cenv;
    for (std::string& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    for (std::string& e : envStrings) cenv.push_back(e.data());
    cenv.push_back(nullptr);

    std::string errPath = work + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child opens its own output files before the program starts, so this process's streams
    // are left alone.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string outPath = work + "/stdout.txt";
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument has to be a path to the program. It
    // returns an error number, with 0 for success.
    if (posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), cenv.data()) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // Waits without a time limit. The output files are read only afterwards, when the child has
    // finished writing.
    waitpid(pid, &status, 0);
    // A child ended by a signal is reported as 128 plus the signal number, as shells do: signal 11
    // gives 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream err(errPath);
    std::stringstream buf;
    buf << err.rdbuf();
    run.stderrText = buf.str();
    std::ifstream out(outPath);
    std::stringstream outBuf;
    outBuf << out.rdbuf();
    run.stdoutText = outBuf.str();
    return run;
}

// An entry without an equals sign is taken whole as the name.
std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// This process's environment without `unset`, each of `set` replacing a variable of its name.
std::vector<std::string> environment(const std::vector<std::string>& unset, const std::vector<std::string>& set) {
    // Names in unset are dropped from the inherited variables first, so one that is also in set
    // still ends up set.
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (std::find(unset.begin(), unset.end(), nameOf(*e)) == unset.end()) envStrings.push_back(*e);
    for (const std::string& entry : set) {
        // The old entry is erased so that a name does not occur twice. It also makes the last of
        // several entries in set win.
        std::erase_if(envStrings, [&](const std::string& old) { return nameOf(old) == nameOf(entry); });
        envStrings.push_back(entry);
    }
    return envStrings;
}

}  // namespace

GameRun runGame(const std::string& dataDir, const std::vector<std::string>& args, const std::string& input,
            const std::vector<std::string>& env) {
    std::string work = freshDir("run");
    std::string tracePath = work + "/trace.jsonl";
    std::vector<std::string> argv = {ZQ_EXECUTABLE, "--headless", "--trace", tracePath, "--data-dir", dataDir};
    if (!input.empty()) {
        // The temporary stream is closed at the end of this statement, so the script is completely
        // on disk before the game starts.
        std::ofstream(work + "/input.txt") << input;
        argv.push_back("--input");
        argv.push_back(work + "/input.txt");
    }
    argv.insert(argv.end(), args.begin(), args.end());

    std::vector<std::string> set = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy",
                                    std::string("ZIPQUARRY_ASSETS=") + ZQ_ASSETS_DIR};
    // The caller's variables come last and so override the drivers and the asset folder chosen
    // above.
    set.insert(set.end(), env.begin(), env.end());
    GameRun run = spawn(std::move(argv), environment({}, set), work);
    run.dataDir = dataDir;
    run.tracePath = tracePath;
    // A run that stops before it opens its trace leaves no file; trace is then empty and the
    // status and stderr text tell why.
    if (fs::exists(run.tracePath)) run.trace = readTrace(run.tracePath);
    return run;
}

// Unlike runGame, this adds no arguments of its own and loads no trace. A wrapper goes in front of
// the program and is then what gets started, so its first entry must be a path.
GameRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env,
                   const std::vector<std::string>& unset, const std::vector<std::string>& wrapper) {
    std::vector<std::string> argv = wrapper;
    argv.push_back(ZQ_EXECUTABLE);
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> set = {"SDL_AUDIODRIVER=dummy", std::string("ZIPQUARRY_ASSETS=") + ZQ_ASSETS_DIR};
    set.insert(set.end(), env.begin(), env.end());
    return spawn(std::move(argv), environment(unset, set), freshDir("run"));
}

// The fallback is returned both when the store cannot be opened and when the key is missing, so
// choose one the game would not store.
int storedInt(const std::string& dataDir, const std::string& key, int fallback) {
    engine::KeyValueStore store;
    if (!store.open(dataDir + "/UserDefault.sqlite")) return fallback;
    return store.getIntegerForKey(key, fallback);
}

bool storedBool(const std::string& dataDir, const std::string& key, bool fallback) {
    engine::KeyValueStore store;
    if (!store.open(dataDir + "/UserDefault.sqlite")) return fallback;
    return store.getBoolForKey(key, fallback);
}

// Call this before the game starts: the store reads its file once, when it is opened, so a running
// game would not notice the change.
void storeBool(const std::string& dataDir, const std::string& key, bool value) {
    engine::KeyValueStore store;
    store.open(dataDir + "/UserDefault.sqlite");
    store.setBoolForKey(key, value);
    store.flush();
}

// Reads the number through SQLite itself, not through the engine's store, so a value past the int
// range comes back unchanged. A missing file, table or row gives no value, and opening read-only
// keeps a missing file from being created.
std::optional<long long> rawCoins(const std::string& path) {
    sqlite3* db = nullptr;
    std::optional<long long> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM data WHERE key = 'savedCoins'", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            value = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
    }
    // SQLite usually hands out a connection even when opening fails, so it is closed on both
    // paths.
    sqlite3_close(db);
    return value;
}

// Loads the whole image for one point; use pixelsAt to check several points of the same picture.
Rgb pixelAt(const std::string& png, int x, int y) {
    std::vector<Rgb> one = pixelsAt(png, {{x, y}});
    return one.empty() ? Rgb{} : one[0];
}

std::vector<Rgb> pixelsAt(const std::string& png, const std::vector<std::pair<int, int>>& points) {
    // Filled with default colours first, so the result has one entry for each point even if the
    // image cannot be loaded or a point lies outside it.
    std::vector<Rgb> out(points.size());
    SDL_Surface* raw = IMG_Load(png.c_str());
    if (!raw) return out;
    // RGBA32 puts the bytes in the order red, green, blue, alpha on any machine, which the
    // indexing below relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto [x, y] = points[i];
        if (x >= 0 && y >= 0 && x < s->w && y < s->h) {
            // Rows are pitch bytes apart, which may be more than four times the width because of
            // padding. The point (3, 2) is at 2 * pitch + 12.
            const auto* p = static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch + x * 4;
            out[i] = {p[0], p[1], p[2]};
        }
    }
    SDL_FreeSurface(s);
    return out;
}

}  // namespace e2e
