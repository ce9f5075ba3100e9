// The engine's log: formats a line, echoes it to stderr and hands it to listeners.
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::map<int, Log::Listener> listeners;
    int nextId = 1;
    bool echo = true;
    bool delivering = false;  // a listener that logs must not loop back into itself
};

LogState& state() {
    static LogState s;
    return s;
}

std::string format(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (n > 0) {
        line.resize(static_cast<std::size_t>(n));
        std::vsnprintf(line.data(), line.size() + 1, format, args);
    }
    return line;
}

}  // namespace

void logLine(const std::string& line) {
    LogState& s = state();
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    if (s.delivering) return;
    s.delivering = true;
    // A copy, so listeners may add or remove listeners while being told.
    std::vector<Log::Listener> targets;
    targets.reserve(s.listeners.size());
    for (auto& [id, listener] : s.listeners) targets.push_back(listener);
    for (auto& listener : targets) listener(line);
    s.delivering = false;
}

void log(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    logLine(line);
}

void logOnce(const std::string& once, const char* fmt, ...) {
    static std::mutex mutex;
    static std::set<std::string> said;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!said.insert(once).second) return;
    }
    va_list args;
    va_start(args, fmt);
    std::string line = format(fmt, args);
    va_end(args);
    logLine(line);
}

int Log::addListener(Listener listener) {
    LogState& s = state();
    int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::removeListener(int id) { state().listeners.erase(id); }

void Log::setEchoToStderr(bool on) { state().echo = on; }

}  // namespace engine
