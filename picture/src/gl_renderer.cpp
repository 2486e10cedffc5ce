// The OpenGL renderer: builds the frame's draw list into a buffer kept for the process and
// replays it with the fixed-function pipeline. All GL and GLUT calls go through the binding.
#include "gl_renderer.hpp"

#include <GL/freeglut.h>

#include "binding.hpp"

namespace picture {

namespace {

// The stroke font is the address of one of GLUT's data symbols; looked up once.
void* strokeRoman() {
    static void* const font = binding::glutSymbol("glutStrokeRoman");
    return font;
}

// Text is drawn unblended, in its colour. Each character moves the origin by its advance, so
// the characters follow one another; one push and pop around the whole text undo the advances.
void drawText(const DrawList& list, const Command& c) {
    PICTURE_GL(glColor4f)(c.color.r, c.color.g, c.color.b, c.color.a);
    PICTURE_GL(glDisable)(GL_BLEND);
    PICTURE_GL(glPushMatrix)();
    const auto character = PICTURE_GLUT(glutStrokeCharacter);
    void* const font = strokeRoman();
    for (const char ch : list.text(c)) {
        character(font, static_cast<unsigned char>(ch));
    }
    PICTURE_GL(glPopMatrix)();
    PICTURE_GL(glEnable)(GL_BLEND);
}

void drawArrays(GLenum mode, Range r) {
    PICTURE_GL(glDrawArrays)(mode, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
}

void drawImmediate(GLenum mode, const DrawList& list, Range r) {
    const auto color = PICTURE_GL(glColor4f);
    const auto vertex = PICTURE_GL(glVertex2f);
    PICTURE_GL(glBegin)(mode);
    for (const Vertex& v : list.vertices().subspan(r.first, r.count)) {
        color(v.r, v.g, v.b, v.a);
        vertex(v.x, v.y);
    }
    PICTURE_GL(glEnd)();
}

}  // namespace

void renderDrawList(const DrawList& list, VertexSubmission submission) {
    if (list.commands().empty()) {
        return;
    }
    // Once a frame, not per node: the current colour (which drawing with a colour array leaves
    // undefined) and the client array state are put back as they were. The colour is read and
    // set again rather than kept by glPushAttrib: Mesa's glPopAttrib restores it only until the
    // next flush of buffered vertices, which writes the last drawn colour back over it.
    GLfloat color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    PICTURE_GL(glGetFloatv)(GL_CURRENT_COLOR, color);
    const bool arrays = submission == VertexSubmission::Arrays && !list.vertices().empty();
    if (arrays) {
        const Vertex* v = list.vertices().data();
        PICTURE_GL(glPushClientAttrib)(GL_CLIENT_VERTEX_ARRAY_BIT);
        PICTURE_GL(glEnableClientState)(GL_VERTEX_ARRAY);
        PICTURE_GL(glEnableClientState)(GL_COLOR_ARRAY);
        PICTURE_GL(glVertexPointer)(2, GL_FLOAT, sizeof(Vertex), &v->x);
        PICTURE_GL(glColorPointer)(4, GL_FLOAT, sizeof(Vertex), &v->r);
    }
    for (const Command& c : list.commands()) {
        switch (c.kind) {
        case CommandKind::Push:
            PICTURE_GL(glPushMatrix)();
            break;
        case CommandKind::Pop:
            PICTURE_GL(glPopMatrix)();
            break;
        case CommandKind::Translate:
            PICTURE_GL(glTranslatef)(c.vector.x, c.vector.y, 0.0f);
            break;
        case CommandKind::Scale:
            PICTURE_GL(glScalef)(c.vector.x, c.vector.y, 1.0f);
            break;
        case CommandKind::Lines:
        case CommandKind::Strip: {
            const GLenum mode = c.kind == CommandKind::Lines ? GL_LINES : GL_LINE_STRIP;
            if (arrays) {
                drawArrays(mode, c.range);
            } else {
                drawImmediate(mode, list, c.range);
            }
            break;
        }
        case CommandKind::Text:
            drawText(list, c);
            break;
        }
    }
    if (arrays) {
        PICTURE_GL(glPopClientAttrib)();
    }
    PICTURE_GL(glColor4f)(color[0], color[1], color[2], color[3]);
}

void renderPicture(const Picture& picture) {
    // Kept for the process, so that a steady frame allocates nothing. Drawing happens on the
    // main thread only, one frame at a time.
    static DrawList list;
    list.build(picture);
    renderDrawList(list, VertexSubmission::Arrays);
}

}  // namespace picture
