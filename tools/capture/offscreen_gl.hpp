// offscreen_gl: a GL context that draws into memory (Mesa's OSMesa), so the
// scene's own GL 1.1 calls render a frame without a window or a display.
//
//   OffscreenGl gl;
//   if (!openOffscreenGl(gl, 1920, 1080)) { /* no OSMesa context */ }
//   ... draw ...
//   readTopDownRgb(gl, pixels);   // width * height * 3 bytes
//   closeOffscreenGl(gl);
//
// The context is current on the calling thread from open to close; its viewport
// starts as the whole buffer, as a window's starts as its client area. The colour
// buffer is RGBA 8 bits a channel with a 24-bit depth buffer.
#pragma once

#include <cstdint>

struct OffscreenGl {
    void* context;     // the OSMesa context; null when closed
    uint8_t* buffer;   // width * height * 4 bytes the context renders into
    int32_t width;     // pixels
    int32_t height;    // pixels
};

bool openOffscreenGl(OffscreenGl& gl, int32_t width, int32_t height);
void closeOffscreenGl(OffscreenGl& gl);

// Waits for the frame and copies it as RGB, 3 bytes a pixel, the top row first
// (GL's rows run bottom up: glReadPixels, then the rows flipped).
void readTopDownRgb(OffscreenGl& gl, uint8_t* pixels);
