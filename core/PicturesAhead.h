// Which pictures the coming screen will show, handed to the texture cache to
// be decoded ahead while the current one is still up: the next minigame's
// during its card, the next card's during the end title, the pause menu's while a minigame runs, the game-over
// screen's during the last loss's title, the play menu's and the shop's from the main menu,
// the main menu's from the game over.
#pragma once

#include <string>
#include <vector>

namespace pictures {

// The pictures of an asset directory that the player's language shows:
// those in that language and those in none.
std::vector<std::string> inDirectory(const std::string& dir);

void prefetchMinigame(int id);
// The card the next pick will show: the same minigame's in single-minigame
// mode, otherwise the one the random pick gives if nothing draws before it.
void prefetchNextCards();
// The card the arcade's first pick will show, from the play menu.
void prefetchFirstArcadeCard();
void prefetchPauseMenu();
void prefetchGameOver();
void prefetchPlayMenu();
void prefetchShop();
// The main menu's, from the screens that lead back to it after a run.
void prefetchMainMenu();

}  // namespace pictures
