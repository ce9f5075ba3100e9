// The engine's log: printf-style lines without a level, to stderr and to any listeners.
#pragma once

#include <functional>
#include <string>

namespace engine {

#if defined(__GNUC__)
#define ENGINE_PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#else
#define ENGINE_PRINTF_LIKE(f, a)
#endif

void log(const char* format, ...) ENGINE_PRINTF_LIKE(1, 2);
void logLine(const std::string& line);
// Like log(), but only the first time this process is given `once`: a missing or
// broken file is said once per path, not on every frame that asks for it.
void logOnce(const std::string& once, const char* format, ...) ENGINE_PRINTF_LIKE(2, 3);

class Log {
public:
    using Listener = std::function<void(const std::string& line)>;
    // Returns an id for removeListener.
    static int addListener(Listener listener);
    static void removeListener(int id);
    static void setEchoToStderr(bool on);
};

}  // namespace engine
