// The viewer's whole state and the constants every run starts from.
#pragma once

#include <span>
#include <string_view>

#include "picture/color.hpp"
#include "picture/picture.hpp"
#include "picture/point.hpp"

namespace viewer {

using Point2 = picture::Point;

// A two-point line between consecutive projected trajectory points, and its colour.
struct ColoredSegment {
    picture::Line<2> line;
    picture::Color color;

    friend bool operator==(const ColoredSegment&, const ColoredSegment&) = default;
};

// Each text is one object of the program (an inline array, not a literal that each file may
// copy), so every state that holds a caption views the same characters.
inline constexpr char xyCaptionText[] = "XY Axis View";
inline constexpr char xzCaptionText[] = "XZ Axis View";
inline constexpr std::string_view xyCaption{xyCaptionText};
inline constexpr std::string_view xzCaption{xzCaptionText};

inline constexpr int stepsPerSecond = 300;

// A value: copying one is O(1). `segments` is always the first n elements of the current view's
// constant list (xySegments while xzView is false, xzSegments while it is true), viewed in place,
// so an older state stays valid when a newer one is made. `viewLabel` views one of the captions.
struct AppState {
    std::span<const ColoredSegment> segments;
    bool xzView;
    Point2 pan;    // added to the segment points before the zoom
    float zoom;    // never below 0.1f
    std::string_view viewLabel;
    float labelFade;  // 0..1, the caption's size
};

inline constexpr AppState initialState{
    .segments = {},
    .xzView = false,
    .pan = {0.0f, 0.0f},
    .zoom = 1.0f,
    .viewLabel = xyCaption,
    .labelFade = 0.0f,
};

// Field by field, segments by the elements they view (same list, same length).
inline bool operator==(const AppState& a, const AppState& b) {
    const bool sameSegments = a.segments.size() == b.segments.size() &&
                              (a.segments.empty() || a.segments.data() == b.segments.data());
    return sameSegments && a.xzView == b.xzView && a.pan == b.pan && a.zoom == b.zoom && a.viewLabel == b.viewLabel &&
           a.labelFade == b.labelFade;
}

}  // namespace viewer
