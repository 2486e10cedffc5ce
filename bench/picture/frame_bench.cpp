// The frame benchmark: the viewer's full figure (11999 coloured two-point lines and the caption)
// drawn in a 1920x1080 window under a private Xvfb with Mesa's software renderer, frame by frame
// (clear, draw, swap, glFinish), by our renderer and by the ways it is measured against:
//   clear+swap   nothing drawn: the floor of a frame
//   cheapest     the same lines from one ready vertex array in one glDrawArrays: the limit
//   ours         renderPicture (draw list, vertex arrays)
//   immediate    the same draw list, its lines sent with glBegin/glColor/glVertex/glEnd
//   plain        every node's GL calls as they come
// Each way runs in interleaved rounds so that a change in the machine's load hits all alike;
// the median frame time of each is printed. The whole run happens twice, in child processes:
// once at glibc's default malloc trim threshold and once raised as the GLUT backend raises it.
// Then the program's own frame alone (drawState and ours, nothing else allocating in between)
// runs in three pairs of children, default and raised threshold alternately.
//
//   picture_frame_bench                              all runs and the comparison
//   picture_frame_bench --child all|app default|trim one run, on the X server in DISPLAY
#include <GL/freeglut.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "binding.hpp"
#include "draw_list.hpp"
#include "gl_renderer.hpp"
#include "gl_window.hpp"
#include "picture/picture.hpp"
#include "plain_renderer.hpp"
#include "viewer/draw.hpp"
#include "viewer/segments.hpp"
#include "viewer/state.hpp"
#include "x_harness.hpp"

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int rounds = 7;

struct Way {
    const char* name;
    int framesPerRound;
    std::function<void()> draw;
    std::vector<double> ms;
    long faults = 0;
};

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// One ready vertex array of the figure's lines, drawn under the figure's zoom and pan.
class Cheapest {
public:
    explicit Cheapest(const viewer::AppState& s) : zoom_(s.zoom), pan_(s.pan) {
        for (const viewer::ColoredSegment& seg : s.segments) {
            for (const picture::Point p : seg.line.points) {
                const picture::Color c = seg.color;
                vertices_.push_back(picture::Vertex{p.x, p.y, c.r, c.g, c.b, c.a});
            }
        }
    }
    void draw() const {
        PICTURE_GL(glPushMatrix)();
        PICTURE_GL(glScalef)(zoom_, zoom_, 1.0f);
        PICTURE_GL(glTranslatef)(pan_.x, pan_.y, 0.0f);
        PICTURE_GL(glEnableClientState)(GL_VERTEX_ARRAY);
        PICTURE_GL(glEnableClientState)(GL_COLOR_ARRAY);
        PICTURE_GL(glVertexPointer)(2, GL_FLOAT, sizeof(picture::Vertex), &vertices_[0].x);
        PICTURE_GL(glColorPointer)(4, GL_FLOAT, sizeof(picture::Vertex), &vertices_[0].r);
        PICTURE_GL(glDrawArrays)(GL_LINES, 0, static_cast<GLsizei>(vertices_.size()));
        PICTURE_GL(glDisableClientState)(GL_COLOR_ARRAY);
        PICTURE_GL(glDisableClientState)(GL_VERTEX_ARRAY);
        PICTURE_GL(glPopMatrix)();
    }

private:
    float zoom_;
    picture::Point pan_;
    std::vector<picture::Vertex> vertices_;
};

void addWays(std::vector<Way>& ways, const picture::Picture& figure, const Cheapest& cheapest,
             const viewer::AppState& state, picture::DrawList& list) {
    ways.push_back({"clear+swap", 30, [] {}, {}});
    ways.push_back({"cheapest", 30, [&cheapest] { cheapest.draw(); }, {}});
    ways.push_back({"ours", 30, [&figure] { picture::renderPicture(figure); }, {}});
    ways.push_back({"ours+drawState", 30, [&state] { picture::renderPicture(viewer::drawState(state)); }, {}});
    ways.push_back({"immediate", 30,
                    [&figure, &list] {
                        list.build(figure);
                        picture::renderDrawList(list, picture::VertexSubmission::Immediate);
                    },
                    {}});
    ways.push_back({"plain", 4, [&figure] { picture::plain::renderPlain(figure); }, {}});
}

int child(bool onlyApp, bool trim) {
    if (trim) {
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    }
    if (!picture::glwindow::open(width, height)) {
        std::fprintf(stderr, "no %dx%d window\n", width, height);
        return 1;
    }
    std::printf("renderer %s\n", reinterpret_cast<const char*>(PICTURE_GL(glGetString)(GL_RENDERER)));

    // The figure as it stays once complete: all segments, caption faded out.
    viewer::AppState state = viewer::initialState;
    state.segments = viewer::xySegments();
    const picture::Picture figure = viewer::drawState(state);
    const Cheapest cheapest(state);
    picture::DrawList list;

    std::vector<Way> ways;
    if (onlyApp) {
        ways.push_back({"app", 60, [&] { picture::renderPicture(viewer::drawState(state)); }, {}});
    } else {
        addWays(ways, figure, cheapest, state, list);
    }
    for (int round = 0; round <= rounds; ++round) {
        for (Way& w : ways) {
            for (int f = 0; f < w.framesPerRound; ++f) {
                const long faults = minorFaults();
                const auto t0 = std::chrono::steady_clock::now();
                picture::glwindow::clear();
                w.draw();
                PICTURE_GLUT(glutSwapBuffers)();
                PICTURE_GL(glFinish)();
                const auto t1 = std::chrono::steady_clock::now();
                if (round > 0) {  // round 0 warms up
                    w.ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                    w.faults += minorFaults() - faults;
                }
            }
        }
    }
    if (PICTURE_GL(glGetError)() != GL_NO_ERROR) {
        std::fprintf(stderr, "OpenGL error during the run\n");
        return 1;
    }
    for (const Way& w : ways) {
        std::printf("way %s %.3f %.1f\n", w.name, median(w.ms),
                    static_cast<double>(w.faults) / static_cast<double>(w.ms.size()));
    }
    picture::glwindow::close();
    return 0;
}

struct Result {
    std::string renderer;
    std::vector<std::string> order;
    std::map<std::string, std::pair<double, double>> ways;  // median ms, faults per frame
};

Result parse(const std::string& out) {
    Result r;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("renderer ", 0) == 0) {
            r.renderer = line.substr(9);
        } else if (line.rfind("way ", 0) == 0) {
            std::istringstream l(line.substr(4));
            std::string name;
            double ms = 0;
            double faults = 0;
            l >> name >> ms >> faults;
            r.order.push_back(name);
            r.ways[name] = {ms, faults};
        }
    }
    return r;
}

std::optional<Result> run(const xharness::XServer& x, const std::string& what, const std::string& threshold) {
    xharness::Process p({"/proc/self/exe", "--child", what, threshold}, x.name());
    if (p.waitExit(std::chrono::minutes(10)) != 0) {
        std::fprintf(stderr, "the %s %s run failed:\n%s\n%s\n", what.c_str(), threshold.c_str(), p.out().c_str(),
                     p.err().c_str());
        return std::nullopt;
    }
    return parse(p.out());
}

int parent() {
    xharness::XServer x(width, height);
    const std::optional<Result> plain = run(x, "all", "default");
    const std::optional<Result> trimmed = run(x, "all", "trim");
    if (!plain || !trimmed) {
        return 1;
    }
    std::printf("%dx%d under Xvfb, %s\n", width, height, plain->renderer.c_str());
    std::printf("median ms per frame (clear, draw, swap, glFinish) and minor page faults per frame\n");
    std::printf("%-16s %24s %24s\n", "way", "default trim threshold", "trim threshold raised");
    for (const std::string& name : plain->order) {
        const auto a = plain->ways.at(name);
        const auto b = trimmed->ways.at(name);
        std::printf("%-16s %12.2f ms %6.0f pf %12.2f ms %6.0f pf\n", name.c_str(), a.first, a.second, b.first,
                    b.second);
    }
    for (const Result* r : {&*plain, &*trimmed}) {
        const auto& w = r->ways;
        std::printf("%s: ours/cheapest = %.3f (goal <= 1.25), ours/plain = %.3f, immediate/ours = %.3f\n",
                    r == &*plain ? "default" : "raised ", w.at("ours").first / w.at("cheapest").first,
                    w.at("ours").first / w.at("plain").first, w.at("immediate").first / w.at("ours").first);
    }

    std::printf("the program's frame alone (drawState + ours), one process per run:\n");
    for (int pair = 0; pair < 3; ++pair) {
        for (const char* threshold : {"default", "trim"}) {
            const std::optional<Result> r = run(x, "app", threshold);
            if (!r) {
                return 1;
            }
            const auto app = r->ways.at("app");
            std::printf("  %-8s %6.2f ms %6.0f pf\n", threshold, app.first, app.second);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0) {
        return child(std::strcmp(argv[2], "app") == 0, std::strcmp(argv[3], "trim") == 0);
    }
    return parent();
}
