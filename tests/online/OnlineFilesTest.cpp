// The online host's own files and checks, without a service: the outbox and
// the session survive a restart with what they held, lines of another
// service or form are written back as they were, and the service's address
// and the account file are checked as the program checks them at start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "host/online/AccountFile.h"
#include "host/online/OnlineRecords.h"
#include "host/online/ServiceUrl.h"

namespace fs = std::filesystem;
using host::online::OnlineRecords;
using host::online::QueuedReport;

namespace {

// The generator is static and seeded once, so successive calls in one run draw different numbers
// and each test starts in a directory of its own, without files left by an earlier run.
std::string freshDir() {
    static std::mt19937_64 rng{std::random_device{}()};
    fs::path p = fs::temp_directory_path() / ("zq-online-files-" + std::to_string(rng()));
    fs::create_directories(p);
    return p.string();
}

std::string text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write(const std::string& path, const std::string& content, mode_t mode = 0600) {
    // The temporary stream closes at the end of its statement, so the content is written before
    // chmod sets the mode. The umask does not touch chmod, so the file gets exactly the mode asked
    // for.
    std::ofstream(path) << content;
    ::chmod(path.c_str(), mode);
}

QueuedReport report(QueuedReport::Kind kind, std::string id, int value = 0, std::string save = {}) {
    QueuedReport r;
    r.kind = kind;
    r.id = std::move(id);
    r.value = value;
    r.save = std::move(save);
    return r;
}

}  // namespace

TEST(OnlineFiles, TheOutboxAndTheSessionOutliveTheProgramWithTheirRequestIds) {
    const std::string dir = freshDir();
    const std::string service = "https://games.example.org/api/";
    std::vector<std::string> ids;
    {
        // These records live only in this block, so the second ones below can learn the session
        // and the reports from the files alone.
        OnlineRecords r(dir, service);
        EXPECT_FALSE(r.queue(report(QueuedReport::Kind::Unlock, "A"))) << "nobody signed in: dropped";
        r.signIn("Ana María", "tok-en_1");
        EXPECT_TRUE(r.queue(report(QueuedReport::Kind::Unlock, "A")));
        EXPECT_FALSE(r.queue(report(QueuedReport::Kind::Unlock, "A"))) << "an unlock waiting is not queued twice";
        EXPECT_TRUE(r.queue(report(QueuedReport::Kind::Increment, "B", 3)));
        EXPECT_TRUE(r.queue(report(QueuedReport::Kind::Save, "", 0, "1;2;")));
        EXPECT_TRUE(r.queue(report(QueuedReport::Kind::Score, "C", 420)));
        // Five reports are accepted but four wait: A, B, C and this save, which takes the place of
        // the one with "1;2;".
        EXPECT_TRUE(r.queue(report(QueuedReport::Kind::Save, "", 0, "5;2;")));
        EXPECT_EQ(r.queued(), 4u) << "only the newest save string waits";
        // The loop runs once at most, as n becomes null after the first pass. It reads the id of
        // the oldest report without dereferencing a null next().
        for (const QueuedReport* n = r.next(); n; n = nullptr) ids.push_back(n->requestId);
    }
    struct stat info {};
    for (const char* f : {"/online-session.txt", "/online-outbox.txt"}) {
        ASSERT_EQ(::stat((dir + f).c_str(), &info), 0) << f;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << f;
    }
    OnlineRecords again(dir, service);
    EXPECT_EQ(again.signedIn(), "Ana María");
    EXPECT_EQ(again.token("Ana María"), "tok-en_1");
    ASSERT_EQ(again.queued(), 4u);
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.next()->requestId, ids.at(0)) << "the same request id after a restart";
    EXPECT_EQ(again.next()->id, "A");
    again.remove(again.next()->requestId);
    EXPECT_EQ(again.next()->kind, QueuedReport::Kind::Increment);
    EXPECT_EQ(again.next()->value, 3);

    // Signed out: its reports still go with its token, then the sign-out itself.
    again.signOut();
    EXPECT_EQ(again.signedIn(), "");
    // Three reports were left after A was removed, and the sign-out is queued as a fourth. The
    // name is passed because nobody is signed in any more.
    EXPECT_EQ(again.queuedFor("Ana María"), 4u);
    EXPECT_FALSE(again.queue(report(QueuedReport::Kind::Unlock, "D")));
    // The service no longer takes the token: the reports wait for the next sign-in.
    again.dropToken("Ana María");
    // Without a token there is nothing to send the reports with, so next() is null although three
    // still wait.
    EXPECT_EQ(again.next(), nullptr);
    EXPECT_EQ(again.queued(), 3u) << "the sign-out has nothing left to end";
    again.signIn("Ana María", "new-token");
    ASSERT_TRUE(again.next());
    EXPECT_EQ(again.next()->kind, QueuedReport::Kind::Increment);
}

TEST(OnlineFiles, LinesOfAnotherServiceOrFormAreKeptAsTheyWere) {
    const std::string dir = freshDir();
    const std::string other = "https://other.example/ bob 1 unlock X";
    // Of the four lines just the last counts for this service: the first has another address, the
    // second an unknown kind and the third a score that is no number.
    write(dir + "/online-outbox.txt", other + "\nhttp://127.0.0.1:9/ bob 2 frobnicate\n"
                                              "http://127.0.0.1:9/ bob 3 score LB notanumber\n"
                                              "http://127.0.0.1:9/ bob 4 score LB 12\n");
    write(dir + "/online-session.txt", "token http://127.0.0.1:9/ bob T0K\nsigned-in https://other.example/ eve\n");
    OnlineRecords r(dir, "http://127.0.0.1:9/");
    EXPECT_EQ(r.queued(), 1u);
    EXPECT_EQ(r.signedIn(), "") << "eve is signed in to the other service, bob to none";
    // Both calls change the records, so the texts read below show what is kept when the files are
    // written anew, not merely files left alone.
    r.signIn("bob", "T1K");
    r.remove("4");
    const std::string outbox = text(dir + "/online-outbox.txt");
    EXPECT_NE(outbox.find(other), std::string::npos);
    EXPECT_NE(outbox.find("bob 2 frobnicate"), std::string::npos);
    EXPECT_NE(outbox.find("score LB notanumber"), std::string::npos);
    EXPECT_EQ(outbox.find(" 4 score"), std::string::npos);
    EXPECT_NE(text(dir + "/online-session.txt").find("signed-in https://other.example/ eve"), std::string::npos);
}

TEST(OnlineFiles, TheServicesAddressIsCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* url;
        bool ok;
        bool warned;
    };
    // ok stands for an empty error, warned for a warning beside an accepted address. Plain http
    // passes silently for the local machine's three spellings and with a warning for another host.
    for (const Case& c : {Case{"https://games.example.org", true, false}, Case{"https://games.example.org/api/", true, false},
                          Case{"http://127.0.0.1:8081", true, false}, Case{"http://localhost:8081/", true, false},
                          Case{"http://[::1]:8081", true, false}, Case{"http://games.example.org/", true, true},
                          Case{"ftp://games.example.org/", false, false}, Case{"games.example.org", false, false},
                          Case{"https://user:pw@games.example.org/", false, false},
                          Case{"https://games.example.org/?next=evil", false, false},
                          Case{"https://games example.org/", false, false}, Case{"https://", false, false}}) {
        host::online::ServiceUrl u = host::online::checkServiceUrl(c.url);
        EXPECT_EQ(u.error.empty(), c.ok) << c.url << ": " << u.error;
        EXPECT_EQ(!u.warning.empty(), c.warned) << c.url;
        if (c.ok) {
            EXPECT_EQ(u.base.back(), '/') << c.url;
        }
    }
}

TEST(OnlineFiles, AnAccountFileOthersMayReadIsRefused) {
    const std::string dir = freshDir();
    std::string error;
    write(dir + "/a.txt", "name Ana María\npassword pass word 1\n", 0600);
    auto ok = host::online::readAccountFile(dir + "/a.txt", error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->name, "Ana María");
    EXPECT_EQ(ok->password, "pass word 1");
    // 0640 lets the group read, 0604 everyone else, 0644 both, so either bit alone must be enough
    // to refuse the file.
    for (mode_t mode : {0640, 0604, 0644}) {
        write(dir + "/b.txt", "name x\npassword secret-password\n", mode);
        EXPECT_FALSE(host::online::readAccountFile(dir + "/b.txt", error)) << std::oct << mode;
        EXPECT_NE(error.find("others may read it"), std::string::npos) << error;
        EXPECT_EQ(error.find("secret-password"), std::string::npos) << "the password is never said";
    }
    // The mode is 0600 here, so the refusal comes from the second line, which lacks its leading
    // word. The message must not quote that line, because it may be the password itself.
    write(dir + "/c.txt", "name x\nsecret-password\n");
    EXPECT_FALSE(host::online::readAccountFile(dir + "/c.txt", error));
    EXPECT_EQ(error.find("secret-password"), std::string::npos) << error;
    write(dir + "/d.txt", "name x\n");
    EXPECT_FALSE(host::online::readAccountFile(dir + "/d.txt", error));
    EXPECT_FALSE(host::online::readAccountFile(dir + "/missing.txt", error));
}
