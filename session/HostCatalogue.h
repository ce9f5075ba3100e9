// What the desktop host knows of this game's online service and shop: the
// achievements (with the totals of the incremental ones), the leaderboards
// and the two coin packs with their sandbox prices.
#pragma once

#include "host/local/HostServices.h"

namespace session {

void fillCatalogue(host::HostConfig& config);

}  // namespace session
