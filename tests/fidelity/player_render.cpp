/*
 * Loads a module with the player's own loader and renders it chunk by chunk into a stereo buffer
 * cut to the frames produced. Each early return sets an error and frees what was created up to
 * then. The CPU time covers the rendering loop alone.
 */
#include "fidelity/player_render.hpp"

#include "player/render.hpp"
#include "player/song.hpp"
#include "player/xm_loader.hpp"

namespace {

constexpr int32_t kChunkFrames = 4096;

}  // namespace

StereoRender renderWithPlayer(const uint8_t* bytes, std::size_t byteCount, int32_t maxFrames, RenderEnd end)
{
    StereoRender render;
    // The loader takes a 32-bit signed size, so a larger count must be refused before the cast
    // below.
    if (byteCount > 0x7FFFFFFF) {
        render.error = "module larger than 2 GiB";
        return render;
    }
    Song* song = loadXmFromMemory(bytes, static_cast<int32_t>(byteCount));
    if (song == nullptr) {
        render.error = "our loader refused the module";
        return render;
    }
    Playback* playback = createPlayback(song, end == RenderEnd::kStopAtSongEnd ? kStopAtSongEnd : kLoopSong);
    if (playback == nullptr) {
        render.error = "createPlayback found no memory";
        freeSong(song);
        return render;
    }
    render.samples.resize(2 * static_cast<std::size_t>(maxFrames));
    const double start = processCpuSeconds();
    while (render.frameCount < maxFrames) {
        const int32_t want = maxFrames - render.frameCount < kChunkFrames ? maxFrames - render.frameCount : kChunkFrames;
        const int32_t got =
            renderFrames(*playback, render.samples.data() + 2 * static_cast<std::size_t>(render.frameCount), want);
        render.frameCount += got;
        // Here a chunk shorter than asked for already means the end of the song, so no further
        // call is made.
        if (got < want) {
            render.songEnded = true;
            break;
        }
    }
    render.renderCpuSeconds = processCpuSeconds() - start;
    render.samples.resize(2 * static_cast<std::size_t>(render.frameCount));
    // Released in the reverse order of creation, as the playback was made from the song.
    freePlayback(playback);
    freeSong(song);
    return render;
}
