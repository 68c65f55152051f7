// render: a song played from its first order into the output format (output_format.hpp).
//
//   Playback* p = createPlayback(song, kLoopSong);
//   int32_t got = renderFrames(*p, buffer, 4096);   // interleaved left, right
//   freePlayback(p);
//
// The output depends only on the song and the number of frames rendered so far:
// the same samples whether they are asked for in one call or in many small ones.
// This is the one entry point of the mixer; the offline tools and the Windows
// wave-out thread both call it, so live and offline output are the same samples.
#pragma once

#include <cstdint>

#include "player/output_format.hpp"
#include "player/song.hpp"

enum PlaybackEnd : uint8_t {
    kStopAtSongEnd = 0,  // renderFrames returns fewer frames once the order list has ended
    kLoopSong = 1,       // continue at the restart position, for ever
};

struct Playback;  // replay state, voices and mixer; opaque outside the player

// Null when memory cannot be had. The song must outlive the playback.
Playback* createPlayback(const Song* song, PlaybackEnd end);
void freePlayback(Playback* playback);

// Writes up to frameCount stereo frames (2 * frameCount int16 values) and returns
// how many it wrote: frameCount, except after the song's end with kStopAtSongEnd.
// Allocates nothing.
int32_t renderFrames(Playback& playback, int16_t* interleaved, int32_t frameCount);

// True once the order list has ended (with kStopAtSongEnd: nothing more comes).
bool playbackEnded(const Playback& playback);
