// The segment colour ramp: parameters from their own positions, colours by x + t * (y - x).
#include "viewer/ramp.hpp"

namespace viewer {

namespace {

constexpr float rampFirst = 0.0f;
constexpr float rampSecond = 0.00008f;
constexpr float rampLast = 1.0f;
constexpr std::size_t rampLength = 12501;

// Three roundings in this grouping; (1 - t) * x + t * y or a fused t * d + x gives other bits.
float interpolate(float x, float y, float t) {
    const float d = y - x;
    const float p = t * d;
    return x + p;
}

std::vector<float> makeRampSteps() {
    const float step = rampSecond - rampFirst;
    const float halfStep = step / 2.0f;
    const float limit = rampLast + halfStep;  // 1.00004f: lets 1 in, keeps 1.00008 out

    std::vector<float> steps;
    steps.reserve(rampLength);
    // Each value from its own position: adding up the step drifts from position 10 on and would
    // let one more value under the limit.
    for (float k = 0.0f;; k += 1.0f) {
        const float offset = k * step;
        const float candidate = rampFirst + offset;
        if (!(candidate <= limit)) {
            break;
        }
        steps.push_back(candidate);
    }
    return steps;
}

}  // namespace

const std::vector<float>& rampSteps() {
    static const std::vector<float> steps = makeRampSteps();
    return steps;
}

std::vector<picture::Color> colorRamp(picture::Color a, picture::Color b) {
    const std::vector<float>& ts = rampSteps();
    std::vector<picture::Color> colors;
    colors.reserve(ts.size());
    for (const float t : ts) {
        colors.push_back(picture::makeColor(interpolate(a.r, b.r, t), interpolate(a.g, b.g, t),
                                            interpolate(a.b, b.b, t), interpolate(a.a, b.a, t)));
    }
    return colors;
}

const std::vector<picture::Color>& segmentColors() {
    static const std::vector<picture::Color> colors = colorRamp(rampStart, rampEnd);
    return colors;
}

}  // namespace viewer
