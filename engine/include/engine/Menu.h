// Image menu items and the menu that holds them.
//
// A menu registers for touches at the menu priority (−128), swallowing, and
// claims a touch only when it starts on an enabled, visible item while the
// menu and all its ancestors are visible. The item under the finger shows its
// pressed picture; releasing on the same item activates it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "engine/Sprite.h"

namespace engine {

class MenuItemImage : public Node {
public:
    using Callback = std::function<void(Ref* sender)>;

    // disabledPath may be empty (the normal picture is then shown when disabled).
    static MenuItemImage* create(const std::string& normalPath, const std::string& pressedPath,
                                 const std::string& disabledPath, Callback callback);
    static MenuItemImage* create(const std::string& normalPath, const std::string& pressedPath,
                                 Callback callback) {
        return create(normalPath, pressedPath, std::string(), std::move(callback));
    }
    // Binds a member handler taking the pressed item: create(n, p, d, this, &MyLayer::playCallback).
    template <class T>
    static MenuItemImage* create(const std::string& normalPath, const std::string& pressedPath,
                                 const std::string& disabledPath, T* target, void (T::*method)(Ref*)) {
        return create(normalPath, pressedPath, disabledPath, [target, method](Ref* s) { (target->*method)(s); });
    }
    template <class T>
    static MenuItemImage* create(const std::string& normalPath, const std::string& pressedPath, T* target,
                                 void (T::*method)(Ref*)) {
        return create(normalPath, pressedPath, std::string(), target, method);
    }
    bool init(const std::string& normalPath, const std::string& pressedPath, const std::string& disabledPath,
              Callback callback);

    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void selected();
    void unselected();
    bool isSelected() const { return selected_; }
    // Calls the callback with this item (only when enabled).
    void activate();
    // The item's rectangle in its parent's space.
    Rect rect() const { return boundingBox(); }
    Sprite* normalImage() const { return normal_; }
    Sprite* pressedImage() const { return pressed_; }
    Sprite* disabledImage() const { return disabled_; }
    void setCallback(Callback callback) { callback_ = std::move(callback); }

private:
    void updateImagesVisibility();

    Sprite* normal_ = nullptr;    // children
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    Callback callback_;
    bool enabled_ = true;
    bool selected_ = false;
};

class Menu : public Layer {
public:
    static Menu* create();
    static Menu* create(const std::vector<MenuItemImage*>& items);
    template <class... I>
    static Menu* create(I*... items) { return create(std::vector<MenuItemImage*>{items...}); }
    bool init(const std::vector<MenuItemImage*>& items);
    bool init() override { return init({}); }
    void addItem(MenuItemImage* item);

    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchMoved(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void touchCancelled(Touch* touch) override;
    void onExit() override;
    // A menu switched off takes no new touch and drops the press it is
    // following: its release activates nothing.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }

private:
    MenuItemImage* itemForTouch(Touch* touch) const;
    MenuItemImage* selectedItem_ = nullptr;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
