// Colours of the picture layer: RGBA in single precision, each component within [0, 1].
#pragma once

namespace picture {

struct Color {
    float r;
    float g;
    float b;
    float a;

    friend bool operator==(const Color&, const Color&) = default;
};

// Clamps each component into [0, 1]: <= 0 gives +0 (so -0 becomes +0), > 1 or NaN gives 1.
// Written as ordered comparisons, which fail for NaN, so NaN falls through to 1.
constexpr float clampComponent(float v) {
    if (v <= 0.0f) {
        return 0.0f;
    }
    if (v <= 1.0f) {
        return v;
    }
    return 1.0f;
}

// The one way to make a colour from arbitrary values.
constexpr Color makeColor(float r, float g, float b, float a) {
    return Color{clampComponent(r), clampComponent(g), clampComponent(b), clampComponent(a)};
}

inline constexpr Color black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color white{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace picture
