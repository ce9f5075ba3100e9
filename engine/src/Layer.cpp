// Scenes and layers: a layer's touch, key and accelerometer input is
// registered while it is on stage and switched on.
#include "engine/Layer.h"

#include "engine/Director.h"

namespace engine {

namespace {
void fillScreen(Node* node) {
    node->setIgnoreAnchorPointForPosition(true);
    node->setContentSize(Director::shared().getWinSize());
}
}  // namespace

bool Scene::init() {
    fillScreen(this);
    return true;
}

bool Layer::init() {
    fillScreen(this);
    return true;
}

Layer::~Layer() {
    // Normally done in onExit; this covers a layer destroyed while still registered.
    Director& d = Director::shared();
    d.touchDispatcher().removeDelegate(this);
    d.keypadDispatcher().removeDelegate(this);
    d.accelerometerDispatcher().removeDelegate(this);
}

void Layer::setTouchEnabled(bool on) {
    if (touchEnabled_ == on) return;
    touchEnabled_ = on;
    if (!isRunning()) return;
    if (on) registerWithTouchDispatcher();
    else Director::shared().touchDispatcher().removeDelegate(this);
}

void Layer::setKeypadEnabled(bool on) {
    if (keypadEnabled_ == on) return;
    keypadEnabled_ = on;
    if (!isRunning()) return;
    if (on) Director::shared().keypadDispatcher().addDelegate(this);
    else Director::shared().keypadDispatcher().removeDelegate(this);
}

void Layer::setAccelerometerEnabled(bool on) {
    if (accelerometerEnabled_ == on) return;
    accelerometerEnabled_ = on;
    if (!isRunning()) return;
    if (on) Director::shared().accelerometerDispatcher().addDelegate(this);
    else Director::shared().accelerometerDispatcher().removeDelegate(this);
}

void Layer::registerWithTouchDispatcher() { Director::shared().touchDispatcher().addTargetedDelegate(this, 0, true); }

bool Layer::touchBegan(Touch*) { return false; }
void Layer::touchMoved(Touch*) {}
void Layer::touchEnded(Touch*) {}
void Layer::touchCancelled(Touch*) {}
void Layer::didAccelerate(const Acceleration&) {}

void Layer::onEnter() {
    // The layer registers before its children enter, so a child registered at
    // the same priority comes later and is asked first.
    Director& d = Director::shared();
    if (touchEnabled_) registerWithTouchDispatcher();
    if (keypadEnabled_) d.keypadDispatcher().addDelegate(this);
    if (accelerometerEnabled_) d.accelerometerDispatcher().addDelegate(this);
    Node::onEnter();
}

void Layer::onExit() {
    Director& d = Director::shared();
    if (touchEnabled_) d.touchDispatcher().removeDelegate(this);
    if (keypadEnabled_) d.keypadDispatcher().removeDelegate(this);
    if (accelerometerEnabled_) d.accelerometerDispatcher().removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
