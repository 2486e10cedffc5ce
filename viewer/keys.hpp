// Key input: Space restarts in the other view, '+' and '-' zoom, the arrows pan.
#pragma once

#include "picture/event.hpp"
#include "viewer/state.hpp"

namespace viewer {

inline constexpr float zoomStep = 0.1f;
inline constexpr float panStep = 50.0f;

// The event function: every event is accepted; those it does not answer leave the state as it is.
AppState handleEvent(const picture::Event& event, const AppState& state);

}  // namespace viewer
