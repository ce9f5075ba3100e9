// How a call into the host reads in the trace: its arguments as a JSON
// array, with the ad network's app id and signature left out.
#pragma once

#include <string>

#include "engine/HostBridge.h"

namespace session {

std::string hostArgsJson(const engine::RegistryHostBridge::Call& call);

}  // namespace session
