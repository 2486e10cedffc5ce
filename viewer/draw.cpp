// Frame drawing: the caption first, the attractor over it.
#include "viewer/draw.hpp"

namespace viewer {

// Fade 0.3 gives -0.1, clamped to 0, so the caption has no size until the fade passes 0.4; at full
// fade 1 the scale is 0.6.
float labelScale(float labelFade) {
    const float d = labelFade - labelScaleOffset;
    return d >= 0.0f ? d : 0.0f;
}

picture::Picture drawState(const AppState& state) {
    using picture::colored;
    using picture::pictures;
    using picture::scaled;
    using picture::text;
    using picture::translated;

    const float k = labelScale(state.labelFade);
    const Point2 pan = state.pan;
    // The pan is applied inside the zoom, so it is scaled too: a pan of 50 at zoom 2 moves the
    // figure 100 units.
    return pictures(
        translated(labelPosition, scaled({k, k}, colored(picture::white, text(state.viewLabel)))),
        scaled({state.zoom, state.zoom},
               pictures(state.segments, [pan](const ColoredSegment& s) { return segmentPicture(pan, s); })));
}

}  // namespace viewer
