// The draw list: which commands and vertices a picture becomes, without a GPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "draw_list.hpp"
#include "picture/picture.hpp"
#include "sample_pictures.hpp"

namespace picture {

// Readable failures: "Lines[0+4]" rather than bytes.
void PrintTo(const Command& c, std::ostream* os) {
    // Indexed by the kind's integer value, so these names must stay in the order of CommandKind's
    // enumerators.
    static constexpr std::array names{"Push", "Pop", "Translate", "Scale", "Lines", "Strip", "Text"};
    *os << names[static_cast<std::size_t>(c.kind)] << "[" << c.range.first << "+" << c.range.count << " ("
        << c.vector.x << ", " << c.vector.y << ") rgba " << c.color.r << " " << c.color.g << " " << c.color.b << " "
        << c.color.a << "]";
}

}  // namespace picture

namespace {

using namespace picture;

constexpr Color red{1.0f, 0.0f, 0.0f, 1.0f};
// A half alpha lets the vertex checks tell this colour from the others by all four channels.
constexpr Color green{0.0f, 1.0f, 0.0f, 0.5f};

// These helpers set only the fields their kind uses and leave every other field at its default.
Command push() { return {CommandKind::Push}; }
Command pop() { return {CommandKind::Pop}; }
Command translate(float x, float y) { return {.kind = CommandKind::Translate, .vector = {x, y}}; }
Command scale(float x, float y) { return {.kind = CommandKind::Scale, .vector = {x, y}}; }
Command lines(std::uint32_t first, std::uint32_t count) { return {.kind = CommandKind::Lines, .range = {first, count}}; }
Command strip(std::uint32_t first, std::uint32_t count) { return {.kind = CommandKind::Strip, .range = {first, count}}; }
Command textIn(Color c, std::uint32_t first, std::uint32_t count) {
    return {.kind = CommandKind::Text, .range = {first, count}, .color = c};
}

// The commands are copied out because the list's spans refer to storage that ends with the local
// list.
std::vector<Command> commandsOf(const Picture& p) {
    DrawList list;
    list.build(p);
    return {list.commands().begin(), list.commands().end()};
}

// Two two-point lines make one Lines batch, while the three points make a strip and the single
// point too few for any line.
const Point a{1, 2};
const Point b{3, 4};
const std::array<Point, 3> three{Point{0, 0}, Point{5, 0}, Point{5, 5}};
const std::array<Point, 1> one{Point{7, 7}};

struct CommandCase {
    const char* name;
    Picture picture;
    std::vector<Command> expected;
};

// A Lines or Strip range is a first vertex and a count, and vertices run on across batches; for
// example, lines(0, 2) and lines(2, 2) hold two lines of two vertices each. Text ranges count
// characters in a store of their own, so after textIn(red, 0, 2) the next line still starts at
// vertex 2.
TEST(DrawList, TurnsPicturesIntoCommands) {
    const std::vector<CommandCase> cases{
        {"empty picture draws nothing", Picture{}, {}},
        {"two-point lines batch", pictures(line(a, b), line(b, a), line(a, a)), {lines(0, 6)}},
        {"equal translations of each line keep one batch",
         pictures(translated({2, 3}, line(a, b)), translated({2, 3}, line(b, a))),
         {push(), translate(2, 3), lines(0, 4), pop()}},
        {"a different translation breaks the batch",
         pictures(translated({2, 3}, line(a, b)), translated({2, 4}, line(b, a))),
         {push(), translate(2, 3), lines(0, 2), pop(), push(), translate(2, 4), lines(2, 2), pop()}},
        {"a change deep in the chain pops only to the common part",
         scaled({2, 2}, pictures(translated({1, 0}, line(a, b)), translated({0, 1}, line(a, b)))),
         {push(), scale(2, 2), push(), translate(1, 0), lines(0, 2), pop(), push(), translate(0, 1), lines(2, 2),
          pop(), pop()}},
        {"leaving a transformation pops it",
         pictures(translated({1, 1}, line(a, b)), line(a, b)),
         {push(), translate(1, 1), lines(0, 2), pop(), lines(2, 2)}},
        {"outer transformation goes first, one push per level",
         translated({5, 6}, scaled({2, 3}, line(a, b))),
         {push(), translate(5, 6), push(), scale(2, 3), lines(0, 2), pop(), pop()}},
        {"values are compared bit for bit: -0 is not +0",
         pictures(translated({0.0f, 1}, line(a, b)), translated({-0.0f, 1}, line(a, b))),
         {push(), translate(0.0f, 1), lines(0, 2), pop(), push(), translate(-0.0f, 1), lines(2, 2), pop()}},
        {"same values of another kind are another transformation",
         pictures(translated({2, 2}, line(a, b)), scaled({2, 2}, line(a, b))),
         {push(), translate(2, 2), lines(0, 2), pop(), push(), scale(2, 2), lines(2, 2), pop()}},
        {"longer lines are strips and are not merged",
         pictures(line(a, b), line(three), line(three), line(a, b)),
         {lines(0, 2), strip(2, 3), strip(5, 3), lines(8, 2)}},
        {"lines of fewer than two points draw nothing and keep the batch",
         pictures(line(a, b), line(std::span<const Point>(one)), line(std::span<const Point>{}), line(b, a)),
         {lines(0, 4)}},
        {"text takes its colour, and lines after it start a new batch",
         pictures(line(a, b), colored(red, text("ab")), line(a, b)),
         {lines(0, 2), textIn(red, 0, 2), lines(2, 2)}},
        {"text outside any colour is black; empty text draws nothing",
         pictures(text(""), text("xyz")), {textIn(black, 0, 3)}},
        {"an empty leaf still brings its transformations in",
         translated({1, 2}, pictures()), {push(), translate(1, 2), pop()}},
    };
    for (const CommandCase& c : cases) {
        EXPECT_EQ(commandsOf(c.picture), c.expected) << c.name;
    }
}

// Each vertex is x, y, r, g, b, a. The colour applies from the innermost Colored node, the outer
// colour returns after that node ends, and black applies outside any colour.
TEST(DrawList, GivesEachVertexItsPositionAndTheColourInForce) {
    const Picture p = pictures(colored(red, pictures(colored(green, line(a, b)), line(b, a))), line(three));
    DrawList list;
    list.build(p);
    const std::vector<Vertex> expected{
        {1, 2, 0, 1, 0, 0.5f}, {3, 4, 0, 1, 0, 0.5f},  // inner colour
        {3, 4, 1, 0, 0, 1},    {1, 2, 1, 0, 0, 1},     // outer colour restored
        {0, 0, 0, 0, 0, 1},    {5, 0, 0, 0, 0, 1},    {5, 5, 0, 0, 0, 1},  // black outside any colour
    };
    EXPECT_EQ(std::vector<Vertex>(list.vertices().begin(), list.vertices().end()), expected);
    EXPECT_EQ(commandsOf(p), (std::vector{lines(0, 4), strip(4, 3)}));
}

TEST(DrawList, KeepsTextCharactersOfItsOwn) {
    DrawList list;
    {
        const Picture p = pictures(text("XY"), translated({1, 1}, text("Axis")));
        list.build(p);
    }
    // The five commands are Text, Push, Translate, Text and Pop, so the two texts are at indices 0
    // and 3.
    ASSERT_EQ(list.commands().size(), 5u);
    EXPECT_EQ(list.text(list.commands()[0]), "XY");
    EXPECT_EQ(list.text(list.commands()[3]), "Axis");
}

// Building the same picture again must keep the same vertex and command buffers and produce the
// same commands.
TEST(DrawList, RebuildingReusesItsStorage) {
    const Picture p = samples::figure(3000, {10, -5}, 1.5f, 7);
    DrawList list;
    list.build(p);
    const Vertex* vertices = list.vertices().data();
    const Command* commands = list.commands().data();
    const std::vector<Command> first(list.commands().begin(), list.commands().end());
    list.build(p);
    EXPECT_EQ(list.vertices().data(), vertices);
    EXPECT_EQ(list.commands().data(), commands);
    EXPECT_EQ(std::vector<Command>(list.commands().begin(), list.commands().end()), first);
}

TEST(DrawList, TheViewersFigureIsOneBatchUnderOneChain) {
    const Picture p = samples::figure(11999, {50, -100}, 1.2f, 1);
    DrawList list;
    list.build(p);
    // All 11999 lines become one Lines command of 2 * 11999 vertices under a single
    // scale-then-translate chain.
    EXPECT_EQ(commandsOf(p),
              (std::vector{push(), translate(-650, -400), push(), scale(0.6f, 0.6f), textIn(white, 0, 12), pop(),
                           pop(), push(), scale(1.2f, 1.2f), push(), translate(50, -100), lines(0, 2 * 11999), pop(),
                           pop()}));
}

// --- the commands draw what the picture says ------------------------------------------------

struct Transform {
    CommandKind kind;
    Point vector;
    friend bool operator==(Transform x, Transform y) {
        // The vector is compared bit for bit, as the draw list compares it, so -0 and +0 count as
        // different transformations; the cast needs Point to occupy 8 bytes.
        return x.kind == y.kind && std::bit_cast<std::uint64_t>(x.vector) == std::bit_cast<std::uint64_t>(y.vector);
    }
};

// One thing drawn: a line or a text, with the transformations it is drawn under (outer first).
struct Drawn {
    std::vector<Transform> chain;
    std::vector<Point> points;
    std::string text;
    Color color;
    friend bool operator==(const Drawn&, const Drawn&) = default;
};

// What the picture draws, by a recursive walk of the tree.
std::uint32_t expectDrawn(const Picture& p, std::uint32_t i, std::vector<Transform>& chain, Color color,
                          std::vector<Drawn>& out, std::size_t& deepest) {
    // Nodes lie in preorder, and n.size covers the node and all its descendants, so i + n.size is
    // the index just past this subtree; the function returns that index for the caller's loop.
    const Node& n = p.nodes()[i];
    const std::uint32_t end = i + n.size;
    const bool transform = n.kind == NodeKind::Translated || n.kind == NodeKind::Scaled;
    if (transform) {
        chain.push_back({n.kind == NodeKind::Translated ? CommandKind::Translate : CommandKind::Scale, n.vector});
    }
    // Only transformations lengthen the chain, so deepest counts the greatest number of
    // transformations nested in the picture.
    deepest = std::max(deepest, chain.size());
    if (n.kind == NodeKind::Colored) {
        // The colour is passed by value, so the outer colour comes back on its own once this
        // subtree ends.
        color = n.color;
    }
    // Lines with fewer than two points and empty texts are skipped here, as the draw list skips
    // them.
    if (n.kind == NodeKind::Line && n.range.count >= 2) {
        const auto pts = p.points(n);
        out.push_back({chain, {pts.begin(), pts.end()}, "", color});
    }
    if (n.kind == NodeKind::Text && n.range.count > 0) {
        out.push_back({chain, {}, std::string(p.text(n)), color});
    }
    for (std::uint32_t j = i + 1; j < end;) {
        j = expectDrawn(p, j, chain, color, out, deepest);
    }
    if (transform) {
        // The chain is shared by reference, so each transformation must be removed on the way out
        // of its subtree.
        chain.pop_back();
    }
    return end;
}

// What the commands draw, by playing them on a model of GL's matrix stack.
std::vector<Drawn> playCommands(const DrawList& list, std::size_t& deepest, bool& balanced) {
    std::vector<Drawn> out;
    std::vector<Transform> chain;
    // saved holds the chain's length at each Push, and Pop cuts the chain back to that length, as
    // GL's matrix stack would.
    std::vector<std::size_t> saved;
    balanced = true;
    deepest = 0;
    for (const Command& c : list.commands()) {
        const auto vs = list.vertices().subspan(c.range.first, c.range.count);
        auto colorOf = [](const Vertex& v) { return Color{v.r, v.g, v.b, v.a}; };
        switch (c.kind) {
        case CommandKind::Push:
            saved.push_back(chain.size());
            // The matrix stack's depth is the number of open pushes, not the chain's length.
            deepest = std::max(deepest, saved.size());
            break;
        case CommandKind::Pop:
            // A Pop with no open Push marks the list unbalanced and is otherwise ignored.
            if (saved.empty()) {
                balanced = false;
                break;
            }
            chain.resize(saved.back());
            saved.pop_back();
            break;
        case CommandKind::Translate:
        case CommandKind::Scale:
            chain.push_back({c.kind, c.vector});
            break;
        case CommandKind::Lines:
            EXPECT_EQ(vs.size() % 2, 0u);
            // A Lines range draws vertices pairwise as separate segments, each of which must hold
            // one colour.
            for (std::size_t k = 0; k + 1 < vs.size(); k += 2) {
                EXPECT_EQ(colorOf(vs[k]), colorOf(vs[k + 1])) << "a line changes colour along its length";
                out.push_back({chain, {{vs[k].x, vs[k].y}, {vs[k + 1].x, vs[k + 1].y}}, "", colorOf(vs[k])});
            }
            break;
        case CommandKind::Strip: {
            // A strip is one polyline in one colour, taken from its first vertex.
            Drawn d{chain, {}, "", colorOf(vs[0])};
            for (const Vertex& v : vs) {
                EXPECT_EQ(colorOf(v), d.color);
                d.points.push_back({v.x, v.y});
            }
            out.push_back(d);
            break;
        }
        case CommandKind::Text:
            out.push_back({chain, {}, std::string(list.text(c)), c.color});
            break;
        }
    }
    // Pushes still open at the end also make the list unbalanced.
    balanced = balanced && saved.empty();
    return out;
}

TEST(DrawList, DrawsEveryLineAndTextUnderItsTransformationsInOrder) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        // Seed 1 checks the large figure, and seeds 2 to 40 check generated mixed pictures.
        const Picture p = seed == 1 ? samples::figure(500, {3, -4}, 0.7f, seed) : samples::mixed(7, seed);
        std::vector<Transform> chain;
        std::vector<Drawn> expected;
        std::size_t nesting = 0;
        // Top-level nodes follow one another in the array, so the walk jumps from each subtree's
        // end to the next.
        for (std::uint32_t i = 0; i < p.nodes().size();) {
            i = expectDrawn(p, i, chain, black, expected, nesting);
        }
        DrawList list;
        list.build(p);
        std::size_t deepest = 0;
        bool balanced = false;
        // The expected and played results must match item for item, including order, chain,
        // points, text and colour.
        EXPECT_EQ(playCommands(list, deepest, balanced), expected) << "seed " << seed;
        EXPECT_TRUE(balanced) << "seed " << seed;
        // As deep as the picture nests, so that too deep a picture overflows GL's stack.
        EXPECT_EQ(deepest, nesting) << "seed " << seed;
    }
}

}  // namespace
