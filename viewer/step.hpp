// Stepping: one more segment of the current view per step, and the caption's fade.
#pragma once

#include <cstddef>
#include <span>

#include "viewer/state.hpp"

namespace viewer {

// Bands of the caption's fade, by number of shown segments.
inline constexpr std::size_t fadeRiseEnd = 600;   // last count of the rise to 1
inline constexpr std::size_t fadeHoldEnd = 900;   // last count held at 1
inline constexpr std::size_t fadeCutoff = 1500;   // last count whose fade can be above 0

// The caption's fade for N shown segments: rises to 1 by 600, holds to 900, falls to 1500, then 0.
float labelFadeFor(std::size_t n);

// Element n of the view list itself, n being the number shown, as a sequence of one; empty once
// all are shown.
std::span<const ColoredSegment> nextSegment(std::span<const ColoredSegment> viewList,
                                          std::span<const ColoredSegment> shown);

// The step function; the time step is not read.
AppState stepState(float timeStep, const AppState& state);

}  // namespace viewer
