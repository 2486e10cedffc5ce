// A GLUT window set up for drawing pictures as the GLUT backend sets it up (centred 2-D
// projection, one unit per pixel, blending on), for the pixel tests and the frame benchmark.
// DISPLAY must name a running X server.
#pragma once

#include <cstdint>
#include <vector>

namespace picture::glwindow {

// Initialises GLUT (once per process) and opens a double-buffered RGB window of the given size;
// returns false when GLUT did not give that size.
bool open(int width, int height);
// Destroys the window and lets GLUT close its connection, before the X server goes away.
void close();

// Clears the back buffer to black, as the backend does before each frame.
void clear();

// The back buffer as RGBA bytes, rows from the bottom (GL's order), after glFinish.
std::vector<std::uint8_t> readBack(int width, int height);

}  // namespace picture::glwindow
