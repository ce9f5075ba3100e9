// The sign-in screen in the host's overlay (the desktop): two fields typed
// through SDL's text input, three buttons. Positions are design points;
// docs/cli.md lists them.
#pragma once

#include "host/local/HostOverlay.h"
#include "host/online/SignInForm.h"

namespace host::online {

inline constexpr engine::Rect kNameField{32, 292, 256, 30};
inline constexpr engine::Rect kPasswordField{32, 234, 256, 30};
inline constexpr engine::Rect kCreateAccountButton{36, 124, 120, 40};
inline constexpr engine::Rect kSignInButton{164, 124, 120, 40};

class OverlaySignInForm : public SignInForm {
public:
    explicit OverlaySignInForm(HostOverlay& overlay) : overlay_(overlay) {}
    void show(const SignInView& view, Submit submit, std::function<void()> cancel) override;
    void busy(const SignInView& view) override;
    void close() override;

private:
    HostOverlay& overlay_;
    int tag_ = 0;  // the panel showing, if any
};

}  // namespace host::online
