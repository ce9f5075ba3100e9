// The zipquarry command line: parsing and the --help text.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "session/Options.h"

namespace desktop {

using session::Options;

using ParsedCommandLine = session::ParsedOptions;

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args);  // without the program name
std::string usageText();
// "zipquarry <version>", the version of the build (CMakeLists.txt, the package's changelog).
std::string versionText();

}  // namespace desktop
