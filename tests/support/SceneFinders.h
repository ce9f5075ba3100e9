// Finders over a scene tree for the tests: nodes by type, labels by text,
// sprites and menu items by the picture they show, and where a node lies.
#pragma once

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace zqtest {

// Every node of type T under root (root included), in tree order.
template <class T>
void collect(engine::Node* root, std::vector<T*>& out) {
    if (auto* t = dynamic_cast<T*>(root)) out.push_back(t);
    for (engine::Node* child : root->getChildren()) collect(child, out);
}
template <class T>
std::vector<T*> findAll(engine::Node* root) {
    std::vector<T*> out;
    if (root) collect(root, out);
    return out;
}

// The first label showing `text`, or null; and how many show it.
engine::LabelTTF* findLabel(engine::Node* root, const std::string& text);
int countLabels(engine::Node* root, const std::string& text);
// Whether the sprite shows the picture at `path`.
bool shows(const engine::Sprite* sprite, const std::string& path);
// Sprites (not menu item pictures) showing the picture at `path`.
std::vector<engine::Sprite*> spritesShowing(engine::Node* root, const std::string& path);
// The menu item whose normal picture is `path`, or null.
engine::MenuItemImage* itemWithPicture(engine::Node* root, const std::string& path);
// Where a node's anchor point lies in design space.
engine::Vec2 onScreen(const engine::Node* node);
// `pattern` with its "%s" replaced by the game's language label ("En", "Es").
std::string withLanguage(const std::string& pattern);

}  // namespace zqtest
