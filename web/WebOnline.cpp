// The game service in a web page (see WebOnline.h). JavaScript's side is
// Module.zqOnline (web/page/online.js): fetch(id, method, url, body, token)
// answers through zq_web_online_answer, the form through zq_web_online_form.
#include "web/WebOnline.h"

#include <emscripten.h>

#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "host/online/HttpTransport.h"
#include "host/online/SignInForm.h"

namespace web {

namespace {

// clang-format off
EM_JS(char*, zq_online_base, (), {
    var base = Module['zqOnlineBase'];
    if (typeof base !== 'string' || base.length === 0) return 0;
    var n = lengthBytesUTF8(base) + 1;
    var p = _malloc(n);
    stringToUTF8(base, p, n);
    return p;
});

// The pointers are turned into JavaScript strings before the page's fetch is entered, so the C++
// buffers need to last only for this call.
EM_JS(void, zq_online_fetch, (int id, const char* method, const char* url, const char* body, const char* token), {
    Module['zqOnline'].fetch(id, UTF8ToString(method), UTF8ToString(url), UTF8ToString(body), UTF8ToString(token));
});

EM_JS(void, zq_online_show_form, (const char* lang, const char* title, const char* nameLabel,
                                  const char* passwordLabel, const char* signIn, const char* create,
                                  const char* cancel, const char* error, const char* name), {
    Module['zqOnline'].showForm({
        lang: UTF8ToString(lang), title: UTF8ToString(title), nameLabel: UTF8ToString(nameLabel),
        passwordLabel: UTF8ToString(passwordLabel), signIn: UTF8ToString(signIn), create: UTF8ToString(create),
        cancel: UTF8ToString(cancel), error: UTF8ToString(error), name: UTF8ToString(name)
    });
});

EM_JS(void, zq_online_form_busy, (const char* text), { Module['zqOnline'].formBusy(UTF8ToString(text)); });

EM_JS(void, zq_online_close_form, (), { Module['zqOnline'].closeForm(); });
// clang-format on

class FetchTransport : public host::online::HttpTransport {
public:
    explicit FetchTransport(std::string base) : base_(std::move(base)) {}
    void send(host::online::HttpRequest request, Done done) override {
        int id = ++lastId_;
        // Ids count up from 1 and are not reused, so a late answer cannot reach another request's
        // callback.
        waiting_[id] = std::move(done);
        // The path is appended to the base unchanged: base "/api/" and path "x" give "/api/x".
        zq_online_fetch(id, request.method.c_str(), (base_ + request.path).c_str(), request.body.c_str(),
                        request.token.c_str());
    }
    // Runs the callbacks of the queued answers in the order they arrived. They run inside the
    // poll, not inside JavaScript's call to answer.
    void poll() override {
        std::deque<std::pair<int, host::online::HttpResponse>> due;
        // Swapped out first: an answer that arrives while a callback runs goes into the now empty
        // answered_ and waits for the next poll, instead of changing the deque being walked.
        due.swap(answered_);
        for (auto& [id, response] : due) {
            auto it = waiting_.find(id);
            // No entry means the id was answered before: of two answers to request 3, the first
            // erases the entry and the second is skipped.
            if (it == waiting_.end()) continue;
            // Moved out and erased before the call, so the callback may send again and inFlight no
            // longer counts this request.
            Done done = std::move(it->second);
            waiting_.erase(it);
            if (done) done(response);
        }
    }
    // A request counts until poll delivers it, even when its answer is already queued.
    std::size_t inFlight() const override { return waiting_.size(); }
    // From JavaScript, between frames: handed over at the next poll.
    void answer(int id, int status, const char* body, int retryAfter, const char* error) {
        host::online::HttpResponse response;
        response.status = status;
        // Copied into strings, so JavaScript's buffers need not outlive the call; null becomes
        // empty text.
        response.body = body ? body : "";
        response.error = error ? error : "";
        response.retryAfter = retryAfter;
        answered_.emplace_back(id, std::move(response));
    }

private:
    std::string base_;
    int lastId_ = 0;
    std::map<int, Done> waiting_;
    std::deque<std::pair<int, host::online::HttpResponse>> answered_;
};

// The page draws the form; this object keeps the two callbacks between show and the player's
// choice, which JavaScript reports through answer.
class HtmlSignInForm : public host::online::SignInForm {
public:
    void show(const host::online::SignInView& view, Submit submit, std::function<void()> cancel) override {
        // A second show, for instance with an error text, replaces both callbacks before the page
        // redraws the form.
        submit_ = std::move(submit);
        cancel_ = std::move(cancel);
        const host::HostTexts& t = *view.texts;
        zq_online_show_form(view.spanish ? "es" : "en", t.signInTitle, t.nameLabel, t.passwordLabel,
                            t.signInButton, t.createButton, t.cancel, view.error.c_str(), view.name.c_str());
    }
    void busy(const host::online::SignInView& view) override { zq_online_form_busy(view.texts->signingIn); }
    bool coversGameOnItsOwn() const override { return true; }
    void close() override {
        // Cleared before the form goes, so a submit that still arrives afterwards finds submit_
        // empty and is ignored.
        submit_ = nullptr;
        cancel_ = nullptr;
        zq_online_close_form();
    }
    // From the form: 0 cancelled, 1 sign in, 2 create an account.
    void answer(int action, const std::string& name, const std::string& password) {
        if (action == 0) {
            // Taken into a local and the form closed before the call, so a callback that shows the
            // form again keeps its new callbacks and its open form.
            auto cancel = std::move(cancel_);
            submit_ = nullptr;
            zq_online_close_form();
            if (cancel) cancel();
            return;
        }
        // The form stays open and submit_ stays set, so the player can try again after a refused
        // attempt.
        if (submit_) {
            Submit submit = submit_;  // the call may show the form again
            submit(action == 2, name, password);
        }
    }

private:
    Submit submit_;
    std::function<void()> cancel_;
};

// Null until the factories in onlineHooks have run; until then the exported functions below ignore
// what the page sends.
FetchTransport* gTransport = nullptr;
HtmlSignInForm* gForm = nullptr;
std::string gBase;  // ends with "/" (online.js makes it so)

}  // namespace

// With no base from the page, the options come back unchanged.
session::Options withSiteOnline(session::Options options) {
    if (char* base = zq_online_base()) {
        gBase = base;
        // The buffer was made with _malloc in zq_online_base and is ours to free once copied.
        std::free(base);
        if (gBase.empty() || gBase.back() != '/') gBase += '/';
        options.online = gBase;
    }
    return options;
}

session::GameSession::OnlineHooks onlineHooks() {
    session::GameSession::OnlineHooks hooks;
    // gBase is read when the transport is made, not when the hooks are, so withSiteOnline has to
    // run before that; otherwise the requests would go to bare paths.
    hooks.transport = []() -> std::shared_ptr<host::online::HttpTransport> {
        auto transport = std::make_shared<FetchTransport>(gBase);
        gTransport = transport.get();
        return transport;
    };
    hooks.signInForm = []() -> std::unique_ptr<host::online::SignInForm> {
        auto form = std::make_unique<HtmlSignInForm>();
        gForm = form.get();
        return form;
    };
    return hooks;
}

}  // namespace web

extern "C" {

// An answer of Module.zqOnline.fetch: status 0 when there was none (error says why).
EMSCRIPTEN_KEEPALIVE void zq_web_online_answer(int id, int status, const char* body, int retryAfter,
                                               const char* error) {
    if (web::gTransport) web::gTransport->answer(id, status, body, retryAfter, error);
}

// The sign-in form: action 0 cancel, 1 sign in, 2 create an account.
EMSCRIPTEN_KEEPALIVE void zq_web_online_form(int action, const char* name, const char* password) {
    if (web::gForm) web::gForm->answer(action, name ? name : "", password ? password : "");
}

}  // extern "C"
