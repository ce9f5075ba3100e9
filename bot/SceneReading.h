// What the bot can see of a scene: which picture a sprite shows, where a node
// is on screen, which buttons can be pressed.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace engine {
class Node;
class Sprite;
class MenuItemImage;
}

namespace bot {

bool showsPicture(const engine::Sprite* sprite, const std::string& path);
// Visible along the whole chain of parents.
bool isShown(const engine::Node* node);
engine::Vec2 onScreen(const engine::Node* node);
// A shown, enabled button whose normal picture is one of `paths` (every language's), or null.
engine::MenuItemImage* findButton(engine::Node* root, std::initializer_list<std::string> paths);
void collectSprites(engine::Node* root, std::vector<engine::Sprite*>& out);

}  // namespace bot
