// Screenshot against model: which pixels the expected segments may light, in which colours.
#include "figure_check.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace figure {
namespace {

int level(float c) { return static_cast<int>(std::lround(c * 255.0f)); }

bool isFigure(xharness::Rgb c) { return xharness::isLit(c) && !xharness::isWhite(c); }

// Where the frame drawing puts a vertex, in picture coordinates: pan added first, then the zoom,
// each one single-precision operation as the drawing does it.
viewer::Point2 place(viewer::Point2 p, const Expectation& e) {
    const float x = p.x + e.pan.x;
    const float y = p.y + e.pan.y;
    return viewer::Point2{e.zoom * x, e.zoom * y};
}

// For each pixel, the lowest and highest index of the segments within the position tolerance.
struct Coverage {
    int width;
    int height;
    std::vector<int> lo;
    std::vector<int> hi;

    Coverage(int w, int h)
        : width(w), height(h), lo(static_cast<std::size_t>(w * h), INT_MAX), hi(static_cast<std::size_t>(w * h), -1) {}

    void mark(int px, int py, int k) {
        for (int y = py - positionTolerance; y <= py + positionTolerance; ++y) {
            for (int x = px - positionTolerance; x <= px + positionTolerance; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) {
                    continue;
                }
                const auto i = static_cast<std::size_t>(y * width + x);
                lo[i] = std::min(lo[i], k);
                hi[i] = std::max(hi[i], k);
            }
        }
    }
};

}  // namespace

xharness::Rgb colourBytes(const viewer::ColoredSegment& segment) {
    return xharness::Rgb{static_cast<std::uint8_t>(level(segment.color.r)),
                         static_cast<std::uint8_t>(level(segment.color.g)),
                         static_cast<std::uint8_t>(level(segment.color.b))};
}

Match compare(const xharness::Image& image, const Expectation& expected, std::size_t shown) {
    Match m;
    const auto& list = expected.list;
    const int w = image.width();
    const int h = image.height();

    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const xharness::Rgb c = image.at(x, y);
            if (isFigure(c)) {
                ++m.lit;
                m.maxRed = std::max(m.maxRed, int{c.r});
            }
        }
    }

    // Red grows with the index: the newest segment drawn has about the reddest pixel's red.
    if (shown > 0) {
        m.shownLo = m.shownHi = std::min(shown, list.size());
    } else if (m.lit > 0) {
        std::size_t first = 0;
        while (first < list.size() && level(list[first].color.r) < m.maxRed - 1) {
            ++first;
        }
        std::size_t past = first;
        while (past < list.size() && level(list[past].color.r) <= m.maxRed + 1) {
            ++past;
        }
        m.shownLo = std::min(first + 1, list.size());
        m.shownHi = std::min(past + shortTailMargin, list.size());
    }

    Coverage cover(w, h);
    for (std::size_t k = 0; k < m.shownHi; ++k) {
        const viewer::Point2 a = place(list[k].line.points[0], expected);
        const viewer::Point2 b = place(list[k].line.points[1], expected);
        const double len = std::hypot(double{b.x} - a.x, double{b.y} - a.y);
        const int steps = std::max(1, static_cast<int>(std::ceil(len * 4.0)));  // every quarter pixel
        xharness::Pixel last{INT_MIN, INT_MIN};
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            const xharness::Pixel p = image.toPixel(a.x + t * (double{b.x} - a.x), a.y + t * (double{b.y} - a.y));
            if (p.x != last.x || p.y != last.y) {
                cover.mark(p.x, p.y, static_cast<int>(k));
                last = p;
            }
        }
    }

    const xharness::Rgb blue = list.empty() ? xharness::Rgb{} : colourBytes(list[0]);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const xharness::Rgb c = image.at(x, y);
            if (!isFigure(c)) {
                continue;
            }
            const auto i = static_cast<std::size_t>(y * w + x);
            if (cover.hi[i] < 0) {
                ++m.stray;
                continue;
            }
            // The ramp is monotone in each component (red up, green and blue down), so every
            // segment between the nearby lowest and highest index has a colour between theirs.
            const xharness::Rgb a = colourBytes(list[static_cast<std::size_t>(cover.lo[i])]);
            const xharness::Rgb b = colourBytes(list[static_cast<std::size_t>(cover.hi[i])]);
            const auto within = [](int v, int p, int q) {
                return v >= std::min(p, q) - colourTolerance && v <= std::max(p, q) + colourTolerance;
            };
            if (!within(c.r, a.r, b.r) || !within(c.g, a.g, b.g) || !within(c.b, a.b, b.b)) {
                ++m.offColour;
            }
            if (static_cast<std::size_t>(cover.hi[i]) < earlySegments) {
                ++m.earlyOnly;
                if (!xharness::near(c, blue, colourTolerance)) {
                    ++m.earlyOffBlue;
                }
            }
        }
    }

    for (std::size_t k = 0; k < m.shownLo; ++k) {
        const viewer::Point2 a = place(list[k].line.points[0], expected);
        const viewer::Point2 b = place(list[k].line.points[1], expected);
        const xharness::Pixel p = image.toPixel((double{a.x} + b.x) / 2.0, (double{a.y} + b.y) / 2.0);
        if (!image.readable(p.x, p.y)) {
            continue;  // off the screen: nothing to see there
        }
        if (!image.anyNear(p.x, p.y, positionTolerance, isFigure)) {
            ++m.missed;
        }
    }
    return m;
}

}  // namespace figure
