// Key input: Space restarts in the other view, '+' and '-' zoom, the arrows pan. Only key-down acts.
#include "viewer/keys.hpp"

#include <variant>

namespace viewer {

namespace {

AppState restart(const AppState& state) {
    AppState result = initialState;
    result.xzView = !state.xzView;
    return result;
}

AppState zoomIn(const AppState& state) {
    AppState result = state;
    result.zoom = state.zoom + zoomStep;
    return result;
}

AppState zoomOut(const AppState& state) {
    AppState result = state;
    const float v = state.zoom - zoomStep;
    result.zoom = v >= zoomStep ? v : zoomStep;
    return result;
}

// One component moves; the other keeps its value as it is (adding 0 would turn -0 into +0).
AppState panX(const AppState& state, float dx) {
    AppState result = state;
    result.pan.x = state.pan.x + dx;
    return result;
}

AppState panY(const AppState& state, float dy) {
    AppState result = state;
    result.pan.y = state.pan.y + dy;
    return result;
}

AppState onChar(picture::Char c, const AppState& state) {
    switch (c.c) {
        case '+':
            return zoomIn(state);
        case '-':
            return zoomOut(state);
        default:
            return state;
    }
}

// The figure moves against the arrow, as if the arrow moved the view over it.
AppState onSpecial(picture::SpecialKey key, const AppState& state) {
    switch (key) {
        case picture::SpecialKey::Space:
            return restart(state);
        case picture::SpecialKey::Right:
            return panX(state, -panStep);
        case picture::SpecialKey::Left:
            return panX(state, panStep);
        case picture::SpecialKey::Up:
            return panY(state, -panStep);
        case picture::SpecialKey::Down:
            return panY(state, panStep);
        default:
            return state;
    }
}

}  // namespace

AppState handleEvent(const picture::Event& event, const AppState& state) {
    const auto* key = std::get_if<picture::KeyEvent>(&event);
    if (key == nullptr || key->state != picture::KeyState::Down) {
        return state;
    }
    if (const auto* c = std::get_if<picture::Char>(&key->key)) {
        return onChar(*c, state);
    }
    if (const auto* special = std::get_if<picture::SpecialKey>(&key->key)) {
        return onSpecial(*special, state);
    }
    return state;  // mouse buttons
}

}  // namespace viewer
