// A test fixture with a fresh headless stage, director and game state per
// test, and counters over what the stage's fakes (audio, analytics, host) saw.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/testing/HeadlessStage.h"

namespace zqtest {

class StageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The options the stage is made with; a fixture wanting another seed or
    // screen size overrides this.
    virtual engine::testing::StageOptions stageOptions() const { return {}; }

    // Makes `scene` the running scene and runs one frame so it is on stage.
    void show(engine::Scene* scene);
    // Taps the centre of the menu item under `root` whose normal picture is
    // `picture`, held for `holdFrames`; fails the test when there is none.
    void tapItem(engine::Node* root, const std::string& picture, int holdFrames = 1);

    // Sound effects played from `path`.
    int soundsPlayed(const std::string& path) const;
    // Analytics events called `name`, and every event's name in order.
    int eventCount(const std::string& name) const;
    std::vector<std::string> eventNames() const;
    // Host calls of `method`, and host calls carrying `text` among their arguments.
    int hostCalls(const std::string& method) const;
    int hostCallsWith(const std::string& text) const;

    std::unique_ptr<engine::testing::HeadlessStage> stage;
};

}  // namespace zqtest
