/*
 * Creates an OSMesa context that renders into a heap buffer and reads its frames back as RGB. The
 * OffscreenGl record owns both from a successful open until closeOffscreenGl, which frees and
 * clears them. readTopDownRgb reads from whichever context is current, so it belongs between those
 * two calls.
 */
#include "offscreen_gl.hpp"

#include <GL/osmesa.h>

#include <cstdlib>
#include <cstring>
#include <utility>

bool openOffscreenGl(OffscreenGl& gl, int32_t width, int32_t height)
{
    gl = OffscreenGl{nullptr, nullptr, width, height};
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (context == nullptr) return false;
    // The cast comes first so that the product is not computed in 32 bits.
    auto* buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(width) * height, 4));
    if (buffer == nullptr || !OSMesaMakeCurrent(context, buffer, GL_UNSIGNED_BYTE, width, height)) {
        std::free(buffer);
        OSMesaDestroyContext(context);
        return false;
    }
    gl.context = context;
    gl.buffer = buffer;
    return true;
}

void closeOffscreenGl(OffscreenGl& gl)
{
    if (gl.context != nullptr) OSMesaDestroyContext(static_cast<OSMesaContext>(gl.context));
    std::free(gl.buffer);
    gl = OffscreenGl{nullptr, nullptr, 0, 0};
}

void readTopDownRgb(OffscreenGl& gl, uint8_t* pixels)
{
    const size_t row = static_cast<size_t>(gl.width) * 3;
    // The default alignment of 4 would pad rows: 18 pixels take 54 bytes but would be stored as
    // 56.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, gl.width, gl.height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // Swap rows in place: the first read row is the bottom of the picture.
    uint8_t* top = pixels;
    uint8_t* bottom = pixels + row * static_cast<size_t>(gl.height - 1);
    // With an odd height the pointers meet on the middle row, which stays in place.
    while (top < bottom) {
        for (size_t i = 0; i < row; ++i) std::swap(top[i], bottom[i]);
        top += row;
        bottom -= row;
    }
}
