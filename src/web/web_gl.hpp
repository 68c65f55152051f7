// web_gl: the GL 1.1 immediate-mode calls of the scene, drawn with WebGL.
//
//   // the page has made a WebGL context for the canvas (gl_bridge.js)
//   sceneInit(...);              // the scene's GL calls land here
//   sceneFrame();                // glBegin..glEnd vertices collect in a buffer
//   webGlFlush();                // the buffer goes to WebGL in drawing order
//
// This unit defines the GL names that platform/gl.hpp declares (those the scene
// calls, plus glViewport). The projection and model-view stacks live here, on
// the CPU, in single precision as GL keeps them. Every vertex is transformed to
// clip coordinates when glVertex3f gives it, so WebGL only rasterises: a
// quad becomes the triangles (v0, v1, v2) and (v0, v2, v3), a pair of line
// vertices one line. Runs of the same primitive are drawn by one call; a change
// of primitive, of depth state or a clear keeps the calls in the order the scene
// made them, so the depth test resolves ties exactly as GL does.
//
// What WebGL cannot do: line width is whatever the implementation's aliased
// range allows (1 pixel in every browser), and GL_LINE_SMOOTH has no WebGL
// counterpart: it is recorded and otherwise ignored, so edges are drawn as
// aliased one-pixel lines.
//
// For tests: webGlSetRecording(false) makes every drawing call a no-op (the
// matrix stacks still run), so earlier passes of the animation cost nothing.
// Faults can be planted to show that a picture comparison notices them.
#pragma once

#include <cstdint>

// Draws everything collected since the last flush. Call once after each frame.
void webGlFlush();

// false: glClear and glBegin..glEnd draw nothing until it is set true again.
void webGlSetRecording(bool on);

enum WebGlFault : int32_t {
    kFaultNone = 0,
    kFaultColourShift = 1,  // every colour's hue turned by 10 degrees
    kFaultShiftCube = 2,    // the cube of the given index (quad batch, from 0 in the frame) moved one unit in x
};
void webGlSetFault(int32_t fault, int32_t cubeIndex);

// Cubes (GL_QUADS batches) drawn by the last frame that drew, with the centre of
// each in normalised device coordinates (x right, y up, both -1..1 on screen).
int32_t webGlCubeCount();
float webGlCubeCentreX(int32_t index);
float webGlCubeCentreY(int32_t index);
