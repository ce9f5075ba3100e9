// Where the program looks for its asset tree: the environment's word is final,
// then the installed tree beside the program, then the build's own tree.
#include <gtest/gtest.h>

#include <filesystem>

#include "session/DataPaths.h"

namespace fs = std::filesystem;

TEST(DesktopAssetTree, TheEnvironmentThenTheFirstFolderThatExists) {
    fs::path root = fs::temp_directory_path() / "zq-asset-tree-test";
    fs::remove_all(root);
    fs::create_directories(root / "usr/share/zipquarry");
    fs::create_directories(root / "source/assets");
    const std::string installed = (root / "usr/share/zipquarry").string();
    const std::string built = (root / "source/assets").string();
    const std::string gone = (root / "nowhere").string();

    struct Case {
        std::string env;
        std::vector<std::string> candidates;
        std::string chosen;  // empty: no tree
        std::vector<std::string> errorHolds;
    } cases[] = {
        {built, {installed}, built, {}},
        {"", {installed, built}, installed, {}},
        {"", {gone, built}, built, {}},
        {"", {"", built}, built, {}},
        // A tree the player named that is missing is an error, never a quiet fallback.
        {gone, {installed, built}, "", {"\"" + gone + "\" named by ZIPQUARRY_ASSETS: "}},
        {"", {gone, gone + "2"}, "", {"looked in \"" + gone + "\" (", ", \"" + gone + "2\" (", "set ZIPQUARRY_ASSETS"}},
        {"", {}, "", {"looked in no folder"}},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<std::string> tree = session::chooseAssetTree(c.env, c.candidates, error);
        if (c.chosen.empty()) {
            EXPECT_FALSE(tree) << *tree;
            for (const std::string& part : c.errorHolds) EXPECT_NE(error.find(part), std::string::npos) << error;
        } else {
            EXPECT_EQ(tree.value_or("(none)"), c.chosen) << error;
        }
    }
    fs::remove_all(root);
}
