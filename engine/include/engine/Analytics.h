// The analytics client: sessions and named events with integer parameters.
// Without an installed client the calls go nowhere.
#pragma once

#include <functional>
#include <utility>
#include <vector>
#include <string>

namespace engine {

class Analytics {
public:
    virtual ~Analytics() = default;
    static Analytics& shared();
    static void setShared(Analytics* client);  // not owned; null restores the silent client

    virtual void startSession(const std::string& apiKey) = 0;
    virtual void endSession() = 0;
    virtual void logEvent(const std::string& name) = 0;
    // Parameters keep their insertion order in the vector form.
    virtual void logEvent(const std::string& name, const std::vector<std::pair<std::string, int>>& params) = 0;
};

// Remembers sessions and events; what the desktop host and the tests use.
class RecordingAnalytics : public Analytics {
public:
    struct Event {
        std::string name;
        std::vector<std::pair<std::string, int>> params;
    };
    void startSession(const std::string& apiKey) override { ++sessionsStarted; inSession = true; lastKeyLength = apiKey.size(); }
    void endSession() override { ++sessionsEnded; inSession = false; }
    void logEvent(const std::string& name) override { events.push_back({name, {}}); notify(events.back()); }
    void logEvent(const std::string& name, const std::vector<std::pair<std::string, int>>& params) override {
        events.push_back({name, params});
        notify(events.back());
    }
    std::function<void(const Event&)> listener;

    int sessionsStarted = 0;
    int sessionsEnded = 0;
    bool inSession = false;
    std::size_t lastKeyLength = 0;  // the key itself is never kept
    std::vector<Event> events;

private:
    void notify(const Event& e) { if (listener) listener(e); }
};

}  // namespace engine
