// replay_channel: what the replay keeps per channel, and the few steps every
// part of it takes on a channel's volume.
//
//   setChannelVolume(c, 48);       // a set volume: sounds at once, ramps fast
//   slideChannelVolume(c, -4);     // a slide: clamped to 0..64, ramps over the tick
//
// `volume` is the channel's volume as effects see it, `outVolume` what sounds
// this tick (with tremolo and tremor), `volumeSet` that this tick set rather
// than slid the volume or panning (the mixer ramps to it in a few ms).
// A change of the global volume ramps fast too, but on a channel whose own
// volume or panning slid that tick both ramp over the tick.
#pragma once

#include <cstdint>

#include "player/envelope.hpp"
#include "player/song.hpp"

struct VoiceRequest {
    uint8_t restart;          // start `sample` from frame `offset` (the old note fades out)
    uint8_t stop;             // fade the voice out
    uint8_t seek;             // move the sounding voice to frame `offset`, without a new start
    uint8_t resume;           // a voice that ran out of sample plays `sample` again from `offset`, at its gains
    uint8_t swap;             // the sounding voice plays on in `sample` from the frame it has reached
    const XmSample* sample;
    int32_t offset;
    uint64_t step;            // 32.32
    int32_t stepPeriod;       // the period step is for (0 with step 0 at the start), so a tick that keeps it skips the pow
    int32_t gainLeft;         // 16.16
    int32_t gainRight;
    uint8_t quickRamp;        // a volume or panning was set: ramp in a few ms, not over the tick
    uint8_t globalRamp;       // the global volume changed (alone): ramp at the reference's quick ramps
    uint8_t globalFirst;      // ramp in a few ms to firstGain (the new global volume alone), then over the tick
    int32_t firstGainLeft;    // 16.16
    int32_t firstGainRight;
    int32_t globalVolume;     // the global volume in the gains
    uint8_t portaNote;        // a tone portamento took a note (see takePortaNote)
    uint64_t fadeStep;        // with restart: the step the old note fades out at (0: the one it has)
};

struct ReplayChannel {
    XmCell cell;                    // the row's cell (held for a note delay)
    int32_t instrumentNumber;       // last instrument number named (1..128), 0 none
    const XmInstrument* instrument; // the instrument sounding (null: none)
    const XmSample* sample;         // the sample sounding (null: none)
    uint8_t playing;                // a voice is sounding (for portamento pickup)
    uint8_t voiceEnded;             // the mixer has no voice here: run out, stopped or never started (told before each tick)
    uint8_t sampleRunning;          // the mixer still plays the channel's sample (noted before each tick)
    uint8_t sampleRanOut;           // the mixer played the sample to its end (told before each tick)
    uint8_t voiceRanOut;            // the voice ran out of sample during the last tick (told before each tick)
    uint8_t silencedVoice;          // the replay stopped the voice where the reference keeps it, silent (a
                                    // key-off beside a number), until the next starts
    uint8_t loneNumberPending;      // an instrument was named alone or beside a key-off since the last note (or retrigger)
    uint8_t instrumentTaken;        // a note with a number or a lone number has named an instrument here
    uint8_t emptyInstrumentNote;    // the last note with a number found no sample: a number alone sets no volume
    uint8_t silentNoteTaken;        // a tone portamento took a note silently (takeSilentNote), no number named since
    uint8_t defaultsPending;        // an instrument was named before any sample: the first note takes its sample's volume and panning
    int32_t note;                   // pattern note 1..96 last triggered
    int32_t finetune;               // -128..127
    int32_t period;                 // base period
    int32_t outPeriod;              // period with vibrato and arpeggio
    int32_t portaTarget;
    int32_t portaSpeed;
    int32_t portaDirection;         // 1: the slide only lets the period rise to the target (one past it jumps
                                    // there), 0: it heads for the target from either side
    int32_t volume;                 // 0..64
    int32_t volumeQuarters;         // 0..3 quarter steps above `volume`: the reference keeps the volume in 0..256
    int32_t outVolume;              // with tremolo and tremor
    int32_t panning;                // 0..255
    uint8_t keyOff;                 // the key is released (envelopes pass their sustain)
    uint8_t fading;                 // the fadeout runs (from a key-off until an instrument restarts)
    uint8_t keyOffLate;             // the key was released on this tick (envelopes still hold)
    uint8_t sweepPastKeyOff;        // the auto-vibrato's sweep runs on though the key is released
    uint8_t keyOffMuted;            // the key-off only muted the note (no volume envelope, no number beside it)
    uint8_t releasedAudible;        // the key was released at a volume above 0
    int32_t fadeoutVolume;          // 0..32768
    uint8_t fadeRanOut;             // the fadeout stopped the note during the last tick
    uint8_t fadeEmptied;            // the fadeout came to nothing during the last tick on a note no longer sounding
    uint8_t sounded;                // the last tick's volume, envelope and fadeout were audible
    EnvelopeState volumeEnvelope;
    EnvelopeState panningEnvelope;
    int32_t autoVibratoPosition;
    int32_t autoVibratoTicks;       // ticks the auto-vibrato has swept in since the instrument started
    int32_t fadePeriod;             // the period the voice would fade out at under a note next tick (0: as it plays)
    // Effect memories.
    uint8_t portaUpSpeed, portaDownSpeed, finePortaUpSpeed, finePortaDownSpeed;
    uint8_t extraFineUpSpeed, extraFineDownSpeed;
    uint8_t volumeSlideSpeed, fineVolumeUpSpeed, fineVolumeDownSpeed;
    uint8_t globalVolumeSlideSpeed, panningSlideSpeed, sampleOffset;
    uint8_t retrigVolume, retrigSpeed;
    int32_t retrigCounter;          // Rxy ticks counted towards the speed (-1: one tick still to lose)
    uint8_t retrigCountedByE9x;     // E9x counted last: the next Rxy's first tick counts nothing
    uint8_t retrigSeen;             // an Rxy has run on the channel (R00 included)
    uint8_t tremorParameter, tremorCounter, tremorOn, tremorMuted;
    uint8_t vibratoSpeed, vibratoDepth, vibratoPosition, vibratoWaveform;
    uint8_t tremoloSpeed, tremoloDepth, tremoloPosition, tremoloWaveform;
    uint8_t glissando;
    uint8_t portaSinceNote;         // a tone portamento row came since the note started: glissando rounds what sounds
    uint8_t volumeColumnMemory;     // last parameter of a volume-column slide (where the profile recalls it)
    uint8_t volumeSet;              // this tick set (not slid) the volume or panning
    uint8_t globalVolumeSet;        // this tick changed the global volume
    uint8_t volumeSlid;             // this tick slid the volume or panning to another value
    uint64_t levels;                // the last tick's volume, envelope, fadeout and panning, packed (updateOutput)
    int32_t vibratoOffset;
    int32_t loopRow;                // E60
    int32_t loopCount;
    VoiceRequest out;
};

inline int32_t clampVolume(int32_t v) { return v < 0 ? 0 : (v > 64 ? 64 : v); }
inline int32_t clampPanning(int32_t p) { return p < 0 ? 0 : (p > 255 ? 255 : p); }

// No voice sounds on the channel: it played no note (an instrument number
// alone), its sample ran to its end or an offset past it. One the replay
// silenced by stopping it counts as sounding, as the reference keeps it.
inline bool noVoiceSounds(const ReplayChannel& c) { return c.voiceEnded && !c.silencedVoice; }

// A volume set outright (clamped to 0..64): it sounds this tick, ramping fast.
inline void setChannelVolume(ReplayChannel& c, int32_t volume)
{
    c.volume = clampVolume(volume);
    c.volumeQuarters = 0;
    c.outVolume = c.volume;
    c.volumeSet = 1;
}

// A volume slid to `fine` quarter steps (clamped to 0..256): it ramps over the tick.
inline void slideChannelVolumeFine(ReplayChannel& c, int32_t fine)
{
    fine = fine < 0 ? 0 : (fine > 256 ? 256 : fine);
    if (fine != c.volume * 4 + c.volumeQuarters) c.volumeSlid = 1;
    c.volume = fine / 4;
    c.volumeQuarters = fine % 4;
    c.outVolume = c.volume;
}

// A volume slid by delta (clamped to 0..64, quarter steps kept): it ramps over the tick.
inline void slideChannelVolume(ReplayChannel& c, int32_t delta)
{
    slideChannelVolumeFine(c, c.volume * 4 + c.volumeQuarters + delta * 4);
}

// A panning slid to this one (clamped to 0..255): it ramps over the tick.
inline void slideChannelPanning(ReplayChannel& c, int32_t panning)
{
    panning = clampPanning(panning);
    if (panning != c.panning) c.volumeSlid = 1;
    c.panning = panning;
}

// A panning set outright (0..255): it sounds this tick, ramping fast.
inline void setChannelPanning(ReplayChannel& c, int32_t panning)
{
    c.panning = clampPanning(panning);
    c.volumeSet = 1;
}
