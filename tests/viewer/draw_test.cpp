// Frame drawing: the caption's scale and the shape of the frame's picture.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "viewer/draw.hpp"

namespace {

using picture::NodeKind;
using picture::Picture;
using viewer::AppState;
using viewer::ColoredSegment;

// Prints with %.9g, enough significant digits to tell any two floats apart, so 0.6f shows as
// 0.600000024 while whole values such as -650 print with no decimal point.
std::string num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// The picture as nested text, e.g. "scale(2,2)[list[]]": kinds, values and nesting in pre-order.
std::string describe(const Picture& p, std::size_t& i) {
    // Nodes sit in one flat array in pre-order, and n.size counts this node together with all its
    // descendants. For example, scale(2,2)[list[]] is a Scaled node of size 2 followed by a List
    // node of size 1, so the children of the node at i fill i+1 up to end.
    const picture::Node& n = p.nodes()[i];
    const std::size_t end = i + n.size;
    std::string s;
    switch (n.kind) {
        case NodeKind::Line:
            s = "line(";
            for (const picture::Point& q : p.points(n)) {
                s.append("(").append(num(q.x)).append(",").append(num(q.y)).append(")");
            }
            s += ")";
            break;
        case NodeKind::Text:
            s = "text(" + std::string(p.text(n)) + ")";
            break;
        case NodeKind::Colored:
            s = "color(" + num(n.color.r) + "," + num(n.color.g) + "," + num(n.color.b) + "," + num(n.color.a) + ")";
            break;
        case NodeKind::Translated:
            s = "translate(" + num(n.vector.x) + "," + num(n.vector.y) + ")";
            break;
        case NodeKind::Scaled:
            s = "scale(" + num(n.vector.x) + "," + num(n.vector.y) + ")";
            break;
        case NodeKind::List:
            s = "list";
            break;
    }
    // Step past this node before reading its children. Each recursive call moves i past one whole
    // subtree, so the loop stops exactly at end. Line and Text are leaves and take no brackets.
    ++i;
    if (n.kind != NodeKind::Line && n.kind != NodeKind::Text) {
        s += "[";
        bool first = true;
        while (i < end) {
            s += first ? "" : ",";
            s += describe(p, i);
            first = false;
        }
        s += "]";
    }
    return s;
}

// The first node's subtree must cover every node; a stray node after it would leave i short of the
// array size.
std::string describe(const Picture& p) {
    std::size_t i = 0;
    std::string s = describe(p, i);
    EXPECT_EQ(i, p.nodes().size()) << "one tree, no trailing nodes";
    return s;
}

// Three segments chained end to start, each with its own colour, so a change in their order or in
// how colours pair with lines shows in the text.
const std::array<ColoredSegment, 3> fewSegments{{
    {picture::line({0, 0}, {1, 2}), {0.0f, 0.5f, 1.0f, 1.0f}},
    {picture::line({1, 2}, {3, -4}), {0.25f, 0.5f, 0.75f, 1.0f}},
    {picture::line({3, -4}, {-5, 6}), {1.0f, 0.0f, 0.0f, 1.0f}},
}};

// Starts from initialState, so the fields not set here keep their initial values.
AppState withSegments(std::span<const ColoredSegment> segments) {
    AppState s = viewer::initialState;
    s.segments = segments;
    return s;
}

TEST(LabelScale, SubtractsTheOffsetAndStopsAtZero) {
    struct Case {
        float fade;
        std::uint32_t bits;
    };
    // Expected results as bit patterns. The offset is 0.4f, so 0.5f gives the float difference
    // 0.5f − 0.4f = 0.099999994 rather than 0.1f, and 1.0f gives exactly 0.6f.
    const Case cases[] = {
        {0.0f, 0x00000000},                                 // the initial fade: zero size
        {std::bit_cast<float>(0x3ECCCCCCu), 0x00000000},    // just below 0.4f: negative, so 0
        {0.4f, 0x00000000},                                 // exactly the offset: d is exactly +0
        {std::bit_cast<float>(0x3ECDA741u), 0x3ADA7400},    // 0.40166667: the first visible size
        {0.5f, 0x3DCCCCCC},                                 // 0.099999994, not 0.1
        {1.0f, 0x3F19999A},                                 // full size: 0.6f
    };
    for (const Case& c : cases) {
        // Comparing bits tells +0 from -0 and catches a one-ulp difference.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(viewer::labelScale(c.fade)), c.bits) << "fade " << c.fade;
    }
}

TEST(DrawState, EmptyStateIsCaptionAndEmptyFigure) {
    // With fade 0 the caption is scaled to nothing at labelPosition (-650,-400). The figure is
    // scale(zoom) around an empty list, and zoom starts at 1.
    EXPECT_EQ(describe(viewer::drawState(viewer::initialState)),
              "list[translate(-650,-400)[scale(0,0)[color(1,1,1,1)[text(XY Axis View)]]],"
              "scale(1,1)[list[]]]");
}

TEST(DrawState, NestsCaptionAndSegmentsInOrder) {
    AppState s = withSegments(fewSegments);
    s.pan = {10.0f, -20.0f};
    s.zoom = 2.0f;
    s.viewLabel = viewer::xzCaption;
    s.labelFade = 1.0f;
    // Zoom 2 becomes the scale around the whole figure. Each segment, in input order, is wrapped
    // in translate(pan) and then its own colour. Fade 1 gives a caption scale of 0.6f, and the
    // caption text follows viewLabel.
    EXPECT_EQ(describe(viewer::drawState(s)),
              "list[translate(-650,-400)[scale(0.600000024,0.600000024)[color(1,1,1,1)[text(XZ Axis View)]]],"
              "scale(2,2)[list["
              "translate(10,-20)[color(0,0.5,1,1)[line((0,0)(1,2))]],"
              "translate(10,-20)[color(0.25,0.5,0.75,1)[line((1,2)(3,-4))]],"
              "translate(10,-20)[color(1,0,0,1)[line((3,-4)(-5,6))]]]]]");
}

TEST(DrawState, EverySegmentGetsTheStatePan) {
    std::vector<ColoredSegment> many;
    for (int i = 0; i < 500; ++i) {
        const auto f = static_cast<float>(i);
        many.push_back({picture::line({f, -f}, {f + 1.0f, f}), {0.0f, 0.1f, 0.8f, 1.0f}});
    }
    AppState s = withSegments(many);
    s.pan = {-150.0f, 250.0f};
    const Picture p = viewer::drawState(s);
    // Only translations whose vector differs from labelPosition are counted, which leaves out the
    // caption's. This relies on the pan (-150,250) not being equal to labelPosition.
    std::size_t translations = 0;
    for (const picture::Node& n : p.nodes()) {
        if (n.kind == NodeKind::Translated && n.vector != viewer::labelPosition) {
            EXPECT_EQ(n.vector, s.pan);
            ++translations;
        }
    }
    EXPECT_EQ(translations, many.size());
}

TEST(DrawState, IgnoresTheViewFlag) {
    AppState xy = withSegments(fewSegments);
    xy.labelFade = 0.7f;
    AppState xz = xy;
    xz.xzView = true;
    // Only xzView differs between the two states. The caption is taken from viewLabel, so both
    // pictures must be equal.
    EXPECT_EQ(viewer::drawState(xy), viewer::drawState(xz));
}

TEST(DrawState, SameStateGivesTheSamePicture) {
    AppState s = withSegments(fewSegments);
    s.pan = {50.0f, 0.0f};
    s.zoom = 0.1f;
    s.labelFade = 0.9f;
    const Picture first = viewer::drawState(s);
    // Two calls with the same state must give pictures that compare equal.
    EXPECT_EQ(viewer::drawState(s), first);
}

}  // namespace
