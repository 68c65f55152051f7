// mixer: sample voices into 16-bit stereo, as FastTracker 2 mixes them.
//
//   MixVoice v = {};  startVoice(v, sample, 0);        // a note starts (gain 0)
//   setVoiceStep(v, periodStep(true, period));          // every tick
//   setVoiceGains(v, left, right, frames);              // every tick: a linear ramp there
//   mixVoices(voices, count, accumulator, frames);      // adds into 32-bit stereo pairs
//   saturateToPcm(accumulator, pcm, frames);            // clamps to int16
//
// Positions are 32.32 fixed-point frames in the sample, steps 32.32 frames per
// output frame. Gains are 16.16 fixed point (1.0 = 65536, at most 32767)
// applied to the 16-bit sample value; voiceGain gives FT2's gain for a volume
// and a panning (never above 0.375).
// Every gain change, note start (from 0) and release (to 0) ramps linearly over
// the frames the caller gives (kRampFrames, 5 ms, unless it asks otherwise), so
// no step is larger than the ramp allows. Interpolation is linear (14-bit
// weights; the SSE2 path, and on x86-64 processors with AVX2 an AVX2 path,
// give the same samples as the plain one), also across
// loop ends: a forward loop continues at its start; a ping-pong loop turns at
// its end frame, held for two steps, and at its start frame without a hold, so
// one round trip is exactly twice the loop length (this is how libopenmpt
// turns). A step that overshoots the start by more than half the loop length
// (whole frames) lands on the start frame; one that turned at the end on its
// way stops on the start frame and turns again on the next step. With lateTurn (modules OpenMPT wrote before 1.30.00.54, as
// libopenmpt plays them) a step that lands a whole frame or more past the loop
// end turns one frame later, and one that overshoots the end by the loop's
// length or more lands on the end frame running backwards. A position folds
// by the step that got it there, even when the next tick's step differs. A sample without a loop that runs out leaves its
// last level as an offset decaying by 1/256 a frame, so it does not click; so
// does a forward loop shorter than the step once a step from inside it lands
// more than a loop length past its end (libopenmpt stops such a voice).
// Nothing here allocates.
#pragma once

#include <cstdint>

#include "player/output_format.hpp"
#include "player/song.hpp"

constexpr int32_t kRampFrames = outputFramesIn(5);  // 220
constexpr int32_t kLoopStartWindow = 16;            // frames

enum MixTurn : uint8_t {
    kTurnPastEnd = 1,          // a ping-pong loop's end
    kTurnBelowFirstFrame = 2,  // a ping-pong loop's start, from below the sample's first frame
};

struct MixVoice {
    const int16_t* data;   // null: the voice is silent and idle
    int32_t length;
    int32_t loopStart;
    int32_t loopLength;
    uint8_t loopType;      // XmLoopType
    uint8_t releasing;     // ramping to 0, then idle
    uint8_t lateTurn;      // a step a whole frame or more past a ping-pong loop's end turns a frame later
    uint8_t wrapped;       // a forward loop has wrapped at least once (a ping-pong loop turned at its start)
    uint8_t mirroredStart; // a ping-pong loop's first frames read backwards from its end (see startVoice)
    uint8_t lastTurn;      // MixTurn: where the last step of the last mixing pass turned a ping-pong loop
    uint8_t ranOut;        // the sample played to its end (or a seek went past it): idle, not released
    uint64_t position;     // 32.32; a ping-pong loop is unrolled: past its end the position runs on backwards
    uint64_t step;         // 32.32
    int32_t gainLeft;      // current gains, 16.16 scaled by 256 for smooth ramps
    int32_t gainRight;
    int32_t targetLeft;    // 16.16
    int32_t targetRight;
    int32_t rampStepLeft;  // per frame, same scale as gainLeft
    int32_t rampStepRight;
    int32_t rampFrames;    // frames left in the current ramp
    int32_t nextLeft;      // 16.16: the ramp that follows it (nextFrames 0: none)
    int32_t nextRight;
    int32_t nextFrames;
    int32_t tailLeft;      // output level (x256) left by a sample that ran out, decaying
    int32_t tailRight;
};

// The sample's frame `offset` (clamped to its start) begins playing at gain 0.
// An offset at or past a loop's end wraps back by a loop length into a
// forward loop (the voice stays idle when that does not reach the loop) and
// reflects off a ping-pong loop's end to run backwards, from the end frame
// when the reflection would pass the loop's start.
// Started over a voice whose forward loop has wrapped and is still within
// kLoopStartWindow frames past its loop start, a ping-pong sample plays its
// frames there (from the loop start on) backwards from its loop end, frame
// end - 1 - (p - start), as libopenmpt plays it, until the position leaves
// that window or the start of a mixing pass finds it within
// kLoopStartWindow frames of the loop's end.
void startVoice(MixVoice& voice, const XmSample& sample, int32_t offset);
void setVoiceStep(MixVoice& voice, uint64_t step);
// A tone portamento's note on a ping-pong voice whose last step (the last
// mixing pass's) turned at a loop end: libopenmpt has not settled that turn
// yet and the note leaves it running forwards from where the step landed.
// Past the end it runs on from the loop start as far as it went past the
// end (less a frame past the end frame's two steps); reflected off the start
// after passing below the sample's first frame, it runs forwards from a frame
// before the reflected position (reading the loop mirrored below its start).
void takePortaNote(MixVoice& voice);
// The sounding voice plays on in another sample from the frame it has
// reached (past that sample's loop end from its loop start, past an
// unlooped end from its start), forwards; from a ping-pong loop as
// libopenmpt goes on (see swapVoiceSample).
void swapVoiceSample(MixVoice& voice, const XmSample& sample);
// A voice that ran out of sample plays the sample again from frame `offset`
// at the gains (and ramp) it had, with no rise from silence.
void resumeVoice(MixVoice& voice, const XmSample& sample, int32_t offset);
// Moves a playing voice to the sample's frame `offset`, its gains and ramps
// as they are; at or past the loop's end (the sample's, unlooped) the voice
// ends there, its last level decaying as when a sample runs out.
void seekVoice(MixVoice& voice, int32_t offset);
// Ramps to these gains (16.16, clamped to 0..32767) over rampFrames (at least
// 1), or keeps ramping if unchanged.
void setVoiceGains(MixVoice& voice, int32_t left, int32_t right, int32_t rampFrames = kRampFrames);
// The same, then on from there to the next gains over nextFrames more.
void setVoiceGainsThen(MixVoice& voice, int32_t left, int32_t right, int32_t rampFrames, int32_t nextLeft,
                       int32_t nextRight, int32_t nextFrames);
// Ramps to silence over rampFrames, then the voice goes idle.
void releaseVoice(MixVoice& voice, int32_t rampFrames = kRampFrames);
// True when reaching these gains lowers either side (a ramp down).
bool gainsFall(const MixVoice& voice, int32_t left, int32_t right);
// Stops at once, without a ramp (only for voices already silent).
void stopVoice(MixVoice& voice);
// True while the voice plays (a decaying tail alone does not count).
bool voiceActive(const MixVoice& voice);
// The sample frame the voice is at (ping-pong positions folded back); for tests.
int32_t voiceSampleFrame(const MixVoice& voice);

enum PanLaw : uint8_t {
    kSquareRootPanLaw = 0,  // FT2: left LUT[256 - pan], right LUT[pan], LUT[n] = 65536 sqrt(n / 256)
    kLinearPanLaw = 1,      // left (256 - pan) / 256, right pan / 256
};

// The gains for volume (0..1, every volume factor multiplied) and panning
// 0..255: volume 1 hard left gives 0.375 of full scale on the left; with the
// square-root law, 0.2651 on each side at the centre (pan 128). Each side is
// rounded down to whole 4096ths of full scale.
void voiceGain(double volume, int32_t panning, PanLaw law, int32_t& left, int32_t& right);

// Adds `frames` frames of every active voice into accumulator (interleaved
// left, right; 2 * frames values) and advances the voices.
void mixVoices(MixVoice* voices, int32_t count, int32_t* accumulator, int32_t frames);
// As mixVoices, but writes the mix over accumulator: what it held does not matter.
void mixVoicesOver(MixVoice* voices, int32_t count, int32_t* accumulator, int32_t frames);
void saturateToPcm(const int32_t* accumulator, int16_t* pcm, int32_t frames);
