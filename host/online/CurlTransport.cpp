// libcurl on a worker thread (see CurlTransport.h).
#include "host/online/CurlTransport.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace host::online {

namespace {

// Sends HTTP requests one after another from a worker thread and hands the answers back on the
// thread that calls poll(). A job moves from waiting_ through perform() to answered_, with
// sending_ counting it in between; mutex_ guards both queues and the counters. A transfer's state
// lives in one Transfer that the libcurl callbacks fill in. Destruction raises stopping_ for the
// waiting worker and abort_ for a running transfer, then joins.
struct Transfer {
    std::string body;
    bool tooBig = false;
    int retryAfter = 0;
    const std::atomic<bool>* stopping = nullptr;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    // Checked before appending, so the body stays within the limit; exactly kMaxAnswerBytes still
    // passes.
    if (t->body.size() + n > CurlTransport::kMaxAnswerBytes) {
        t->tooBig = true;
        return 0;  // ends the transfer
    }
    t->body.append(data, n);
    return n;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    static const char kRetry[] = "retry-after:";
    if (n > sizeof kRetry && strncasecmp(data, kRetry, sizeof kRetry - 1) == 0) {
        // The header data has no terminating zero, hence the string copy for atoi. A value of 7200
        // becomes 3600; a date in place of seconds parses as 0 and is ignored.
        int seconds = std::atoi(std::string(data + sizeof kRetry - 1, n - (sizeof kRetry - 1)).c_str());
        if (seconds > 0) t->retryAfter = seconds > 3600 ? 3600 : seconds;
    }
    return n;
}


}  // namespace

CurlTransport::CurlTransport(std::string base) : base_(std::move(base)) {
    // The function-local static runs the global setup once per process, before the first worker
    // uses libcurl.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    (void)initialised;
    // Started in the body, when the mutex, condition and queues that run() uses at once are
    // already constructed.
    worker_ = std::thread([this] { run(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that the worker cannot miss it between testing its condition and
        // going to sleep. Jobs still waiting are dropped without their callbacks.
        stopping_ = true;
    }
    abort_ = true;
    wake_.notify_all();
    worker_.join();
}

void CurlTransport::send(HttpRequest request, Done done) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back({std::move(request), std::move(done), {}});
    }
    wake_.notify_one();
}

void CurlTransport::poll() {
    std::deque<Job> due;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taking the whole batch out lets callbacks run without the lock; a callback that calls
        // send() would otherwise deadlock on mutex_.
        due.swap(answered_);
    }
    for (Job& job : due) {
        // The password goes no further than this: its request is wiped once answered.
        std::fill(job.request.body.begin(), job.request.body.end(), '\0');
        if (job.done) job.done(job.response);
    }
}

std::size_t CurlTransport::inFlight() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // Jobs change place under this same mutex, so one on its way from waiting_ to answered_ is not
    // missed. Answers that poll() has already taken out no longer count.
    return waiting_.size() + sending_ + answered_.size();
}

namespace {

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->stopping && t->stopping->load() ? 1 : 0;  // non-zero aborts
}

}  // namespace

HttpResponse CurlTransport::perform(void* handle, const HttpRequest& request) {
    CURL* curl = static_cast<CURL*>(handle);
    Transfer transfer;
    transfer.stopping = &abort_;
    // Clears the options of the previous request but keeps live connections, so the next request
    // can reuse one.
    curl_easy_reset(curl);
    std::string url = base_ + request.path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Timeouts must not use signals here, because this runs off the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "zipquarry");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, "Accept: application/json");
    std::string auth;
    if (!request.token.empty()) {
        auth = "Authorization: Bearer " + request.token;
        headers = curl_slist_append(headers, auth.c_str());
    }
    if (request.method == "POST" || request.method == "PUT") {
        headers = curl_slist_append(headers, "Content-Type: application/json");
        // libcurl keeps just the pointer, so request.body has to stay unchanged until the transfer
        // ends.
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(request.body.size()));
        // POSTFIELDS has already selected a POST with a body; this changes the verb alone.
        if (request.method == "PUT") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    } else if (request.method == "DELETE") {
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    HttpResponse response;
    CURLcode code = curl_easy_perform(curl);
    std::fill(auth.begin(), auth.end(), '\0');
    // The handle refers to this list during the transfer, so it can be freed only after
    // curl_easy_perform.
    curl_slist_free_all(headers);
    if (code != CURLE_OK) {
        // status stays 0 here, which callers read as no answer. The size flag is asked first
        // because libcurl would report just a write error.
        response.error = transfer.tooBig ? "the answer is too big" : curl_easy_strerror(code);
        return response;
    }
    // An HTTP error such as 404 is still CURLE_OK, so it arrives here with its status and body.
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response.status = static_cast<int>(status);
    response.body = std::move(transfer.body);
    response.retryAfter = transfer.retryAfter;
    return response;
}

void CurlTransport::run() {
    CURL* curl = curl_easy_init();
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            // Stopping is tested before the queue is touched, so it wins over jobs that still
            // wait.
            if (stopping_) break;
            job = std::move(waiting_.front());
            waiting_.pop_front();
            ++sending_;
        }
        // Runs without the lock, so send(), poll() and inFlight() do not wait for the network.
        if (curl) job.response = perform(curl, job.request);
        else job.response.error = "libcurl cannot start";
        std::lock_guard<std::mutex> lock(mutex_);
        --sending_;
        answered_.push_back(std::move(job));
    }
    if (curl) curl_easy_cleanup(curl);
}

}  // namespace host::online
