// The picture turned into draw commands: one walk of its nodes gives a vertex array and a flat
// list of matrix, line and text commands that a short loop hands to OpenGL. No GL in here.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/color.hpp"
#include "picture/picture.hpp"
#include "picture/point.hpp"

namespace picture {

// One vertex of a line: its position in the line's local units and its colour.
struct Vertex {
    float x;
    float y;
    float r;
    float g;
    float b;
    float a;

    friend bool operator==(const Vertex&, const Vertex&) = default;
};

enum class CommandKind : std::uint8_t {
    Push,       // push the modelview matrix
    Pop,        // pop it
    Translate,  // translate by `vector`
    Scale,      // scale by `vector`
    Lines,      // `range` of the vertices drawn as separate two-point lines (GL_LINES)
    Strip,      // `range` of the vertices drawn as one open strip (GL_LINE_STRIP)
    Text,       // `range` of the list's characters in stroke font, in `color`
};

struct Command {
    CommandKind kind;
    Range range{0, 0};
    Point vector{0.0f, 0.0f};
    Color color{0.0f, 0.0f, 0.0f, 0.0f};

    friend bool operator==(const Command& x, const Command& y) {
        return x.kind == y.kind && x.range.first == y.range.first && x.range.count == y.range.count &&
               x.vector == y.vector && x.color == y.color;
    }
};

// Rebuilt every frame into the same object: clear() keeps every buffer's capacity, so a frame
// no larger than an earlier one allocates nothing.
class DrawList {
public:
    // Replaces the contents with the commands that draw `picture`.
    //
    // Lines carry their colour per vertex. A transformation reaches GL only when the chain of
    // transformations (kinds and values, compared bitwise) above the next leaf differs from the
    // chain already applied: then the list pops down to the common part and pushes and
    // applies the rest, one push per level, so the matrix stack is as deep as the picture's
    // nesting. Consecutive two-point lines under one chain form one Lines command. Leaves that
    // draw nothing (lines of fewer than two points, empty texts and lists) still bring their
    // chain in, so that a picture nested deeper than GL's matrix stack overflows it whatever
    // it draws. The list ends with the matrix stack as it began.
    void build(const Picture& picture);
    void clear();

    std::span<const Vertex> vertices() const { return vertices_; }
    std::span<const Command> commands() const { return commands_; }
    // The characters of a Text command.
    std::string_view text(const Command& c) const {
        return std::string_view(chars_).substr(c.range.first, c.range.count);
    }

private:
    // One transformation of a chain.
    struct Step {
        NodeKind kind;  // Translated or Scaled
        Point vector;
    };
    // A colour or a transformation in force until node `end`.
    struct Scope {
        std::uint32_t end;
        bool transformation;  // else a colour, and `saved` the one to restore
        Color saved;
    };

    void leaf();
    void addLine(std::span<const Point> points, Color color);
    void addText(std::string_view s, Color color);

    std::vector<Vertex> vertices_;
    std::vector<Command> commands_;
    std::string chars_;

    // Scratch of the walk, kept for its capacity. scopes_ is a stack used by index up to the
    // walk's depth; its size is only its capacity.
    std::vector<Scope> scopes_;
    std::vector<Step> wanted_;   // the chain above the current node
    std::vector<Step> applied_;  // the chain on GL's matrix stack at this point of the list
};

}  // namespace picture
