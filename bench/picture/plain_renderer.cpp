// The plain way of drawing a picture: a recursive walk that issues each node's GL calls eagerly.
#include "plain_renderer.hpp"

#include <GL/freeglut.h>

#include <cstdint>
#include <span>

#include "binding.hpp"

namespace picture::plain {

namespace {

void setColor(Color c) { PICTURE_GL(glColor4f)(c.r, c.g, c.b, c.a); }

// Draws the subtree at nodes[i] in colour `color` (already current in GL); returns the index
// after the subtree.
std::uint32_t draw(const Picture& picture, std::uint32_t i, Color color) {
    // Nodes form one flat preorder array in which node.size counts the node and all its
    // descendants, so end = i + size is the index just after the subtree; for example, a Colored
    // node at 3 with one Line child has size 2 and end 5.
    const std::span<const Node> nodes = picture.nodes();
    const Node& node = nodes[i];
    const std::uint32_t end = i + node.size;
    switch (node.kind) {
    case NodeKind::Line:
        PICTURE_GL(glBegin)(GL_LINE_STRIP);
        for (const Point p : picture.points(node)) {
            PICTURE_GL(glVertex2f)(p.x, p.y);
        }
        PICTURE_GL(glEnd)();
        break;
    case NodeKind::Text: {
        // The stroke font is looked up by symbol name at every text node rather than once.
        void* const font = binding::glutSymbol("glutStrokeRoman");
        PICTURE_GL(glDisable)(GL_BLEND);
        // glutStrokeCharacter moves the modelview matrix along after each glyph, so the push and
        // pop keep that advance from shifting later siblings; blending is switched off only while
        // the glyphs are stroked.
        PICTURE_GL(glPushMatrix)();
        for (const char c : picture.text(node)) {
            PICTURE_GLUT(glutStrokeCharacter)(font, static_cast<unsigned char>(c));
        }
        PICTURE_GL(glPopMatrix)();
        PICTURE_GL(glEnable)(GL_BLEND);
        break;
    }
    case NodeKind::Colored:
        setColor(node.color);
        // Each call returns the index after its child's subtree, so j steps from one sibling to
        // the next until it reaches end.
        for (std::uint32_t j = i + 1; j < end;) {
            j = draw(picture, j, node.color);
        }
        // GL's current colour is global, so after the children the parent's colour `color` is
        // restored; this is how the whole walk ends with black current again.
        setColor(color);
        break;
    case NodeKind::Translated:
    case NodeKind::Scaled:
        PICTURE_GL(glPushMatrix)();
        if (node.kind == NodeKind::Translated) {
            PICTURE_GL(glTranslatef)(node.vector.x, node.vector.y, 0.0f);
        } else {
            PICTURE_GL(glScalef)(node.vector.x, node.vector.y, 1.0f);
        }
        for (std::uint32_t j = i + 1; j < end;) {
            j = draw(picture, j, color);
        }
        PICTURE_GL(glPopMatrix)();
        break;
    case NodeKind::List:
        for (std::uint32_t j = i + 1; j < end;) {
            j = draw(picture, j, color);
        }
        break;
    }
    return end;
}

}  // namespace

void renderPlain(const Picture& picture) {
    setColor(black);
    const auto n = static_cast<std::uint32_t>(picture.nodes().size());
    // The top level may hold several roots, each drawn in turn under black.
    for (std::uint32_t i = 0; i < n;) {
        i = draw(picture, i, black);
    }
}

}  // namespace picture::plain
