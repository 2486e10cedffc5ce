// Events as one line of text each: how the window probe reports what reached it, and how the
// window test says what it expects.
#pragma once

#include <cstdio>
#include <string>
#include <variant>

#include "picture/event.hpp"

namespace picture_test {

// A character prints as its code, a special key as its enumerator's integer value, and a mouse key
// as its button's integer value followed by GLUT's raw button number. Any key that is neither a
// Char nor a SpecialKey is read as Mouse.
inline std::string describeKey(const picture::Key& key) {
    if (const auto* c = std::get_if<picture::Char>(&key)) {
        return "char " + std::to_string(int{c->c});
    }
    if (const auto* s = std::get_if<picture::SpecialKey>(&key)) {
        return "special " + std::to_string(static_cast<int>(*s));
    }
    const auto& m = std::get<picture::Mouse>(key);
    return "mouse " + std::to_string(static_cast<int>(m.button)) + " " + std::to_string(m.number);
}

inline std::string describePoint(picture::Point p) {
    char text[64];
    // %g prints the shortest usual form, so the point (12.5, -3) becomes "12.5 -3"; two such
    // numbers fit well within the 64-byte buffer.
    std::snprintf(text, sizeof text, "%g %g", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

inline std::string describe(const picture::Event& e) {
    if (const auto* k = std::get_if<picture::KeyEvent>(&e)) {
        const picture::Modifiers& m = k->modifiers;
        // This yields lines such as "key char 97 down S-A at 1 2": the three modifier letters are
        // in the fixed order shift, ctrl, alt, with "-" marking each one that is off.
        return "key " + describeKey(k->key) + (k->state == picture::KeyState::Down ? " down " : " up ") +
               (m.shift ? "S" : "-") + (m.ctrl ? "C" : "-") + (m.alt ? "A" : "-") + " at " +
               describePoint(k->position);
    }
    if (const auto* m = std::get_if<picture::MotionEvent>(&e)) {
        return "motion " + describePoint(m->position);
    }
    // Any event that is neither a key nor a motion is read as a resize.
    const auto& r = std::get<picture::ResizeEvent>(e);
    return "resize " + std::to_string(r.width) + " " + std::to_string(r.height);
}

}  // namespace picture_test
