// replay: a song played tick by tick as FastTracker 2 plays it.
//
//   ReplayState s = {};
//   startReplay(s, song, visitedRows, stopAtEnd);   // visitedRows: kVisitedRowBytes zero bytes
//   advanceTick(s);                                  // one tick: rows, effects, envelopes
//   int32_t frames = samplesPerTick(s.tempo);        // how long this tick sounds
//   ... s.channels[c].out tells the mixer what to do for channel c ...
//
// The replay keeps speed (ticks per row), tempo (BPM), the order position, the
// row, and per channel the note, sample, period, volume, panning, envelopes and
// every effect memory. After each tick every channel's `out` holds its voice's
// step (32.32 frames per output frame at 44,100 Hz), its gains (16.16, the pan
// law of the module's tracker and a 0.375 full-scale voice), whether they were
// set (quickRamp: ramp there fast) or slid (ramp over the tick, as envelopes,
// fades, slides and tremolo do in libopenmpt), and whether the voice restarts
// or stops; the caller clears the restart/stop requests once it has acted on them.
//
// With stopAtEnd the song has ended when a row is about to play a second time
// (the order list wrapping to a row already heard, or a jump back); a pattern
// loop's repeats do not count, but two loops that would take turns for ever do.
// With stopAtEnd false it has ended once the order list has run out; playback
// carries on from the restart position regardless.
// Periods follow FT2: linear 7680 - 64 * note - finetune / 2 (finetune keeping
// its top five bits, except in modules early OpenMPT versions wrote), Amiga the
// classic periods times four.
#pragma once

#include <cstdint>

#include "player/envelope.hpp"
#include "player/song.hpp"

constexpr int32_t kVisitedRowBytes = kXmMaxOrders * 256 / 8;

struct VoiceRequest {
    uint8_t restart;          // start `sample` from frame `offset` (the old note fades out)
    uint8_t stop;             // fade the voice out
    const XmSample* sample;
    int32_t offset;
    uint64_t step;            // 32.32
    int32_t gainLeft;         // 16.16
    int32_t gainRight;
    uint8_t quickRamp;        // a volume or panning was set: ramp in 5 ms, not over the tick
};

struct ReplayChannel {
    XmCell cell;                    // the row's cell (held for a note delay)
    int32_t instrumentNumber;       // last instrument number named (1..128), 0 none
    const XmInstrument* instrument; // the instrument sounding (null: none)
    const XmSample* sample;         // the sample sounding (null: none)
    uint8_t playing;                // a voice is sounding (for portamento pickup)
    int32_t note;                   // pattern note 1..96 last triggered
    int32_t finetune;               // -128..127
    int32_t period;                 // base period
    int32_t outPeriod;              // period with vibrato and arpeggio
    int32_t portaTarget;
    int32_t portaSpeed;
    int32_t portaDirection;         // +1 period rises to the target, -1 falls, 0 there
    int32_t volume;                 // 0..64
    int32_t outVolume;              // with tremolo and tremor
    int32_t panning;                // 0..255
    uint8_t keyOff;                 // the key is released (envelopes pass their sustain)
    uint8_t fading;                 // the fadeout runs (from a key-off until an instrument restarts)
    uint8_t keyOffLate;             // the key was released on this tick (envelopes still hold)
    int32_t fadeoutVolume;          // 0..32768
    EnvelopeState volumeEnvelope;
    EnvelopeState panningEnvelope;
    int32_t autoVibratoPosition;
    int32_t autoVibratoAmplitude;   // depth << 8 once swept in
    int32_t autoVibratoSweep;
    // Effect memories.
    uint8_t portaUpSpeed, portaDownSpeed, finePortaUpSpeed, finePortaDownSpeed;
    uint8_t extraFineUpSpeed, extraFineDownSpeed;
    uint8_t volumeSlideSpeed, fineVolumeUpSpeed, fineVolumeDownSpeed;
    uint8_t globalVolumeSlideSpeed, panningSlideSpeed, sampleOffset;
    uint8_t retrigVolume, retrigSpeed, retrigCounter;
    uint8_t tremorParameter, tremorCounter, tremorOn, tremorMuted;
    uint8_t vibratoSpeed, vibratoDepth, vibratoPosition, vibratoWaveform;
    uint8_t tremoloSpeed, tremoloDepth, tremoloPosition, tremoloWaveform;
    uint8_t glissando;
    uint8_t volumeSet;              // this tick set (not slid) the volume or panning
    int32_t vibratoOffset;
    int32_t loopRow;                // E60
    int32_t loopCount;
    int32_t completedLoopOrder;     // where this channel's last loop ran out (-1 none)
    int32_t completedLoopRow;
    int32_t completedLoopEndRow;    // the row of the E6x that ran out
    VoiceRequest out;
};

struct ReplayState {
    const Song* song;
    uint8_t* visitedRows;           // kVisitedRowBytes, one bit per order and row
    uint8_t stopAtEnd;
    uint8_t ended;
    uint8_t fullFinetune;           // all eight finetune bits count (modules early OpenMPT versions wrote)
    uint8_t panLaw;                 // PanLaw: square root for FT2's modules, linear for most others
    uint8_t periodWrap;             // PeriodWrap: FT2's for FT2's modules, the shifted one for others
    uint8_t loneInstrumentKeepsKeyOff;  // a lone instrument number leaves the key released (early OpenMPT modules without song properties)
    int32_t speed;                  // ticks per row
    int32_t tempo;                  // BPM
    int32_t globalVolume;           // 0..64
    int32_t tick;                   // 0 .. speed - 1 within the row
    int32_t order;
    int32_t row;
    int32_t patternDelay;           // EEx of this row, taken at its end
    int32_t delayRepeats;           // repetitions of the row still to come
    uint8_t repeatingRow;           // tick 0 of a repeated row: no new notes
    uint8_t positionJump;           // Bxx or Dxx on this row
    uint8_t loopJump;               // E6x jumps back
    int32_t jumpOrder;              // the order before the one to go to
    int32_t breakRow;               // row to start at (FT2 keeps it past a loop)
    uint8_t loopsTakeTurns;         // a loop restarted one that ran out: ended at the next row
    int32_t rowsSinceLoopStep;      // rows entered while a loop runs since an E6x last counted
    int32_t orderListRows;          // rows of the whole order list once through
    int64_t tickCount;              // ticks played since the start
    ReplayChannel channels[kXmMaxChannels];
};

void startReplay(ReplayState& state, const Song& song, uint8_t* visitedRows, bool stopAtEnd);
void advanceTick(ReplayState& state);
// floor(2.5 * kOutputRate / tempo): frames of one tick at this BPM, truncated.
int32_t samplesPerTick(int32_t tempo);
