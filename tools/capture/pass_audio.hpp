// pass_audio: the piece's music cut into passes, 705.6 stereo frames a pass at 44,100 Hz.
//
//   PassAudio audio;
//   if (!openPassAudio(audio, moduleBytes, byteCount)) { /* not an XM module */ }
//   // or openSilentPassAudio(audio) for silence of the same length
//   int32_t n = renderPass(audio, pass, samples);   // pass 1, 2, ... in order
//   closePassAudio(audio);
//
// Pass n covers the output frames [passEndSample(n - 1), passEndSample(n)) of the
// player's output stream, with passEndSample(n) = framesAtPassEnd(n, kOutputRate)
// (scene/pass_period) in integers, so after any number of passes the sound is
// within one frame of the picture and never drifts. renderPass writes 705 or 706
// interleaved stereo frames (int16, left then right) into samples, which must hold
// kOutputChannels * kMaxPassSamples values; the song loops for ever, as the piece plays it.
#pragma once

#include <cstdint>

#include "player/output_format.hpp"
#include "scene/pass_period.hpp"

struct Song;
struct Playback;

constexpr int32_t kMaxPassSamples = maxFramesPerPass(kOutputRate);  // 706

struct PassAudio {
    Song* song;          // null: silence
    Playback* playback;  // null: silence
    int64_t nextPass;    // the pass renderPass expects next, from 1
};

// Output frames from the start of the music to the end of pass n (n >= 0).
int64_t passEndSample(int64_t pass);

// False when the bytes are not an XM module the player takes, or memory is short.
bool openPassAudio(PassAudio& audio, const uint8_t* moduleBytes, int32_t byteCount);
void openSilentPassAudio(PassAudio& audio);
void closePassAudio(PassAudio& audio);

// Renders the next pass; returns its frame count. Passes must come in order.
int32_t renderPass(PassAudio& audio, int16_t* samples);
