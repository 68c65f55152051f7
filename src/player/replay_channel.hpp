// replay_channel: what the replay keeps per channel, and the few steps every
// part of it takes on a channel's volume.
//
//   setChannelVolume(c, 48);       // a set volume: sounds at once, ramps fast
//   slideChannelVolume(c, -4);     // a slide: clamped to 0..64, ramps over the tick
//
// `volume` is the channel's volume as effects see it, `outVolume` what sounds
// this tick (with tremolo and tremor), `volumeSet` that this tick set rather
// than slid the volume or panning (the mixer ramps to it in a few ms).
#pragma once

#include <cstdint>

#include "player/envelope.hpp"
#include "player/song.hpp"

struct VoiceRequest {
    uint8_t restart;          // start `sample` from frame `offset` (the old note fades out)
    uint8_t stop;             // fade the voice out
    uint8_t seek;             // move the sounding voice to frame `offset`, without a new start
    const XmSample* sample;
    int32_t offset;
    uint64_t step;            // 32.32
    int32_t stepPeriod;       // the period step is for (0 with step 0 at the start), so a tick that keeps it skips the pow
    int32_t gainLeft;         // 16.16
    int32_t gainRight;
    uint8_t quickRamp;        // a volume or panning was set: ramp in a few ms, not over the tick
};

struct ReplayChannel {
    XmCell cell;                    // the row's cell (held for a note delay)
    int32_t instrumentNumber;       // last instrument number named (1..128), 0 none
    const XmInstrument* instrument; // the instrument sounding (null: none)
    const XmSample* sample;         // the sample sounding (null: none)
    uint8_t playing;                // a voice is sounding (for portamento pickup)
    uint8_t voiceGone;              // the mixer had no voice here when the tick began
    uint8_t silencedVoice;          // the replay stopped the voice where the reference keeps it, silent (a
                                    // key-off beside a number; a lone number after a fadeout ran out), until
                                    // the next starts
    uint8_t loneNumberPending;      // an instrument was named alone or beside a key-off since the last note
    uint8_t instrumentTaken;        // a note with a number or a lone number has named an instrument here
    uint8_t emptyInstrumentNote;    // the last note with a number found no sample: notes without one stay silent
    uint8_t defaultsPending;        // an instrument was named before any sample: the first note takes its sample's volume and panning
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
    int32_t soundedLevel;           // the last tick's volume x envelope x fadeout, in 1024ths (0: too quiet to hear)
    EnvelopeState volumeEnvelope;
    EnvelopeState panningEnvelope;
    int32_t autoVibratoPosition;
    int32_t autoVibratoTicks;       // ticks the auto-vibrato has swept in since the instrument started
    // Effect memories.
    uint8_t portaUpSpeed, portaDownSpeed, finePortaUpSpeed, finePortaDownSpeed;
    uint8_t extraFineUpSpeed, extraFineDownSpeed;
    uint8_t volumeSlideSpeed, fineVolumeUpSpeed, fineVolumeDownSpeed;
    uint8_t globalVolumeSlideSpeed, panningSlideSpeed, sampleOffset;
    uint8_t retrigVolume, retrigSpeed;
    int32_t retrigCounter;          // Rxy ticks counted towards the speed (-1: one tick still to lose)
    uint8_t tremorParameter, tremorCounter, tremorOn, tremorMuted;
    uint8_t vibratoSpeed, vibratoDepth, vibratoPosition, vibratoWaveform;
    uint8_t tremoloSpeed, tremoloDepth, tremoloPosition, tremoloWaveform;
    uint8_t glissando;
    uint8_t portaSinceNote;         // a tone portamento row came since the note started: glissando rounds what sounds
    uint8_t volumeSet;              // this tick set (not slid) the volume or panning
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
inline bool noVoiceSounds(const ReplayChannel& c) { return c.voiceGone && !c.silencedVoice; }

// A volume set outright (clamped to 0..64): it sounds this tick, ramping fast.
inline void setChannelVolume(ReplayChannel& c, int32_t volume)
{
    c.volume = clampVolume(volume);
    c.outVolume = c.volume;
    c.volumeSet = 1;
}

// A volume slid by delta (clamped to 0..64): it ramps over the tick.
inline void slideChannelVolume(ReplayChannel& c, int32_t delta)
{
    c.volume = clampVolume(c.volume + delta);
    c.outVolume = c.volume;
}

// A panning set outright (0..255): it sounds this tick, ramping fast.
inline void setChannelPanning(ReplayChannel& c, int32_t panning)
{
    c.panning = clampPanning(panning);
    c.volumeSet = 1;
}
