// The player's scores on the headless stage: the arcade record's layout, the
// shelves drawn for the minigames met (and only those), their random places
// over many seeds, the records beside them, the scroll range by row count,
// touches that do nothing but scroll, and the back key.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ScreenTestSupport.h"
#include "core/GameManager.h"
#include "engine/Random.h"
#include "screens/PlayersScores.h"
#include "screens/ScoresMenu.h"

using namespace screentest;

namespace {

constexpr const char* kFont = "Fonts/ghoulish_fright_aoe.ttf";
constexpr engine::Color3B kBrown{73, 56, 44};

// Fixture for the player's scores. Shelves, thumbnails and labels are found by picture, text or
// position, since the random arrangement differs from seed to seed.
class ScreenPlayersScores : public ScreenTest {
protected:
    // The played flags are set before the scene is built, because the shelves are drawn from them.
    // Flags are only added here, never cleared, so a later call with an empty list keeps what is
    // already marked.
    PlayersScores* showScores(std::initializer_list<int> played = {}) {
        for (int id : played) GameManager::singleton()->setGamePlayed(id, true);
        show(PlayersScores::scene());
        return screenAs<PlayersScores>();
    }
    static void playAll() {
        for (int id = 1; id <= 12; ++id) GameManager::singleton()->setGamePlayed(id, true);
    }
    // The thumbnail of minigame `id` on screen, or null; fails when it is shown twice.
    engine::Sprite* thumbnail(int id) {
        // The picture name holds the current language label, so the language must not change
        // between building the screen and calling this.
        GameManager* gm = GameManager::singleton();
        auto found = spritesShowing(screen(), gm->getAssetsDirectoryFor(id) + "/thumbnail" + gm->getLanguageLabel() +
                                                  ".jpg");
        EXPECT_LE(found.size(), 1u) << "minigame " << id << " shown more than once";
        return found.empty() ? nullptr : found[0];
    }
    std::vector<engine::Sprite*> shelves() { return spritesShowing(screen(), "Menus/collectionMenu/shelf.png"); }
    // The record label standing beside a thumbnail.
    engine::LabelTTF* recordBeside(engine::Sprite* thumb) {
        // A record stands 35 right of its thumbnail's position and 10 below it: for a thumbnail at
        // (160, 270) the label is at (195, 260). The match is exact and gives null when no label
        // stands there.
        const engine::Vec2 at{thumb->getPositionX() + 35, thumb->getPositionY() - 10};
        for (auto* label : findAll<engine::LabelTTF>(screen()))
            if (label->getPosition() == at) return label;
        return nullptr;
    }
    // The row of a thumbnail, from its y.
    static int rowOf(const engine::Sprite* thumb) {
        // Adding 0.5 rounds to the nearest row, so a small float error cannot drop a thumbnail
        // into the row above. With rows 110 apart from y 270 down, a y of 50 gives 220 / 110 + 0.5
        // = 2.5, cut to row 2.
        return static_cast<int>((PlayersScores::kFirstRowY - thumb->getPositionY()) / PlayersScores::kRowStep + 0.5f);
    }
};

TEST_F(ScreenPlayersScores, ArcadeRecordLayoutInBothLanguages) {
    // The pairs are a language and a record, running from one digit to six, so the alignment of
    // the number is tested at both extremes of width.
    const std::pair<int, int> cases[] = {{1, 0}, {2, 7}, {1, 123456}};
    for (const auto& [language, record] : cases) {
        SCOPED_TRACE(std::to_string(language) + " " + std::to_string(record));
        GameManager* gm = GameManager::singleton();
        gm->setOptionsLanguage(language);
        gm->setArcadeModeRecord(record);
        PlayersScores* layer = showScores();
        ASSERT_NE(layer, nullptr);
        EXPECT_TRUE(layer->isTouchEnabled());
        EXPECT_TRUE(layer->isKeypadEnabled());

        struct Sprite {
            const char* picture;
            engine::Vec2 at;
            int z;
            float scale;
        };
        const Sprite sprites[] = {{"Menus/collectionMenu/background.png", {160, 240}, 0, 1},
                                  {"Menus/collectionMenu/shadow.png", {160, 426}, 1, 1},
                                  {"Menus/collectionMenu/whiteLine.png", {160, 369}, 3, 1},
                                  {"Menus/otherMenus/prizeCup.png", {60, 418}, 2, 1.18f}};
        for (const Sprite& s : sprites) {
            auto found = spritesShowing(layer, s.picture);
            ASSERT_EQ(found.size(), 1u) << s.picture;
            EXPECT_EQ(found[0]->getPosition(), s.at) << s.picture;
            EXPECT_EQ(found[0]->getZOrder(), s.z) << s.picture;
            EXPECT_FLOAT_EQ(found[0]->getScale(), s.scale) << s.picture;
        }

        // Taken after the language is set, so the expected texts belong to the language of this
        // case.
        engine::Dictionary* texts = gm->getCurrentDictionary();
        struct Text {
            std::string text;
            float size;
            engine::Vec2 at, anchor;
        };
        // The x of the anchor decides which edge is held: 1 fixes the right edge of the number,
        // and 0 fixes the left edge of the other texts. Short and long records therefore keep the
        // same gap of 10 before the unit.
        const Text labels[] = {{texts->stringForKey("arcadeModeScore1"), 28, {120, 455}, {0, 0.5f}},
                               {texts->stringForKey("arcadeModeScore2"), 28, {120, 430}, {0, 0.5f}},
                               {std::to_string(record), 50, {205, 388}, {1, 0.5f}},
                               {texts->stringForKey("points"), 36, {215, 384}, {0, 0.5f}}};
        for (const Text& t : labels) {
            engine::LabelTTF* label = findLabel(layer, t.text);
            ASSERT_NE(label, nullptr) << t.text;
            EXPECT_EQ(label->getFontName(), kFont);
            EXPECT_FLOAT_EQ(label->getFontSize(), t.size) << t.text;
            EXPECT_EQ(label->getPosition(), t.at) << t.text;
            EXPECT_EQ(label->getAnchorPoint(), t.anchor) << t.text;
            EXPECT_EQ(label->getColor(), kBrown);
            EXPECT_EQ(label->getZOrder(), 2);
        }
        // The number ends at 205 and the unit starts at 215, whatever the digits.
        EXPECT_NEAR(findLabel(layer, std::to_string(record))->boundingBox().maxX(), 205, 1e-3);
        engine::LabelTTF* unit = findLabel(layer, texts->stringForKey("points"));
        EXPECT_NEAR(unit->boundingBox().minX(), 215, 1e-3);
        EXPECT_LE(unit->boundingBox().maxX(), 316) << "the unit stays inside the screen";
    }
}

TEST_F(ScreenPlayersScores, NothingPlayedShowsOnlyTheArcadeRecordAndDoesNotScroll) {
    PlayersScores* layer = showScores();
    EXPECT_TRUE(shelves().empty());
    EXPECT_TRUE(spritesShowing(layer, "Menus/collectionMenu/frame.png").empty());
    EXPECT_TRUE(spritesShowing(layer, "Menus/collectionMenu/questionMark.png").empty());
    for (int id = 1; id <= 12; ++id) EXPECT_EQ(thumbnail(id), nullptr) << id;
    EXPECT_EQ(layer->getRowCount(), 0);
    // The limit is 110 per row less 320, so no rows give -320. A negative limit leaves no offset
    // that a drag could reach, and the moves up and down below are both refused.
    EXPECT_FLOAT_EQ(layer->getScrollLimit(), -320);
    stage->touchDown({160, 100});
    stage->touchMove({160, 150});
    stage->touchMove({160, 90});
    stage->touchUp({160, 90});
    EXPECT_FLOAT_EQ(layer->getPositionY(), 0);
}

TEST_F(ScreenPlayersScores, OnePlayedMinigameStandsNearTheMiddleOrInTheLeftPlace) {
    GameManager::singleton()->setGamePlayed(8, true);
    // A played minigame with a record of 0 is set on purpose, to show that zero is drawn as a
    // number and not left out.
    GameManager::singleton()->setGameRecord(8, 0);
    // One minigame can get a row for one, near the middle, or a row for two, where it takes the
    // left place and the right one stays empty. Both flags must be set over the 40 seeds, so that
    // neither arrangement goes untested.
    bool sawMiddle = false, sawLeft = false;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // Seeding comes before the scene is built, because the row sizes and places are drawn
        // during building.
        engine::Random::seed(seed);
        show(PlayersScores::scene());
        ASSERT_EQ(shelves().size(), 1u);
        EXPECT_EQ(shelves()[0]->getPosition(), engine::Vec2(160, 270));
        engine::Sprite* thumb = thumbnail(8);
        ASSERT_NE(thumb, nullptr);
        const float x = thumb->getPositionX();
        EXPECT_FLOAT_EQ(thumb->getPositionY(), 270);
        const bool middle = x >= 130 && x <= 189, left = x >= 60 && x <= 99;
        EXPECT_TRUE(middle || left) << x;
        sawMiddle |= middle;
        sawLeft |= left;
        engine::LabelTTF* record = recordBeside(thumb);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getString(), "0") << "a record of 0 still shows";
        EXPECT_EQ(record->getAnchorPoint(), engine::Vec2(0, 0));
    }
    EXPECT_TRUE(sawMiddle);
    EXPECT_TRUE(sawLeft);
}

TEST_F(ScreenPlayersScores, AllTwelveStandOnceInIdOrderOnSixToTwelveShelves) {
    playAll();
    // Each record is 11 times its id, so all twelve differ and a label beside the wrong thumbnail
    // is noticed.
    for (int id = 1; id <= 12; ++id) GameManager::singleton()->setGameRecord(id, id * 11);
    std::map<int, int> rowsSeen;
    for (std::uint64_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        engine::Random::seed(seed);
        PlayersScores* layer = showScores();
        const int rows = layer->getRowCount();
        ++rowsSeen[rows];
        // Twelve minigames fill 6 shelves when every row holds two, and 12 when every row holds
        // one.
        EXPECT_GE(rows, 6);
        EXPECT_LE(rows, 12);
        // The count is asserted before the loop below indexes the list. That loop also relies on
        // the shelves being found from top to bottom.
        ASSERT_EQ(static_cast<int>(shelves().size()), rows);
        for (int r = 0; r < rows; ++r) {
            EXPECT_EQ(shelves()[r]->getPosition(), engine::Vec2(160, 270 - 110.f * r));
            EXPECT_EQ(shelves()[r]->getAnchorPoint(), engine::Vec2(0.5f, 1));
            // Each row takes a band of five layers: thumbnail at 5r + 5, record at 5r + 7, shelf
            // at 5r + 8. Row 0 ends at 8 and row 1 starts at 10, so a lower row is drawn in front
            // of the one above.
            EXPECT_EQ(shelves()[r]->getZOrder(), 5 * r + 8);
        }
        EXPECT_FLOAT_EQ(layer->getScrollLimit(), 110.f * rows - 320);

        std::map<int, std::vector<float>> placesInRow;
        int lastRow = 0;
        for (int id = 1; id <= 12; ++id) {
            engine::Sprite* thumb = thumbnail(id);
            ASSERT_NE(thumb, nullptr) << id;
            const int row = rowOf(thumb);
            // Rows may repeat but never go back: two neighbouring ids can share a shelf, while a
            // higher id never stands above a lower one.
            EXPECT_GE(row, lastRow) << "id order from top to bottom";
            lastRow = row;
            EXPECT_NEAR(thumb->boundingBox().size.width, 51.2f, 1e-3);
            EXPECT_NEAR(thumb->boundingBox().size.height, 76.8f, 1e-3);
            EXPECT_EQ(thumb->getAnchorPoint(), engine::Vec2(0.5f, 0));
            EXPECT_EQ(thumb->getZOrder(), 5 * row + 5);
            placesInRow[row].push_back(thumb->getPositionX());
            engine::LabelTTF* record = recordBeside(thumb);
            ASSERT_NE(record, nullptr) << id;
            EXPECT_EQ(record->getString(), std::to_string(id * 11));
            EXPECT_EQ(record->getZOrder(), 5 * row + 7);
        }
        // Only rows that hold a thumbnail get an entry in the map, so equal counts mean that every
        // shelf is used.
        EXPECT_EQ(static_cast<int>(placesInRow.size()), rows) << "no empty shelf";
        for (const auto& [row, xs] : placesInRow) {
            if (xs.size() == 1) {
                // Alone: near the middle, or in one place of a row drawn for two (the last one only).
                const bool middle = xs[0] >= 130 && xs[0] <= 189;
                // A single thumbnail at the side means a row drawn for two with one place left
                // empty. This can happen only in the last row, when the minigames run out.
                const bool sidePlace = (xs[0] >= 60 && xs[0] <= 99) || (xs[0] >= 200 && xs[0] <= 239);
                EXPECT_TRUE(middle || (row == rows - 1 && sidePlace)) << row << " " << xs[0];
            } else {
                ASSERT_EQ(xs.size(), 2u);
                // The two are sorted by x first, so the test accepts either id on the left.
                const float left = std::min(xs[0], xs[1]), right = std::max(xs[0], xs[1]);
                EXPECT_TRUE(left >= 60 && left <= 99) << left;
                EXPECT_TRUE(right >= 200 && right <= 239) << right;
            }
        }
        EXPECT_EQ(spritesShowing(layer, "Menus/collectionMenu/frame.png").size(), 12u);
    }
    // Sixty seeds must give at least three different row counts, or the layout would hardly be
    // random.
    EXPECT_GE(rowsSeen.size(), 3u) << "the arrangement varies";
}

TEST_F(ScreenPlayersScores, OnlyMinigamesMetAreShownWithTheirOwnRecords) {
    GameManager* gm = GameManager::singleton();
    const std::map<int, int> records{{2, 40}, {5, 0}, {11, 1234}};
    for (const auto& [id, record] : records) {
        gm->setGamePlayed(id, true);
        gm->setGameRecord(id, record);
    }
    gm->setGameRecord(3, 99);  // a record without the played flag stays hidden
    for (const char* language : {"En", "Es"}) {
        SCOPED_TRACE(language);
        gm->setOptionsLanguage(std::string(language) == "Es" ? 2 : 1);
        show(PlayersScores::scene());
        for (int id = 1; id <= 12; ++id) {
            engine::Sprite* thumb = thumbnail(id);
            // The expected map is the only source of truth here: an id outside it, such as 3 with
            // its stored record, must have no thumbnail at all.
            if (!records.count(id)) {
                EXPECT_EQ(thumb, nullptr) << id;
                continue;
            }
            ASSERT_NE(thumb, nullptr) << id;
            ASSERT_NE(recordBeside(thumb), nullptr);
            EXPECT_EQ(recordBeside(thumb)->getString(), std::to_string(records.at(id)));
            auto frames = spritesShowing(screen(), "Menus/collectionMenu/frame.png");
            // A frame belongs to a thumbnail when it stands at the same x and 2 lower. Exactly one
            // is expected, so neither a missing nor a doubled frame passes.
            int framesHere = 0;
            for (auto* frame : frames)
                if (frame->getPosition() == engine::Vec2(thumb->getPositionX(), thumb->getPositionY() - 2)) ++framesHere;
            EXPECT_EQ(framesHere, 1) << id;
        }
        // Looks for the number itself, in case the record of the hidden minigame were drawn
        // without its thumbnail.
        EXPECT_EQ(findLabel(screen(), "99"), nullptr);
    }
}

TEST_F(ScreenPlayersScores, RowSizesAreOneOrTwoAndCoverEveryMinigame) {
    // Both counters run over all the draws together, as a single draw has far too few rows to
    // judge a share.
    int rows = 0, single = 0;
    for (int games = 0; games <= 12; ++games) {
        for (int draw = 0; draw < 300; ++draw) {
            const std::vector<int> sizes = PlayersScores::drawRowSizes(games);
            int total = 0;
            for (int s : sizes) {
                EXPECT_TRUE(s == 1 || s == 2) << s;
                total += s;
                ++rows;
                single += s == 1 ? 1 : 0;
            }
            // The sizes count places, not minigames. For 3 minigames {1, 2} gives 3 places and {2,
            // 2} gives 4, where the last one stays empty.
            EXPECT_GE(total, games);
            EXPECT_LE(total, games + 1) << "at most the last place stays empty";
            // The bounds above would let a single row of one pass for 0 minigames, so emptiness is
            // checked on its own.
            if (games == 0) {
                EXPECT_TRUE(sizes.empty());
            }
        }
    }
    const double share = static_cast<double>(single) / rows;
    // The bounds lie around one single row in four, and are wide enough to hold for random draws
    // without a fixed seed.
    EXPECT_GT(share, 0.2);
    EXPECT_LT(share, 0.3);
}

TEST_F(ScreenPlayersScores, ScrollRangeFollowsTheRowsAndTheBackgroundStaysStill) {
    playAll();
    // A seed with R rows for each R of interest.
    std::map<int, std::uint64_t> seedFor;
    // Searches for one seed for each row count from 6 to 9 and stops early once all four are
    // found. A count that never comes up is simply left out, so only an empty result is fatal.
    for (std::uint64_t seed = 1; seed <= 200 && seedFor.size() < 4; ++seed) {
        engine::Random::seed(seed);
        const int rows = static_cast<int>(PlayersScores::drawRowSizes(12).size());
        if (rows >= 6 && rows <= 9 && !seedFor.count(rows)) seedFor[rows] = seed;
    }
    ASSERT_FALSE(seedFor.empty());
    for (const auto& [rows, seed] : seedFor) {
        SCOPED_TRACE(rows);
        // Seeding again repeats the draw made during the search. This works only while the row
        // sizes are the first thing the screen draws at random; the assertion on the row count
        // below would show a change in that order.
        engine::Random::seed(seed);
        PlayersScores* layer = showScores();
        ASSERT_EQ(layer->getRowCount(), rows);
        const float limit = 110.f * rows - 320;
        engine::Sprite* background = spritesShowing(layer, "Menus/collectionMenu/background.png").at(0);
        stage->touchDown({160, 50});
        stage->touchMove({160, 40});  // down from the start: refused
        EXPECT_FLOAT_EQ(layer->getScrollOffset(), 0);
        // The step is measured from the previous move, even a refused one. With 6 rows the limit
        // is 340, and going from 40 to 380 is exactly 340. Counted from the first touch at 50 it
        // would be 330 and be accepted.
        stage->touchMove({160, 40 + limit});  // up by exactly the limit: refused
        EXPECT_FLOAT_EQ(layer->getScrollOffset(), 0);
        stage->touchUp({160, 40 + limit});
        // A new touch from 50 to 49 + limit moves by limit - 1, the largest whole step that is
        // still accepted: 339 for 6 rows.
        stage->touchDown({160, 50});
        stage->touchMove({160, 49 + limit});
        stage->touchUp({160, 49 + limit});
        EXPECT_FLOAT_EQ(layer->getScrollOffset(), limit - 1);
        EXPECT_FLOAT_EQ(layer->getPositionY(), limit - 1);
        // The layer itself has moved up, so the background has to be shifted back by the same
        // amount to stay centred at 240.
        EXPECT_FLOAT_EQ(onScreen(background).y, 240);
        // The bottom shelf has come up onto the screen.
        EXPECT_GT(onScreen(shelves().back()).y, 0);
    }
}

TEST_F(ScreenPlayersScores, ThreeRowsScrollByLessThanTenTwoNotAtAll) {
    GameManager::singleton()->setGamePlayed(1, true);
    GameManager::singleton()->setGamePlayed(2, true);
    GameManager::singleton()->setGamePlayed(3, true);
    GameManager::singleton()->setGamePlayed(4, true);
    // Used as a set of the row counts met, so the last check can prove that both cases the test is
    // about really came up.
    std::map<int, bool> seen;
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        engine::Random::seed(seed);
        PlayersScores* layer = showScores();
        const int rows = layer->getRowCount();
        stage->touchDown({160, 100});
        stage->touchMove({160, 110});
        stage->touchUp({160, 110});
        // Three rows give a limit of 330 - 320 = 10, and a drag must stay below the limit. A move
        // of 10 is therefore refused whole, not shortened, while the move of 9 that follows is
        // accepted.
        if (rows == 3) {
            EXPECT_FLOAT_EQ(layer->getScrollOffset(), 0) << "10 reaches the limit";
        }
        stage->touchDown({160, 100});
        stage->touchMove({160, 109});
        stage->touchUp({160, 109});
        // Two rows give 220 - 320 = -100, so even a small drag is refused. Four rows can occur as
        // well, but nothing is checked for them.
        if (rows <= 2) {
            EXPECT_FLOAT_EQ(layer->getScrollOffset(), 0) << rows;
        } else if (rows == 3) {
            EXPECT_FLOAT_EQ(layer->getScrollOffset(), 9);
        }
        seen[rows] = true;
    }
    EXPECT_TRUE(seen.count(2) && seen.count(3));
}

TEST_F(ScreenPlayersScores, TouchingAThumbnailDoesNothing) {
    PlayersScores* layer = showScores({1, 2, 3});
    engine::Sprite* thumb = thumbnail(2);
    const engine::Rect box = thumb->boundingBox();
    // The box is in the layer's coordinates, while touches are given on the stage, so the centre
    // has to be converted first.
    const engine::Vec2 centre = layer->convertToWorldSpace({box.midX(), box.midY()});
    stage->touchDown(centre);
    // Checked while the finger is still down, when a button would show its pressed look.
    EXPECT_EQ(thumb->getColor(), engine::kWhite);
    stage->touchUp(centre);
    // A second passes so that a delayed reaction, such as a scene change or a sound, would have
    // time to show.
    stage->advanceSeconds(1);
    EXPECT_EQ(screen(), layer);
    EXPECT_TRUE(stage->audio().calls().empty());
    EXPECT_TRUE(stage->analytics().events.empty());
}

TEST_F(ScreenPlayersScores, BackKeyReturnsToTheScoresMenu) {
    showScores({4});
    stage->pressBack();
    stage->advanceFrames(1);
    ScoresMenu* scores = screenAs<ScoresMenu>();
    ASSERT_NE(scores, nullptr);
    // The static instance must be the menu now on screen, not one left from an earlier scene.
    EXPECT_EQ(ScoresMenu::Instance(), scores);
    EXPECT_EQ(soundsPlayed("Sounds/sfx-menu-back.mp3"), 1);
    EXPECT_EQ(stage->analytics().events.back().name, "Close with Android's back button");
}

}  // namespace
