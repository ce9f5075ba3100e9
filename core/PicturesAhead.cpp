// The picture lists of the coming screens (see PicturesAhead.h). A
// minigame's are its whole asset directory, so a new picture there is
// decoded ahead without anyone listing it.
#include "core/PicturesAhead.h"

#include <algorithm>
#include <string_view>

#include "core/GameManager.h"
#include "engine/FileUtils.h"
#include "engine/Texture.h"

namespace pictures {

namespace {
bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// A language's pictures carry its label at the end of the name, before the
// extension and any button state ("resumeEs.png", "reviveEsDisabled.png");
// a label elsewhere in a name ("ropeEntire.png") is no language at all.
bool inLanguage(const std::string& path, std::string_view label) {
    std::string_view name(path);
    name.remove_prefix(name.find_last_of('/') + 1);
    name = name.substr(0, name.find_last_of('.'));
    for (std::string_view state : {"Pressed", "Disabled"}) {
        if (endsWith(name, state)) name.remove_suffix(state.size());
    }
    return endsWith(name, label);
}
}  // namespace

std::vector<std::string> inDirectory(const std::string& dir) {
    std::vector<std::string> found = engine::FileUtils::shared().listFiles(dir, {".png", ".jpg"});
    const std::string_view shown = GameManager::singleton()->getLanguageLabel();
    const std::string_view other = shown == "En" ? "Es" : "En";
    found.erase(std::remove_if(found.begin(), found.end(),
                               [&](const std::string& path) { return inLanguage(path, other); }),
                found.end());
    return found;
}

namespace {
void prefetch(std::vector<std::string> paths) { engine::TextureCache::shared().prefetch(paths); }
}  // namespace

void prefetchMinigame(int id) {
    const std::string dir = GameManager::singleton()->getAssetsDirectoryFor(id);
    if (!dir.empty()) prefetch(inDirectory(dir));
}

namespace {
std::string cardOf(int id) {
    GameManager* game = GameManager::singleton();
    return game->getAssetsDirectoryFor(id) + "/presentation" + game->getLanguageLabel() + ".jpg";
}
}  // namespace

void prefetchNextCards() {
    GameManager* game = GameManager::singleton();
    // The pick is made when this title ends; the guess is right unless the
    // minigame still draws random numbers under its title.
    const int next = game->isSingleGameMode() ? static_cast<int>(game->getCurrentGameId())
                                              : game->peekNextRandomMinigame();
    prefetch({cardOf(next)});
}

void prefetchFirstArcadeCard() { prefetch({cardOf(GameManager::singleton()->peekNextRandomMinigame())}); }

void prefetchPauseMenu() { prefetch(inDirectory("Menus/pauseMenu")); }

void prefetchGameOver() { prefetch(inDirectory("Menus/gameOver")); }

void prefetchPlayMenu() {
    std::vector<std::string> paths{"Menus/otherMenus/background.png"};
    for (std::string& p : inDirectory("Menus/collectionMenu")) paths.push_back(std::move(p));
    prefetch(std::move(paths));
}

void prefetchShop() { prefetch(inDirectory("Menus/shopMenu")); }

void prefetchMainMenu() { prefetch(inDirectory("Menus/mainMenu")); }

}  // namespace pictures
