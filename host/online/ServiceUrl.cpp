// The game service's address, checked (see ServiceUrl.h).
#include "host/online/ServiceUrl.h"

#include <cctype>

namespace host::online {

namespace {

// Checks an address step by step and returns at the first failure with error set and base still
// empty. Length and characters are tested first, then the scheme, the host part and the absence of
// a query or fragment. Only an accepted address gets a base, with a warning beside it where one is
// due.
std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool loopback(const std::string& host) {
    return host == "localhost" || host == "[::1]" || host.rfind("127.", 0) == 0;
}

}  // namespace

ServiceUrl checkServiceUrl(const std::string& url) {
    ServiceUrl out;
    if (url.size() > 2048) {
        out.error = "the game service's address is too long";
        return out;
    }
    for (unsigned char c : url)
        if (c <= 0x20 || c >= 0x7F) {
            out.error = "the game service's address has a blank, a control or a non-ASCII character";
            return out;
        }
    // The lowercase copy serves the scheme test only; it has the same length, so offsets fit url,
    // whose own spelling goes into base.
    std::string l = lower(url);
    bool https = l.rfind("https://", 0) == 0;
    bool http = l.rfind("http://", 0) == 0;
    if (!https && !http) {
        out.error = "the game service's address must start with https:// (or http:// on this machine)";
        return out;
    }
    std::size_t hostStart = https ? 8 : 7;
    std::size_t hostEnd = url.find_first_of("/?#", hostStart);
    std::string authority = url.substr(hostStart, hostEnd == std::string::npos ? std::string::npos : hostEnd - hostStart);
    if (authority.empty() || authority.find('@') != std::string::npos) {
        out.error = "the game service's address needs a host name (and no user name or password in it)";
        return out;
    }
    if (url.find_first_of("?#") != std::string::npos) {
        out.error = "the game service's address may not have a query or a fragment";
        return out;
    }
    std::string host = lower(authority);
    // A bracketed IPv6 host has colons of its own, so it is cut after the bracket; other hosts are
    // cut at the port's colon.
    if (host.front() == '[') {
        std::size_t close = host.find(']');
        host = close == std::string::npos ? host : host.substr(0, close + 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (http && !loopback(host))
        out.warning = "the game service at " + host +
                      " is reached over plain http: the password and the sign-in token cross the network unencrypted";
    out.base = url;
    // A path ending in /game becomes /game/, so that appended request paths do not run into its
    // last part.
    if (out.base.back() != '/') out.base += '/';
    return out;
}

}  // namespace host::online
