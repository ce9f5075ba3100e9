// Fixture for the screen tests: the shared headless-stage fixture, and the
// running screen (every screen is a scene with one layer).
#pragma once

#include <gtest/gtest.h>

#include "SceneFinders.h"
#include "StageTest.h"
#include "engine/Director.h"
#include "engine/Layer.h"

namespace screentest {

using namespace zqtest;

class ScreenTest : public zqtest::StageTest {
protected:
    // The running scene's first child.
    engine::Node* screen() const {
        engine::Scene* scene = engine::Director::shared().getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return scene->getChildren().front();
    }
    template <class T>
    T* screenAs() const { return dynamic_cast<T*>(screen()); }
};

}  // namespace screentest
