// GLUT's raw input to the picture layer's events: pure conversions, tested without a window.
#include "picture/event.hpp"

#include <GL/freeglut.h>

namespace picture {

namespace {

// Each of the three GLUT modifier bits becomes one flag, in the order shift, ctrl, alt; any other
// bits in the mask are dropped.
Modifiers modifiersFrom(int glutModifiers) {
    return Modifiers{(glutModifiers & GLUT_ACTIVE_SHIFT) != 0, (glutModifiers & GLUT_ACTIVE_CTRL) != 0,
                     (glutModifiers & GLUT_ACTIVE_ALT) != 0};
}

}  // namespace

// Converts a window pixel to picture units; for example, in an 800 by 600 window the pixel (400,
// 0) gives (0, 300), and in a 801-wide window px 0 gives x = -400.5.
Point toPicture(int px, int py, int width, int height) {
    // One single-precision operation per step; half of an odd size keeps its .5.
    const float halfWidth = static_cast<float>(width) / 2.0f;
    const float halfHeight = static_cast<float>(height) / 2.0f;
    const float x = static_cast<float>(px) - halfWidth;
    // Window rows count down from the top while picture y counts up from the centre, so the row is
    // flipped with height - py before centring; py = height gives -halfHeight.
    const float y = static_cast<float>(height - py) - halfHeight;
    return Point{x, y};
}

// Only the five byte values below become named keys; every other byte, printable or not, stays a
// Char holding the raw byte.
KeyEvent fromKeyboard(unsigned char c, KeyState state, int glutModifiers, Point position) {
    Key key = Char{c};
    switch (c) {
    case 9: key = SpecialKey::Tab; break;
    case 13: key = SpecialKey::Enter; break;
    case 27: key = SpecialKey::Escape; break;
    case 32: key = SpecialKey::Space; break;
    case 127: key = SpecialKey::Delete; break;
    default: break;
    }
    return KeyEvent{key, state, modifiersFrom(glutModifiers), position};
}

// A GLUT special code not listed here becomes SpecialKey::Unknown rather than failing, and its raw
// code is not kept in the event.
KeyEvent fromSpecial(int glutKey, KeyState state, int glutModifiers, Point position) {
    SpecialKey key = SpecialKey::Unknown;
    switch (glutKey) {
    case GLUT_KEY_F1: key = SpecialKey::F1; break;
    case GLUT_KEY_F2: key = SpecialKey::F2; break;
    case GLUT_KEY_F3: key = SpecialKey::F3; break;
    case GLUT_KEY_F4: key = SpecialKey::F4; break;
    case GLUT_KEY_F5: key = SpecialKey::F5; break;
    case GLUT_KEY_F6: key = SpecialKey::F6; break;
    case GLUT_KEY_F7: key = SpecialKey::F7; break;
    case GLUT_KEY_F8: key = SpecialKey::F8; break;
    case GLUT_KEY_F9: key = SpecialKey::F9; break;
    case GLUT_KEY_F10: key = SpecialKey::F10; break;
    case GLUT_KEY_F11: key = SpecialKey::F11; break;
    case GLUT_KEY_F12: key = SpecialKey::F12; break;
    case GLUT_KEY_LEFT: key = SpecialKey::Left; break;
    case GLUT_KEY_UP: key = SpecialKey::Up; break;
    case GLUT_KEY_RIGHT: key = SpecialKey::Right; break;
    case GLUT_KEY_DOWN: key = SpecialKey::Down; break;
    case GLUT_KEY_PAGE_UP: key = SpecialKey::PageUp; break;
    case GLUT_KEY_PAGE_DOWN: key = SpecialKey::PageDown; break;
    case GLUT_KEY_HOME: key = SpecialKey::Home; break;
    case GLUT_KEY_END: key = SpecialKey::End; break;
    case GLUT_KEY_INSERT: key = SpecialKey::Insert; break;
    case GLUT_KEY_NUM_LOCK: key = SpecialKey::NumLock; break;
    case GLUT_KEY_BEGIN: key = SpecialKey::Begin; break;
    case GLUT_KEY_DELETE: key = SpecialKey::Delete; break;
    case GLUT_KEY_SHIFT_L: key = SpecialKey::ShiftL; break;
    case GLUT_KEY_SHIFT_R: key = SpecialKey::ShiftR; break;
    case GLUT_KEY_CTRL_L: key = SpecialKey::CtrlL; break;
    case GLUT_KEY_CTRL_R: key = SpecialKey::CtrlR; break;
    case GLUT_KEY_ALT_L: key = SpecialKey::AltL; break;
    case GLUT_KEY_ALT_R: key = SpecialKey::AltR; break;
    case GLUT_KEY_SUPER_L: key = SpecialKey::SuperL; break;
    case GLUT_KEY_SUPER_R: key = SpecialKey::SuperR; break;
    default: break;
    }
    return KeyEvent{key, state, modifiersFrom(glutModifiers), position};
}

KeyEvent fromMouse(int glutButton, KeyState state, int glutModifiers, Point position) {
    // GLUT numbers the wheel as buttons 3 (up) and 4 (down); higher numbers are extra buttons.
    MouseButton button = MouseButton::Additional;
    switch (glutButton) {
    case GLUT_LEFT_BUTTON: button = MouseButton::Left; break;
    case GLUT_MIDDLE_BUTTON: button = MouseButton::Middle; break;
    case GLUT_RIGHT_BUTTON: button = MouseButton::Right; break;
    case 3: button = MouseButton::WheelUp; break;
    case 4: button = MouseButton::WheelDown; break;
    default: break;
    }
    // The raw GLUT number is stored beside the mapped button, so buttons that all map to
    // Additional can still be told apart.
    return KeyEvent{Mouse{button, glutButton}, state, modifiersFrom(glutModifiers), position};
}

}  // namespace picture
