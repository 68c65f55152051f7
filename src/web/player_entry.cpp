// player_entry: the player's module for the page's sound, with the song inside.
//
//   webPlayerOpen()            // 1 when the embedded song loaded and plays from its start
//   int16_t* b = webPlayerBuffer();
//   webPlayerRender(128)       // 128 frames into b: left, right, 44,100 Hz, 16 bits
//
// This module is self-contained WebAssembly (no script of its own): the
// AudioWorklet instantiates it in the audio thread's scope, or the page on its
// main thread for the ScriptProcessor fallback. It mixes exactly what xmrender
// and the Windows wave-out mix: renderFrames over the song, looping for ever.
#include <cstdint>

#include "player/output_format.hpp"
#include "player/render.hpp"
#include "player/xm_loader.hpp"

#define WEB_EXPORT extern "C" __attribute__((used, visibility("default")))

// The composed module, embedded by the build (song_data.cpp).
extern const uint8_t kSongBytes[];
extern const int32_t kSongByteCount;

namespace {

constexpr int32_t kMaxRenderFrames = 4096;

Song* song = nullptr;
Playback* playback = nullptr;
int16_t buffer[2 * kMaxRenderFrames];

}  // namespace

WEB_EXPORT int32_t webPlayerOpen()
{
    if (playback != nullptr) return 1;
    song = loadXmFromMemory(kSongBytes, kSongByteCount);
    if (song == nullptr) return 0;
    playback = createPlayback(song, kLoopSong);
    return playback != nullptr ? 1 : 0;
}

WEB_EXPORT int16_t* webPlayerBuffer()
{
    return buffer;
}

WEB_EXPORT int32_t webPlayerMaxFrames()
{
    return kMaxRenderFrames;
}

WEB_EXPORT int32_t webPlayerRate()
{
    return kOutputRate;
}

// Frames written (0 before webPlayerOpen succeeded); count is capped at webPlayerMaxFrames.
WEB_EXPORT int32_t webPlayerRender(int32_t count)
{
    if (playback == nullptr || count <= 0) return 0;
    if (count > kMaxRenderFrames) count = kMaxRenderFrames;
    return renderFrames(*playback, buffer, count);
}
