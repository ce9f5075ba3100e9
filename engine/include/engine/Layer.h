// Scene and Layer. A layer can take single touches, the back and menu keys
// and accelerometer samples; each is switched on separately and only
// delivered while the layer is on stage.
#pragma once

#include "engine/Input.h"
#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create() { return createObject<Scene>(); }
    bool init() override;
};

class Layer : public Node, public TouchDelegate, public KeypadDelegate, public AccelerometerDelegate {
public:
    static Layer* create() { return createObject<Layer>(); }
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool on);
    bool isTouchEnabled() const { return touchEnabled_; }
    void setKeypadEnabled(bool on);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    void setAccelerometerEnabled(bool on);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

    // Called when touch input starts (on entering the stage, or on enabling
    // it while on stage). The default registers with priority 0, swallowing.
    virtual void registerWithTouchDispatcher();

    // Default handlers: claim nothing, do nothing.
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void keyBackClicked() override {}
    void keyMenuClicked() override {}
    void didAccelerate(const Acceleration& sample) override;

    void onEnter() override;
    void onExit() override;

private:
    bool touchEnabled_ = false;
    bool keypadEnabled_ = false;
    bool accelerometerEnabled_ = false;
};

}  // namespace engine
