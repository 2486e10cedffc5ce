// Stepping: reveal the next segment of the current view and set the caption and its fade.
#include "viewer/step.hpp"

#include "viewer/segments.hpp"

namespace viewer {

float labelFadeFor(std::size_t n) {
    if (n > fadeCutoff) {
        return 0.0f;
    }
    if (n > fadeHoldEnd) {
        // Falls towards 0 at 1800 and is cut off after 1500. Rounded at each operation, which for
        // 149 counts is one unit off the correctly rounded (1800 - n) / 900.
        const float f = static_cast<float>(n);
        const float d = f - 900.0f;
        const float q = d / 900.0f;
        return 1.0f - q;
    }
    if (n > fadeRiseEnd) {
        return 1.0f;
    }
    return static_cast<float>(n) / 600.0f;
}

std::span<const ColoredSegment> nextSegment(std::span<const ColoredSegment> viewList,
                                          std::span<const ColoredSegment> shown) {
    const std::size_t n = shown.size();
    if (n >= viewList.size()) {
        return {};
    }
    return viewList.subspan(n, 1);
}

AppState stepState(float /*timeStep*/, const AppState& state) {
    const std::span<const ColoredSegment> viewList = state.xzView ? xzSegments() : xySegments();
    const std::span<const ColoredSegment> next = nextSegment(viewList, state.segments);

    AppState result = state;
    if (!next.empty()) {
        // The shown segments are always a prefix of the view list, so appending is widening the view.
        result.segments = viewList.first(state.segments.size() + 1);
    }
    result.viewLabel = state.xzView ? xzCaption : xyCaption;
    result.labelFade = labelFadeFor(result.segments.size());
    return result;
}

}  // namespace viewer
