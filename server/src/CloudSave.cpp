#include "CloudSave.h"

#include <mutex>

#include "core/SaveString.h"

namespace server {
namespace {

class ProgressTarget : public savestring::MergeTarget {
public:
    savestring::Progress p;
    int arcadeRecord() const override { return p.arcadeRecord; }
    void setArcadeRecord(int v) override { p.arcadeRecord = v; }
    int coins() const override { return p.coins; }
    void setCoins(int v) override { p.coins = v; }
    bool played(int n) const override { return p.played[n - 1]; }
    void setPlayed(int n, bool v) override { p.played[n - 1] = v; }
    int record(int n) const override { return p.records[n - 1]; }
    void setRecord(int n, int v) override { p.records[n - 1] = v; }
};

// The game's merge logs through the engine's log, which is made for one
// thread: merges take turns (each is a few microseconds).
std::mutex mergeMutex;

}  // namespace

std::string mergeSaves(const std::string& stored, const std::string& incoming) {
    ProgressTarget target;  // a save never written: every value 0, nothing played
    std::lock_guard<std::mutex> lock(mergeMutex);
    savestring::merge(stored, target);
    savestring::merge(incoming, target);
    return savestring::write(target.p);
}

}  // namespace server
