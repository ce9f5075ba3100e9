// The desktop's analytics client: events go to the trace; sessions are
// noted in the log without their key.
#pragma once

#include <functional>

#include "session/Trace.h"
#include "engine/Analytics.h"
#include "engine/Log.h"

namespace session {

// Answers the engine's analytics calls locally: an event becomes a trace line stamped with the
// time now_ gives at that moment, while starting or ending a session only sets a flag and logs a
// message.
class TraceAnalytics : public engine::Analytics {
public:
    // Keeps a reference to the writer, which must therefore outlive this object.
    TraceAnalytics(TraceWriter& trace, std::function<double()> now) : trace_(trace), now_(std::move(now)) {}

    void startSession(const std::string& apiKey) override {
        inSession_ = true;
        engine::log("analytics: session started (key of %zu characters)", apiKey.size());
    }
    void endSession() override {
        inSession_ = false;
        engine::log("analytics: session ended");
    }
    // The empty list makes the trace line carry "params":{}.
    void logEvent(const std::string& name) override { trace_.analytics(now_(), name, {}); }
    void logEvent(const std::string& name, const std::vector<std::pair<std::string, int>>& params) override {
        trace_.analytics(now_(), name, params);
    }
    bool inSession() const { return inSession_; }

private:
    TraceWriter& trace_;
    std::function<double()> now_;
    bool inSession_ = false;
};

}  // namespace session
