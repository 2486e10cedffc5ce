// A program whose picture nests 40 translations around a line, deeper than OpenGL's matrix
// stack need be: the layer must stop it with its overflow message.
#include <array>
#include <cstddef>

#include "picture/game.hpp"
#include "picture/glut_backend.hpp"

namespace {

constexpr int depth = 40;

picture::Picture draw(const int&) {
    static constexpr std::array<picture::Point, 2> ends{{{0.0f, 0.0f}, {100.0f, 0.0f}}};
    picture::Picture p;
    std::array<std::size_t, depth> opened{};
    for (std::size_t& node : opened) {
        node = p.openVector(picture::NodeKind::Translated, {1.0f, 1.0f});
    }
    p.addLine(ends);
    for (auto node = opened.rbegin(); node != opened.rend(); ++node) {
        p.close(*node);
    }
    return p;
}
int onEvent(const picture::Event&, const int& s) { return s; }
int step(float, const int& s) { return s; }

}  // namespace

int main(int argc, char** argv) {
    picture::GlutBackend backend(argc, argv);
    picture::play(backend, picture::Display::FullScreen, picture::black, 300, 0, draw, onEvent, step,
                  picture::EscapeQuits::No);
}
