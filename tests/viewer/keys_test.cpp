// Key input: one table of events, each with the state it meets and the state it must give.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support.hpp"
#include "viewer/keys.hpp"
#include "viewer/segments.hpp"
#include "viewer/state.hpp"

namespace {

using picture::Char;
using picture::Event;
using picture::KeyEvent;
using picture::KeyState;
using picture::Modifiers;
using picture::Mouse;
using picture::MouseButton;
using picture::SpecialKey;
using quorlane_test::bits;
using viewer::AppState;
using viewer::handleEvent;
using viewer::initialState;

// By default there are no modifiers and the pointer is at the origin. One case below moves it to
// show that the position does not matter.
Event down(picture::Key key, Modifiers modifiers = {}, picture::Point position = {0.0f, 0.0f}) {
    return KeyEvent{key, KeyState::Down, modifiers, position};
}
// A release always has no modifiers and the pointer at the origin.
Event up(picture::Key key) { return KeyEvent{key, KeyState::Up, {}, {0.0f, 0.0f}}; }

AppState withZoom(AppState s, float zoom) {
    s.zoom = zoom;
    return s;
}
AppState withPan(AppState s, float dx, float dy) {
    s.pan = {dx, dy};
    return s;
}

// The event meets before, and handleEvent must return after.
struct Case {
    std::string name;
    Event event;
    AppState before;
    AppState after;
};

std::vector<Case> cases() {
    // A drawing under way, panned and zoomed, in each view.
    const AppState xy{viewer::xySegments().first(5000), false, {100.0f, -50.0f}, 1.5f, viewer::xyCaption, 0.0f};
    const AppState xz{viewer::xzSegments().first(300), true, {-50.0f, 50.0f}, 0.3f, viewer::xzCaption, 0.5f};
    // The state Space must give: segments cleared, xzView toggled, pan back to the origin and zoom
    // back to 1, with viewLabel set to xyCaption and fade 0 whichever view it leaves.
    const AppState restartInXz{{}, true, {0.0f, 0.0f}, 1.0f, viewer::xyCaption, 0.0f};
    const AppState restartInXy{{}, false, {0.0f, 0.0f}, 1.0f, viewer::xyCaption, 0.0f};
    // Right subtracts 50 from pan.x and left adds 50. Up subtracts 50 from pan.y and down adds 50.
    // For example, xy's pan (100,-50) becomes (50,-50) after right.
    const Event right = down(SpecialKey::Right);

    std::vector<Case> table = {
        {"Space from the start", down(SpecialKey::Space), initialState, restartInXz},
        {"Space in XY with 5000 segments, panned and zoomed", down(SpecialKey::Space), xy, restartInXz},
        {"Space in XZ goes back to XY", down(SpecialKey::Space), xz, restartInXy},

        {"right arrow", right, initialState, withPan(initialState, -50.0f, 0.0f)},
        {"left arrow", down(SpecialKey::Left), withPan(initialState, -50.0f, 0.0f), initialState},
        {"up arrow", down(SpecialKey::Up), initialState, withPan(initialState, 0.0f, -50.0f)},
        {"down arrow", down(SpecialKey::Down), initialState, withPan(initialState, 0.0f, 50.0f)},
        {"right arrow keeps the drawing and the zoom", right, xy, withPan(xy, 50.0f, -50.0f)},
        {"down arrow in XZ", down(SpecialKey::Down), xz, withPan(xz, -50.0f, 100.0f)},
        {"right arrow with Shift", down(SpecialKey::Right, {.shift = true}), xy, withPan(xy, 50.0f, -50.0f)},
        {"right arrow with Control", down(SpecialKey::Right, {.ctrl = true}), xy, withPan(xy, 50.0f, -50.0f)},
        {"right arrow with the mouse elsewhere", down(SpecialKey::Right, {}, {312.5f, -200.0f}), xy,
         withPan(xy, 50.0f, -50.0f)},

        // Above 2^21 the float spacing is 0.25, so adding 0.1 rounds back; just below it still moves.
        {"'+' at 2097152 stays", down(Char{'+'}), withZoom(xy, 2097152.0f), withZoom(xy, 2097152.0f)},
        {"'+' just below 2097152 reaches it", down(Char{'+'}),
         withZoom(xy, std::nextafter(2097152.0f, 0.0f)), withZoom(xy, 2097152.0f)},
        {"'-' at 0.1 stays 0.1", down(Char{'-'}), withZoom(xy, 0.1f), withZoom(xy, 0.1f)},
    };

    // Nine presses each way, every intermediate zoom exact; the other fields carried over.
    const float zoomOut[] = {1.0f,        0.9f,        0.79999995f, 0.6999999f, 0.5999999f,
                             0.4999999f, 0.39999992f, 0.29999992f, 0.19999993f, 0.1f};
    // Each entry is the exact float sum of the previous one and zoomStep. For example, 0.6f + 0.1f
    // gives 0.70000005, so the steps drift above tenths. In zoomOut, 0.9f − 0.1f gives 0.79999995,
    // so those steps drift below.
    const float zoomIn[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.70000005f, 0.8000001f, 0.9000001f, 1.0000001f};
    // Each press is a separate case whose before state is the previous expected zoom. The '-'
    // presses use xy and the '+' presses use xz, so both views are checked.
    for (int i = 1; i < 10; ++i) {
        table.push_back({"'-' press " + std::to_string(i), down(Char{'-'}), withZoom(xy, zoomOut[i - 1]),
                         withZoom(xy, zoomOut[i])});
        table.push_back({"'+' press " + std::to_string(i), down(Char{'+'}), withZoom(xz, zoomIn[i - 1]),
                         withZoom(xz, zoomIn[i])});
    }

    // Everything else leaves the state as it was.
    std::vector<std::pair<std::string, Event>> unchanged = {
        {"Space up", up(SpecialKey::Space)},
        {"'+' up", up(Char{'+'})},
        {"'-' up", up(Char{'-'})},
        {"up arrow up", up(SpecialKey::Up)},
        {"down arrow up", up(SpecialKey::Down)},
        {"left arrow up", up(SpecialKey::Left)},
        {"right arrow up", up(SpecialKey::Right)},
        {"Escape", down(SpecialKey::Escape)},
        {"Enter", down(SpecialKey::Enter)},
        {"Tab", down(SpecialKey::Tab)},
        {"Delete", down(SpecialKey::Delete)},
        {"Page Up", down(SpecialKey::PageUp)},
        {"Home", down(SpecialKey::Home)},
        {"Insert", down(SpecialKey::Insert)},
        {"left Shift", down(SpecialKey::ShiftL)},
        {"unknown special key", down(SpecialKey::Unknown)},
        {"'='", down(Char{'='})},
        {"'_'", down(Char{'_'})},
        {"'a'", down(Char{'a'})},
        {"'0'", down(Char{'0'})},
        {"mouse motion", picture::MotionEvent{{10.0f, -20.0f}}},
        {"window resize", picture::ResizeEvent{800, 600}},
    };
    // Each function key goes in as a press; none may change the state.
    const std::pair<const char*, SpecialKey> functionKeys[] = {
        {"F1", SpecialKey::F1}, {"F2", SpecialKey::F2},   {"F3", SpecialKey::F3},   {"F4", SpecialKey::F4},
        {"F5", SpecialKey::F5}, {"F6", SpecialKey::F6},   {"F7", SpecialKey::F7},   {"F8", SpecialKey::F8},
        {"F9", SpecialKey::F9}, {"F10", SpecialKey::F10}, {"F11", SpecialKey::F11}, {"F12", SpecialKey::F12},
    };
    for (const auto& [name, key] : functionKeys) {
        unchanged.push_back({name, down(key)});
    }
    const std::pair<const char*, MouseButton> buttons[] = {
        {"left", MouseButton::Left},         {"middle", MouseButton::Middle},       {"right", MouseButton::Right},
        {"wheel up", MouseButton::WheelUp}, {"wheel down", MouseButton::WheelDown}, {"extra", MouseButton::Additional},
    };
    // Each button gets a different second value, 0 to 5, in Mouse.
    int number = 0;
    for (const auto& [name, button] : buttons) {
        const Mouse mouse{button, number++};
        unchanged.push_back({std::string(name) + " mouse button down", down(mouse)});
        unchanged.push_back({std::string(name) + " mouse button up", up(mouse)});
    }
    // Every event with no effect is checked in both views, with the state returned unchanged.
    for (const auto& [name, event] : unchanged) {
        table.push_back({name + " in XY", event, xy, xy});
        table.push_back({name + " in XZ", event, xz, xz});
    }
    return table;
}

// SCOPED_TRACE names the failing case. The bit checks tell +0 from -0, which float equality treats
// as the same.
TEST(KeyInput, EachEventGivesItsState) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const AppState result = handleEvent(c.event, c.before);
        EXPECT_EQ(result, c.after);
        EXPECT_EQ(bits(result.zoom), bits(c.after.zoom));
        EXPECT_EQ(bits(result.pan.x), bits(c.after.pan.x));
        EXPECT_EQ(bits(result.pan.y), bits(c.after.pan.y));
    }
}

TEST(KeyInput, ZoomFloorAndNoCeiling) {
    // 0x3DCCCCCD is the bit pattern of 0.1f.
    EXPECT_EQ(bits(viewer::zoomStep), 0x3DCCCCCDu);
    // '+' first fails to change at 2^21, so twenty million presses are not needed to show it.
    EXPECT_EQ(2097152.0f + viewer::zoomStep, 2097152.0f);
    // Just below 2^21 the spacing is 0.125. So 2097151.875 + 0.1 = 2097151.975 rounds up to
    // 2097152 and still changes the value.
    EXPECT_NE(std::nextafter(2097152.0f, 0.0f) + viewer::zoomStep, std::nextafter(2097152.0f, 0.0f));
}

}  // namespace
