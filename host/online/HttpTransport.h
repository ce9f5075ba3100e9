// How the online host reaches the game service: requests go out and their
// answers come back on the game thread, at a later frame, never during the
// call. The desktop sends them with libcurl on a worker thread
// (CurlTransport), the browser with fetch (web/WebOnline.cpp).
#pragma once

#include <functional>
#include <string>

namespace host::online {

struct HttpRequest {
    std::string method;  // "GET", "POST", "PUT", "DELETE"
    std::string path;    // under the service's base, from "v1/..." on
    std::string body;    // JSON, or empty
    std::string token;   // sent as a bearer token when not empty; never logged
};

struct HttpResponse {
    int status = 0;      // 0: no answer (no connection, a timeout)
    std::string body;
    std::string error;   // why there was no answer, for the log
    int retryAfter = 0;  // seconds, from a 429's Retry-After
};

class HttpTransport {
public:
    using Done = std::function<void(const HttpResponse&)>;
    virtual ~HttpTransport() = default;
    // Queues the request; `done` runs from a later poll().
    virtual void send(HttpRequest request, Done done) = 0;
    // On the game thread, once a frame: runs the callbacks of answers that came.
    virtual void poll() = 0;
    // Requests sent whose answer has not been handed over yet.
    virtual std::size_t inFlight() const = 0;
};

}  // namespace host::online
