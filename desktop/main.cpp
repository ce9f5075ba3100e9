// zipquarry: plays the game in a window, or headless for tests and tools.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "desktop/CommandLine.h"
#include "desktop/Program.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::ParsedCommandLine parsed = desktop::parseCommandLine(args);
    if (!parsed.options) {
        std::fprintf(stderr, "zipquarry: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options->help) {
        std::fputs(desktop::usageText().c_str(), stdout);
        return 0;
    }
    int status = desktop::Program(std::move(*parsed.options)).run();
    // There is no shutdown sequence: the store is flushed at every write and
    // the trace at every line, so the process simply ends here.
    std::fflush(nullptr);
    std::_Exit(status);
}
