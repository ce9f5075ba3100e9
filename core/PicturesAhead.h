// Which pictures the coming screen will show, handed to the texture cache to
// be decoded ahead while the current one is still up: the next minigame's
// during its card, the next card's during the end title, the pause menu's and
// the end title's while a minigame runs, the game-over screen's during the
// last loss's title, and on every menu the screens one tap away: the play
// menu's, the shop's, the scores menu's and the options' from the main menu,
// the collection's and the first card from the play menu, a picked minigame's
// from the collection, the credits' from the options, the leaderboards' and
// the player's scores' from the scores menu, the main menu's from the game over.
#pragma once

#include <string>
#include <vector>

namespace pictures {

// The pictures of an asset directory that the player's language shows:
// those in that language and those in none.
std::vector<std::string> inDirectory(const std::string& dir);

// A minigame's picture on the shelves (collection, leaderboards, the player's
// scores): a small picture of its own (its card drawn at shelf size), in the
// player's language.
std::string thumbnailOf(int id);

// A minigame's card (its presentation picture, in the player's language).
std::string cardOf(int id);
// The overlay's heart `n` (1 to 3) over minigame `id` and its card.
std::string heartOf(int id, int n);

void prefetchMinigame(int id);
// Where the asset tree comes in parts: whether minigame `id`'s pictures and
// sounds have all landed (and the effects been decoded, where the platform
// decodes them elsewhere), and asking for them first.
bool minigameFilesHere(int id);
void wantMinigame(int id);
// A minigame picked in the collection: its card and overlay, then its own pictures.
void prefetchPicked(int id);
// The card the next pick will show: the same minigame's in single-minigame
// mode, otherwise the one the random pick gives if nothing draws before it.
void prefetchNextCards();
// The card (and its overlay) the arcade's first pick will show, from the play menu.
void prefetchFirstArcadeCard();
// The collection's shelves, from the play menu.
void prefetchCollection();
void prefetchPauseMenu();
// The badges a minigame's end title shows (the coin won, the points).
void prefetchEndTitle();
void prefetchGameOver();
void prefetchPlayMenu();
void prefetchShop();
void prefetchOptions();
void prefetchScoresMenu();
void prefetchCredits();
// The leaderboards and the player's scores: the shelves with every thumbnail.
void prefetchShelfScreens();
// The main menu's, from the screens that lead back to it after a run.
void prefetchMainMenu();

}  // namespace pictures
