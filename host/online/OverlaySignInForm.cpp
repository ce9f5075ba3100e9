// The sign-in screen in the host's overlay (see OverlaySignInForm.h).
#include "host/online/OverlaySignInForm.h"

namespace host::online {

// Draws the sign-in screen as overlay panels and turns the pressed button into a submit or cancel
// call. show() and busy() each build a complete panel, close the previous one and remember the new
// tag in tag_, where 0 means none. view.texts must be set, since both read it unchecked.
void OverlaySignInForm::show(const SignInView& view, Submit submit, std::function<void()> cancel) {
    const HostTexts& t = *view.texts;
    OverlayPanel panel;
    panel.kind = "sign-in";
    panel.title = t.signInTitle;
    // Where the password goes, at the top; what went wrong above the buttons.
    panel.lineStep = 182;
    panel.lines.push_back({view.service});
    if (!view.error.empty()) {
        OverlayLine error{view.error};
        error.alert = true;
        panel.lines.push_back(std::move(error));
    }
    panel.fields.push_back({"name", t.nameLabel, view.name, false, kNameField, 24});
    panel.fields.push_back({"password", t.passwordLabel, "", true, kPasswordField, 128});
    panel.buttons.push_back({"create", t.createButton, kCreateAccountButton});
    panel.buttons.push_back({"sign-in", t.signInButton, kSignInButton});
    panel.buttons.push_back({"cancel", t.cancel, kSingleButton});
    panel.backButton = "cancel";
    panel.submitButton = "sign-in";
    panel.onSubmit = [this, submit, cancel](const std::string& button, const std::map<std::string, std::string>& f) {
        // Cleared before the callbacks run: one that calls busy() or show() stores a new tag here,
        // which clearing afterwards would lose.
        tag_ = 0;
        if (button == "cancel") {
            if (cancel) cancel();
            return;
        }
        auto name = f.find("name"), password = f.find("password");
        // Any button other than create counts as signing in, and a missing field is passed on as
        // an empty string.
        submit(button == "create", name == f.end() ? "" : name->second, password == f.end() ? "" : password->second);
    };
    close();
    tag_ = overlay_.newTag();
    panel.tag = tag_;
    overlay_.show(std::move(panel));
}

// This panel has no fields or buttons, so nothing can be submitted twice while the service is
// awaited.
void OverlaySignInForm::busy(const SignInView& view) {
    OverlayPanel panel;
    panel.kind = "sign-in";
    panel.title = view.texts->signInTitle;
    panel.lines.push_back({view.texts->signingIn});
    close();
    tag_ = overlay_.newTag();
    panel.tag = tag_;
    overlay_.show(std::move(panel));
}

void OverlaySignInForm::close() {
    if (tag_) overlay_.close(tag_);
    tag_ = 0;
}

}  // namespace host::online
