// The pictures decoded ahead for a screen: the player's language's and those of no language.
#include <algorithm>

#include "CoreFixture.h"
#include "core/PicturesAhead.h"

class CorePicturesAhead : public CoreTest {
protected:
    static bool has(const std::vector<std::string>& paths, const std::string& path) {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }
};

TEST_F(CorePicturesAhead, TakesTheShownLanguageAndPicturesOfNone) {
    struct Case {
        int language;
        const char* dir;
        std::vector<std::string> kept, left;
    };
    const Case cases[] = {
        // "En" inside a name is no language: the rope is Catch the lion's in Spanish too.
        {2, "2CatchAnimalGame",
         {"2CatchAnimalGame/ropeEntire.png", "2CatchAnimalGame/presentationEs.jpg", "2CatchAnimalGame/lion1.png"},
         {"2CatchAnimalGame/presentationEn.jpg", "2CatchAnimalGame/thumbnailEn.jpg"}},
        {1, "2CatchAnimalGame",
         {"2CatchAnimalGame/ropeEntire.png", "2CatchAnimalGame/presentationEn.jpg"},
         {"2CatchAnimalGame/presentationEs.jpg"}},
        // Button states follow the label.
        {1, "Menus/gameOver",
         {"Menus/gameOver/reviveEnDisabled.png", "Menus/gameOver/buyEnPressed.png", "Menus/gameOver/background.png"},
         {"Menus/gameOver/reviveEsDisabled.png", "Menus/gameOver/buyEsPressed.png", "Menus/gameOver/reviveEs.png"}},
        {2, "Menus/pauseMenu",
         {"Menus/pauseMenu/skipGameEsDisabled.png", "Menus/pauseMenu/transparencyLayer.png"},
         {"Menus/pauseMenu/skipGameEnDisabled.png", "Menus/pauseMenu/resumeEnPressed.png"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " in language " + std::to_string(c.language));
        gm->setOptionsLanguage(c.language);
        const std::vector<std::string> paths = pictures::inDirectory(c.dir);
        for (const std::string& p : c.kept) EXPECT_TRUE(has(paths, p)) << p;
        for (const std::string& p : c.left) EXPECT_FALSE(has(paths, p)) << p;
    }
}
