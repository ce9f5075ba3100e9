// The bridge to the host activity: static methods of a host class found by
// class, name and signature (the Java native interface's type signatures,
// e.g. "(Ljava/lang/String;I)V"). A method that cannot be found is skipped:
// the call answers nothing and the caller carries on.
//
// Two implementations: the Java native interface (host/jni) and a registry
// of handlers filled by the desktop host (RegistryHostBridge below).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// An object of the host (a Java object held by a global reference, or a desktop stand-in).
struct HostObject {
    std::shared_ptr<void> handle;
    explicit operator bool() const { return handle != nullptr; }
};

// A null Java string arrives as std::string() (empty).
using HostValue = std::variant<std::monostate, bool, std::int32_t, std::string, HostObject>;

class HostBridge {
public:
    virtual ~HostBridge() = default;
    static HostBridge& shared();
    static void setShared(HostBridge* bridge);  // not owned; null restores an empty registry

    // nullopt: the class or the method was not found and nothing was called.
    virtual std::optional<HostValue> callStatic(const std::string& className, const std::string& method,
                                                const std::string& signature, const std::vector<HostValue>& args) = 0;
    virtual std::optional<HostValue> callMethod(const HostObject& object, const std::string& className,
                                                const std::string& method, const std::string& signature,
                                                const std::vector<HostValue>& args) = 0;
};

// Handlers keyed by class, method and signature.
class RegistryHostBridge : public HostBridge {
public:
    using Handler = std::function<HostValue(const std::vector<HostValue>& args)>;
    using MethodHandler = std::function<HostValue(const HostObject& self, const std::vector<HostValue>& args)>;

    void registerStatic(const std::string& className, const std::string& method, const std::string& signature,
                        Handler handler);
    void registerMethod(const std::string& className, const std::string& method, const std::string& signature,
                        MethodHandler handler);
    void unregisterAll();

    std::optional<HostValue> callStatic(const std::string& className, const std::string& method,
                                        const std::string& signature, const std::vector<HostValue>& args) override;
    std::optional<HostValue> callMethod(const HostObject& object, const std::string& className,
                                        const std::string& method, const std::string& signature,
                                        const std::vector<HostValue>& args) override;

    // Every call made, found or not (for traces and tests).
    struct Call {
        std::string className, method, signature;
        std::vector<HostValue> args;
        bool found;
    };
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    void setCallListener(std::function<void(const Call&)> listener) { listener_ = std::move(listener); }

private:
    static std::string keyOf(const std::string& c, const std::string& m, const std::string& s) {
        return c + "\n" + m + "\n" + s;
    }
    std::map<std::string, Handler> statics_;
    std::map<std::string, MethodHandler> methods_;
    std::vector<Call> calls_;
    std::function<void(const Call&)> listener_;
};

}  // namespace engine
