// The host's online services through our game service (see OnlineHost.h).
#include "host/online/OnlineHost.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <thread>

#include "engine/Log.h"
#include "host/online/AccountFile.h"
#include "host/online/OverlaySignInForm.h"

namespace host::online {

namespace {

using nlohmann::json;

// Keeps the game's reports in an outbox and sends them to the game service, and also handles
// sign-in, the cloud save and the score and achievement panels. Each frame polls the transport,
// whose callbacks update the state, and then pump() starts at most one next step: a repeated
// sign-in, the save load, or the oldest report on offer. sending_ is shared by the save load and
// the reports, signingIn_ covers sign-in, and panel requests go out beside both. serviceDown() and
// serviceUp() set and clear the pause that pump() obeys. Answer callbacks check alive_ before they
// touch the host.
constexpr int kTop = 10;
// Caps the doubling pause, so the steps are 1, 2, 4, 8 and then 15 seconds. A Retry-After value is
// not bound by it.
constexpr std::chrono::seconds kLongestPause{15};

// A path segment with everything but unreserved characters escaped.
std::string segment(const std::string& text) {
    // Works on bytes, so "a b" becomes "a%20b" and a two-byte UTF-8 letter becomes two escapes. A
    // slash is escaped too and cannot add a path segment.
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Holds the percent sign, two hex digits and the terminating zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// The answer's JSON object, or an empty object when it is none.
json parse(const std::string& body) {
    // With exceptions turned off, bad JSON yields a discarded value, which is not an object and so
    // ends up as the empty one.
    json value = json::parse(body, nullptr, false);
    return value.is_object() ? value : json::object();
}

// A missing key and a value of another type both give an empty string, so callers test for empty
// alone.
std::string stringOf(const json& object, const char* key) {
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A number written with a fraction, such as 3.0, is not an integer here and gives the fallback.
long long intOf(const json& object, const char* key, long long fallback) {
    auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<long long>() : fallback;
}

// A token as the service makes them: URL-safe base64, of a sane length.
bool plausibleToken(const std::string& t) {
    // The token is later placed in a request header; the character test below keeps out blanks and
    // line breaks, and also "=" padding and dots.
    if (t.size() < 16 || t.size() > 512) return false;
    return std::all_of(t.begin(), t.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; });
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a letter stored as C3 A9
// counts once.
std::size_t codePoints(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](unsigned char c) { return (c & 0xC0) != 0x80; }));
}

const char* kindName(QueuedReport::Kind k) {
    switch (k) {
        case QueuedReport::Kind::Unlock: return "unlock";
        case QueuedReport::Kind::Increment: return "increment";
        case QueuedReport::Kind::Score: return "score";
        case QueuedReport::Kind::Save: return "cloud save";
        case QueuedReport::Kind::SignOut: return "sign-out";
    }
    return "report";
}

// Decides between trying again and giving up: these statuses say nothing final about the request,
// so a report stays queued. Other failures are taken as the service's decision.
bool transient(int status) { return status == 0 || status == 408 || status == 429 || status >= 500; }

// Tabs of a leaderboard, in design points.
constexpr engine::Rect kTabAll{24, 346, 88, 28};
// The tabs advance by 92: 88 of width and a gap of 4, so 24, 116, 208.
constexpr engine::Rect kTabWeek{116, 346, 88, 28};
constexpr engine::Rect kTabDay{208, 346, 88, 28};

}  // namespace

// The base class has taken config by move, so records_ reads the base's config_ and not the
// emptied parameter.
OnlineHost::OnlineHost(HostConfig config, HostCallbacks callbacks, OnlineSettings settings)
    : HostServices(std::move(config), std::move(callbacks)),
      settings_(std::move(settings)),
      records_(config_.accountDir, settings_.serviceBase),
      alive_(std::make_shared<bool>(true)) {
    // A form supplied in the settings wins; otherwise sign-in is drawn with the host's own
    // overlay.
    form_ = std::move(settings_.form);
    if (!form_) form_ = std::make_unique<OverlaySignInForm>(overlay_);
}

// Cleared before the members are destroyed, so a callback that runs during their destruction, when
// the flag still exists, returns early as well.
OnlineHost::~OnlineHost() { *alive_ = false; }

void OnlineHost::start() {
    engine::log("host: the game service is at %s", settings_.serviceBase.c_str());
    if (!settings_.accountFile.empty()) {
        std::string error;
        std::optional<Credentials> account = readAccountFile(settings_.accountFile, error);
        if (!account) engine::log("host: %s", error.c_str());
        else if (records_.signedIn() != account->name) signInFromFile();
        else loadSave_ = true;
    } else if (isSignedIn()) {
        loadSave_ = true;
    }
    pump();
}

void OnlineHost::beginFrame() {
    // Polling comes first: an answer clears sending_, so pump() can start the next request in the
    // same frame.
    settings_.transport->poll();
    pump();
    HostServices::beginFrame();
}

// Blocks the calling thread for about the limit at most, polling every 5 ms, to empty the outbox.
// Reports still unsent stay in records_.
void OnlineHost::flush(std::chrono::milliseconds limit) {
    const Clock::time_point end = Clock::now() + limit;
    // One more try now, whatever the pause: the service may be back.
    const int failuresBefore = failures_;
    retryAt_ = {};
    while (Clock::now() < end) {
        settings_.transport->poll();
        // A failure that lifts the count above its value on entry ends the wait early.
        if (failures_ > failuresBefore) break;  // still away: what waits goes next time
        pump();
        // Done when no request runs, no sign-in or save load is pending and the outbox offers
        // nothing. inFlight() also covers panel requests, which have no flag here.
        if (!sending_ && !signingIn_ && !loadSave_ && !records_.next() && settings_.transport->inFlight() == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (std::size_t left = records_.queued())
        engine::log("host: %zu reports wait for the game service; they are sent on the next run", left);
}

// --- the outbox ------------------------------------------------------------

void OnlineHost::pump() {
    // One report at a time keeps the outbox in order, since a report is removed only after its
    // answer. The pause holds back all three steps below.
    if (sending_ || Clock::now() < retryAt_) return;
    if (retrySignInFromFile_ && !signingIn_) {
        // Cleared before the attempt, because a transient failure sets it again for the next try.
        retrySignInFromFile_ = false;
        signInFromFile();
        return;
    }
    // The load goes before the reports, and its flag stays set until a final answer, so a load
    // that failed for a passing reason is tried again here.
    if (loadSave_ && isSignedIn() && !signingIn_) {
        loadCloudSave();
        return;
    }
    if (const QueuedReport* r = records_.next()) send(*r);
}

void OnlineHost::send(const QueuedReport& report) {
    HttpRequest request;
    // Uses the token of the account that made the report, which need not be the one signed in now.
    request.token = records_.token(report.account);
    json body = json::object();
    switch (report.kind) {
        case QueuedReport::Kind::Unlock:
            request.method = "POST";
            request.path = "v1/achievements/" + segment(report.id) + "/unlock";
            // The id belongs to the queued report, so a retry after a lost answer repeats the same
            // one.
            body["request_id"] = report.requestId;
            break;
        case QueuedReport::Kind::Increment:
            request.method = "POST";
            request.path = "v1/achievements/" + segment(report.id) + "/increment";
            body["steps"] = report.value;
            body["request_id"] = report.requestId;
            break;
        case QueuedReport::Kind::Score:
            request.method = "POST";
            request.path = "v1/leaderboards/" + segment(report.id) + "/scores";
            body["score"] = report.value;
            body["request_id"] = report.requestId;
            break;
        case QueuedReport::Kind::Save:
            request.method = "PUT";
            request.path = "v1/save";
            body["save"] = report.save;
            break;
        case QueuedReport::Kind::SignOut:
            request.method = "DELETE";
            request.path = "v1/sessions/current";
            break;
    }
    if (report.kind != QueuedReport::Kind::SignOut) request.body = body.dump();
    sending_ = true;
    std::weak_ptr<bool> alive = alive_;
    // The answer comes in a later poll(), when the outbox may have changed, so the callback keeps
    // its own copy and not the reference.
    QueuedReport copy = report;
    std::string sentToken = request.token;
    settings_.transport->send(std::move(request), [this, alive, copy, sentToken](const HttpResponse& response) {
        auto live = alive.lock();
        if (!live || !*live) return;
        sending_ = false;
        const int s = response.status;
        if (s >= 200 && s < 300) {
            serviceUp();
            records_.remove(copy.requestId);
            // Remembered per account once the service has confirmed it; unlockAchievement() then
            // skips repeats.
            if (copy.kind == QueuedReport::Kind::Unlock) unlocked_.insert({copy.account, copy.id});
            // A save belonging to an account that has since signed out must not be loaded into the
            // current player's game.
            if (copy.kind == QueuedReport::Kind::Save && copy.account == records_.signedIn()) {
                // The service's merge holds more than this device had: the game catches up.
                std::string merged = stringOf(parse(response.body), "save");
                // An answer equal to what was sent brings nothing new, so the game is not asked to
                // load it.
                if (!merged.empty() && merged != copy.save) {
                    engine::log("host: the cloud save holds more than this device; merged");
                    if (callbacks_.dataLoaded) callbacks_.dataLoaded(merged);
                }
            }
            // If the same account signed in again while this was under way, its token is a new one
            // and has to survive.
            if (copy.kind == QueuedReport::Kind::SignOut && records_.signedIn() != copy.account &&
                records_.token(copy.account) == sentToken)
                records_.dropToken(copy.account);
            return;
        }
        // The report is not removed, so pump() sends it again after the pause.
        if (transient(s)) return serviceDown(response);
        // Even a refusal shows that the service is reachable, so the pause and the failure count
        // are reset.
        serviceUp();
        if (s == 401) {
            if (copy.kind == QueuedReport::Kind::SignOut) {
                // A 401 here means the session is already gone, which is what the sign-out wanted,
                // so the report is finished.
                records_.remove(copy.requestId);
                if (records_.token(copy.account) == sentToken) records_.dropToken(copy.account);
            } else if (records_.token(copy.account) == sentToken) {
                lostSession(copy.account);
            }
            return;
        }
        // The service will never take it (a board or an achievement it does not
        // know, a score it deems impossible): kept, it would block the rest.
        engine::log("host: the game service refused a %s (%s, status %d); it is not sent again", kindName(copy.kind),
                    copy.id.c_str(), s);
        records_.remove(copy.requestId);
    });
}

void OnlineHost::serviceDown(const HttpResponse& response) {
    ++failures_;
    // The first failure waits 1 second, the third 4; the fifth would wait 16 and is cut to 15.
    // Limiting the shift to 5 keeps it in range however long the outage lasts.
    std::chrono::seconds pause(1LL << std::min(failures_ - 1, 5));
    if (pause > kLongestPause) pause = kLongestPause;
    // The service's own wait replaces the computed one, even when it is longer than kLongestPause.
    if (response.status == 429 && response.retryAfter > 0) pause = std::chrono::seconds(response.retryAfter);
    retryAt_ = Clock::now() + pause;
    // down_ limits the log to one line per outage, though retries go on failing.
    if (!down_) {
        down_ = true;
        std::string why = response.status ? "status " + std::to_string(response.status) : response.error;
        engine::log("host: the game service cannot be reached (%s); %zu reports wait and are sent when it is back",
                    why.c_str(), records_.queued());
    }
}

void OnlineHost::serviceUp() {
    if (down_) engine::log("host: the game service answers again");
    down_ = false;
    failures_ = 0;
    retryAt_ = {};
}

void OnlineHost::lostSession(const std::string& name) {
    bool wasCurrent = records_.signedIn() == name;
    records_.dropToken(name);
    engine::log("host: the game service no longer takes %s's session; %zu reports wait until %s signs in again",
                name.c_str(), records_.queuedFor(name), name.c_str());
    if (wasCurrent) {
        // Posted to the queue, so the game's callback does not run in the middle of the answer
        // being handled.
        queue_.post([this] {
            if (callbacks_.logoutSucceeded) callbacks_.logoutSucceeded();
        });
        // With an account file the host can sign in again by itself; pump() does so on a later
        // call.
        if (!settings_.accountFile.empty()) retrySignInFromFile_ = true;
    }
}

// --- the cloud save --------------------------------------------------------------

void OnlineHost::loadCloudSave() {
    HttpRequest request{"GET", "v1/save", "", records_.token(records_.signedIn())};
    const std::string account = records_.signedIn();
    // Shares the flag with the reports, so no save upload from the outbox overlaps this load.
    sending_ = true;
    std::weak_ptr<bool> alive = alive_;
    std::string sentToken = request.token;
    settings_.transport->send(std::move(request), [this, alive, account, sentToken](const HttpResponse& response) {
        auto live = alive.lock();
        if (!live || !*live) return;
        sending_ = false;
        if (transient(response.status)) return serviceDown(response);
        serviceUp();
        // loadSave_ is left set, so the account now signed in gets its own load.
        if (records_.signedIn() != account) return;  // someone else signed in meanwhile: their own load follows
        if (response.status == 401) {
            if (records_.token(account) == sentToken) lostSession(account);
            return;
        }
        // Cleared after the 401 case, so a lost session loads again after the next sign-in, but
        // before the status test, so a refusal is not repeated.
        loadSave_ = false;
        if (response.status != 200) {
            engine::log("host: the game service refused the cloud save (status %d)", response.status);
            return;
        }
        std::string save = stringOf(parse(response.body), "save");
        if (save.size() > kMaxSaveStringBytes) {
            engine::log("host: the cloud save is too big for a save string; it is not loaded");
            return;
        }
        engine::log(save.empty() ? "host: the cloud save is empty" : "host: cloud save loaded");
        // The game takes the loaded save in first, also when it is empty; returnSaveString() below
        // then yields the state after loading. In the other order the upload would miss what the
        // cloud held.
        if (callbacks_.dataLoaded) callbacks_.dataLoaded(save);
        // The cloud keeps the merge of both sides from now on.
        if (callbacks_.returnSaveString) updateState(callbacks_.returnSaveString());
    });
}

void OnlineHost::updateState(const std::string& saveString) {
    if (!isSignedIn()) {
        engine::log("host: not signed in; the cloud save is not written");
        return;
    }
    // Account and request id are not set here although send() reads both, so records_.queue() has
    // to supply them.
    QueuedReport r;
    r.kind = QueuedReport::Kind::Save;
    r.save = saveString;
    records_.queue(std::move(r));
}

// --- achievements and leaderboards ---------------------------------------------

void OnlineHost::unlockAchievement(const std::string& id) {
    if (!isSignedIn()) return;  // the service drops reports made while signed out
    // Covers just the unlocks confirmed during this run; one that still waits for its answer does
    // not stop a second report.
    if (unlocked_.count({records_.signedIn(), id})) return;
    QueuedReport r;
    r.kind = QueuedReport::Kind::Unlock;
    r.id = id;
    records_.queue(std::move(r));
}

void OnlineHost::incrementAchievement(const std::string& id, int steps) {
    if (!isSignedIn()) return;
    // Zero and negative steps are dropped here and do not enter the outbox.
    if (steps <= 0) {
        engine::log("host: achievement %s: %d steps is not an increment; ignored", id.c_str(), steps);
        return;
    }
    QueuedReport r;
    r.kind = QueuedReport::Kind::Increment;
    r.id = id;
    r.value = steps;
    records_.queue(std::move(r));
}

void OnlineHost::updateTopScoreLeaderboard(const std::string& id, int score) {
    if (!isSignedIn()) return;
    QueuedReport r;
    // No comparison with earlier scores is made here, so a lower score is queued as well.
    r.kind = QueuedReport::Kind::Score;
    r.id = id;
    r.value = score;
    records_.queue(std::move(r));
}

void OnlineHost::showAchievements() {
    const HostTexts& t = texts();
    if (!isSignedIn()) return showMessage(t.achievements, {t.notSignedIn});
    OverlayPanel loading;
    loading.kind = "achievements";
    loading.title = t.achievements;
    loading.lines.push_back({t.loading});
    loading.buttons.push_back({"close", t.close, kSingleButton});
    loading.backButton = "close";
    // The tag ties the later answer to this panel, so the answer replaces the loading text and not
    // some other panel.
    const int tag = overlay_.newTag();
    loading.tag = tag;
    overlay_.show(std::move(loading));

    HttpRequest request{"GET", "v1/achievements", "", records_.token(records_.signedIn())};
    std::weak_ptr<bool> alive = alive_;
    // Sent past pump(), so an open panel gets its answer even while reports are paused or under
    // way.
    settings_.transport->send(std::move(request), [this, alive, tag](const HttpResponse& response) {
        auto live = alive.lock();
        if (!live || !*live) return;
        const HostTexts& t = texts();
        OverlayPanel panel;
        panel.kind = "achievements";
        panel.title = t.achievements;
        panel.buttons.push_back({"close", t.close, kSingleButton});
        panel.backButton = "close";
        // Indexing a missing key gives null, which fails the array test below and leads to the
        // error text.
        json list = parse(response.body)["achievements"];
        if (response.status != 200 || !list.is_array()) {
            panel.lines.push_back({transient(response.status) ? t.unreachable : t.refused});
            overlay_.replace(tag, std::move(panel));
            return;
        }
        for (const json& a : list) {
            if (!a.is_object()) continue;
            std::string id = stringOf(a, "id");
            const AchievementInfo* info = achievementInfo(id);
            bool unlocked = a.value("unlocked", false);
            std::string text = info ? titleOf(*info) : id;
            long long total = intOf(a, "total", 1);
            // Progress is shown just for locked achievements of several steps, for example "
            // 3/10"; a missing total counts as 1 and shows none.
            if (total > 1 && !unlocked) text += "  " + std::to_string(intOf(a, "steps", 0)) + "/" + std::to_string(total);
            panel.lines.push_back({text, unlocked ? OverlayLine::Mark::Done : OverlayLine::Mark::Open});
            if (panel.lines.size() >= 12) break;
        }
        overlay_.replace(tag, std::move(panel));
    });
}

void OnlineHost::showLeaderboards(const std::string& id) { showBoard(id, "all", 0); }

// The board's panel for one span; `tag` is the panel to replace (0: a new one).
void OnlineHost::showBoard(const std::string& id, const std::string& span, int tag) {
    const HostTexts& t = texts();
    // Builds the frame shared by the loading and result panels. It captures id and span by value
    // because the answer callback keeps a copy after this call has returned.
    auto base = [this, id, span](const HostTexts& t) {
        OverlayPanel panel;
        panel.kind = "leaderboard";
        panel.title = leaderboardTitle(id);
        panel.firstLineY = 326;
        panel.lineStep = 20;
        // The tab ids are also the span values of the query, since onButton passes the pressed id
        // to showBoard() as the new span.
        panel.buttons.push_back({"all", t.allTime, kTabAll, span == "all", false});
        panel.buttons.push_back({"week", t.thisWeek, kTabWeek, span == "week", false});
        panel.buttons.push_back({"day", t.today, kTabDay, span == "day", false});
        panel.buttons.push_back({"close", t.close, kSingleButton});
        panel.backButton = "close";
        return panel;
    };
    if (tag == 0) tag = overlay_.newTag();
    // Records the latest choice for this panel, against which late answers are checked.
    boardSpans_[tag] = span;
    auto onButton = [this, id, tag](const std::string& button) { showBoard(id, button, tag); };
    // The loading panel's tabs switch the span as well.
    OverlayPanel loading = base(t);
    loading.lines.push_back({t.loading});
    loading.onButton = onButton;
    loading.tag = tag;
    // loading is not moved into replace(), because show() still needs it when no panel with this
    // tag is open.
    if (!overlay_.replace(tag, loading)) overlay_.show(std::move(loading));

    // Signed out, the token is empty and the request goes without one; the board can still be
    // shown.
    HttpRequest request{"GET", "v1/leaderboards/" + segment(id) + "?span=" + span + "&top=" + std::to_string(kTop), "",
                        isSignedIn() ? records_.token(records_.signedIn()) : std::string()};
    std::weak_ptr<bool> alive = alive_;
    // Taken at request time, so the highlighted name is the account the question was asked for.
    std::string me = records_.signedIn();
    settings_.transport->send(std::move(request), [this, alive, tag, span, base, onButton, me](const HttpResponse& response) {
        auto live = alive.lock();
        if (!live || !*live) return;
        // If "week" is pressed while "all" is still loading, the "all" answer finds "week"
        // recorded here and is dropped.
        if (boardSpans_[tag] != span) return;  // another tab was chosen since
        const HostTexts& t = texts();
        OverlayPanel panel = base(t);
        panel.onButton = onButton;
        json answer = parse(response.body);
        const json& entries = answer["entries"];
        if (response.status != 200 || !entries.is_array()) {
            panel.lines.push_back({transient(response.status) ? t.unreachable : t.refused});
            overlay_.replace(tag, std::move(panel));
            return;
        }
        for (const json& e : entries) {
            // Rows beyond kTop are skipped, even if the service sends more than were asked for.
            if (!e.is_object() || panel.lines.size() >= static_cast<std::size_t>(kTop)) continue;
            std::string name = stringOf(e, "name");
            OverlayLine line{std::to_string(intOf(e, "rank", 0)) + ".   " + name};
            line.right = std::to_string(intOf(e, "score", 0));
            line.highlight = !me.empty() && name == me;
            panel.lines.push_back(std::move(line));
        }
        if (panel.lines.empty()) panel.lines.push_back({t.noScores});
        // A missing "me" is inserted as null and takes the else branch below. The insertion leaves
        // entries valid, as JSON objects are std::map based by default.
        const json& mine = answer["me"];
        OverlayLine own;
        own.highlight = true;
        if (mine.is_object()) {
            char buf[96];
            // The translated text is the format itself, so it has to take two ints, rank before
            // score. Longer results are cut to 95 bytes.
            std::snprintf(buf, sizeof buf, t.yourRank, static_cast<int>(intOf(mine, "rank", 0)),
                          static_cast<int>(intOf(mine, "score", 0)));
            own.text = buf;
        } else {
            own.text = me.empty() ? t.signInToRank : t.noRank;
        }
        while (panel.lines.size() < static_cast<std::size_t>(kTop)) panel.lines.push_back({""});
        // The padding keeps the player's own line in the eleventh row: three entries get seven
        // blank lines above it, and the single "no scores" line gets nine.
        panel.lines.push_back(std::move(own));
        overlay_.replace(tag, std::move(panel));
    });
}

// --- sign-in ---------------------------------------------------------------------

// The service's host (and port), as the sign-in shows it.
std::string OnlineHost::serviceHost() const {
    std::string base = settings_.serviceBase;
    std::size_t start = base.find("://");
    // For an https base the separator is found at 5 and the host starts at 8; a base without a
    // scheme starts at 0. The result runs to the next slash or to the end.
    start = start == std::string::npos ? 0 : start + 3;
    std::size_t end = base.find('/', start);
    return base.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

void OnlineHost::signIn() {
    if (isSignedIn()) {
        // Success is reported through the queue, so the callback does not run inside the game's
        // own signIn() call.
        queue_.post([this] {
            if (callbacks_.loginSucceeded) callbacks_.loginSucceeded();
        });
        return;
    }
    // A second call while a session request is under way is ignored.
    if (signingIn_) return;
    if (!settings_.accountFile.empty()) signInFromFile();
    else openForm("", "");
}

void OnlineHost::signOut() {
    if (isSignedIn()) engine::log("host: signed out of the game service");
    records_.signOut();
    // Posted whether or not an account was signed in, and without waiting for the service.
    queue_.post([this] {
        if (callbacks_.logoutSucceeded) callbacks_.logoutSucceeded();
    });
}

void OnlineHost::signInFromFile() {
    std::string error;
    // The file is read anew for each attempt, so a corrected password is picked up. If reading
    // fails, no retry is scheduled from here.
    std::optional<Credentials> account = readAccountFile(settings_.accountFile, error);
    if (!account) {
        engine::log("host: %s", error.c_str());
        return;
    }
    // The first argument is false: an account file signs in to an existing account and does not
    // create one.
    requestSession(false, account->name, account->password, true);
}

void OnlineHost::openForm(const std::string& name, const std::string& error) {
    SignInView view{&texts(), spanish(), name, error, serviceHost()};
    std::weak_ptr<bool> alive = alive_;
    formCovers(true);
    form_->show(
        view,
        [this, alive](bool create, const std::string& name, const std::string& password) {
            auto live = alive.lock();
            if (!live || !*live) return;
            const HostTexts& t = texts();
            // The name is measured in characters and the password in bytes, so 24 two-byte letters
            // are an acceptable name. Input out of range reopens the form with the reason and
            // sends nothing.
            std::size_t chars = codePoints(name);
            if (chars < 3 || chars > 24) return openForm(name, t.badName);
            if (password.size() < 8 || password.size() > 128) return openForm(name, t.badPassword);
            // The form stays up in its busy state until signedIn() closes it or a failure opens it
            // again with an error.
            form_->busy({&t, spanish(), name, "", serviceHost()});
            requestSession(create, name, password, false);
        },
        [this, alive] {
            auto live = alive.lock();
            if (!live || !*live) return;
            engine::log("host: sign-in cancelled");
            formCovers(false);
        });
}

void OnlineHost::formCovers(bool on) {
    // Acts just on a change, so reopening the form after an error does not send the game to the
    // background twice. Forms that do not cover the game by themselves are left out.
    if (!form_->coversGameOnItsOwn() || formCovering_ == on) return;
    formCovering_ = on;
    queue_.post([this, on] {
        if (callbacks_.setBackground) callbacks_.setBackground(on);
    });
}

std::string OnlineHost::errorText(const HttpResponse& response) const {
    const HostTexts& t = texts();
    switch (response.status) {
        case 401: return t.wrongNameOrPassword;
        case 409: return t.nameTaken;
        // Tested before the default, which would otherwise call this transient status unreachable.
        case 429: return t.tooManyTries;
        case 400: {
            std::string message = stringOf(parse(response.body), "message");
            // The service uses 400 for either field, so the message decides: one that mentions
            // "password" blames the password, anything else the name.
            return message.find("password") != std::string::npos ? t.badPassword : t.badName;
        }
        default: return transient(response.status) ? t.unreachable : t.refused;
    }
}

void OnlineHost::requestSession(bool create, const std::string& name, const std::string& password, bool fromFile) {
    json body = {{"name", name}, {"password", password}};
    HttpRequest request{"POST", create ? "v1/accounts" : "v1/sessions", body.dump(), ""};
    body = nullptr;
    // Kept apart from sending_: pump() holds back the save load and a second sign-in meanwhile,
    // but goes on sending queued reports.
    signingIn_ = true;
    std::weak_ptr<bool> alive = alive_;
    settings_.transport->send(std::move(request), [this, alive, name, fromFile](const HttpResponse& response) {
        auto live = alive.lock();
        if (!live || !*live) return;
        signingIn_ = false;
        std::string token = stringOf(parse(response.body), "token");
        // A success status without a plausible token is not a sign-in; it falls through and is
        // shown as a refusal.
        if ((response.status == 200 || response.status == 201) && plausibleToken(token)) {
            serviceUp();
            signedIn(name, token);
            std::fill(token.begin(), token.end(), '\0');
            return;
        }
        if (transient(response.status)) serviceDown(response);
        if (fromFile) {
            std::string why = response.status ? "status " + std::to_string(response.status) : response.error;
            engine::log("host: cannot sign in to the game service as %s from the account file (%s)", name.c_str(),
                        why.c_str());
            // A passing failure is tried again after the pause that serviceDown() has just set; a
            // wrong password is not.
            if (transient(response.status)) retrySignInFromFile_ = true;
            return;
        }
        // The name is filled in again, but the password has to be typed anew.
        openForm(name, errorText(response));
    });
}

void OnlineHost::signedIn(const std::string& name, const std::string& token) {
    // Stored first, so that the game already finds itself signed in when loginSucceeded runs
    // below.
    records_.signIn(name, token);
    form_->close();
    formCovers(false);
    engine::log("host: signed in to the game service as %s", name.c_str());
    if (callbacks_.loginSucceeded) callbacks_.loginSucceeded();
    // The load itself is left to pump(), which starts it once no other request holds sending_.
    loadSave_ = true;
}

}  // namespace host::online
