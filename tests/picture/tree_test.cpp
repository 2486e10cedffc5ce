// The picture tree: pre-order layout, subtree sizes, and pictures composed into pictures.
#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

#include "picture/picture.hpp"

namespace {

using namespace picture;

// Collects each node's kind in the order the picture stores its nodes, so a test can compare the
// whole layout at once.
std::vector<NodeKind> kinds(const Picture& p) {
    std::vector<NodeKind> k;
    for (const Node& n : p.nodes()) {
        k.push_back(n.kind);
    }
    return k;
}

// Collects each node's subtree size, meaning the node itself plus every node below it, in storage
// order.
std::vector<std::uint32_t> sizes(const Picture& p) {
    std::vector<std::uint32_t> s;
    for (const Node& n : p.nodes()) {
        s.push_back(n.size);
    }
    return s;
}

TEST(PictureTree, LaysOutNodesInPreOrderWithSubtreeSizes) {
    const Picture p = pictures(translated({1, 2}, scaled({3, 4}, colored(white, text("ab")))),
                               line({0, 0}, {5, 5}), pictures());
    EXPECT_EQ(kinds(p), (std::vector{NodeKind::List, NodeKind::Translated, NodeKind::Scaled, NodeKind::Colored,
                                     NodeKind::Text, NodeKind::Line, NodeKind::List}));
    // Each size is the node plus its descendants. The root list covers all 7. The translation
    // covers itself, the scale, the colour and the text, which makes 4. The line and the empty
    // list are 1 each.
    EXPECT_EQ(sizes(p), (std::vector<std::uint32_t>{7, 4, 3, 2, 1, 1, 1}));
    EXPECT_EQ(p.nodes()[1].vector, (Point{1, 2}));
    EXPECT_EQ(p.nodes()[2].vector, (Point{3, 4}));
    EXPECT_EQ(p.nodes()[3].color, white);
    EXPECT_EQ(p.text(p.nodes()[4]), "ab");
    EXPECT_EQ(p.points(p.nodes()[5]).size(), 2u);
}

TEST(PictureTree, LinesKeepAllTheirPointsInOrder) {
    const std::array<Point, 4> strip{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    // A line from an empty span still takes a node, one with no points, so the picture holds the
    // list plus three lines.
    const Picture p = pictures(line(strip), line(std::span<const Point>{}), line({7, 8}, {9, 10}));
    ASSERT_EQ(p.nodes().size(), 4u);
    EXPECT_TRUE(std::ranges::equal(p.points(p.nodes()[1]), strip));
    EXPECT_TRUE(p.points(p.nodes()[2]).empty());
    EXPECT_TRUE(std::ranges::equal(p.points(p.nodes()[3]), std::array<Point, 2>{{{7, 8}, {9, 10}}}));
}

TEST(PictureTree, APictureComposesIntoAnotherWithItsPointsAndTexts) {
    const std::array<Point, 3> strip{{{1, 1}, {2, 2}, {3, 1}}};
    const Picture inner = pictures(text("inner"), line(strip));
    // The inner picture appears twice, once under a scale. In pre-order, node 3 is the scale, 4
    // the inner list, 5 its text and 6 its strip.
    const Picture outer = pictures(text("first"), line({0, 0}, {9, 9}), scaled({2, 2}, inner), inner);

    const Picture expected = pictures(text("first"), line({0, 0}, {9, 9}),
                                      scaled({2, 2}, pictures(text("inner"), line(strip))),
                                      pictures(text("inner"), line(strip)));
    EXPECT_EQ(outer, expected);
    // The copied text and points must be reachable through the outer picture's own nodes, not the
    // inner picture's.
    EXPECT_EQ(outer.text(outer.nodes()[5]), "inner");
    EXPECT_TRUE(std::ranges::equal(outer.points(outer.nodes()[6]), strip));
}

// Each unequal case changes one value: a vector component, the colour, a point, the node kind or
// the text.
TEST(PictureTree, EqualityLooksAtEveryValue) {
    const Picture base = scaled({2, 2}, colored(white, line({0, 0}, {1, 1})));
    EXPECT_EQ(base, Picture(scaled({2, 2}, colored(white, line({0, 0}, {1, 1})))));
    EXPECT_NE(base, Picture(scaled({2, 3}, colored(white, line({0, 0}, {1, 1})))));
    EXPECT_NE(base, Picture(scaled({2, 2}, colored(black, line({0, 0}, {1, 1})))));
    EXPECT_NE(base, Picture(scaled({2, 2}, colored(white, line({0, 0}, {1, 2})))));
    EXPECT_NE(base, Picture(translated({2, 2}, colored(white, line({0, 0}, {1, 1})))));
    EXPECT_NE(Picture(text("a")), Picture(text("b")));
}

TEST(PictureTree, MapsARangeToAList) {
    const std::vector<float> xs{1, 2, 3};
    // Each element of the range becomes one child of the list, in the range's order.
    const Picture p = pictures(xs, [](float x) { return translated({x, 0}, line({0, 0}, {x, x})); });
    EXPECT_EQ(p, Picture(pictures(translated({1, 0}, line({0, 0}, {1, 1})),
                                  translated({2, 0}, line({0, 0}, {2, 2})),
                                  translated({3, 0}, line({0, 0}, {3, 3})))));
    EXPECT_TRUE(Picture().empty());
}

}  // namespace
