// What the online host keeps in its folder between runs:
//   online-session.txt  who is signed in to which service, and the sign-in
//                       token of each account with a session (mode 0600;
//                       the password is never kept)
//   online-outbox.txt   reports not yet taken by the service, in the order
//                       they were made, each with the request id it was
//                       given when made, so a report sent again after a lost
//                       answer, a crash or an outage counts once (0600)
// Both are written whole and atomically after every change. Lines of other
// services, or that this host does not understand, are written back as they
// were. Names and other fields are stored percent-escaped (blanks, '%',
// control bytes).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace host::online {

struct QueuedReport {
    enum class Kind { Unlock, Increment, Score, Save, SignOut };
    std::string account;    // the name it was made under
    std::string requestId;  // made once, kept with the report
    Kind kind = Kind::Unlock;
    std::string id;         // achievement or leaderboard
    int value = 0;          // steps or score
    std::string save;       // Save: the save string
};

class OnlineRecords {
public:
    static constexpr std::size_t kMaxQueued = 20000;
    static constexpr std::size_t kMaxFileBytes = 4 * 1024 * 1024;

    OnlineRecords(std::string dir, std::string service);

    // --- the session ---
    const std::string& signedIn() const { return signedIn_; }  // "" when nobody is
    std::string token(const std::string& name) const;
    // `name` is signed in with `token`; a sign-out of that name still queued
    // is dropped (it would end the new session).
    void signIn(const std::string& name, const std::string& token);
    // Nobody is signed in; the account's session ends on the service once
    // the reports made before are sent.
    void signOut();
    // The service no longer takes this account's token: its reports wait
    // until it signs in again.
    void dropToken(const std::string& name);

    // --- the outbox ---
    // Queues a report of the signed-in account (request id made here); a
    // Save replaces that account's Save still queued. False when it is not
    // queued (nobody signed in, the queue full, a repeat of a queued unlock).
    bool queue(QueuedReport report);
    // The oldest report whose account has a token, or null.
    const QueuedReport* next() const;
    // Removes the report with that request id.
    void remove(const std::string& requestId);
    std::size_t queued() const { return outbox_.size(); }
    std::size_t queuedFor(const std::string& name) const;

    static std::string newRequestId();

private:
    struct Token {
        std::string name;
        std::string token;
    };
    void load();
    // Forgets `name`'s token and the sign-outs waiting for it (in memory: the
    // caller saves); true when the outbox changed.
    bool forgetToken(const std::string& name);
    void saveSession() const;
    void saveOutbox() const;

    std::string dir_;
    std::string service_;
    std::string signedIn_;
    std::vector<Token> tokens_;
    std::vector<QueuedReport> outbox_;
    std::vector<std::string> otherSessionLines_;
    std::vector<std::string> otherOutboxLines_;
};

// Percent-escaping of one field: blanks, '%', control bytes and DEL.
std::string escapeField(const std::string& text);
std::string unescapeField(const std::string& text);

}  // namespace host::online
