// The service's own sign-in screen, as a phone's game service draws its
// own: a name, a password, sign in or create an account, and what went
// wrong in the player's language. The desktop draws it in the host's
// overlay (OverlaySignInForm); the browser shows an HTML form over the
// canvas, so a phone's keyboard and password managers work there.
#pragma once

#include <functional>
#include <string>

#include "host/local/HostTexts.h"

namespace host::online {

struct SignInView {
    const HostTexts* texts = nullptr;
    bool spanish = false;
    std::string name;   // filled in again after an error
    std::string error;  // empty the first time
    std::string service;  // where the password goes: the service's host name
};

class SignInForm {
public:
    // create: make a new account rather than sign in to one.
    using Submit = std::function<void(bool create, const std::string& name, const std::string& password)>;
    virtual ~SignInForm() = default;
    // Shows the form; exactly one of submit or cancel is called later, on the game thread.
    virtual void show(const SignInView& view, Submit submit, std::function<void()> cancel) = 0;
    // After a submit: the form says it waits for the service.
    virtual void busy(const SignInView& view) = 0;
    // The service answered (a success): whatever shows goes away.
    virtual void close() = 0;
    // True when the form covers the game by itself (the page's HTML form):
    // the host then sends the game to the background while it shows, as the
    // host's overlay does for its own panels.
    virtual bool coversGameOnItsOwn() const { return false; }
};

}  // namespace host::online
