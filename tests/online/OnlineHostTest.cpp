// The online host on the real game service (zipquarry-server on the
// online_pg cluster): the service's sign-in screen typed into as a player
// does, its errors in both languages, the session kept without the
// password, a leaderboard and the achievements drawn from the service's
// answers, and a service that cannot be reached.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>

#include "host/online/CurlTransport.h"
#include "host/online/OnlineHost.h"
#include "host/online/OnlineRecords.h"
#include "host/online/ServiceUrl.h"

namespace fs = std::filesystem;

namespace {

const char* kBoard = "CgkI00000000EAIQ20";
const char* kAchievement = "CgkI00000000EAIQ04";  // one step
const char* kIncremental = "CgkI00000000EAIQ01";  // 25 steps
const std::string kPassword = "a good password";

// Sign-up refuses a name that is taken, and the service's database may hold names from earlier
// runs, so each account gets a random one: "h" and up to 12 digits.
std::string uniqueName() {
    static std::mt19937_64 rng{std::random_device{}()};
    return "h" + std::to_string(rng() % 1000000000000ULL);
}

std::string freshDir() {
    fs::path p = fs::temp_directory_path() / ("zq-online-host-" + uniqueName());
    fs::create_directories(p);
    return p.string();
}

// Reads the command's output to its end. The result is empty when the command cannot be started or
// prints nothing; the exit status is not looked at, so callers judge by the text.
std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// A free port below the range the kernel hands out to outgoing connections, for a
// service stopped and started again on the same port: while it is down no client's
// connection (nor its TIME_WAIT) can hold that port. 0 (any port) when none is found.
int quietPort() {
    int low = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> low;
    std::mt19937 rng{std::random_device{}()};
    for (int i = 0; i < 100 && low > 12000; ++i) {
        // With low at 32768 the remainder is 0 to 22767 and the port 10000 to 32767, just below
        // the range. The loop's bound of 12000 keeps at least 2001 ports to draw from and the
        // divisor above zero.
        const int port = 10000 + static_cast<int>(rng() % static_cast<unsigned>(low - 10000));
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A bind that succeeds shows that the port is free. The socket never listens or connects
        // and is closed at once, so the server can take the port afterwards.
        const bool free = fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (fd >= 0) ::close(fd);
        if (free) return port;
    }
    return 0;
}

// One zipquarry-server on a free port, for the whole test program.
class ServiceProcess {
public:
    // Starts the server as a child process and learns its port from the line it prints, so port 0
    // lets the system choose. Any early return leaves port_ at 0, which the fixture turns into a
    // skipped test. Before returning it polls the health address up to 300 times, 50 ms apart,
    // about 15 seconds plus curl's own time.
    explicit ServiceProcess(int port = 0) {
        const char* bin = std::getenv("ZQ_SERVER_BIN");
        const char* pg = std::getenv("ZQ_PG_DIR");
        const char* fixture = std::getenv("ZQ_PG_FIXTURE");
        if (!bin || !pg || !fixture) return;
        std::string url = run(std::string(fixture) + " url " + pg);
        int out[2];
        if (url.empty() || ::pipe(out) != 0) return;
        pid_ = ::fork();
        // The child turns into the server: its standard output becomes the pipe and the database
        // address goes into its environment. If exec fails, _exit leaves without running the test
        // program's exit handlers or flushing its copied stdio buffers.
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::setenv("ZIPQUARRY_DATABASE_URL", url.c_str(), 1);
            std::string portText = std::to_string(port);
            ::execl(bin, bin, "--port", portText.c_str(), "--pwhash-ops", "1", "--pwhash-mem-kib", "8192", "--rate-auth", "0",
                    "--rate-name", "0", "--rate-address", "0", "--rate-account", "0", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        // The parent has just closed its own write end; otherwise a server that dies before
        // printing would leave fgets waiting for ever instead of giving end of file.
        FILE* f = ::fdopen(out[0], "r");
        char line[256] = {};
        if (f && std::fgets(line, sizeof line, f)) {
            std::string s(line);
            std::size_t colon = s.rfind(':');
            if (s.find("listening on http://") != std::string::npos && colon != std::string::npos)
                port_ = std::atoi(s.c_str() + colon + 1);
        }
        // The read end stays open as long as the server runs, because a later write to a pipe
        // without a reader would raise SIGPIPE in it.
        out_ = f;
        // Healthy once the database answers.
        for (int i = 0; i < 300 && port_ && run("curl -s http://127.0.0.1:" + std::to_string(port_) + "/v1/health").find("true") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~ServiceProcess() {
        // The check matters, since kill with pid -1 would signal every process this user may
        // reach. waitpid blocks until the server has ended, so once the destructor returns the
        // port is no longer held by it and another server can be started there.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_) std::fclose(out_);
    }
    int port() const { return port_; }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    FILE* out_ = nullptr;
};

ServiceProcess& service() {
    static ServiceProcess s;
    return s;
}

// One run of the program for one player: a real host over a directory, with callbacks that note
// what they are told. A second Rig on the same directory acts as a restart. The callbacks capture
// this, so a Rig must stay where it was built.
struct Rig {
    explicit Rig(int port, std::string dir = freshDir()) : dir(std::move(dir)) {
        host::HostConfig config;
        config.accountDir = this->dir;
        config.cloudFile = this->dir + "/cloud.txt";
        config.achievements = {{kIncremental, "Start 25 arcade runs", 25}, {kAchievement, "Hold 3000 coins", 0}};
        config.leaderboards = {{kBoard, "Arcade mode"}};
        host::HostCallbacks cb;
        cb.loginSucceeded = [this] { calls.push_back("login"); };
        cb.logoutSucceeded = [this] { calls.push_back("logout"); };
        cb.returnSaveString = [this] { return save; };
        cb.dataLoaded = [this](const std::string& s) { loaded.push_back(s); };
        cb.languageLabel = [this] { return language; };
        host::online::OnlineSettings settings;
        settings.serviceBase = "http://127.0.0.1:" + std::to_string(port) + "/";
        settings.transport = std::make_shared<host::online::CurlTransport>(settings.serviceBase);
        online = std::make_unique<host::online::OnlineHost>(config, cb, std::move(settings));
        online->start();
    }
    // Frames until `done` holds (10 s at most).
    bool until(const std::function<bool()>& done) {
        // 2000 rounds with 5 ms of sleep make the 10 seconds. A frame is run before done is asked,
        // so the condition sees what that frame brought in.
        for (int i = 0; i < 2000; ++i) {
            online->beginFrame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    const host::OverlayPanel* panel() { return online->overlay().current(); }
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        if (panel())
            for (const auto& l : panel()->lines) out.push_back(l.right.empty() ? l.text : l.text + " | " + l.right);
        return out;
    }
    bool showsLine(const std::string& text) {
        for (const std::string& l : lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    void type(const std::string& name, const std::string& password) {
        host::HostOverlay& o = online->overlay();
        o.typeText(name);
        o.nextField();
        o.typeText(password);
    }
    // A failed ASSERT leaves this method only, not the calling test. The first wait asks for
    // fields as well as the panel, because the form can show before its fields are there. The last
    // one empties the queue, so tests that count waiting reports afterwards start from zero.
    void signUp(const std::string& name) {
        online->signIn();
        ASSERT_TRUE(until([&] { return panel() && panel()->kind == "sign-in" && !panel()->fields.empty(); }));
        type(name, kPassword);
        online->overlay().press("create");
        ASSERT_TRUE(until([&] { return online->isSignedIn(); })) << ::testing::PrintToString(lines());
        // The cloud save comes, and the merge goes back.
        ASSERT_TRUE(until([&] { return !loaded.empty() && online->records().queued() == 0; }));
    }

    std::string dir;
    std::string language = "En";
    std::string save = "0;100;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;";
    std::vector<std::string> calls;
    std::vector<std::string> loaded;
    // Declared last and so destroyed first, while the strings and vectors its callbacks use still
    // exist. Tests reset it to end a run and keep dir for the next.
    std::unique_ptr<host::online::OnlineHost> online;
};

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class OnlineHost : public ::testing::Test {
protected:
    void SetUp() override {
        if (!service().port()) GTEST_SKIP() << "no game service (ZQ_SERVER_BIN, ZQ_PG_DIR, ZQ_PG_FIXTURE)";
    }
};

}  // namespace

TEST_F(OnlineHost, TheServicesSignInScreenIsTypedIntoAndSaysWhatWentWrongInThePlayersLanguage) {
    Rig rig(service().port());
    const std::string name = uniqueName();
    rig.signUp(name);
    EXPECT_EQ(rig.calls, std::vector<std::string>{"login"});
    EXPECT_FALSE(rig.online->overlay().visible()) << "the form goes once signed in";
    // The session is kept, only for this user, without the password.
    const std::string session = rig.dir + "/online-session.txt";
    struct stat info {};
    ASSERT_EQ(::stat(session.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_NE(fileText(session).find(name), std::string::npos);
    for (const auto& entry : fs::directory_iterator(rig.dir))
        EXPECT_EQ(fileText(entry.path().string()).find(kPassword), std::string::npos) << entry.path();

    rig.online->signOut();
    EXPECT_FALSE(rig.online->isSignedIn());
    struct Case {
        std::string language, button, password, error;
    };
    // signUp has registered the name, so creating it again is refused as taken, and signing in
    // needs the right password. "not the password" has 16 characters and reaches the comparison,
    // while "short" has 5 and fails on length.
    for (const Case& c : {Case{"En", "sign-in", "not the password", "Wrong name or password."},
                          Case{"Es", "sign-in", "not the password", "Nombre o contraseña incorrectos."},
                          Case{"Es", "create", kPassword, "Ese nombre ya está en uso."},
                          Case{"En", "create", kPassword, "That name is taken."},
                          Case{"En", "sign-in", "short", "A password has 8 to 128 characters."},
                          Case{"Es", "sign-in", "short", "Una contraseña tiene de 8 a 128 caracteres."}}) {
        rig.language = c.language;
        rig.online->signIn();
        ASSERT_TRUE(rig.until([&] { return rig.panel() && !rig.panel()->fields.empty(); }));
        rig.type(name, c.password);
        rig.online->overlay().press(c.button);
        ASSERT_TRUE(rig.until([&] { return rig.panel() && !rig.panel()->fields.empty() && rig.showsLine(c.error); }))
            << c.error << " / " << ::testing::PrintToString(rig.lines());
        EXPECT_EQ(rig.panel()->fields[0].text, name) << "the name stays for the next try";
        EXPECT_EQ(rig.panel()->fields[1].text, "") << "the password does not";
        rig.online->overlay().back();  // cancel
        EXPECT_FALSE(rig.online->isSignedIn());
    }
    // Backspace and Enter as the keyboard gives them.
    rig.language = "En";
    rig.online->signIn();
    ASSERT_TRUE(rig.until([&] { return rig.panel() && !rig.panel()->fields.empty(); }));
    // The surplus x can only go if nextField wraps from the password back to the name. submit must
    // then act as sign-in, since create would be refused for a taken name.
    rig.type(name + "x", kPassword);
    rig.online->overlay().nextField();  // back to the name
    rig.online->overlay().eraseText();
    rig.online->overlay().submit();
    ASSERT_TRUE(rig.until([&] { return rig.online->isSignedIn(); }));

    // Another folder does not know the session; this one keeps it over a restart.
    std::string dir = rig.dir;
    rig.online.reset();
    Rig again(service().port(), dir);
    // Checked straight after start(), before a frame has run, with the files in dir as the only
    // thing carried over from the earlier host.
    EXPECT_TRUE(again.online->isSignedIn());
    Rig elsewhere(service().port());
    EXPECT_FALSE(elsewhere.online->isSignedIn());
}

TEST_F(OnlineHost, ALeaderboardAndTheAchievementsShowTheServicesAnswers) {
    Rig rig(service().port());
    const std::string name = uniqueName();
    rig.signUp(name);
    rig.online->updateTopScoreLeaderboard(kBoard, 1200);
    rig.online->updateTopScoreLeaderboard(kBoard, 700);
    rig.online->unlockAchievement(kAchievement);
    rig.online->incrementAchievement(kIncremental, 3);
    // The queue must be empty first, so that the screens asked for below already count both scores
    // and both achievement reports.
    ASSERT_TRUE(rig.until([&] { return rig.online->records().queued() == 0; }));

    rig.language = "Es";
    rig.online->showLeaderboards(kBoard);
    ASSERT_TRUE(rig.panel());
    EXPECT_EQ(rig.panel()->title, "Arcade mode");
    ASSERT_TRUE(rig.until([&] { return rig.showsLine("Tú:"); })) << ::testing::PrintToString(rig.lines());
    ASSERT_GE(rig.panel()->buttons.size(), 4u);
    EXPECT_EQ(rig.panel()->buttons[0].text, "Siempre");
    EXPECT_TRUE(rig.panel()->buttons[0].selected);
    // Without this flag a list that lacks the player would pass, as the checks inside the loop
    // would never run.
    bool listed = false;
    for (const auto& l : rig.panel()->lines)
        if (l.text.find(name) != std::string::npos) {
            listed = true;
            EXPECT_EQ(l.right, "1200") << "the best counts";
            EXPECT_TRUE(l.highlight);
        }
    EXPECT_TRUE(listed) << ::testing::PrintToString(rig.lines());
    // Today's tab: the panel stays and shows that span.
    rig.online->overlay().press("day");
    ASSERT_TRUE(rig.panel());
    ASSERT_TRUE(rig.until([&] { return rig.panel()->buttons[2].selected && rig.showsLine("Tú:"); }));
    rig.online->overlay().press("close");
    EXPECT_FALSE(rig.online->overlay().visible());

    rig.language = "En";
    rig.online->showAchievements();
    ASSERT_TRUE(rig.until([&] { return rig.showsLine("Hold 3000 coins"); })) << ::testing::PrintToString(rig.lines());
    for (const auto& l : rig.panel()->lines) {
        if (l.text == "Hold 3000 coins") {
            EXPECT_EQ(l.mark, host::OverlayLine::Mark::Done);
        }
        if (l.text.find("Start 25 arcade runs") == 0) {
            // Three of the 25 configured steps were reported, so the count shows and the mark
            // stays open.
            EXPECT_EQ(l.text, "Start 25 arcade runs  3/25");
            EXPECT_EQ(l.mark, host::OverlayLine::Mark::Open);
        }
    }
}

TEST_F(OnlineHost, WithoutTheServiceTheScreensSaySoAndReportsWaitUntilItIsBack) {
    // A server of its own, as the shared one must stay up for the other tests. The port is chosen
    // in advance so that the second server can be started on it.
    auto own = std::make_unique<ServiceProcess>(quietPort());
    const int port = own->port();
    ASSERT_NE(port, 0);
    Rig rig(port);
    const std::string name = uniqueName();
    rig.signUp(name);
    own.reset();  // the service goes away

    rig.online->updateTopScoreLeaderboard(kBoard, 300);
    rig.online->unlockAchievement(kAchievement);
    EXPECT_TRUE(rig.online->isSignedIn()) << "offline, the player stays signed in";
    rig.language = "Es";
    rig.online->showLeaderboards(kBoard);
    ASSERT_TRUE(rig.until([&] { return rig.showsLine("No se puede conectar con el servicio de juego."); }))
        << ::testing::PrintToString(rig.lines());
    rig.online->overlay().press("close");
    EXPECT_EQ(rig.online->records().queued(), 2u);

    // The outbox outlives the program; a new run sends it once the service is back.
    std::string dir = rig.dir;
    rig.online.reset();
    // The account is in the database that both servers use. The port must be the same because the
    // records are kept per service address: under another port the two reports would belong to a
    // different service and stay unsent.
    ServiceProcess back(port);
    ASSERT_EQ(back.port(), port);
    Rig later(port, dir);
    EXPECT_EQ(later.online->records().queued(), 2u);
    ASSERT_TRUE(later.until([&] { return later.online->records().queued() == 0; }));
    later.online->showLeaderboards(kBoard);
    ASSERT_TRUE(later.until([&] { return later.showsLine("You: "); })) << ::testing::PrintToString(later.lines());
    bool listed = false;
    for (const auto& l : later.panel()->lines)
        if (l.text.find(name) != std::string::npos) listed = l.right == "300";
    EXPECT_TRUE(listed) << ::testing::PrintToString(later.lines());
}
