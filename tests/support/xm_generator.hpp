// xm_generator: random XM modules for differential tests, the same module for
// the same seed on every machine.
//
//   GeneratedXm g = generateXm(1234);
//   std::vector<uint8_t> bytes = buildXm(g.build);      // a valid XM 0x0104 file
//   ... play it for g.renderSeconds, looped when g.looped ...
//
// A module covers what real songs do, in random combinations: 2 to 16 channels;
// 1 to 4 patterns of 16 to 256 rows in an order list of up to 8 entries with a
// restart position; speed and tempo in the header and by Fxx; notes in every
// octave, key-offs, instrument numbers without notes, tone portamento onto
// other instruments; 1 to 8 instruments of 1 to 4 samples under a keymap (now
// and then an empty instrument slot between them); 8- and 16-bit samples with
// forward, ping-pong or no loop, finetune and relative note;
// volume and panning envelopes with sustain and loops, fadeout and auto-vibrato;
// every pattern effect 0..F, E1x..EEx, Gxx, Hxy, Kxx, Lxx, Pxy, Rxy, Txy, X1x,
// X2x and every volume-column command; both frequency tables; tracker names of
// FastTracker 2, of OpenMPT versions and of other trackers (the reference
// plays some details differently for each).
// Most parameters are the ones musicians use (a scale, short slides, effects
// running over a few rows); about one choice in ten is taken from the extremes.
// Songs are short: about 10 to 20 seconds at the header's speed and tempo.
//
// Left out on purpose, where the reference is known to play otherwise than
// FastTracker 2 (so a difference there says nothing about our player):
//   - vibrato and tremolo waveform 3 (E43, E47, E73, E77): the reference plays a
//     random wave where FT2 plays a square;
//   - F00 (speed 0): no tick rate follows from it, and players each handle it
//     their own way.
//
// Test code only (std::vector, no error paths): every field is written in range.
#pragma once

#include <cstdint>

#include "support/xm_builder.hpp"

struct GeneratedXm {
    XmBuild build;
    bool looped = false;        // play on from the restart position up to renderSeconds
    double renderSeconds = 0;   // how long to render at most (the song usually ends first unless looped)
    double estimatedSeconds = 0;  // the song once through at the header's speed and tempo
};

GeneratedXm generateXm(uint64_t seed);

// XM effect numbers (0..9, then letters A..Z as 10..35).
enum XmEffect : uint8_t {
    kFxArpeggio = 0x0,
    kFxPortaUp = 0x1,
    kFxPortaDown = 0x2,
    kFxTonePorta = 0x3,
    kFxVibrato = 0x4,
    kFxTonePortaVolSlide = 0x5,
    kFxVibratoVolSlide = 0x6,
    kFxTremolo = 0x7,
    kFxPanning = 0x8,
    kFxSampleOffset = 0x9,
    kFxVolumeSlide = 0xA,
    kFxPositionJump = 0xB,
    kFxSetVolume = 0xC,
    kFxPatternBreak = 0xD,
    kFxExtended = 0xE,
    kFxSpeedTempo = 0xF,
    kFxGlobalVolume = 16,       // G
    kFxGlobalVolumeSlide = 17,  // H
    kFxKeyOff = 20,             // K
    kFxEnvelopePosition = 21,   // L
    kFxPanningSlide = 25,       // P
    kFxMultiRetrigger = 27,     // R
    kFxTremor = 29,             // T
    kFxExtraFinePorta = 33,     // X
};

constexpr uint8_t kXmKeyOffNote = 97;
