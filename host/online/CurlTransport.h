// The desktop's way to the game service: libcurl on a worker thread of its
// own, one request at a time in the order sent, answers handed to the game
// thread by poll(). Certificates are verified (libcurl's default, the
// system's authorities); redirects are not followed, so a request and its
// token never go anywhere but the configured service.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "host/online/HttpTransport.h"

namespace host::online {

class CurlTransport : public HttpTransport {
public:
    // `base` ends with "/" (ServiceUrl).
    explicit CurlTransport(std::string base);
    ~CurlTransport() override;

    void send(HttpRequest request, Done done) override;
    void poll() override;
    std::size_t inFlight() const override;

    static constexpr long kConnectTimeoutMs = 5000;
    static constexpr long kTimeoutMs = 15000;
    static constexpr std::size_t kMaxAnswerBytes = 1024 * 1024;

private:
    struct Job {
        HttpRequest request;
        Done done;
        HttpResponse response;
    };
    void run();
    HttpResponse perform(void* curl, const HttpRequest& request);

    std::string base_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;   // to be sent
    std::deque<Job> answered_;  // to be handed over
    std::size_t sending_ = 0;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};  // a transfer under way gives up: the program ends
    std::thread worker_;
};

}  // namespace host::online
