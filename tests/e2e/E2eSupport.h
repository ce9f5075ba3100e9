// Running the real zipquarry executable headless and reading what it left:
// the trace (one JSON object a line), the store and the screenshots.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace e2e {

// A JSON value, enough for trace lines.
struct Json {
    std::variant<std::nullptr_t, bool, double, std::string, std::vector<Json>, std::map<std::string, Json>> v;
    const Json& operator[](const std::string& key) const;
    const Json& operator[](std::size_t i) const;
    std::string str() const;  // "" unless a string
    double num() const;       // 0 unless a number
    bool boolean() const;
    std::size_t size() const;  // of an array
    bool has(const std::string& key) const;
};

// Throws std::runtime_error on malformed text.
Json parseJson(const std::string& text);

struct TraceLine {
    double t = 0;
    std::string kind;
    Json body;
    std::string raw;
};

std::vector<TraceLine> readTrace(const std::string& path);

struct GameRun {
    int status = -1;       // exit status
    std::string stderrText;
    std::string stdoutText;
    std::string dataDir;
    std::string tracePath;
    std::vector<TraceLine> trace;

    // Lines of one kind, in order.
    std::vector<const TraceLine*> kind(const std::string& k) const;
    // The first line of the kind whose field equals value (null when none).
    const TraceLine* find(const std::string& k, const std::string& field, const std::string& value) const;
    // The layers of every scene line ("FliesGame,CommonLayer").
    std::vector<std::pair<double, std::string>> scenes() const;
    bool logContains(const std::string& fragment) const;
};

// A fresh directory under the system's temporary directory, removed at exit.
std::string freshDir(const std::string& name);

// Runs zipquarry --headless --trace <dir>/trace.jsonl --data-dir <dataDir> plus `args`,
// with `env` added to the environment. `input` (if not empty) is written to a file
// and passed as --input.
GameRun runGame(const std::string& dataDir, const std::vector<std::string>& args, const std::string& input = {},
            const std::vector<std::string>& env = {});

// Runs zipquarry with exactly `args`, nothing added: the environment is this
// process's without the variables named in `unset`, with SDL_AUDIODRIVER=dummy
// and the build's ZIPQUARRY_ASSETS, then `env`. `wrapper` (a program and its
// arguments) runs zipquarry when given. Only status, stdout and stderr are filled.
GameRun runProgram(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                   const std::vector<std::string>& unset = {}, const std::vector<std::string>& wrapper = {});

// The store's values after a run (opens <dataDir>/UserDefault.sqlite).
int storedInt(const std::string& dataDir, const std::string& key, int fallback);
bool storedBool(const std::string& dataDir, const std::string& key, bool fallback);
void storeBool(const std::string& dataDir, const std::string& key, bool value);
// The coins in the store file at `path`, read straight through SQLite, not
// through the engine (which would mend what it finds); empty when unreadable.
std::optional<long long> rawCoins(const std::string& path);

// The colour of a screenshot's pixel (r, g, b), or {-1,-1,-1}.
struct Rgb {
    int r = -1, g = -1, b = -1;
};
Rgb pixelAt(const std::string& png, int x, int y);
// Several pixels of one screenshot, read once ({-1,-1,-1} for a point outside it).
std::vector<Rgb> pixelsAt(const std::string& png, const std::vector<std::pair<int, int>>& points);

}  // namespace e2e
