// The game's service catalogue for the desktop host (see HostCatalogue.h).
// The identifiers are the game's build settings; the product ids are the
// desktop's own (ZQ_PRODUCT_COINPACK1/2, docs/cli.md).
#include "session/HostCatalogue.h"

#include "core/ServiceIds.h"

#ifndef ZQ_PRODUCT_COINPACK1
// Fills the host's configuration with the achievements, leaderboards and products it can show,
// each with its English and Spanish wording. The product ids here are defaults: a build that
// defines the macros itself keeps its own. The achievement and leaderboard ids come from the
// core's header instead, so this table only attaches texts, step totals and prices to them.
#define ZQ_PRODUCT_COINPACK1 "com.trelvangames.zipquarry.coinpack1"
#endif
#ifndef ZQ_PRODUCT_COINPACK2
#define ZQ_PRODUCT_COINPACK2 "com.trelvangames.zipquarry.coinpack2"
#endif

namespace session {

// Each assignment replaces the whole list, so entries the caller put in these three lists before
// the call are lost.
void fillCatalogue(host::HostConfig& c) {
    // The third value is the step total of an incremental achievement; the rows with 0 have no
    // steps to count.
    c.achievements = {
        {ACH_ARCADE_STARTED, "Start 25 arcade runs", ACH_ARCADE_STARTED_STEPS, "Empieza 25 partidas arcade"},
        {ACH_ALL_MINIGAMES_PLAYED, "Meet all twelve minigames", ACH_ALL_MINIGAMES_PLAYED_STEPS, "Conoce los doce minijuegos"},
        {ACH_CONTINUE_USED, "Use both continues of a run", 0, "Usa las dos continuaciones de una partida"},
        {ACH_COINS_3000, "Hold 3000 coins", 0, "Reúne 3000 monedas"},
        {ACH_QUICK_WIN, "Win a minigame within a second", 0, "Gana un minijuego en un segundo"},
        {ACH_ARCADE_LEVEL_10, "Reach arcade level 10", 0, "Llega al nivel 10 del arcade"},
        {ACH_ARCADE_LEVEL_20, "Reach arcade level 20", 0, "Llega al nivel 20 del arcade"},
        {ACH_ARCADE_LEVEL_30, "Reach arcade level 30", 0, "Llega al nivel 30 del arcade"},
        {ACH_ARCADE_LEVEL_40, "Reach arcade level 40", 0, "Llega al nivel 40 del arcade"},
        {ACH_ARCADE_LEVEL_50, "Reach arcade level 50", 0, "Llega al nivel 50 del arcade"},
        {ACH_SINGLE_LEVEL_50, "Reach level 50 in one minigame", 0, "Llega al nivel 50 en un minijuego"},
    };
    // The minigame rows follow the game's own numbering: 3 and 7 here are the same two that
    // minigameIsTilted() picks out.
    c.leaderboards = {
        {LEADERBOARD_ARCADE, "Arcade mode", "Modo arcade"},
        {LEADERBOARD_MINIGAME_1, "Flies", "Moscas"},
        {LEADERBOARD_MINIGAME_2, "Catch the lion", "Atrapa al león"},
        {LEADERBOARD_MINIGAME_3, "Don't move", "No te muevas"},
        {LEADERBOARD_MINIGAME_4, "Cut the fruit", "Corta la fruta"},
        {LEADERBOARD_MINIGAME_5, "Space", "Espacio"},
        {LEADERBOARD_MINIGAME_6, "Calculator", "Calculadora"},
        {LEADERBOARD_MINIGAME_7, "Accelerometer ball", "Bola inclinada"},
        {LEADERBOARD_MINIGAME_8, "Couples", "Parejas"},
        {LEADERBOARD_MINIGAME_9, "Football", "Fútbol"},
        {LEADERBOARD_MINIGAME_10, "Ordering", "Ordenar"},
        {LEADERBOARD_MINIGAME_11, "Where is Wally", "¿Dónde está Wally?"},
        {LEADERBOARD_MINIGAME_12, "Whack-a-mole", "Aplasta al topo"},
    };
    // Prices are ready-made display texts, one for each language, so a change of price has to be
    // made in both.
    c.products = {
        {ZQ_PRODUCT_COINPACK1, 2000, "$0.99", "0,99 €"},
        {ZQ_PRODUCT_COINPACK2, 5000, "$1.99", "1,99 €"},
    };
}

}  // namespace session
