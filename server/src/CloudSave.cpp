#include "CloudSave.h"

#include <mutex>

#include "core/SaveString.h"

namespace server {
namespace {

// The game's merge logs through the engine's log, which is made for one
// thread: merges take turns (each is a few microseconds).
std::mutex mergeMutex;

}  // namespace

std::string mergeSaves(const std::string& stored, const std::string& incoming) {
    savestring::ProgressTarget target;  // a save never written: every value 0, nothing played
    std::lock_guard<std::mutex> lock(mergeMutex);
    savestring::merge(stored, target);
    savestring::merge(incoming, target);
    return savestring::write(target.progress);
}

}  // namespace server
