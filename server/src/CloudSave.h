// The cloud save's merge: the stored save string and a device's are merged
// field by field with the game's own never-lower rule (core/SaveString).
#pragma once

#include <string>

namespace server {

// The save string holding, field by field, the highest of both (a played
// flag once set stays set). An empty `stored` is a save never written.
std::string mergeSaves(const std::string& stored, const std::string& incoming);

}  // namespace server
