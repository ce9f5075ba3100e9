// Host call arguments for the trace (see HostCallTrace.h).
#include "session/HostCallTrace.h"

#include "session/util/Json.h"

namespace session {

std::string hostArgsJson(const engine::RegistryHostBridge::Call& call) {
    // The ad network's credentials are build settings that are never written anywhere.
    bool secret = call.className == "com/chartboost/ChartboostManager" && call.method == "init";
    std::string out = "[";
    for (std::size_t i = 0; i < call.args.size(); ++i) {
        if (i) out += ",";
        const engine::HostValue& v = call.args[i];
        if (secret) out += "\"(hidden)\"";
        else if (const auto* b = std::get_if<bool>(&v)) out += *b ? "true" : "false";
        else if (const auto* n = std::get_if<std::int32_t>(&v)) out += std::to_string(*n);
        else if (const auto* s = std::get_if<std::string>(&v)) out += jsonString(*s);
        else if (std::holds_alternative<engine::HostObject>(v)) out += "\"(object)\"";
        else out += "null";
    }
    return out + "]";
}

}  // namespace session
