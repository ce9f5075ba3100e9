// The online host's files (see OnlineRecords.h):
//   online-session.txt  "signed-in SERVICE NAME", "token SERVICE NAME TOKEN"
//   online-outbox.txt   "SERVICE NAME REQUEST-ID unlock ID" | "... increment ID STEPS"
//                       | "... score ID SCORE" | "... save SAVE" | "... signout"
#include "host/online/OnlineRecords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <filesystem>
#include <cstdio>
#include <random>

#include "engine/Log.h"
#include "engine/TextLines.h"
#include "host/local/HostFiles.h"

namespace host::online {

namespace {

// Keeps the sign-in tokens and the queue of unsent reports in memory and mirrors them to two text
// files of blank-separated fields. Constructing the object reads both files; a later change is
// made in memory, then the file it touches is rewritten whole. A report enters through queue() or
// signOut(), is handed out by next() while its account has a token, and leaves through remove() by
// its request id. signIn() and dropToken() both go through forgetToken(), which alters tokens and
// outbox but leaves saving to its caller.
constexpr const char* kSessionFile = "online-session.txt";
constexpr const char* kOutboxFile = "online-outbox.txt";
// The files are the user's alone: made 0600 before their first write (the
// host's writes keep a file's mode, and their temporary copies start 0600).
bool writePrivately(const std::string& path, const std::string& text) {
    std::error_code ec;
    // With an error code this call does not throw; a folder that is still missing shows in the
    // stat check below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The mode given to open counts only when it creates the file, so fchmod narrows one that
    // already exists with wider rights. Without O_TRUNC the old content stays until the atomic
    // write replaces it.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
    struct stat info {};
    // 077 selects the group and other bits: 0600 gives 0 and passes, 0644 leaves 044 and the write
    // is refused.
    if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 077) != 0) {
        engine::log("host: %s cannot be made private to this user; it is not written", path.c_str());
        return false;
    }
    return writeWholeFileAtomically(path, text);
}

std::vector<std::string> fieldsOf(const std::string& line) { return engine::wordsOf(line); }

// Takes the whole string or fails, leaving out untouched; a lone minus, a plus sign or trailing
// text fails. Eleven characters are enough for -2147483648 and keep the sum well within long long,
// so the range can be tested after the loop: 2147483648 is read in full, then refused.
bool readInt(const std::string& s, int& out) {
    if (s.empty() || s.size() > 11) return false;
    std::size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    if (s[0] == '-') v = -v;
    if (v < INT_MIN || v > INT_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// load() compares with these same words, so changing one here makes lines already on disk
// unreadable as reports.
const char* kindName(QueuedReport::Kind k) {
    switch (k) {
        case QueuedReport::Kind::Unlock: return "unlock";
        case QueuedReport::Kind::Increment: return "increment";
        case QueuedReport::Kind::Score: return "score";
        case QueuedReport::Kind::Save: return "save";
        case QueuedReport::Kind::SignOut: return "signout";
    }
    return "?";
}

}  // namespace

// Makes a field free of blanks, so that a line can be split at them: "a b" becomes a%20b, and a
// percent sign becomes %25. Bytes from 0x80 up pass unchanged, which leaves UTF-8 names readable
// in the file.
std::string escapeField(const std::string& text) {
    if (text.empty()) return "%";  // an empty field still takes its place
    std::string out;
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7F || c == '%') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string unescapeField(const std::string& text) {
    // A lone percent sign can only mean an empty field, since escapeField() writes a real one as
    // %25.
    if (text == "%") return {};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Decodes only when two hex digits follow, so stoi cannot throw; otherwise the percent
        // sign is kept as text. In a%20b the digits sit at positions 2 and 3, and i skips them so
        // they are not copied as well.
        if (text[i] == '%' && i + 2 < text.size() + 0 && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string OnlineRecords::newRequestId() {
    // 128 random bits from the system's source.
    std::random_device source;
    std::string id = "zq-";
    static const char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        // Digits are taken from the lowest byte up: 0x12ab34cd gives cd34ab12.
        unsigned v = source();
        for (int j = 0; j < 4; ++j) {
            id += kHex[(v >> (j * 8 + 4)) & 15];
            id += kHex[(v >> (j * 8)) & 15];
        }
    }
    // Eight draws give 64 digits; the three-character prefix and the first 32 digits are kept, 35
    // characters in all.
    return id.substr(0, 3 + 32);
}

OnlineRecords::OnlineRecords(std::string dir, std::string service) : dir_(std::move(dir)), service_(std::move(service)) {
    load();
}

void OnlineRecords::load() {
    // Compared in escaped form, as it stands in the files.
    const std::string service = escapeField(service_);
    if (auto text = readWholeFile(dir_ + "/" + kSessionFile, kMaxFileBytes)) {
        for (const std::string& line : engine::linesOf(*text)) {
            std::vector<std::string> f = fieldsOf(line);
            if (f.empty()) continue;
            if (f.size() == 3 && f[0] == "signed-in" && f[1] == service) signedIn_ = unescapeField(f[2]);
            else if (f.size() == 4 && f[0] == "token" && f[1] == service)
                tokens_.push_back({unescapeField(f[2]), f[3]});
            else otherSessionLines_.push_back(line);
        }
    }
    // Checked after the loop because the token line comes after the signed-in line. A name without
    // a token could not send anything, so it counts as signed out.
    if (!signedIn_.empty() && token(signedIn_).empty()) signedIn_.clear();
    if (auto text = readWholeFile(dir_ + "/" + kOutboxFile, kMaxFileBytes)) {
        int n = 0;
        for (const std::string& line : engine::linesOf(*text)) {
            ++n;
            std::vector<std::string> f = fieldsOf(line);
            if (f.empty()) continue;
            if (f[0] != service) {
                otherOutboxLines_.push_back(line);
                continue;
            }
            QueuedReport r;
            // Service, account, request id and kind come first; the kind decides what follows.
            // Exact field counts work because an empty id is stored as a percent sign and still
            // fills its place.
            bool ok = f.size() >= 4;
            if (ok) {
                r.account = unescapeField(f[1]);
                r.requestId = f[2];
                const std::string& kind = f[3];
                if (kind == "unlock" && f.size() == 5) {
                    r.kind = QueuedReport::Kind::Unlock;
                    r.id = unescapeField(f[4]);
                } else if (kind == "increment" && f.size() == 6 && readInt(f[5], r.value)) {
                    r.kind = QueuedReport::Kind::Increment;
                    r.id = unescapeField(f[4]);
                } else if (kind == "score" && f.size() == 6 && readInt(f[5], r.value)) {
                    r.kind = QueuedReport::Kind::Score;
                    r.id = unescapeField(f[4]);
                } else if (kind == "save" && f.size() == 5) {
                    r.kind = QueuedReport::Kind::Save;
                    r.save = unescapeField(f[4]);
                } else if (kind == "signout" && f.size() == 4) {
                    r.kind = QueuedReport::Kind::SignOut;
                } else {
                    ok = false;
                }
            }
            if (ok) {
                outbox_.push_back(std::move(r));
            } else {
                engine::log("host: %s line %d is not understood; kept as it is", kOutboxFile, n);
                otherOutboxLines_.push_back(line);
            }
        }
        if (!outbox_.empty()) engine::log("host: %zu reports wait to be sent to the game service", outbox_.size());
    }
}

void OnlineRecords::saveSession() const {
    const std::string service = escapeField(service_);
    std::string text;
    if (!signedIn_.empty()) text += "signed-in " + service + " " + escapeField(signedIn_) + "\n";
    // The token is written unescaped, so it must hold no blank: load() accepts the line only with
    // exactly four fields.
    for (const Token& t : tokens_) text += "token " + service + " " + escapeField(t.name) + " " + t.token + "\n";
    for (const std::string& line : otherSessionLines_) text += line + "\n";
    writePrivately(dir_ + "/" + kSessionFile, text);
    std::fill(text.begin(), text.end(), '\0');
}

// Writes the reports in queue order, which load() restores, so next() still finds the oldest first
// after a restart.
void OnlineRecords::saveOutbox() const {
    const std::string service = escapeField(service_);
    std::string text;
    for (const QueuedReport& r : outbox_) {
        text += service + " " + escapeField(r.account) + " " + r.requestId + " " + kindName(r.kind);
        switch (r.kind) {
            case QueuedReport::Kind::Unlock: text += " " + escapeField(r.id); break;
            case QueuedReport::Kind::Increment:
            case QueuedReport::Kind::Score: text += " " + escapeField(r.id) + " " + std::to_string(r.value); break;
            case QueuedReport::Kind::Save: text += " " + escapeField(r.save); break;
            case QueuedReport::Kind::SignOut: break;
        }
        text += "\n";
    }
    for (const std::string& line : otherOutboxLines_) text += line + "\n";
    writePrivately(dir_ + "/" + kOutboxFile, text);
}

// An empty result means the account has no session; load(), signOut() and next() test for that.
std::string OnlineRecords::token(const std::string& name) const {
    for (const Token& t : tokens_)
        if (t.name == name) return t.token;
    return {};
}

void OnlineRecords::signIn(const std::string& name, const std::string& token) {
    // A sign-out still waiting for the old token would end the new session.
    bool outboxChanged = forgetToken(name);
    // The old entry is already gone, so a name has one token here. Reports still queued under the
    // name stay, and next() can hand them out with the new token.
    tokens_.push_back({name, token});
    signedIn_ = name;
    saveSession();
    if (outboxChanged) saveOutbox();
}

// The token stays in the list and the sign-out joins the end of the outbox, so next() can still
// hand out the account's earlier reports before it. The entry is added directly, so kMaxQueued
// does not hold it back.
void OnlineRecords::signOut() {
    if (signedIn_.empty()) return;
    std::string name = signedIn_;
    signedIn_.clear();
    if (!token(name).empty()) {
        QueuedReport r;
        r.account = name;
        r.requestId = newRequestId();
        r.kind = QueuedReport::Kind::SignOut;
        outbox_.push_back(std::move(r));
        saveOutbox();
    }
    saveSession();
}

void OnlineRecords::dropToken(const std::string& name) {
    if (signedIn_ == name) signedIn_.clear();
    // A sign-out waiting for that token has nothing left to end.
    bool outboxChanged = forgetToken(name);
    saveSession();
    if (outboxChanged) saveOutbox();
}

bool OnlineRecords::forgetToken(const std::string& name) {
    tokens_.erase(std::remove_if(tokens_.begin(), tokens_.end(), [&](const Token& t) { return t.name == name; }),
                  tokens_.end());
    std::size_t before = outbox_.size();
    outbox_.erase(std::remove_if(outbox_.begin(), outbox_.end(),
                                 [&](const QueuedReport& r) {
                                     return r.account == name && r.kind == QueuedReport::Kind::SignOut;
                                 }),
                  outbox_.end());
    // Entries were only erased since the count was taken, so a different size is enough to show a
    // change.
    return outbox_.size() != before;
}

// The account is set from the signed-in name, whatever the caller put there. Increments and scores
// are not merged: two increments of 1 stay two reports, each with its own id.
bool OnlineRecords::queue(QueuedReport report) {
    if (signedIn_.empty()) return false;
    report.account = signedIn_;
    // The replacement goes to the end, behind reports made since the old save.
    if (report.kind == QueuedReport::Kind::Save) {
        // Only the newest save string counts: the service keeps the maximum of each field anyway.
        outbox_.erase(std::remove_if(outbox_.begin(), outbox_.end(),
                                     [&](const QueuedReport& r) {
                                         return r.account == report.account && r.kind == QueuedReport::Kind::Save;
                                     }),
                      outbox_.end());
    } else if (report.kind == QueuedReport::Kind::Unlock) {
        for (const QueuedReport& r : outbox_)
            if (r.account == report.account && r.kind == report.kind && r.id == report.id) return false;
    }
    if (outbox_.size() >= kMaxQueued) {
        engine::log("host: %zu reports wait for the game service already; this one is dropped", outbox_.size());
        return false;
    }
    // The id must be set before saveOutbox(): without it the line would lack a field and not be
    // read back as this report.
    if (report.requestId.empty()) report.requestId = newRequestId();
    outbox_.push_back(std::move(report));
    saveOutbox();
    return true;
}

// Reports of accounts without a token are passed over, so they do not block those behind them. The
// pointer leads into outbox_ and is invalid once an entry is added or erased; copy what is needed
// before that.
const QueuedReport* OnlineRecords::next() const {
    for (const QueuedReport& r : outbox_)
        if (!token(r.account).empty()) return &r;
    return nullptr;
}

void OnlineRecords::remove(const std::string& requestId) {
    auto it = std::find_if(outbox_.begin(), outbox_.end(),
                           [&](const QueuedReport& r) { return r.requestId == requestId; });
    // The id may be gone already, for example when a newer Save replaced that report; the newer
    // one has a different id and stays queued.
    if (it == outbox_.end()) return;
    outbox_.erase(it);
    saveOutbox();
}

// Counts sign-outs too, and reports that wait for a token.
std::size_t OnlineRecords::queuedFor(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(outbox_.begin(), outbox_.end(), [&](const QueuedReport& r) { return r.account == name; }));
}

}  // namespace host::online
