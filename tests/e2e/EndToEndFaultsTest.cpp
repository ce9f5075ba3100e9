// End-to-end: the real zipquarry executable, headless, under hostile files,
// paths and devices: what it refuses, what it keeps, and how it says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "E2eSupport.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__ itself, while Clang answers through __has_feature. The inner
// test stands on a line of its own because a compiler without __has_feature could not parse the
// call, even behind a defined() check in the same condition.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

using namespace e2e;
namespace fs = std::filesystem;

namespace {

// Reads the file in binary so that the comparison is byte for byte. A file that cannot be opened
// gives an empty string rather than an error, so a deleted file shows up as a mismatch with the
// expected contents.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buf;
    buf << in.rdbuf();
    return buf.str();
}

}  // namespace

TEST(E2EHostFiles, ACloudSaveTooBigToLoadOutlivesTheRunUnchanged) {
    std::string data = freshDir("big-cloud");
    fs::create_directories(data + "/host");
    // The account file has to be in the data folder before the run starts. The unnamed stream is
    // destroyed at the end of the statement, which flushes and closes the file before the program
    // is launched.
    std::ofstream(data + "/host/account.txt") << "signed-in 1\n";
    std::string cloud = freshDir("big-cloud-file") + "/cloud.txt";
    // A plausible save line padded with 70000 spaces, which takes it past the 65536 bytes named in
    // the expected log line. Only its size stands in the way.
    const std::string padded = "120;9000;1;1;1;1;1;1;1;1;1;1;1;1;" + std::string(70000, ' ');
    std::ofstream(cloud, std::ios::binary) << padded;
    // A purchase in the shop reports the new coins to the cloud.
    GameRun run = runGame(data, {"--seconds", "5", "--no-ads"}, "100 tap 199 144\n600 tap 160 200\n1200 tap 224 88\n",
                          {"ZIPQUARRY_CLOUD_FILE=" + cloud});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    // Without this guard the test could pass for nothing: a run that never tried to update the
    // cloud would leave the file unchanged too.
    ASSERT_TRUE(run.find("host", "method", "updateState")) << "the run never reached the cloud";
    EXPECT_TRUE(run.logContains("more than the 65536 it may hold; it is kept as it is"));
    EXPECT_TRUE(run.logContains("is not written over"));
    EXPECT_EQ(fileBytes(cloud), padded);
}

namespace {

// Runs as root still meet a folder nobody may search: without the powers
// that pass over file modes.
std::vector<std::string> withoutFileModePowers() {
    // An ordinary user is already stopped by file modes and needs no wrapper. For root, both sets
    // must lose the two capabilities, because a program executed by root gets its powers from the
    // inheritable and the bounding set together.
    if (geteuid() != 0) return {};
    return {"/usr/bin/setpriv", "--bounding-set=-dac_override,-dac_read_search",
            "--inh-caps=-dac_override,-dac_read_search"};
}

// Checks a refusal from both sides: exit status 1 with a message naming what was refused and the
// system's reason, and no "terminate", the word the C++ runtime prints when an exception goes
// uncaught. The checks are EXPECTs, so one failure still shows the others and the caller's loop
// goes on.
void expectClearRefusal(const GameRun& run, const std::string& what, const std::string& reason) {
    EXPECT_EQ(run.status, 1) << run.stderrText;
    EXPECT_NE(run.stderrText.find("zipquarry: cannot use the " + what), std::string::npos) << run.stderrText;
    EXPECT_NE(run.stderrText.find(reason), std::string::npos) << run.stderrText;
    EXPECT_EQ(run.stderrText.find("terminate"), std::string::npos) << run.stderrText;
}

}  // namespace

TEST(E2ECommandLine, PathsTheSystemRefusesGetAClearMessageAndExit1) {
    std::string dir = freshDir("refused");
    // Making a link does not require its target to exist, so the first can point at the second
    // before that one is made. Resolving either then goes round until the system gives up.
    fs::create_symlink(dir + "/loop-b", dir + "/loop-a");
    fs::create_symlink(dir + "/loop-a", dir + "/loop-b");
    fs::create_directories(dir + "/locked");
    fs::permissions(dir + "/locked", fs::perms::none);
    // Each added folder name is 200 bytes, under the 255-byte limit for one name, so it is the
    // length of the whole path that gets refused. From a 30-byte start, 20 rounds give 4050 bytes
    // and the 21st gives 4251, which ends the loop. The path is never created.
    std::string deep = dir;
    while (deep.size() <= 4096) deep += "/" + std::string(200, 'd');
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
        std::vector<std::string> wrapper;
    };
    const Case cases[] = {
        {"a name over 255 bytes", dir + "/" + std::string(300, 'n'), "File name too long", {}},
        {"a path over 4096 bytes", deep, "File name too long", {}},
        {"a loop of links", dir + "/loop-a/data", "Too many levels of symbolic links", {}},
        {"a folder that cannot be searched", dir + "/locked/data", "Permission denied", withoutFileModePowers()},
    };
    // Each bad path is tried in two roles: first as the data directory, then as the asset tree
    // beside a usable data directory. runProgram is used because runGame would add a --data-dir of
    // its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> headless = {"--headless", "--seconds", "0.1"};
        std::vector<std::string> args = headless;
        args.insert(args.end(), {"--data-dir", c.path});
        expectClearRefusal(runProgram(args, {"SDL_VIDEODRIVER=offscreen"}, {}, c.wrapper), "data directory", c.reason);
        args = headless;
        args.insert(args.end(), {"--data-dir", dir + "/data"});
        // The variables given here are applied after the build's own ZIPQUARRY_ASSETS, so the bad
        // path replaces it.
        expectClearRefusal(runProgram(args, {"SDL_VIDEODRIVER=offscreen", "ZIPQUARRY_ASSETS=" + c.path}, {}, c.wrapper),
                           "asset tree", c.reason);
    }
    // Gives the folder its modes back so that the removal at exit can open it. Nothing in the loop
    // returns early on a failed check, so this line is still reached then.
    fs::permissions(dir + "/locked", fs::perms::owner_all);
}

TEST(E2ECommandLine, OutputsThatCannotBeWrittenEndTheRunWithExit1) {
    std::string dir = freshDir("outputs");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    // /dev/full opens normally and fails each write with "No space left on device", so those cases
    // need the program to notice errors when writing, not just when opening. The late screenshot
    // is asked for at 1500 ms of a run that --seconds 1 ends at 1000 ms.
    const Case cases[] = {
        {"a screenshot on a full device", {"--screenshot-at", "100:/dev/full"}, "cannot write the screenshot /dev/full"},
        {"a screenshot in a missing folder", {"--screenshot-at", "100:" + dir + "/none/shot.png"},
         "cannot write the screenshot " + dir + "/none/shot.png: No such file or directory"},
        {"a screenshot named as a folder", {"--screenshot-at", "100:" + dir},
         "cannot write the screenshot " + dir + ": Is a directory"},
        {"a screenshot after the run's end", {"--screenshot-at", "1500:" + dir + "/late.png"},
         "the run ended at 1000 ms, before the screenshot " + dir + "/late.png at 1500 ms"},
        {"a trace on a full device", {"--trace", "/dev/full"}, "cannot write the trace file /dev/full: No space left on device"},
        {"a record on a full device", {"--record", "/dev/full"}, "cannot write the record file /dev/full: No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--seconds", "1", "--no-ads"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        GameRun run = runGame(freshDir("outputs-data"), args);
        EXPECT_EQ(run.status, 1) << run.stderrText;
        EXPECT_NE(run.stderrText.find("zipquarry: " + c.message), std::string::npos) << run.stderrText;
    }
    EXPECT_FALSE(fs::exists(dir + "/late.png"));
}

TEST(E2ECommandLine, AnInputFileThatIsNoScriptStopsWithExit2) {
    std::string dir = freshDir("input");
    // The explicit length keeps what follows the NUL; built from the bare literal, the string
    // would stop at "200 t" and the bad word would be lost.
    std::ofstream(dir + "/nul.txt", std::ios::binary) << std::string("100 tap 44 144\n200 t\0ap 1 2\n", 29);
    struct Case {
        const char* name;
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"a directory", dir, "cannot read the input file " + dir + ": it is a directory"},
        {"a NUL byte in a line", dir + "/nul.txt", "nul.txt:2: unknown event \"t\\x00ap\" (expected tap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file goes in through the arguments, since runGame's own input parameter takes a
        // script's text and writes it to a file itself. Status 2 sets a bad script apart from the
        // status 1 of refused paths and outputs.
        GameRun run = runGame(freshDir("input-data"), {"--seconds", "1", "--input", c.file});
        EXPECT_EQ(run.status, 2) << run.stderrText;
        EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << run.stderrText;
        EXPECT_TRUE(run.trace.empty()) << "the game never started";
    }
}

// An input file is a regular file of at most 16 MiB, read with that cap: a
// device or a pipe is refused at once (a pipe with no writer would wait for
// ever, /dev/zero would fill the memory), a leading byte-order mark is
// skipped, and a message quotes a short piece of the bad line. Each run is
// bounded in time and address space, so a fault shows as a failure, not a hang.
TEST(E2ECommandLine, InputFilesAreRegularFilesOfBoundedSize) {
    const std::string dir = freshDir("input-kinds");
    const std::size_t cap = 16 * 1024 * 1024;
    // Asserted, because without the pipe its case would meet a missing file and test something
    // else.
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    std::ofstream(dir + "/bom.txt", std::ios::binary) << "\xEF\xBB\xBF# recorded on another machine\n100 tap 44 144\n";
    // One comment line of exactly the cap: 1 byte for "#", cap - 2 spaces and 1 newline make
    // 16777216. The next file has one space more, 16777217 bytes, so the pair pins the limit on
    // both sides.
    std::ofstream(dir + "/at-cap.txt", std::ios::binary) << "#" << std::string(cap - 2, ' ') << "\n";
    std::ofstream(dir + "/over-cap.txt", std::ios::binary) << "#" << std::string(cap - 1, ' ') << "\n";
    std::ofstream(dir + "/long-word.txt", std::ios::binary) << "100 tap 44 144\n200 " << std::string(100000, 'x') << "\n";
    std::string accents;
    for (int i = 0; i < 1000; ++i) accents += "\xC3\xA9";  // é, two bytes each
    // One letter first, so that the 40th byte falls inside an é: the quote stops before it.
    std::ofstream(dir + "/long-utf8.txt", std::ios::binary) << "100 tap a" << accents << " 1\n";
    struct Case {
        const char* name;
        std::string file;
        int status;
        std::string message;  // on stderr
    };
    // In the last case the expected quote is "a" plus 38 bytes, which is 19 whole two-byte
    // letters, 39 bytes in all. A 20th letter would end at byte 41, past the 40 that the row of
    // x's shows in full.
    const Case cases[] = {
        {"/dev/zero", "/dev/zero", 2, "cannot read the input file /dev/zero: it is not a regular file"},
        {"a pipe with no writer", dir + "/fifo", 2, "cannot read the input file " + dir + "/fifo: it is not a regular file"},
        {"a file over the cap", dir + "/over-cap.txt", 2,
         "over-cap.txt: it holds 16777217 bytes, more than the 16777216 an input file may hold"},
        {"a file at the cap", dir + "/at-cap.txt", 0, ""},
        {"a byte-order mark", dir + "/bom.txt", 0, ""},
        {"a long word", dir + "/long-word.txt", 2,
         "long-word.txt:2: unknown event \"" + std::string(40, 'x') + "...\" (expected tap"},
        {"a long word of two-byte letters", dir + "/long-utf8.txt", 2,
         "long-utf8.txt:1: \"a" + accents.substr(0, 38) + "...\" is not a number"},
    };
    // The address sanitizer maps terabytes of shadow memory at start, which an
    // address-space limit refuses: under it only the time is bounded.
    std::vector<std::string> bounds = {"/usr/bin/timeout", "-s", "KILL", "60"};
    // The wrapper is a chain: timeout runs prlimit, which sets an 8 GiB address space and runs
    // zipquarry. The closing "--" keeps zipquarry's options from being read as prlimit's. KILL
    // cannot be caught, so a hung run ends with a status that matches neither 0 nor 2.
    if (!kAddressSanitizer) bounds.insert(bounds.end(), {"prlimit", "--as=8589934592", "--"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string trace = freshDir("input-kinds-run") + "/trace.jsonl";
        GameRun run = runProgram({"--headless", "--seconds", "1", "--no-ads", "--data-dir", freshDir("input-kinds-data"),
                                  "--trace", trace, "--input", c.file},
                                 {"SDL_VIDEODRIVER=offscreen"}, {}, bounds);
        EXPECT_EQ(run.status, c.status) << run.stderrText;
        if (c.status != 0) {
            EXPECT_NE(run.stderrText.find(c.message), std::string::npos) << run.stderrText;
            EXPECT_LT(run.stderrText.size(), 400u) << "a short message, whatever the line";
            // runProgram does not fill run.trace, so the trace is read from its file here. A
            // refused run may leave either no file or an empty one.
            EXPECT_TRUE(!fs::exists(trace) || readTrace(trace).empty()) << "the game never started";
        }
    }
    // The file with a byte-order mark played its tap: the play menu came up.
    GameRun bom = runGame(freshDir("input-bom"), {"--seconds", "1", "--no-ads", "--input", dir + "/bom.txt"});
    ASSERT_EQ(bom.status, 0) << bom.stderrText;
    EXPECT_GE(bom.scenes().size(), 2u) << "the tap at 100 ms left the main menu";
}

TEST(E2ECommandLine, AWindowWithNoDisplayIsRefusedUnlessAnInvisibleDriverIsNamed) {
    std::string data = freshDir("no-display");
    const std::vector<std::string> args = {"--seconds", "0.5", "--no-ads", "--data-dir", data};
    // The arguments leave out --headless, and the three variables are removed so that the desktop
    // or test environment of whoever runs this cannot supply a display or a driver.
    GameRun unseen = runProgram(args, {}, {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(unseen.status, 1) << unseen.stderrText;
    EXPECT_NE(unseen.stderrText.find("no display to open a window on"), std::string::npos) << unseen.stderrText;
    EXPECT_NE(unseen.stderrText.find("--headless"), std::string::npos) << unseen.stderrText;
    // Named, as the tests do, the offscreen driver still runs a windowed start.
    GameRun named = runProgram(args, {"SDL_VIDEODRIVER=offscreen"}, {"DISPLAY", "WAYLAND_DISPLAY"});
    EXPECT_EQ(named.status, 0) << named.stderrText;
}
