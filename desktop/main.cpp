// zipquarry: plays the game in a window, or headless for tests and tools.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "desktop/CommandLine.h"
#include "desktop/Program.h"
#include "desktop/StopSignals.h"
#include "engine/Store.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // Pictures' pixels (megabytes each) are decoded on the picture worker and
    // freed on the game thread. glibc's sliding mmap threshold would soon
    // serve such blocks from its heaps, which do not shrink back: a fixed
    // threshold keeps every big block mapped on its own and handed back when freed.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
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
    if (parsed.options->version) {
        std::fputs(desktop::versionText().c_str(), stdout);
        return 0;
    }
    int status = 1;
    try {
        status = desktop::Program(std::move(*parsed.options)).run();
    } catch (const std::filesystem::filesystem_error& e) {
        // A path the system refuses is the machine's answer, not a crash.
        std::fprintf(stderr, "zipquarry: %s\n", e.what());
        status = 1;
    }
    // The run has closed its files (the store with its log folded back, the
    // trace, the record); nothing else needs tearing down, so the process
    // ends here without running the statics' destructors.
    // Should anything have written to the store while the session was torn
    // down (it closed the store in finish()), it is closed once more here.
    engine::KeyValueStore::shared().close();
    std::fflush(nullptr);
    if (int signal = desktop::stopSignal()) desktop::endBySignal(signal);
    std::_Exit(status);
}
