// The XZ list is built on the first step in the XZ view and never in a run that stays in XY.
// Alone in its executable: any other case in the process could build the list first.
#include <gtest/gtest.h>

#include "viewer/keys.hpp"
#include "viewer/segments.hpp"
#include "viewer/state.hpp"
#include "viewer/step.hpp"

namespace {

TEST(XzSegments, BuiltOnlyOnceTheXzViewIsStepped) {
    constexpr float timeStep = 1.0f / 300.0f;
    EXPECT_FALSE(viewer::xzSegmentsBuilt());

    viewer::AppState state = viewer::initialState;
    for (int i = 0; i < 20; ++i) {
        state = viewer::stepState(timeStep, state);
    }
    EXPECT_EQ(state.segments.size(), 20u);
    EXPECT_FALSE(viewer::xzSegmentsBuilt());

    const picture::Event space = picture::KeyEvent{picture::SpecialKey::Space, picture::KeyState::Down, {}, {}};
    state = viewer::handleEvent(space, state);
    ASSERT_TRUE(state.xzView);
    EXPECT_FALSE(viewer::xzSegmentsBuilt());

    state = viewer::stepState(timeStep, state);
    EXPECT_TRUE(viewer::xzSegmentsBuilt());
    EXPECT_EQ(state.segments.data(), viewer::xzSegments().data());
}

}  // namespace
