/*
 * Plays a module from memory through libxmp, one tick at a time, and gathers the ticks into one
 * stereo buffer. The context is created, loaded, started, read, and then torn down in reverse
 * order; each early return undoes just the steps that had succeeded.
 */
#include "fidelity/xmp_render.hpp"

#include <xmp.h>

#include <cstring>
#include <string>

StereoRender renderWithXmp(const uint8_t* bytes, std::size_t byteCount, int32_t maxFrames, RenderEnd end)
{
    StereoRender render;
    xmp_context context = xmp_create_context();
    if (context == nullptr) {
        render.error = "libxmp could not create a context";
        return render;
    }
    const int loaded = xmp_load_module_from_memory(context, bytes, static_cast<long>(byteCount));
    if (loaded != 0) {
        render.error = "libxmp refused the module (code " + std::to_string(loaded) + ")";
        xmp_free_context(context);
        return render;
    }
    if (xmp_start_player(context, kFidelityRate, 0) != 0) {
        render.error = "libxmp could not start playing the module";
        xmp_release_module(context);
        xmp_free_context(context);
        return render;
    }
    // libxmp accepts these settings only once the player has started.
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    xmp_set_player(context, XMP_PLAYER_MIX, 100);

    render.samples.resize(2 * static_cast<std::size_t>(maxFrames));
    const double start = processCpuSeconds();
    xmp_frame_info info{};
    while (render.frameCount < maxFrames) {
        if (xmp_play_frame(context) != 0) {
            render.songEnded = true;
            break;
        }
        xmp_get_frame_info(context, &info);
        // The tick that starts the song over belongs to the second pass.
        if (end == RenderEnd::kStopAtSongEnd && info.loop_count > 0) {
            render.songEnded = true;
            break;
        }
        // A stereo 16-bit frame takes 4 bytes, so a 3528-byte tick holds 882 frames.
        int32_t frames = info.buffer_size / 4;
        // The last tick may reach past the limit. With 1000 frames wanted and 882-frame ticks, the
        // second copies only 118, which keeps memcpy inside the buffer.
        if (frames > maxFrames - render.frameCount) {
            frames = maxFrames - render.frameCount;
        }
        std::memcpy(render.samples.data() + 2 * static_cast<std::size_t>(render.frameCount), info.buffer,
                    static_cast<std::size_t>(frames) * 4);
        render.frameCount += frames;
    }
    render.renderCpuSeconds = processCpuSeconds() - start;
    render.samples.resize(2 * static_cast<std::size_t>(render.frameCount));
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return render;
}
