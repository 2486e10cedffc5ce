// Input events of the picture layer, in picture coordinates (origin at the window's centre,
// y upwards), made from GLUT's raw callback arguments by the pure functions below.
#pragma once

#include <cstdint>
#include <variant>

#include "picture/point.hpp"

namespace picture {

// Keys without a character of their own (GLUT's special keys), and the five characters tab,
// enter, escape, space and delete, which GLUT delivers as bytes but the layer reports as keys.
enum class SpecialKey : std::uint8_t {
    Tab, Enter, Escape, Space, Delete,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Left, Up, Right, Down, PageUp, PageDown, Home, End, Insert,
    NumLock, Begin, ShiftL, ShiftR, CtrlL, CtrlR, AltL, AltR, SuperL, SuperR,
    Unknown,
};

enum class MouseButton : std::uint8_t { Left, Middle, Right, WheelUp, WheelDown, Additional };

struct Char {
    unsigned char c;
    friend bool operator==(const Char&, const Char&) = default;
};

struct Mouse {
    MouseButton button;
    int number;  // GLUT's button number, which tells the additional buttons apart
    friend bool operator==(const Mouse&, const Mouse&) = default;
};

using Key = std::variant<Char, SpecialKey, Mouse>;

enum class KeyState : std::uint8_t { Down, Up };

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    friend bool operator==(const Modifiers&, const Modifiers&) = default;
};

struct KeyEvent {
    Key key;
    KeyState state;
    Modifiers modifiers;
    Point position;
    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

struct MotionEvent {
    Point position;
    friend bool operator==(const MotionEvent&, const MotionEvent&) = default;
};

struct ResizeEvent {
    int width;
    int height;
    friend bool operator==(const ResizeEvent&, const ResizeEvent&) = default;
};

using Event = std::variant<KeyEvent, MotionEvent, ResizeEvent>;

// GLUT's window position (origin top left, y downwards) to picture coordinates for a window of
// width x height: x = px - width/2, y = (height - py) - height/2, in single precision.
Point toPicture(int px, int py, int width, int height);

// GLUT's raw callback arguments to events. `glutModifiers` is glutGetModifiers()'s bit set.
KeyEvent fromKeyboard(unsigned char c, KeyState state, int glutModifiers, Point position);
KeyEvent fromSpecial(int glutKey, KeyState state, int glutModifiers, Point position);
KeyEvent fromMouse(int glutButton, KeyState state, int glutModifiers, Point position);

}  // namespace picture
