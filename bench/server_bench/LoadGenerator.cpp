// A load generator for zipquarry-server (bench/server_bench/run.sh): simulated
// players sign in, then play at a fixed request rate (open loop: each request
// has its planned time, and its latency counts from then, so a slow server
// cannot hide its queue by slowing the sender), writing saves, submitting
// scores, reporting achievements and reading boards. Prints requests per
// second and p50/p99/max latency per endpoint. Loopback only.
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// Defaults for a run. Each field except host and password can be replaced from the command line.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8081;
    // A player is just an index from 0 to players - 1. It selects the token slot and the forwarded
    // address, and added to the prefix it makes the account name, so player 42 signs in as
    // "benchp42".
    int players = 10000;
    std::string prefix = "benchp";
    std::string password = "bench password";
    double rate = 2000;       // requests a second in the play phase
    double seconds = 30;      // length of the play phase
    int workers = 48;         // connections in the play phase (each holds a server thread)
    int signinWorkers = 8;    // connections in the sign-in phase
    int signinShare = 5;      // sign-ins per 1000 requests of the play phase
    std::string tokensFile;   // reuse the tokens of an earlier run (or keep this run's)
};

struct Sample {
    std::string op;
    double ms;
    bool ok;
};

// Results of one phase, shared by all its workers. add takes the lock for every sample; report
// reads and sorts without it, so it may run only after the workers have been joined.
struct Stats {
    std::mutex m;
    std::map<std::string, std::vector<double>> ms;
    std::map<std::string, int> errors;
    std::map<std::string, int> errorKinds;  // "op status" (0: no answer)
    std::map<long, int> slowBySecond;       // planned second -> requests over 20 ms
    // A failed request still adds its latency to the samples, so the percentiles cover failures as
    // well as successes. A second of -1, the default, keeps the sample out of the slow-second
    // table.
    void add(const std::string& op, double v, bool ok, int status = 0, long second = -1) {
        std::lock_guard<std::mutex> l(m);
        ms[op].push_back(v);
        if (second >= 0 && v > 20) slowBySecond[second]++;
        if (!ok) {
            errors[op]++;
            errorKinds[op + " " + std::to_string(status)]++;
        }
    }
};

// Picks the sample nearest to rank p without interpolating, and needs v sorted in ascending order.
// With 200 samples and p = 0.99, 0.99 * 199 + 0.5 is 197.51, so it returns v[197]. With 4 samples
// the median is v[2], the upper of the middle two.
double pct(std::vector<double>& v, double p) {
    if (v.empty()) return 0;
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// Sorts each endpoint's samples in place, which both pct and the use of back() as the maximum
// depend on. An endpoint has an entry only once a sample was added, so back() never meets an empty
// vector here.
void report(Stats& s, double wallSeconds, const char* title) {
    std::printf("%s (%.1f s)\n", title, wallSeconds);
    std::printf("  %-28s %8s %9s %8s %8s %8s %7s\n", "endpoint", "requests", "req/s", "p50 ms", "p99 ms", "max ms",
                "errors");
    std::vector<double> all;
    int errors = 0;
    for (auto& [op, v] : s.ms) {
        std::sort(v.begin(), v.end());
        all.insert(all.end(), v.begin(), v.end());
        errors += s.errors[op];
        std::printf("  %-28s %8zu %9.1f %8.2f %8.2f %8.2f %7d\n", op.c_str(), v.size(),
                    static_cast<double>(v.size()) / wallSeconds, pct(v, 0.5), pct(v, 0.99), v.back(), s.errors[op]);
    }
    // Percentiles of the endpoints cannot be combined into one for the whole phase, so the merged
    // samples are sorted again for the "all" row.
    std::sort(all.begin(), all.end());
    for (auto& [kind, n] : s.errorKinds) std::printf("  errors: %s: %d\n", kind.c_str(), n);
    if (!s.slowBySecond.empty()) {
        // Where the slow requests fell: a few seconds of stall or spread out.
        std::vector<std::pair<int, long>> worst;
        // The count goes first in the pair, so the reverse sort puts the seconds with the most
        // slow requests at the front. Seconds with equal counts come latest first.
        for (auto& [sec, n] : s.slowBySecond) worst.emplace_back(n, sec);
        std::sort(worst.rbegin(), worst.rend());
        std::printf("  requests over 20 ms by second of the phase:");
        for (std::size_t i = 0; i < worst.size() && i < 5; ++i) std::printf(" s%ld: %d", worst[i].second, worst[i].first);
        std::printf(" (%zu seconds with any)\n", worst.size());
    }
    if (!all.empty())
        std::printf("  %-28s %8zu %9.1f %8.2f %8.2f %8.2f %7d\n", "all", all.size(),
                    static_cast<double>(all.size()) / wallSeconds, pct(all, 0.5), pct(all, 0.99), all.back(), errors);
}

// The low 24 bits of the index fill the last three parts of the address, so players below 16777216
// all get different ones. Player 70000 gives 1, 17 and 112, since 70000 = 65536 + 17 * 256 + 112.
std::string addressOf(int player) {
    // Players come from many addresses (the service trusts X-Forwarded-For
    // in this benchmark), as they would behind a proxy.
    return "10." + std::to_string((player >> 16) & 255) + "." + std::to_string((player >> 8) & 255) + "." +
           std::to_string(player & 255);
}

const char* kBoards[] = {"CgkI00000000EAIQ20", "CgkI00000000EAIQ21", "CgkI00000000EAIQ24", "CgkI00000000EAIQ31"};
const char* kAchievements[] = {"CgkI00000000EAIQ01", "CgkI00000000EAIQ02"};

// Builds a save of 26 fields, each closed by a semicolon: two numbers up to 3000, then twelve
// pairs of a 0 or 1 flag and a number up to 300.
std::string saveFor(std::mt19937& rng) {
    std::string s;
    std::uniform_int_distribution<int> rec(0, 3000), flag(0, 1);
    s += std::to_string(rec(rng)) + ";" + std::to_string(rec(rng)) + ";";
    for (int n = 0; n < 12; ++n) s += std::to_string(flag(rng)) + ";" + std::to_string(rec(rng) / 10) + ";";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    // Arguments are read as pairs of a name and its value, hence the step of two.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i], v = argv[i + 1];
        if (a == "--port") o.port = std::atoi(v.c_str());
        else if (a == "--players") o.players = std::atoi(v.c_str());
        else if (a == "--prefix") o.prefix = v;
        else if (a == "--rate") o.rate = std::atof(v.c_str());
        else if (a == "--seconds") o.seconds = std::atof(v.c_str());
        else if (a == "--workers") o.workers = std::atoi(v.c_str());
        else if (a == "--signin-workers") o.signinWorkers = std::atoi(v.c_str());
        else if (a == "--signin-share") o.signinShare = std::atoi(v.c_str());
        else if (a == "--tokens") o.tokensFile = v;
        else {
            std::fprintf(stderr, "unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (o.host != "127.0.0.1") return 2;  // loopback only

    // Phase 1: every player signs in (closed loop, as fast as the service goes).
    std::vector<std::string> tokens(static_cast<std::size_t>(o.players));
    bool haveTokens = false;
    if (!o.tokensFile.empty()) {
        if (FILE* f = std::fopen(o.tokensFile.c_str(), "r")) {
            char line[128];
            // Line i of the file belongs to player i, the same order in which the tokens are
            // written after a sign-in phase.
            for (std::size_t i = 0; i < tokens.size() && std::fgets(line, sizeof line, f); ++i) {
                tokens[i] = line;
                while (!tokens[i].empty() && tokens[i].back() == '\n') tokens[i].pop_back();
            }
            std::fclose(f);
            // The last player's slot stands for the whole file. A file with fewer lines than there
            // are players leaves it empty, and then everyone signs in again and the file is
            // rewritten.
            haveTokens = !tokens.back().empty();
        }
    }
    Stats signin;
    // With tokens loaded the counter starts at the player count, so every worker leaves its loop
    // at once and no sign-in is sent.
    std::atomic<int> next{haveTokens ? o.players : 0};
    auto t0 = Clock::now();
    {
        std::vector<std::thread> ts;
        for (int w = 0; w < o.signinWorkers; ++w) {
            ts.emplace_back([&] {
                httplib::Client c(o.host, o.port);
                c.set_keep_alive(true);
                c.set_tcp_nodelay(true);
                // The atomic counter gives each index to exactly one worker. Each therefore writes
                // its own element of tokens, which is never resized meanwhile, and needs no lock.
                for (int i; (i = next++) < o.players;) {
                    json body{{"name", o.prefix + std::to_string(i)}, {"password", o.password}};
                    httplib::Headers h{{"X-Forwarded-For", addressOf(i)}};
                    // Timed from the actual send, unlike the play phase: here a worker's next
                    // request simply waits for its previous answer, so there is no planned time to
                    // count from.
                    auto start = Clock::now();
                    auto r = c.Post("/v1/sessions", h, body.dump(), "application/json");
                    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    bool ok = r && r->status == 200;
                    if (ok) tokens[static_cast<std::size_t>(i)] = json::parse(r->body)["token"];
                    signin.add("POST /v1/sessions", ms, ok);
                }
            });
        }
        for (auto& t : ts) t.join();
    }
    if (!haveTokens) {
        report(signin, std::chrono::duration<double>(Clock::now() - t0).count(), "sign-in of every player");
        if (!o.tokensFile.empty()) {
            if (FILE* f = std::fopen(o.tokensFile.c_str(), "w")) {
                for (const std::string& t : tokens) std::fprintf(f, "%s\n", t.c_str());
                std::fclose(f);
            }
        }
    }

    // Phase 2: play at a fixed rate.
    Stats play;
    // The phase is a fixed number of requests, not a time limit: 2000 a second for 30 seconds
    // makes 60000, and all are sent even when that takes longer.
    const long total = static_cast<long>(o.rate * o.seconds);
    // The schedule begins 100 ms ahead so that the threads can be created before the first request
    // is due.
    const auto start = Clock::now() + std::chrono::milliseconds(100);
    std::atomic<long> counter{0};
    {
        std::vector<std::thread> ts;
        for (int w = 0; w < o.workers; ++w) {
            ts.emplace_back([&, w] {
                // A fixed seed per worker, different for each, so a worker draws the same sequence
                // in every run. Which requests those draws fall on still depends on how the
                // workers share the counter.
                std::mt19937 rng(static_cast<unsigned>(w) * 7919u + 1u);
                httplib::Client c(o.host, o.port);
                c.set_keep_alive(true);
                c.set_tcp_nodelay(true);
                // Limits the wait for an answer to 10 seconds, so a stalled request cannot hold
                // its worker forever.
                c.set_read_timeout(10);
                for (long i; (i = counter++) < total;) {
                    // Request i is due i / rate seconds after the start: at 2000 a second, request
                    // 500 is due after 250 ms.
                    auto planned = start + std::chrono::microseconds(static_cast<long>(1e6 * static_cast<double>(i) / o.rate));
                    // Returns at once when the planned time has already passed. A worker that has
                    // fallen behind sends immediately, and its lateness becomes part of the
                    // measured latency.
                    std::this_thread::sleep_until(planned);
                    int player = std::uniform_int_distribution<int>(0, o.players - 1)(rng);
                    const std::string& token = tokens[static_cast<std::size_t>(player)];
                    httplib::Headers h{{"Authorization", "Bearer " + token}, {"X-Forwarded-For", addressOf(player)}};
                    // One draw from 0 to 999 sets the mix: 30% board reads, 20% scores, 20% save
                    // writes, 10% save reads and 10% achievement steps. Sign-ins take their share
                    // from the top of the last 10%: a share of 5 leaves 900 to 994 for achievement
                    // reads and 995 to 999 for sign-ins.
                    int pick = std::uniform_int_distribution<int>(0, 999)(rng);
                    std::string op;
                    httplib::Result r{nullptr, httplib::Error::Unknown};
                    const char* board = kBoards[rng() % 4];
                    // The request number is handed out once per run, so no two requests of a run
                    // carry the same id.
                    std::string rid = "b" + std::to_string(w) + "-" + std::to_string(i);
                    if (pick < 300) {
                        const char* spans[] = {"all", "week", "day"};
                        op = "GET /v1/leaderboards/{id}";
                        r = c.Get(std::string("/v1/leaderboards/") + board + "?span=" + spans[rng() % 3] + "&top=10", h);
                    } else if (pick < 500) {
                        op = "POST .../scores";
                        // Exponential with a mean of 800: many low scores and a few very high
                        // ones. A draw of 1234 is then cut to 1230.
                        int score = static_cast<int>(std::exponential_distribution<double>(1.0 / 800)(rng));
                        score -= score % 10;  // a multiple of 10 fits every board
                        r = c.Post(std::string("/v1/leaderboards/") + board + "/scores", h,
                                   json{{"score", score}, {"request_id", rid}}.dump(), "application/json");
                    } else if (pick < 700) {
                        op = "PUT /v1/save";
                        r = c.Put("/v1/save", h, json{{"save", saveFor(rng)}}.dump(), "application/json");
                    } else if (pick < 800) {
                        op = "GET /v1/save";
                        r = c.Get("/v1/save", h);
                    } else if (pick < 900) {
                        op = "POST .../increment";
                        r = c.Post(std::string("/v1/achievements/") + kAchievements[rng() % 2] + "/increment", h,
                                   json{{"steps", 1}, {"request_id", rid}}.dump(), "application/json");
                    } else if (pick < 1000 - o.signinShare) {
                        op = "GET /v1/achievements";
                        r = c.Get("/v1/achievements", h);
                    } else {
                        op = "POST /v1/sessions";
                        // A sign-in proves itself by name and password, so the bearer token is
                        // dropped while the forwarded address stays. The token it returns is not
                        // stored; later requests keep using the player's first one.
                        h.erase("Authorization");
                        r = c.Post("/v1/sessions", h,
                                   json{{"name", o.prefix + std::to_string(player)}, {"password", o.password}}.dump(),
                                   "application/json");
                    }
                    double ms = std::chrono::duration<double, std::milli>(Clock::now() - planned).count();
                    // Any 2xx status counts as success, and status 0 records that no answer came.
                    // The second is the planned one, not the one of the answer: at 2000 a second,
                    // request 4500 belongs to second 2 however late it finishes.
                    play.add(op, ms, r && r->status >= 200 && r->status < 300, r ? r->status : 0,
                             static_cast<long>(static_cast<double>(i) / o.rate));
                }
            });
        }
        for (auto& t : ts) t.join();
    }
    // Measured after the last answer, so a service that cannot keep up stretches this time and the
    // reported requests per second fall below the planned rate.
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    char title[128];
    std::snprintf(title, sizeof title, "play at %.0f requests/s planned, %d connections", o.rate, o.workers);
    report(play, wall, title);
    return 0;
}
