// GLUT's raw callback arguments to events: characters, special keys, mouse buttons, modifiers
// and positions in picture coordinates.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <bit>
#include <cstdint>

#include "picture/event.hpp"

namespace {

using namespace picture;

// Every event in these tests is built at this one point, and each expected event carries the same
// point, so only its pass-through is checked; the fractional x and negative y would show any
// rounding or flipped sign.
constexpr Point somewhere{12.5f, -3.0f};

// Only the five codes 9, 13, 27, 32 and 127 become special keys; neighbouring control codes such
// as 8 and 10, and the range ends 0 and 255, must stay plain characters.
TEST(EventTest, CharactersWithSpecialMeaningBecomeSpecialKeys) {
    struct Case {
        unsigned char c;
        Key key;
    };
    const Case cases[] = {
        {9, SpecialKey::Tab},     {13, SpecialKey::Enter},  {27, SpecialKey::Escape},
        {32, SpecialKey::Space},  {127, SpecialKey::Delete}, {'+', Char{'+'}},
        {'-', Char{'-'}},         {'=', Char{'='}},          {'a', Char{'a'}},
        {'A', Char{'A'}},         {8, Char{8}},              {10, Char{10}},
        {0, Char{0}},             {255, Char{255}},
    };
    for (const Case& c : cases) {
        // Each case runs for both states, so the key mapping must not depend on the state; passing
        // modifier bits of 0 must yield empty modifiers, written {}.
        for (const KeyState state : {KeyState::Down, KeyState::Up}) {
            EXPECT_EQ(fromKeyboard(c.c, state, 0, somewhere), (KeyEvent{c.key, state, {}, somewhere}))
                << "character " << int{c.c};
        }
    }
}

// GLUT's special-key numbers are their own numbering: 13 here is not Enter, as it is for
// characters, and any number GLUT does not define, including negative ones, must become Unknown.
TEST(EventTest, GlutSpecialKeysBecomeSpecialKeys) {
    struct Case {
        int glutKey;
        SpecialKey key;
    };
    const Case cases[] = {
        {GLUT_KEY_F1, SpecialKey::F1},           {GLUT_KEY_F12, SpecialKey::F12},
        {GLUT_KEY_LEFT, SpecialKey::Left},       {GLUT_KEY_UP, SpecialKey::Up},
        {GLUT_KEY_RIGHT, SpecialKey::Right},     {GLUT_KEY_DOWN, SpecialKey::Down},
        {GLUT_KEY_PAGE_UP, SpecialKey::PageUp},  {GLUT_KEY_PAGE_DOWN, SpecialKey::PageDown},
        {GLUT_KEY_HOME, SpecialKey::Home},       {GLUT_KEY_END, SpecialKey::End},
        {GLUT_KEY_INSERT, SpecialKey::Insert},   {GLUT_KEY_NUM_LOCK, SpecialKey::NumLock},
        {GLUT_KEY_BEGIN, SpecialKey::Begin},     {GLUT_KEY_DELETE, SpecialKey::Delete},
        {GLUT_KEY_SHIFT_L, SpecialKey::ShiftL},  {GLUT_KEY_SHIFT_R, SpecialKey::ShiftR},
        {GLUT_KEY_CTRL_L, SpecialKey::CtrlL},    {GLUT_KEY_CTRL_R, SpecialKey::CtrlR},
        {GLUT_KEY_ALT_L, SpecialKey::AltL},      {GLUT_KEY_ALT_R, SpecialKey::AltR},
        {GLUT_KEY_SUPER_L, SpecialKey::SuperL},  {GLUT_KEY_SUPER_R, SpecialKey::SuperR},
        // Numbers GLUT does not define: between the function keys and the arrows, and beyond.
        {0, SpecialKey::Unknown},                {13, SpecialKey::Unknown},
        {99, SpecialKey::Unknown},               {0x78, SpecialKey::Unknown},
        {-1, SpecialKey::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromSpecial(c.glutKey, KeyState::Up, 0, somewhere),
                  (KeyEvent{c.key, KeyState::Up, {}, somewhere}))
            << "GLUT key " << c.glutKey;
    }
}

// The event keeps GLUT's raw button number beside the classified button, so 5 and 8 both map to
// Additional but remain distinguishable by number.
TEST(EventTest, MouseButtonsKeepTheirNumber) {
    struct Case {
        int glutButton;
        MouseButton button;
    };
    const Case cases[] = {
        {GLUT_LEFT_BUTTON, MouseButton::Left}, {GLUT_MIDDLE_BUTTON, MouseButton::Middle},
        {GLUT_RIGHT_BUTTON, MouseButton::Right}, {3, MouseButton::WheelUp},
        {4, MouseButton::WheelDown},             {5, MouseButton::Additional},
        {8, MouseButton::Additional},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromMouse(c.glutButton, KeyState::Down, 0, somewhere),
                  (KeyEvent{Mouse{c.button, c.glutButton}, KeyState::Down, {}, somewhere}))
            << "GLUT button " << c.glutButton;
    }
}

// The same bits go through all three constructors, so keyboard, special-key and mouse events must
// decode modifiers identically.
TEST(EventTest, ModifierBitsBecomeModifiers) {
    struct Case {
        int bits;
        Modifiers modifiers;
    };
    const Case cases[] = {
        {0, {false, false, false}},
        {GLUT_ACTIVE_SHIFT, {true, false, false}},
        {GLUT_ACTIVE_CTRL, {false, true, false}},
        {GLUT_ACTIVE_ALT, {false, false, true}},
        {GLUT_ACTIVE_SHIFT | GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT, {true, true, true}},
        // The Super bit has no place in our modifiers and must not leak into the others.
        {GLUT_ACTIVE_SUPER, {false, false, false}},
        {GLUT_ACTIVE_SUPER | GLUT_ACTIVE_ALT, {false, false, true}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fromKeyboard('x', KeyState::Down, c.bits, somewhere).modifiers, c.modifiers)
            << "bits " << c.bits;
        EXPECT_EQ(fromSpecial(GLUT_KEY_UP, KeyState::Down, c.bits, somewhere).modifiers, c.modifiers)
            << "bits " << c.bits;
        EXPECT_EQ(fromMouse(GLUT_LEFT_BUTTON, KeyState::Down, c.bits, somewhere).modifiers, c.modifiers)
            << "bits " << c.bits;
    }
}

// The cases fit x = px - width / 2 and y = height / 2 - py, so y grows upward. For example, (0,
// 1079) in 1920x1080 gives x = 0 - 960 = -960 and y = 540 - 1079 = -539. In 801x601, the half
// sizes 400.5 and 300.5 leave every result on a half pixel.
TEST(EventTest, WindowPositionsBecomeCentredCoordinates) {
    struct Case {
        int px, py, width, height;
        Point expected;
    };
    const Case cases[] = {
        // Even size: the centre pixel's corner is the origin.
        {0, 0, 1920, 1080, {-960.0f, 540.0f}},
        {1919, 1079, 1920, 1080, {959.0f, -539.0f}},
        {1919, 0, 1920, 1080, {959.0f, 540.0f}},
        {0, 1079, 1920, 1080, {-960.0f, -539.0f}},
        {960, 540, 1920, 1080, {0.0f, 0.0f}},
        // Odd size: half a pixel off the grid, kept exactly.
        {0, 0, 801, 601, {-400.5f, 300.5f}},
        {800, 600, 801, 601, {399.5f, -299.5f}},
        {400, 300, 801, 601, {-0.5f, 0.5f}},
        {401, 301, 801, 601, {0.5f, -0.5f}},
        // Outside the window (a drag leaving it): GLUT reports such positions too.
        {-10, 700, 801, 601, {-410.5f, -399.5f}},
    };
    for (const Case& c : cases) {
        const Point p = toPicture(c.px, c.py, c.width, c.height);
        // Compared as bits rather than values, so the centre case (960, 540) must come out as +0
        // on both axes, not -0.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(p.x), std::bit_cast<std::uint32_t>(c.expected.x))
            << c.px << "," << c.py << " in " << c.width << "x" << c.height << ": x " << p.x;
        EXPECT_EQ(std::bit_cast<std::uint32_t>(p.y), std::bit_cast<std::uint32_t>(c.expected.y))
            << c.px << "," << c.py << " in " << c.width << "x" << c.height << ": y " << p.y;
    }
}

}  // namespace
