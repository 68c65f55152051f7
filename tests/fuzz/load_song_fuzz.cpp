// libFuzzer target: any bytes through the player's stream callbacks into loadSong,
// and about half a second of whatever loads through the renderer.
#include <cstdint>
#include <cstring>

#include "platform/heap.hpp"
#include "player/player.hpp"
#include "player/player_song.hpp"
#include "player/render.hpp"

namespace {

struct Input {
    const uint8_t* bytes;
    int32_t size;
    int32_t position;
    bool open;
};

Input input;

PlayerStreamHandle openInput(const char*)
{
    if (input.open) __builtin_trap();  // the player must open one stream at a time
    input.open = true;
    input.position = 0;
    return reinterpret_cast<PlayerStreamHandle>(&input);
}

void closeInput(PlayerStreamHandle) { input.open = false; }

int32_t readInput(void* buffer, int32_t count, PlayerStreamHandle)
{
    if (!input.open) __builtin_trap();
    if (count <= 0) return 0;
    const int32_t left = input.size - input.position;
    const int32_t n = count < left ? count : left;
    std::memcpy(buffer, input.bytes + input.position, static_cast<size_t>(n));
    input.position += n;
    return n;
}

void seekInput(PlayerStreamHandle, int32_t offset, int8_t mode)
{
    const int64_t base = mode == 0 ? 0 : (mode == 1 ? input.position : input.size);
    const int64_t p = base + offset;
    input.position = static_cast<int32_t>(p < 0 ? 0 : (p > input.size ? input.size : p));
}

int32_t tellInput(PlayerStreamHandle) { return input.position; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF) return 0;
    input = {data, static_cast<int32_t>(size), 0, false};
    setFileCallbacks(openInput, closeInput, readInput, seekInput, tellInput);
    PlayerSong* song = loadSong("fuzz", nullptr);
    if (input.open) __builtin_trap();  // loadSong must close its stream
    if (song == nullptr) return 0;
    Playback* playback = createPlayback(song->song, kStopAtSongEnd);
    if (playback != nullptr) {
        static int16_t frames[2 * 1000];
        int32_t total = 0;
        // Uneven pieces, so buffer boundaries fall everywhere in a tick.
        for (int32_t piece = 997; total < kOutputRate / 2; piece = piece == 997 ? 61 : 997) {
            const int32_t got = renderFrames(*playback, frames, piece);
            if (got < 0 || got > piece) __builtin_trap();
            total += piece;
            if (got < piece) break;
        }
        freePlayback(playback);
    }
    freeSong(song->song);
    freeMemory(song);
    return 0;
}
