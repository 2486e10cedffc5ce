// Costs of the viewer's pure core: building the constant lists, one step, one event, a whole drawing.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "viewer/keys.hpp"
#include "viewer/ramp.hpp"
#include "viewer/segments.hpp"
#include "viewer/state.hpp"
#include "viewer/step.hpp"

namespace {

constexpr float loopTimeStep = 1.0f / 300.0f;

// Both view lists and the colour ramp from nothing, as the first steps in each view pay for them.
// Goal: under 1 ms for all of it.
void BM_BuildBothViewLists(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<picture::Color> colors = viewer::colorRamp(viewer::rampStart, viewer::rampEnd);
        std::vector<viewer::ColoredSegment> xy = viewer::buildViewList(viewer::projectXY);
        std::vector<viewer::ColoredSegment> xz = viewer::buildViewList(viewer::projectXZ);
        benchmark::DoNotOptimize(colors.data());
        benchmark::DoNotOptimize(xy.data());
        benchmark::DoNotOptimize(xz.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BuildBothViewLists)->Unit(benchmark::kMicrosecond);

// One step with n segments shown. Goal: under 100 ns, the same at n = 0 and n = 11998.
void BM_StepState(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const viewer::AppState given{viewer::xySegments().first(n), false, {0.0f, 0.0f}, 1.0f, viewer::xyCaption, 0.0f};
    for (auto _ : state) {
        viewer::AppState next = viewer::stepState(loopTimeStep, given);
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK(BM_StepState)->Arg(0)->Arg(11998);

// One event on a drawing under way. Goal: under 100 ns.
void BM_HandleEvent(benchmark::State& state, picture::Event event) {
    const viewer::AppState given{viewer::xySegments().first(5000), false, {0.0f, 0.0f}, 1.0f, viewer::xyCaption, 0.0f};
    for (auto _ : state) {
        viewer::AppState next = viewer::handleEvent(event, given);
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK_CAPTURE(BM_HandleEvent, right_arrow,
                  picture::KeyEvent{picture::SpecialKey::Right, picture::KeyState::Down, {}, {}});
BENCHMARK_CAPTURE(BM_HandleEvent, plus, picture::KeyEvent{picture::Char{'+'}, picture::KeyState::Down, {}, {}});
BENCHMARK_CAPTURE(BM_HandleEvent, space,
                  picture::KeyEvent{picture::SpecialKey::Space, picture::KeyState::Down, {}, {}});
BENCHMARK_CAPTURE(BM_HandleEvent, mouse_motion, picture::MotionEvent{{10.0f, 20.0f}});

// A whole drawing: 11999 steps from the start, the lists already built.
void BM_WholeDrawing(benchmark::State& state) {
    benchmark::DoNotOptimize(viewer::xySegments().data());
    for (auto _ : state) {
        viewer::AppState s = viewer::initialState;
        for (int i = 0; i < 11999; ++i) {
            s = viewer::stepState(loopTimeStep, s);
            benchmark::DoNotOptimize(s);
        }
    }
}
BENCHMARK(BM_WholeDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
