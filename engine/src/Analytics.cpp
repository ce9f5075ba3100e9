// The shared analytics client; silent until the host installs one.
#include "engine/Analytics.h"

namespace engine {
namespace {
class SilentAnalytics : public Analytics {
public:
    void startSession(const std::string&) override {}
    void endSession() override {}
    void logEvent(const std::string&) override {}
    void logEvent(const std::string&, const std::vector<std::pair<std::string, int>>&) override {}
};
SilentAnalytics gSilent;
Analytics* gAnalytics = nullptr;
}  // namespace

Analytics& Analytics::shared() { return gAnalytics ? *gAnalytics : gSilent; }
void Analytics::setShared(Analytics* client) { gAnalytics = client; }

}  // namespace engine
