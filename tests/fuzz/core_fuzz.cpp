// Fuzzes the viewer's pure core: the input bytes are read as a run of events and steps, and
// after every call the state must keep its invariants, and the same call made again must give the
// same state (the core keeps no hidden state).
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "picture/event.hpp"
#include "viewer/draw.hpp"
#include "viewer/keys.hpp"
#include "viewer/segments.hpp"
#include "viewer/step.hpp"

namespace {

using picture::Event;
using viewer::AppState;

// Names the broken invariant on standard error, then aborts, which the fuzzing engine reports as a
// crash for the current input.
[[noreturn]] void broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) {
        broken(what);
    }
}

// Bitwise, so that a NaN or a -0 that slipped in is caught too.
bool identical(const AppState& a, const AppState& b) {
    // Segments and viewLabel count as identical only when they are the same span, with the same
    // data pointer and size; equal contents at another address fail.
    return a.segments.data() == b.segments.data() && a.segments.size() == b.segments.size() &&
           a.xzView == b.xzView && std::memcmp(&a.pan, &b.pan, sizeof a.pan) == 0 &&
           std::memcmp(&a.zoom, &b.zoom, sizeof a.zoom) == 0 && a.viewLabel.data() == b.viewLabel.data() &&
           a.viewLabel.size() == b.viewLabel.size() && std::memcmp(&a.labelFade, &b.labelFade, sizeof a.labelFade) == 0;
}

void checkInvariants(const AppState& s) {
    // An empty segments span passes at any address; a non-empty one must start at the list of
    // whichever view xzView selects.
    const auto list = s.xzView ? viewer::xzSegments() : viewer::xySegments();
    check(s.segments.size() <= 11999, "at most 11999 segments");
    check(s.segments.empty() || s.segments.data() == list.data(), "segments are a prefix of the current view's list");
    check(!std::isnan(s.zoom) && s.zoom >= 0.1f, "zoom is a number, never below 0.1f");
    check(s.labelFade >= 0.0f && s.labelFade <= 1.0f, "labelFade within [0, 1]");
    check((s.viewLabel.data() == viewer::xyCaption.data() && s.viewLabel.size() == viewer::xyCaption.size()) ||
              (s.viewLabel.data() == viewer::xzCaption.data() && s.viewLabel.size() == viewer::xzCaption.size()),
          "viewLabel is one of the two captions");
}

picture::Point position(FuzzedDataProvider& in) {
    return {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>()};
}

// One of three key kinds, chosen by an integer from 0 to 2; the enum casts take every integer from
// 0 up to the value of Unknown or Additional, and the mouse's second field is any int.
picture::Key key(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0:
            return picture::Char{in.ConsumeIntegral<unsigned char>()};
        case 1:
            return static_cast<picture::SpecialKey>(
                in.ConsumeIntegralInRange<int>(0, static_cast<int>(picture::SpecialKey::Unknown)));
        default:
            return picture::Mouse{static_cast<picture::MouseButton>(in.ConsumeIntegralInRange<int>(
                                      0, static_cast<int>(picture::MouseButton::Additional))),
                                  in.ConsumeIntegral<int>()};
    }
}

// Bytes are consumed in a fixed order: for a key event that is the key, the state, three modifier
// flags, then the position; resize sizes are any int, zero and negatives included.
Event event(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 2)) {
        case 0: {
            const picture::Key k = key(in);
            const auto state = in.ConsumeBool() ? picture::KeyState::Down : picture::KeyState::Up;
            const picture::Modifiers m{in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool()};
            return picture::KeyEvent{k, state, m, position(in)};
        }
        case 1:
            return picture::MotionEvent{position(in)};
        default:
            return picture::ResizeEvent{in.ConsumeIntegral<int>(), in.ConsumeIntegral<int>()};
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    AppState state = viewer::initialState;
    bool drawn = false;
    while (in.remaining_bytes() > 0) {
        // This copy is taken before the call, so that each repeated call below receives exactly
        // the input the first call had.
        const AppState given = state;
        switch (in.ConsumeIntegralInRange(0, 3)) {
            case 0: {
                // A run of steps, so that the end of a drawing is reached from short inputs.
                const float dt = in.ConsumeFloatingPoint<float>();
                // Up to 4096 steps with one dt, and each intermediate state is checked, not only
                // the last.
                const int steps = in.ConsumeIntegralInRange(1, 4096);
                for (int i = 0; i < steps; ++i) {
                    state = viewer::stepState(dt, state);
                    checkInvariants(state);
                }
                break;
            }
            case 1: {
                const Event e = event(in);
                // The second call on the same given must match the first bit for bit; any
                // difference means the state depends on something outside its arguments.
                state = viewer::handleEvent(e, given);
                check(identical(viewer::handleEvent(e, given), state), "the same event gives the same state");
                break;
            }
            case 2:
                // Once per input: a full figure's picture costs far more than any other call.
                if (!drawn) {
                    // Drawing leaves the state unchanged, so given is still the current state. The
                    // node count is 7 plus 3 per segment: for example, 10 segments give 37 nodes.
                    const picture::Picture p = viewer::drawState(given);
                    check(p.nodes().size() == 7 + 3 * given.segments.size(), "one picture per shown segment");
                    drawn = true;
                }
                break;
            default: {
                const std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
                float dt;
                std::memcpy(&dt, &bits, sizeof dt);  // every float, NaN and infinities included
                // Unlike the step run, dt here comes from raw bits and is applied only once, to
                // given.
                state = viewer::stepState(dt, given);
                check(identical(viewer::stepState(dt, given), state), "the same step gives the same state");
                break;
            }
        }
        // Runs after every kind of call, the draw included, so each iteration ends on a checked
        // state.
        checkInvariants(state);
    }
    return 0;
}
