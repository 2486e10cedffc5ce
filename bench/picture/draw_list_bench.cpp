// The CPU side of a frame: turning the viewer's full figure into draw commands. Goal: well under
// 0.5 ms a frame, and no allocation once the list has grown to the figure's size.
#include <benchmark/benchmark.h>

#include "draw_list.hpp"
#include "picture/picture.hpp"
#include "sample_pictures.hpp"
#include "viewer/draw.hpp"
#include "viewer/segments.hpp"
#include "viewer/state.hpp"

namespace {

// The figure as the viewer draws it once all 11999 segments are shown, caption at full size.
picture::Picture viewerFigure() {
    viewer::AppState s = viewer::initialState;
    s.segments = viewer::xySegments();
    s.labelFade = 1.0f;
    return viewer::drawState(s);
}

void buildDrawList(benchmark::State& state, const picture::Picture& p) {
    picture::DrawList list;
    list.build(p);
    for (auto _ : state) {
        list.build(p);
        benchmark::DoNotOptimize(list.commands().data());
        benchmark::ClobberMemory();
    }
    state.counters["commands"] = static_cast<double>(list.commands().size());
    state.counters["vertices"] = static_cast<double>(list.vertices().size());
}

void BM_DrawListViewerFigure(benchmark::State& state) {
    static const picture::Picture p = viewerFigure();
    buildDrawList(state, p);
}
BENCHMARK(BM_DrawListViewerFigure)->Unit(benchmark::kMicrosecond);

// The same shape from a random walk, with a pan and zoom off their defaults.
void BM_DrawListSyntheticFigure(benchmark::State& state) {
    static const picture::Picture p = picture::samples::figure(11999, {25.0f, -40.0f}, 1.3f, 1);
    buildDrawList(state, p);
}
BENCHMARK(BM_DrawListSyntheticFigure)->Unit(benchmark::kMicrosecond);

// The viewer's whole CPU side of a frame for comparison: its picture, then the draw list.
void BM_DrawStateAndDrawList(benchmark::State& state) {
    viewer::AppState s = viewer::initialState;
    s.segments = viewer::xySegments();
    picture::DrawList list;
    for (auto _ : state) {
        const picture::Picture p = viewer::drawState(s);
        list.build(p);
        benchmark::DoNotOptimize(list.commands().data());
    }
}
BENCHMARK(BM_DrawStateAndDrawList)->Unit(benchmark::kMicrosecond);

}  // namespace
