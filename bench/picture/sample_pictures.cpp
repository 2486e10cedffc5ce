// Pictures for the renderer's tests and benchmarks, written node by node into a Picture.
#include "sample_pictures.hpp"

#include <array>
#include <random>
#include <string>
#include <vector>

namespace picture::samples {

namespace {

using Random = std::mt19937;

// The real range is half-open, [lo, hi), while between includes both lo and hi.
float uniform(Random& r, float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(r); }
int between(Random& r, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(r); }

Color someColor(Random& r, bool translucent) {
    // With translucent set, between(r, 0, 2) gives about a one-in-three chance of alpha 0.5;
    // otherwise alpha is 1.
    const float a = translucent && between(r, 0, 2) == 0 ? 0.5f : 1.0f;
    return Color{uniform(r, 0.0f, 1.0f), uniform(r, 0.0f, 1.0f), uniform(r, 0.0f, 1.0f), a};
}

// A walk within the window, so that most of it is visible.
Point step(Random& r, Point p) {
    const float x = p.x + uniform(r, -12.0f, 12.0f);
    const float y = p.y + uniform(r, -12.0f, 12.0f);
    // An axis that leaves the box is reset to 0, not clamped, and the two axes are checked
    // independently; for example, x = 295 with a step of +10 gives 305, which becomes 0.
    return Point{x < -300.0f || x > 300.0f ? 0.0f : x, y < -200.0f || y > 200.0f ? 0.0f : y};
}

void write(Picture& out, Random& r, int depth, Point& at) {
    // At depth <= 0 only leaves are made (a line or a text), which ends the recursion; otherwise
    // kinds 5 and 6 both fall to the List case, so lists come twice as often as any other kind.
    const int kind = depth <= 0 ? between(r, 0, 1) : between(r, 0, 6);
    switch (kind) {
    case 0: {
        // Point counts are drawn from this table: 2 fills four of the eight slots, and 0 and 1 are
        // included as degenerate lines.
        static constexpr std::array<int, 8> counts{0, 1, 2, 2, 2, 2, 3, 5};
        std::vector<Point> pts(static_cast<std::size_t>(counts[static_cast<std::size_t>(between(r, 0, 7))]));
        for (Point& p : pts) {
            // `at` is passed by reference, so consecutive lines across the whole tree continue a
            // single walk.
            at = step(r, at);
            p = at;
        }
        out.addLine(pts);
        break;
    }
    case 1: {
        static constexpr std::string_view letters = "AXYZ axis view 0123+-";
        // The text length ranges from 0 to 4, so empty texts occur.
        std::string s(static_cast<std::size_t>(between(r, 0, 4)), ' ');
        for (char& c : s) {
            c = letters[static_cast<std::size_t>(between(r, 0, static_cast<int>(letters.size()) - 1))];
        }
        // Stroke glyphs are about 150 units tall: shrink them to a few pixels.
        const float k = uniform(r, 0.05f, 0.3f);
        const std::size_t s0 = out.openVector(NodeKind::Scaled, {k, k});
        out.addText(s);
        out.close(s0);
        break;
    }
    case 2: {
        const std::size_t i = out.openColored(someColor(r, true));
        write(out, r, depth - 1, at);
        out.close(i);
        break;
    }
    case 3: {
        const std::size_t i = out.openVector(NodeKind::Translated, {uniform(r, -40.0f, 40.0f), uniform(r, -40.0f, 40.0f)});
        write(out, r, depth - 1, at);
        out.close(i);
        break;
    }
    case 4: {
        // The factors include 0 and -1, which give collapsed and mirrored subtrees.
        static constexpr std::array<float, 6> factors{0.0f, -1.0f, 0.5f, 1.0f, 1.5f, 2.0f};
        const Point f{factors[static_cast<std::size_t>(between(r, 0, 5))], factors[static_cast<std::size_t>(between(r, 0, 5))]};
        const std::size_t i = out.openVector(NodeKind::Scaled, f);
        write(out, r, depth - 1, at);
        out.close(i);
        break;
    }
    default: {
        const std::size_t i = out.open(NodeKind::List);
        // A list gets 0 to 5 children, so empty lists occur.
        const int n = between(r, 0, 5);
        for (int k = 0; k < n; ++k) {
            write(out, r, depth - 1, at);
        }
        out.close(i);
        break;
    }
    }
}

}  // namespace

Picture figure(int segments, Point pan, float zoom, std::uint32_t seed) {
    Random r(seed);
    Picture p;
    const std::size_t all = p.open(NodeKind::List);
    // The caption sits outside the zoom node, so zoom and pan never move it.
    const std::size_t label = p.openVector(NodeKind::Translated, {-650.0f, -400.0f});
    const std::size_t size = p.openVector(NodeKind::Scaled, {0.6f, 0.6f});
    const std::size_t white = p.openColored(picture::white);
    p.addText("XY Axis View");
    p.close(white);
    p.close(size);
    p.close(label);
    const std::size_t zoomed = p.openVector(NodeKind::Scaled, {zoom, zoom});
    const std::size_t list = p.open(NodeKind::List);
    Point a{0.0f, 0.0f};
    for (int i = 0; i < segments; ++i) {
        const Point b = step(r, a);
        // Each segment's translation sits inside the zoom scale, so pan is scaled too; for
        // example, pan {25, -40} at zoom 1.3 shifts a segment by {32.5, -52} pixels.
        const std::size_t t = p.openVector(NodeKind::Translated, pan);
        const std::size_t c = p.openColored(someColor(r, false));
        p.addLine(std::array{a, b});
        p.close(c);
        p.close(t);
        // Each new segment starts where the previous one ended, giving one connected walk.
        a = b;
    }
    p.close(list);
    p.close(zoomed);
    p.close(all);
    return p;
}

Picture mixed(int depth, std::uint32_t seed) {
    Random r(seed);
    Picture p;
    Point at{0.0f, 0.0f};
    const std::size_t all = p.open(NodeKind::List);
    // Forty top-level subtrees are written, and all of them share one walk position.
    for (int k = 0; k < 40; ++k) {
        write(p, r, depth, at);
    }
    p.close(all);
    return p;
}

}  // namespace picture::samples
