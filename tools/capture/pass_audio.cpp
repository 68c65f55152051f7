/*
 * Produces audio one pass at a time, from a looping module or as silence. Either open function
 * resets the record to pass 1, and each renderPass call then delivers the next pass. A null
 * playback is what marks the silent case.
 */
#include "pass_audio.hpp"

#include <cstring>

#include "player/output_format.hpp"
#include "player/render.hpp"
#include "player/xm_loader.hpp"

int64_t passEndSample(int64_t pass)
{
    return framesAtPassEnd(pass, kOutputRate);
}

bool openPassAudio(PassAudio& audio, const uint8_t* moduleBytes, int32_t byteCount)
{
    audio = PassAudio{nullptr, nullptr, 1};
    Song* song = loadXmFromMemory(moduleBytes, byteCount);
    if (song == nullptr) return false;
    Playback* playback = createPlayback(song, kLoopSong);
    if (playback == nullptr) {
        freeSong(song);
        return false;
    }
    audio.song = song;
    audio.playback = playback;
    return true;
}

void openSilentPassAudio(PassAudio& audio)
{
    audio = PassAudio{nullptr, nullptr, 1};
}

void closePassAudio(PassAudio& audio)
{
    // The playback was created from the song, so it is freed first.
    if (audio.playback != nullptr) freePlayback(audio.playback);
    if (audio.song != nullptr) freeSong(audio.song);
    audio = PassAudio{nullptr, nullptr, 1};
}

int32_t renderPass(PassAudio& audio, int16_t* samples)
{
    const int64_t pass = audio.nextPass++;
    // Taking the difference of two running ends keeps rounding from adding up: if passes 1 and 2
    // ended at 705 and 1411, pass 2 would get 706 frames.
    const int32_t count = static_cast<int32_t>(passEndSample(pass) - passEndSample(pass - 1));
    int32_t got = 0;
    if (audio.playback != nullptr) {
        got = renderFrames(*audio.playback, samples, count);
    }
    // A looping song never ends early; silence covers the rest all the same.
    if (got < count) {
        // The offset counts 16-bit values, the length bytes. Without a playback got is 0 and the
        // whole pass is cleared.
        std::memset(samples + kOutputChannels * got, 0,
                    static_cast<size_t>(kOutputFrameBytes) * static_cast<size_t>(count - got));
    }
    return count;
}
