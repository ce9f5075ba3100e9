// The shared host bridge and the registry the desktop host fills.
#include "engine/HostBridge.h"

namespace engine {
namespace {
// Routes calls by class, method and signature to the handler registered for that combination.
// Callers go through HostBridge::shared(), which gives the bridge last passed to setShared or,
// without one, a fallback registry created on first use. callStatic and callMethod look the
// handler up, record the call whether or not it was found, tell the listener, and only then run
// the handler.
RegistryHostBridge& emptyRegistry() {
    static RegistryHostBridge registry;
    return registry;
}
HostBridge* gBridge = nullptr;
}  // namespace

HostBridge& HostBridge::shared() { return gBridge ? *gBridge : emptyRegistry(); }
// Only the pointer is stored, so the bridge must stay alive until it is replaced here; null brings
// the fallback back.
void HostBridge::setShared(HostBridge* bridge) { gBridge = bridge; }

void RegistryHostBridge::registerStatic(const std::string& className, const std::string& method,
                                        const std::string& signature, Handler handler) {
    // Registering the same key again replaces the earlier handler.
    statics_[keyOf(className, method, signature)] = std::move(handler);
}

void RegistryHostBridge::registerMethod(const std::string& className, const std::string& method,
                                        const std::string& signature, MethodHandler handler) {
    methods_[keyOf(className, method, signature)] = std::move(handler);
}

void RegistryHostBridge::unregisterAll() {
    statics_.clear();
    methods_.clear();
}

std::optional<HostValue> RegistryHostBridge::callStatic(const std::string& className, const std::string& method,
                                                        const std::string& signature,
                                                        const std::vector<HostValue>& args) {
    auto it = statics_.find(keyOf(className, method, signature));
    bool found = it != statics_.end();
    calls_.push_back({className, method, signature, args, found});
    if (listener_) listener_(calls_.back());
    // A handler may return nullopt itself; the found flag in the record is what tells the two
    // cases apart.
    if (!found) return std::nullopt;
    // A copy: the handler may register or unregister handlers.
    Handler handler = it->second;
    return handler(args);
}

std::optional<HostValue> RegistryHostBridge::callMethod(const HostObject& object, const std::string& className,
                                                        const std::string& method, const std::string& signature,
                                                        const std::vector<HostValue>& args) {
    auto it = methods_.find(keyOf(className, method, signature));
    // A null object counts as not found even when the handler exists, so no handler is run with
    // one.
    bool found = it != methods_.end() && object;
    calls_.push_back({className, method, signature, args, found});
    if (listener_) listener_(calls_.back());
    if (!found) return std::nullopt;
    MethodHandler handler = it->second;
    return handler(object, args);
}

}  // namespace engine
