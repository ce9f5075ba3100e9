// The picture lists of the coming screens (see PicturesAhead.h). A
// minigame's are its whole asset directory, so a new picture there is
// decoded ahead without anyone listing it.
#include "core/PicturesAhead.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/GameManager.h"
#include "engine/Audio.h"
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

const char* const kMenuBackground = "Menus/otherMenus/background.png";

void append(std::vector<std::string>& to, std::vector<std::string> more) {
    for (std::string& p : more) to.push_back(std::move(p));
}

// The shelves show a question mark (in the collection's folder) for a minigame never played.
std::vector<std::string> thumbnails() {
    std::vector<std::string> out;
    for (int id = 1; id <= GameManager::kMinigameCount; ++id) {
        if (GameManager::singleton()->hasEverBeenPlayed(id)) out.push_back(thumbnailOf(id));
    }
    return out;
}
}  // namespace

std::string thumbnailOf(int id) {
    GameManager* game = GameManager::singleton();
    return game->getAssetsDirectoryFor(id) + "/thumbnail" + game->getLanguageLabel() + ".jpg";
}

void prefetchMinigame(int id) {
    const std::string dir = GameManager::singleton()->getAssetsDirectoryFor(id);
    if (!dir.empty()) prefetch(inDirectory(dir));
}

namespace {
// A minigame's own sounds are named after its number ("3_waves.mp3").
std::vector<std::string> soundsOf(int id) {
    std::vector<std::string> out;
    const std::string prefix = "Sounds/" + std::to_string(id) + "_";
    for (std::string& path : engine::FileUtils::shared().listFiles("Sounds", {".mp3", ".ogg", ".wav"})) {
        if (path.compare(0, prefix.size(), prefix) == 0) out.push_back(std::move(path));
    }
    return out;
}
}  // namespace

bool minigameFilesHere(int id) {
    engine::FileUtils& files = engine::FileUtils::shared();
    if (!files.availability()) return true;
    const std::string dir = GameManager::singleton()->getAssetsDirectoryFor(id);
    if (!dir.empty() && !files.isHere(dir)) return false;
    for (const std::string& sound : soundsOf(id)) {
        if (!files.isHere(sound)) return false;
    }
    // A sound still being decoded elsewhere (its own, or one the overlay or
    // the minigame shares with others) would be decoded on the game thread
    // at its first play.
    return engine::AudioEngine::shared().effectsReady();
}

void wantMinigame(int id) {
    engine::FileUtils& files = engine::FileUtils::shared();
    if (!files.availability()) return;
    std::vector<std::string> paths{cardOf(id)};
    const std::string dir = GameManager::singleton()->getAssetsDirectoryFor(id);
    if (!dir.empty()) paths.push_back(dir);
    std::vector<std::string> sounds = soundsOf(id);
    // Without a thread to decode sounds on, its sounds are decoded next, in the frames before it.
    for (const std::string& sound : sounds) engine::AudioEngine::shared().preloadEffect(sound);
    append(paths, std::move(sounds));
    files.want(paths);
}

std::string cardOf(int id) {
    GameManager* game = GameManager::singleton();
    return game->getAssetsDirectoryFor(id) + "/presentation" + game->getLanguageLabel() + ".jpg";
}

std::string heartOf(int id, int n) {
    return GameManager::singleton()->getAssetsDirectoryFor(id) + "/heart_" + std::to_string(n) + ".png";
}

namespace {
// A card and the overlay over it: the pause button, the coins and the hearts.
void prefetchCard(int id) {
    wantMinigame(id);  // its card first, then the rest of its files
    prefetch({cardOf(id), "buttonPause.png", "Menus/otherMenus/coin.png", heartOf(id, 1), heartOf(id, 2),
              heartOf(id, 3)});
}
}  // namespace

void prefetchPicked(int id) {
    prefetchCard(id);
    prefetchMinigame(id);
}

void prefetchNextCards() {
    GameManager* game = GameManager::singleton();
    // The pick is made when this title ends; the guess is right unless the
    // minigame still draws random numbers under its title.
    const int next = game->isSingleGameMode() ? static_cast<int>(game->getCurrentGameId())
                                              : game->peekNextRandomMinigame();
    prefetchCard(next);
}

void prefetchFirstArcadeCard() { prefetchCard(GameManager::singleton()->peekNextRandomMinigame()); }

void prefetchPauseMenu() { prefetch(inDirectory("Menus/pauseMenu")); }

void prefetchEndTitle() { prefetch({"Menus/otherMenus/plus1coin.png", "Menus/otherMenus/coin.png"}); }

void prefetchGameOver() { prefetch(inDirectory("Menus/gameOver")); }

void prefetchPlayMenu() {
    std::vector<std::string> paths{kMenuBackground};
    append(paths, inDirectory("Menus/collectionMenu"));
    prefetch(std::move(paths));
}

namespace {
// The shelves of the collection, the leaderboards and the player's scores.
std::vector<std::string> shelves() {
    std::vector<std::string> paths = inDirectory("Menus/collectionMenu");
    append(paths, thumbnails());
    return paths;
}
}  // namespace

void prefetchCollection() { prefetch(shelves()); }

void prefetchShop() { prefetch(inDirectory("Menus/shopMenu")); }

void prefetchOptions() {
    // Both languages' buttons: the options swap them in place.
    std::vector<std::string> paths{kMenuBackground};
    append(paths, engine::FileUtils::shared().listFiles("Menus/optionsMenu", {".png"}));
    prefetch(std::move(paths));
}

void prefetchScoresMenu() {
    std::vector<std::string> paths{kMenuBackground};
    append(paths, inDirectory("Menus/highScoresMenu"));
    prefetch(std::move(paths));
}

void prefetchCredits() {
    prefetch({kMenuBackground, "Menus/otherMenus/trelvanLogo.png", "Menus/otherMenus/engine_landscape.png",
              "Menus/otherMenus/sfxProviderLogo.png"});
}

void prefetchShelfScreens() {
    std::vector<std::string> paths{kMenuBackground, "Menus/otherMenus/prizeCup.png"};
    append(paths, inDirectory("Menus/highScoresMenu"));
    append(paths, shelves());
    prefetch(std::move(paths));
}

void prefetchMainMenu() { prefetch(inDirectory("Menus/mainMenu")); }

}  // namespace pictures
