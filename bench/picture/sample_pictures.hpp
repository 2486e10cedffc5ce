// Pictures for the renderer's tests and benchmarks: the viewer's full figure made from a random
// walk, and random mixed trees of every kind of node.
#pragma once

#include <cstdint>

#include "picture/picture.hpp"

namespace picture::samples {

// The shape of the viewer's frame: a small caption, then `segments` two-point lines of a random
// walk, each `translated(pan, colored(c, line(a, b)))`, all under `scaled({zoom, zoom}, ...)`.
Picture figure(int segments, Point pan, float zoom, std::uint32_t seed);

// A random tree of lines (0 to 5 points), strips, texts, colours (some translucent),
// translations, scalings (zero and negative ones included) and lists, at most `depth` deep.
Picture mixed(int depth, std::uint32_t seed);

}  // namespace picture::samples
