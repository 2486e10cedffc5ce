// The OpenGL renderer's pixels, in a real GL context on a private Xvfb (Mesa's software
// renderer): lines, colours, nesting, stroke text, blending, GL state left as found, and the
// batched drawing against the plain way, byte for byte.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "binding.hpp"
#include "gl_renderer.hpp"
#include "gl_window.hpp"
#include "picture/picture.hpp"
#include "plain_renderer.hpp"
#include "sample_pictures.hpp"
#include "x_harness.hpp"

namespace {

using namespace picture;

constexpr int width = 320;
constexpr int height = 240;

// One X server and one GLUT window for the whole test program: GLUT initialises once.
class GlEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        server_ = std::make_unique<xharness::XServer>(640, 480);
        setenv("DISPLAY", server_->name().c_str(), 1);
        ASSERT_TRUE(glwindow::open(width, height)) << "GLUT did not give a " << width << "x" << height << " window";
    }
    void TearDown() override {
        glwindow::close();
        server_.reset();
    }

private:
    std::unique_ptr<xharness::XServer> server_;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new GlEnvironment);

struct Rgb {
    int r;
    int g;
    int b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& os, Rgb c) { return os << "(" << c.r << ", " << c.g << ", " << c.b << ")"; }

// A frame read back from the window; pixels addressed by picture coordinates, (0, 0) being the
// pixel just up and right of the window's centre.
struct Frame {
    std::vector<std::uint8_t> rgba;

    Rgb at(int x, int y) const {
        const std::size_t col = static_cast<std::size_t>(width / 2 + x);
        const std::size_t row = static_cast<std::size_t>(height / 2 + y);
        const std::size_t i = (row * width + col) * 4;
        return Rgb{rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    bool lit(int x, int y) const { return at(x, y) != Rgb{0, 0, 0}; }
    // Lit pixels within [x0, x1] x [y0, y1], picture coordinates.
    int litIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                n += lit(x, y) ? 1 : 0;
            }
        }
        return n;
    }
    int litAll() const { return litIn(-width / 2, -height / 2, width / 2 - 1, height / 2 - 1); }
};

Frame drawn(const std::function<void()>& draw) {
    glwindow::clear();
    draw();
    EXPECT_EQ(PICTURE_GL(glGetError)(), static_cast<GLenum>(GL_NO_ERROR));
    return Frame{glwindow::readBack(width, height)};
}

Frame rendered(const Picture& p) {
    return drawn([&] { renderPicture(p); });
}

// 8-bit channels from float colours: GL may round either way, so allow one step.
bool near(Rgb c, Rgb expected) {
    return std::abs(c.r - expected.r) <= 1 && std::abs(c.g - expected.g) <= 1 && std::abs(c.b - expected.b) <= 1;
}

constexpr Color pink{1.0f, 0.2f, 0.6f, 1.0f};
constexpr Rgb pinkRgb{255, 51, 153};
constexpr Color red{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color green{0.0f, 1.0f, 0.0f, 1.0f};
constexpr Color blue{0.0f, 0.0f, 1.0f, 1.0f};

// The line's points sit on pixel centres (x.5), so which pixels a line covers does not hang on
// rounding; only its two end pixels do (the rasteriser's rule for where a line starts and
// stops), so the checks stop a pixel short of each end.
TEST(GlRenderer, LineInAColourLandsOnItsPixelsOnly) {
    struct Case {
        const char* name;
        Point a;
        Point b;
        int x0, y0, x1, y1;  // the pixels the line passes through, end pixels included
    };
    const std::vector<Case> cases{
        {"horizontal", {-19.5f, 10.5f}, {20.5f, 10.5f}, -20, 10, 20, 10},
        {"vertical", {-30.5f, -40.5f}, {-30.5f, 5.5f}, -31, -41, -31, 5},
    };
    for (const Case& c : cases) {
        const Frame f = rendered(colored(pink, line(c.a, c.b)));
        const bool horizontal = c.y0 == c.y1;
        const int inner = horizontal ? c.x1 - c.x0 - 1 : c.y1 - c.y0 - 1;
        for (int k = 1; k <= inner; ++k) {
            const int x = horizontal ? c.x0 + k : c.x0;
            const int y = horizontal ? c.y0 : c.y0 + k;
            EXPECT_TRUE(near(f.at(x, y), pinkRgb)) << c.name << " at " << x << "," << y << ": " << f.at(x, y);
        }
        // Nothing off the line, and no more than its two end pixels beyond the inner ones.
        EXPECT_EQ(f.litIn(c.x0, c.y0, c.x1, c.y1), f.litAll()) << c.name;
        EXPECT_LE(f.litAll(), inner + 2) << c.name;
    }
}

TEST(GlRenderer, StripRunsThroughItsPointsAndIsNeverClosed) {
    const std::array<Point, 3> corner{Point{-40.5f, -30.5f}, Point{40.5f, -30.5f}, Point{40.5f, 30.5f}};
    const Frame f = rendered(colored(white, line(corner)));
    EXPECT_EQ(f.litIn(-39, -31, 39, -31), 79);  // first leg
    EXPECT_EQ(f.litIn(40, -29, 40, 29), 59);    // second leg
    // The closing diagonal from the last point back to the first would cross the middle.
    EXPECT_EQ(f.litIn(-30, -25, 30, 25), 0);
}

TEST(GlRenderer, ColourAppliesToItsSubPictureAndIsRestoredAfter) {
    const Point a0{-50.5f, 20.5f};
    const Point a1{50.5f, 20.5f};
    const Point b0{-50.5f, 0.5f};
    const Point b1{50.5f, 0.5f};
    const Point c0{-50.5f, -20.5f};
    const Point c1{50.5f, -20.5f};
    const Frame f = rendered(
        colored(blue, pictures(colored(red, pictures(colored(green, line(a0, a1)), line(b0, b1))), line(c0, c1))));
    EXPECT_EQ(f.at(0, 20), (Rgb{0, 255, 0}));
    EXPECT_EQ(f.at(0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(f.at(0, -21), (Rgb{0, 0, 255}));

    // Outside any colour lines are opaque black: visible over a white one.
    const Frame g = rendered(pictures(colored(white, line(b0, b1)), line(b0, b1)));
    EXPECT_EQ(g.at(0, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(g.litAll(), g.litIn(-51, 0, 51, 0));
}

TEST(GlRenderer, TransformationsNestWithTheOuterOneAppliedLast) {
    // A line from (0.25, 10.25) to (10.25, 10.25): doubled it runs along y = 20.5 from x = 0.5
    // to 20.5; moved by 50 first and then doubled, from 100.5 to 120.5.
    const Point a{0.25f, 10.25f};
    const Point b{10.25f, 10.25f};
    struct Case {
        const char* name;
        Picture picture;
        int x0;
        int y;
    };
    const std::vector<Case> cases{
        {"translate outside scale", translated({50, 0}, scaled({2, 2}, line(a, b))), 50, 20},
        {"scale outside translate", scaled({2, 2}, translated({50, 0}, line(a, b))), 100, 20},
        {"scale by two outside a scale by three", scaled({2, 1}, scaled({1, 3}, line(Point{0.25f, 0.5f}, Point{5.25f, 0.5f}))), 0, 1},
        {"translations add up", translated({-70, 0}, translated({0, -30}, line(Point{0.5f, 0.5f}, Point{20.5f, 0.5f}))), -70, -30},
    };
    for (const Case& c : cases) {
        const Frame f = drawn([&] { renderPicture(colored(white, c.picture)); });
        EXPECT_EQ(f.litIn(c.x0 + 1, c.y, c.x0 + 9, c.y), 9) << c.name;
        EXPECT_EQ(f.litAll(), f.litIn(c.x0, c.y, c.x0 + 20, c.y)) << c.name;
    }
}

// The stroke font's extent in font units: GLUT's Roman glyphs rise about 119 units above the
// baseline and drop about 33 below it.
constexpr float ascent = 119.05f;
constexpr float descent = 33.33f;

TEST(GlRenderer, StrokeTextLiesWithinItsGlyphsBoxUnblended) {
    const float k = 0.4f;
    const Point origin{-100.0f, -20.0f};
    void* const font = binding::glutSymbol("glutStrokeRoman");
    const float wx = PICTURE_GLUT(glutStrokeWidthf)(font, 'X');
    const float wy = PICTURE_GLUT(glutStrokeWidthf)(font, 'Y');
    // Translucent white: with blending off the strokes are fully white all the same.
    const Color halfWhite{1.0f, 1.0f, 1.0f, 0.5f};
    const Frame f = rendered(
        pictures(translated(origin, scaled({k, k}, colored(halfWhite, text("XY")))),
                 colored(halfWhite, line(Point{-100.5f, -80.5f}, Point{100.5f, -80.5f}))));

    // The box, widened by a pixel for strokes that touch its edge.
    const int left = static_cast<int>(std::floor(origin.x)) - 1;
    const int split = static_cast<int>(std::floor(origin.x + k * wx));
    const int right = static_cast<int>(std::ceil(origin.x + k * (wx + wy))) + 1;
    const int bottom = static_cast<int>(std::floor(origin.y - k * descent)) - 1;
    const int top = static_cast<int>(std::ceil(origin.y + k * ascent)) + 1;
    int white = 0;
    int other = 0;
    for (int y = bottom; y <= top; ++y) {
        for (int x = left; x <= right; ++x) {
            const Rgb c = f.at(x, y);
            white += c == Rgb{255, 255, 255} ? 1 : 0;
            other += f.lit(x, y) && c != Rgb{255, 255, 255} ? 1 : 0;
        }
    }
    EXPECT_GT(white, 50);
    EXPECT_EQ(other, 0) << "text strokes are drawn unblended";
    // Both letters, one after the other.
    EXPECT_GT(f.litIn(left, bottom, split - 2, top), 20);
    EXPECT_GT(f.litIn(split + 2, bottom, right, top), 20);
    // Nothing outside the box but the line below it, which is blended again: half white.
    EXPECT_EQ(f.litAll(), white + f.litIn(-101, -81, 101, -81));
    EXPECT_TRUE(near(f.at(0, -81), Rgb{128, 128, 128})) << f.at(0, -81);
}

// Scaled by zero, every point of a line lands on the origin: Mesa's rasteriser draws no
// fragment for a line of length zero, so nothing at all is drawn (plain and batched alike).
TEST(GlRenderer, ZeroScaleDrawsNothing) {
    const Picture p = colored(white, scaled({0, 0}, pictures(line(Point{-20.5f, 5.5f}, Point{30.5f, 40.5f}),
                                                             line(Point{3, 3}, Point{-7, 9}))));
    EXPECT_EQ(rendered(p).litAll(), 0);
    EXPECT_EQ(drawn([&] { plain::renderPlain(p); }).litAll(), 0);
}

TEST(GlRenderer, LeavesGlStateAsItFoundIt) {
    PICTURE_GL(glColor4f)(0.25f, 0.5f, 0.75f, 1.0f);
    GLint depthBefore = 0;
    PICTURE_GL(glGetIntegerv)(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    for (const VertexSubmission s : {VertexSubmission::Arrays, VertexSubmission::Immediate}) {
        DrawList list;
        list.build(samples::mixed(6, 3));
        drawn([&] { renderDrawList(list, s); });
        // The colour must outlast the next flush of buffered vertices, which a clear forces.
        glwindow::clear();
        PICTURE_GL(glFinish)();
        GLint depth = 0;
        PICTURE_GL(glGetIntegerv)(GL_MODELVIEW_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, depthBefore);
        std::array<GLfloat, 16> m{};
        PICTURE_GL(glGetFloatv)(GL_MODELVIEW_MATRIX, m.data());
        EXPECT_EQ(m, (std::array<GLfloat, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
        std::array<GLfloat, 4> color{};
        PICTURE_GL(glGetFloatv)(GL_CURRENT_COLOR, color.data());
        EXPECT_EQ(color, (std::array<GLfloat, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
        EXPECT_EQ(PICTURE_GL(glIsEnabled)(GL_VERTEX_ARRAY), GL_FALSE);
        EXPECT_EQ(PICTURE_GL(glIsEnabled)(GL_COLOR_ARRAY), GL_FALSE);
        EXPECT_EQ(PICTURE_GL(glIsEnabled)(GL_BLEND), GL_TRUE);
    }
}

// One transformation per level: a picture nested as deep as the stack holds overflows it, one
// level less does not. The stack holds the identity at the bottom, so `max` levels overflow.
TEST(GlRenderer, NestingDeeperThanTheMatrixStackOverflowsIt) {
    GLint max = 0;
    PICTURE_GL(glGetIntegerv)(GL_MAX_MODELVIEW_STACK_DEPTH, &max);
    ASSERT_GE(max, 32);
    for (const int levels : {max - 1, max}) {
        Picture p = line(Point{0, 0}, Point{1, 1});
        for (int i = 0; i < levels; ++i) {
            p = translated({1, 0}, p);
        }
        glwindow::clear();
        renderPicture(p);
        const GLenum error = PICTURE_GL(glGetError)();
        EXPECT_EQ(error, levels < max ? static_cast<GLenum>(GL_NO_ERROR) : static_cast<GLenum>(GL_STACK_OVERFLOW))
            << levels << " levels";
        while (PICTURE_GL(glGetError)() != GL_NO_ERROR) {
        }
        GLint depth = 0;
        PICTURE_GL(glGetIntegerv)(GL_MODELVIEW_STACK_DEPTH, &depth);
        ASSERT_EQ(depth, 1);
    }
}

TEST(GlRenderer, BatchedDrawingMatchesThePlainWayPixelForPixel) {
    std::vector<Picture> cases;
    cases.push_back(samples::figure(4000, {20.0f, -10.0f}, 1.3f, 11));
    cases.push_back(samples::figure(4000, {-3.5f, 7.25f}, 0.45f, 12));
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        cases.push_back(samples::mixed(7, seed));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Picture& p = cases[i];
        const Frame plainFrame = drawn([&] { plain::renderPlain(p); });
        EXPECT_GT(plainFrame.litAll(), 100) << "case " << i << " draws too little to compare";
        DrawList list;
        list.build(p);
        for (const VertexSubmission s : {VertexSubmission::Arrays, VertexSubmission::Immediate}) {
            const Frame f = drawn([&] { renderDrawList(list, s); });
            EXPECT_TRUE(f.rgba == plainFrame.rgba)
                << "case " << i << (s == VertexSubmission::Arrays ? " arrays" : " immediate");
        }
    }
}

}  // namespace
