// The picture turned into draw commands in one pre-order walk of its flat node array.
#include "draw_list.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>

namespace picture {

namespace {

// Same transformation, bit for bit: -0 and +0 differ, a NaN equals itself.
bool sameStep(NodeKind ka, Point va, NodeKind kb, Point vb) {
    return ka == kb && std::bit_cast<std::uint64_t>(va) == std::bit_cast<std::uint64_t>(vb);
}

std::uint32_t index(std::size_t n) { return static_cast<std::uint32_t>(n); }

}  // namespace

void DrawList::clear() {
    vertices_.clear();
    commands_.clear();
    chars_.clear();
    wanted_.clear();
    applied_.clear();
}

void DrawList::build(const Picture& picture) {
    clear();
    const std::span<const Node> nodes = picture.nodes();
    Color color = black;
    // The scope stack is used by index, not push_back/pop_back: this loop runs three times per
    // segment of the viewer's figure, and the vector's bookkeeping was most of its cost.
    std::size_t depth = 0;
    const std::uint32_t n = index(nodes.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        while (depth > 0 && scopes_[depth - 1].end <= i) {
            --depth;
            if (scopes_[depth].transformation) {
                wanted_.pop_back();
            } else {
                color = scopes_[depth].saved;
            }
        }
        const Node& node = nodes[i];
        const bool isLeaf = node.size == 1;
        switch (node.kind) {
        case NodeKind::Line:
            leaf();
            addLine(picture.points(node), color);
            continue;
        case NodeKind::Text:
            leaf();
            addText(picture.text(node), color);
            continue;
        case NodeKind::List:
            if (isLeaf) {
                leaf();
            }
            continue;
        case NodeKind::Colored:
        case NodeKind::Translated:
        case NodeKind::Scaled:
            break;
        }
        if (depth == scopes_.size()) {
            scopes_.resize(2 * depth + 16);
        }
        const bool transformation = node.kind != NodeKind::Colored;
        scopes_[depth] = Scope{i + node.size, transformation, color};
        ++depth;
        if (transformation) {
            wanted_.push_back(Step{node.kind, node.vector});
        } else {
            color = node.color;
        }
        if (isLeaf) {
            leaf();
        }
    }
    for (std::size_t k = 0; k < applied_.size(); ++k) {
        commands_.push_back(Command{CommandKind::Pop});
    }
    applied_.clear();
}

// Brings the applied chain to the wanted one: pops to their common part, then pushes and
// applies the rest of the wanted chain one level at a time.
void DrawList::leaf() {
    const std::size_t common = std::min(wanted_.size(), applied_.size());
    std::size_t k = 0;
    while (k < common && sameStep(wanted_[k].kind, wanted_[k].vector, applied_[k].kind, applied_[k].vector)) {
        ++k;
    }
    if (k == wanted_.size() && k == applied_.size()) {
        return;
    }
    for (std::size_t j = k; j < applied_.size(); ++j) {
        commands_.push_back(Command{CommandKind::Pop});
    }
    applied_.resize(k);
    for (std::size_t j = k; j < wanted_.size(); ++j) {
        const Step s = wanted_[j];
        commands_.push_back(Command{CommandKind::Push});
        const CommandKind kind = s.kind == NodeKind::Translated ? CommandKind::Translate : CommandKind::Scale;
        commands_.push_back(Command{.kind = kind, .vector = s.vector});
        applied_.push_back(s);
    }
}

void DrawList::addLine(std::span<const Point> points, Color color) {
    if (points.size() < 2) {
        return;
    }
    const std::uint32_t first = index(vertices_.size());
    const std::uint32_t count = index(points.size());
    for (const Point p : points) {
        vertices_.push_back(Vertex{p.x, p.y, color.r, color.g, color.b, color.a});
    }
    if (count == 2 && !commands_.empty() && commands_.back().kind == CommandKind::Lines) {
        // Nothing came between this line and the batch before it, so the chain is the same.
        commands_.back().range.count += 2;
        return;
    }
    commands_.push_back(
        Command{.kind = count == 2 ? CommandKind::Lines : CommandKind::Strip, .range = {first, count}});
}

void DrawList::addText(std::string_view s, Color color) {
    if (s.empty()) {
        return;
    }
    commands_.push_back(Command{.kind = CommandKind::Text, .range = {index(chars_.size()), index(s.size())}, .color = color});
    chars_.append(s);
}

}  // namespace picture
