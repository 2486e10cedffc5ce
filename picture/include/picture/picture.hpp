// The picture: a tree of lines, colours, translations, scalings, stroke texts and lists,
// held flat in pre-order so that a frame's picture costs a few allocations, not one per node.
//
// Pictures are composed from cheap expression values and written into a Picture in one pass:
//
//   Picture p = pictures(translated({-650, -400}, colored(white, text("hello"))),
//                        scaled({2, 2}, line(a, b)));
//
// Expressions hold their parts by value, except `line(span)`, `text(string_view)` and
// `pictures(range, f)`, which refer to the caller's data until the Picture is made.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <ranges>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "picture/color.hpp"
#include "picture/point.hpp"

namespace picture {

enum class NodeKind : std::uint8_t {
    Line,        // an open strip through its points, one pixel wide
    Colored,     // its sub-picture in a colour; the previous colour is restored after it
    Translated,  // its sub-picture moved by (dx, dy)
    Scaled,      // its sub-picture scaled by (sx, sy) about its local origin
    Text,        // stroke-font text from the local origin, baseline on y = 0
    List,        // its sub-pictures in order, later ones over earlier ones
};

// A run of a Picture's point or character pool.
struct Range {
    std::uint32_t first;
    std::uint32_t count;
};

struct Node {
    NodeKind kind;
    std::uint32_t size;  // nodes in this subtree, this one included: the subtree is [i, i + size)
    union {
        Color color;   // Colored
        Point vector;  // Translated: the offset; Scaled: the factors
        Range range;   // Line: its points; Text: its characters
    };
};

class Picture;

// How much of a Picture's storage an expression fills, so that it is reserved once.
struct Extent {
    std::size_t nodes = 0;
    std::size_t points = 0;

    friend Extent operator+(Extent a, Extent b) { return {a.nodes + b.nodes, a.points + b.points}; }
};

// Anything that can write itself into a Picture as one subtree.
template <class E>
concept PictureExpression = requires(const E& e, Picture& out) {
    { e.extent() } -> std::same_as<Extent>;
    e.writeTo(out);
};

class Picture {
public:
    // The empty picture: no nodes, draws nothing.
    Picture() = default;

    template <PictureExpression E>
        requires(!std::same_as<E, Picture>)
    Picture(const E& e) {  // NOLINT(google-explicit-constructor): pictures compose implicitly
        takeSpareStorage();
        const Extent x = e.extent();
        nodes_.reserve(x.nodes);
        points_.reserve(x.points);
        e.writeTo(*this);
    }

    std::span<const Node> nodes() const { return nodes_; }
    std::span<const Point> points(const Node& line) const {
        return std::span<const Point>(points_).subspan(line.range.first, line.range.count);
    }
    std::string_view text(const Node& text) const {
        return std::string_view(chars_).substr(text.range.first, text.range.count);
    }
    bool empty() const { return nodes_.empty(); }

    // Writing, in pre-order: a node that has sub-pictures is opened, its sub-pictures written,
    // then closed. Used by the expressions below.
    std::size_t open(NodeKind kind) {
        nodes_.push_back(Node{kind, 1, {.range = {0, 0}}});
        return nodes_.size() - 1;
    }
    std::size_t openColored(Color c) {
        const std::size_t i = open(NodeKind::Colored);
        nodes_[i].color = c;
        return i;
    }
    std::size_t openVector(NodeKind kind, Point v) {
        const std::size_t i = open(kind);
        nodes_[i].vector = v;
        return i;
    }
    void close(std::size_t i) { nodes_[i].size = static_cast<std::uint32_t>(nodes_.size() - i); }
    void addLine(std::span<const Point> pts) {
        nodes_.push_back(Node{NodeKind::Line, 1, {.range = {pool(points_.size()), pool(pts.size())}}});
        points_.insert(points_.end(), pts.begin(), pts.end());
    }
    void addText(std::string_view s) {
        nodes_.push_back(Node{NodeKind::Text, 1, {.range = {pool(chars_.size()), pool(s.size())}}});
        chars_.append(s);
    }

    // A Picture is itself an expression: it copies its nodes into another one.
    Extent extent() const { return {nodes_.size(), points_.size()}; }
    void writeTo(Picture& out) const;

    // Same tree: same kinds and shapes, same values, points and texts.
    friend bool operator==(const Picture& a, const Picture& b);

    Picture(const Picture&) = default;
    Picture(Picture&&) noexcept = default;
    Picture& operator=(const Picture&) = default;
    Picture& operator=(Picture&&) noexcept = default;
    ~Picture() { keepStorage(); }

private:
    static std::uint32_t pool(std::size_t n) { return static_cast<std::uint32_t>(n); }

    // A picture is made and dropped every frame. Its storage (about 1 MB for a large figure)
    // is kept for the next picture that is made, so a steady frame allocates nothing and the
    // allocator is not asked for, and given back, the same large blocks over and over.
    void takeSpareStorage();
    void keepStorage() noexcept;

    std::vector<Node> nodes_;
    std::vector<Point> points_;
    std::string chars_;
};

// --- expressions ---------------------------------------------------------------------------

// A line through a fixed number of points, held by value: the ready line of a constant list.
template <std::size_t N>
struct Line {
    std::array<Point, N> points;

    friend bool operator==(const Line&, const Line&) = default;
    Extent extent() const { return {1, N}; }
    void writeTo(Picture& out) const { out.addLine(points); }
};

// A line through the caller's points.
struct LineView {
    std::span<const Point> points;

    Extent extent() const { return {1, points.size()}; }
    void writeTo(Picture& out) const { out.addLine(points); }
};

struct Text {
    std::string_view text;

    Extent extent() const { return {1, 0}; }
    void writeTo(Picture& out) const { out.addText(text); }
};

template <PictureExpression E>
struct Colored {
    Color color;
    E inner;

    Extent extent() const { return Extent{1, 0} + inner.extent(); }
    void writeTo(Picture& out) const {
        const std::size_t i = out.openColored(color);
        inner.writeTo(out);
        out.close(i);
    }
};

template <NodeKind Kind, PictureExpression E>
struct Transformed {
    Point vector;
    E inner;

    Extent extent() const { return Extent{1, 0} + inner.extent(); }
    void writeTo(Picture& out) const {
        const std::size_t i = out.openVector(Kind, vector);
        inner.writeTo(out);
        out.close(i);
    }
};

template <PictureExpression... E>
struct List {
    std::tuple<E...> items;

    Extent extent() const {
        return std::apply([](const auto&... e) { return (Extent{1, 0} + ... + e.extent()); }, items);
    }
    void writeTo(Picture& out) const {
        const std::size_t i = out.open(NodeKind::List);
        std::apply([&](const auto&... e) { (e.writeTo(out), ...); }, items);
        out.close(i);
    }
};

// A list with one sub-picture per element of a range, made by f.
template <class R, class F>
struct MappedList {
    const R* range;
    F f;

    Extent extent() const {
        Extent n{1, 0};
        for (const auto& x : *range) {
            n = n + f(x).extent();
        }
        return n;
    }
    void writeTo(Picture& out) const {
        const std::size_t i = out.open(NodeKind::List);
        for (const auto& x : *range) {
            f(x).writeTo(out);
        }
        out.close(i);
    }
};

inline Line<2> line(Point a, Point b) { return Line<2>{{a, b}}; }
inline LineView line(std::span<const Point> points) { return LineView{points}; }
inline Text text(std::string_view s) { return Text{s}; }

template <PictureExpression E>
Colored<E> colored(Color c, E inner) {
    return Colored<E>{c, std::move(inner)};
}
template <PictureExpression E>
Transformed<NodeKind::Translated, E> translated(Point offset, E inner) {
    return {offset, std::move(inner)};
}
template <PictureExpression E>
Transformed<NodeKind::Scaled, E> scaled(Point factors, E inner) {
    return {factors, std::move(inner)};
}
template <PictureExpression... E>
List<E...> pictures(E... items) {
    return List<E...>{std::tuple<E...>{std::move(items)...}};
}
template <class R, class F>
    requires PictureExpression<std::invoke_result_t<const F&, const std::ranges::range_value_t<R>&>>
MappedList<R, F> pictures(const R& range, F f) {
    return MappedList<R, F>{&range, std::move(f)};
}

inline void Picture::writeTo(Picture& out) const {
    // Copy the nodes, moving their pool ranges to where this picture's pools land in out.
    const std::uint32_t pointBase = pool(out.points_.size());
    const std::uint32_t charBase = pool(out.chars_.size());
    for (Node n : nodes_) {
        if (n.kind == NodeKind::Line) {
            n.range.first += pointBase;
        } else if (n.kind == NodeKind::Text) {
            n.range.first += charBase;
        }
        out.nodes_.push_back(n);
    }
    out.points_.insert(out.points_.end(), points_.begin(), points_.end());
    out.chars_.append(chars_);
}

inline bool operator==(const Picture& a, const Picture& b) {
    if (a.nodes_.size() != b.nodes_.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.nodes_.size(); ++i) {
        const Node& x = a.nodes_[i];
        const Node& y = b.nodes_[i];
        if (x.kind != y.kind || x.size != y.size) {
            return false;
        }
        switch (x.kind) {
            case NodeKind::Line:
                if (!std::ranges::equal(a.points(x), b.points(y))) {
                    return false;
                }
                break;
            case NodeKind::Text:
                if (a.text(x) != b.text(y)) {
                    return false;
                }
                break;
            case NodeKind::Colored:
                if (x.color != y.color) {
                    return false;
                }
                break;
            case NodeKind::Translated:
            case NodeKind::Scaled:
                if (x.vector != y.vector) {
                    return false;
                }
                break;
            case NodeKind::List:
                break;
        }
    }
    return true;
}

}  // namespace picture
