// The game service's address as a player or a site gives it, checked: https,
// or plain http to this machine (loopback), or plain http elsewhere with a
// warning, since the password and the token would cross the network in the
// clear. Anything else is refused.
#pragma once

#include <string>

namespace host::online {

struct ServiceUrl {
    std::string base;     // ends with "/": requests append "v1/..."
    std::string warning;  // a line to log (plain http off this machine), or empty
    std::string error;    // why the address is refused, or empty
};

ServiceUrl checkServiceUrl(const std::string& url);

}  // namespace host::online
