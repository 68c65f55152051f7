// effect_codes: the effect and volume-column codes of an XM pattern cell, by
// the letters a tracker shows for them.
//
//   if (cell.effect == kEffectExx && (cell.parameter >> 4) == kEDxNoteDelay) ...
//   switch (cell.volume >> 4) { case kVolumeColumnTonePorta: ... }
//
// The effect byte counts 0-9 and then A-Z as 0x0A..0x23 (G is 0x10, X 0x21);
// the extended effects Exy and X1x/X2x keep their kind in the parameter's
// high nibble, the volume column its kind in the byte's high nibble.
#pragma once

#include <cstdint>

enum XmEffect : uint8_t {
    kEffect0xx = 0x00,  // arpeggio
    kEffect1xx = 0x01,  // portamento up
    kEffect2xx = 0x02,  // portamento down
    kEffect3xx = 0x03,  // tone portamento
    kEffect4xx = 0x04,  // vibrato
    kEffect5xx = 0x05,  // tone portamento and volume slide
    kEffect6xx = 0x06,  // vibrato and volume slide
    kEffect7xx = 0x07,  // tremolo
    kEffect8xx = 0x08,  // set panning
    kEffect9xx = 0x09,  // sample offset
    kEffectAxx = 0x0A,  // volume slide
    kEffectBxx = 0x0B,  // position jump
    kEffectCxx = 0x0C,  // set volume
    kEffectDxx = 0x0D,  // pattern break
    kEffectExx = 0x0E,  // extended (ExtendedEffect)
    kEffectFxx = 0x0F,  // speed (below 0x20) or tempo
    kEffectGxx = 0x10,  // set global volume
    kEffectHxx = 0x11,  // global volume slide
    kEffectKxx = 0x14,  // key-off on tick xx
    kEffectLxx = 0x15,  // set envelope position
    kEffectPxx = 0x19,  // panning slide
    kEffectRxx = 0x1B,  // multi-retrigger
    kEffectTxx = 0x1D,  // tremor
    kEffectXxx = 0x21,  // extra-fine portamento (X1x up, X2x down)
};

// Exy by the high nibble of the parameter.
enum ExtendedEffect : uint8_t {
    kE1xFinePortaUp = 0x1,
    kE2xFinePortaDown = 0x2,
    kE3xGlissando = 0x3,
    kE4xVibratoWaveform = 0x4,
    kE5xFinetune = 0x5,
    kE6xPatternLoop = 0x6,
    kE7xTremoloWaveform = 0x7,
    kE8xSetPanning = 0x8,
    kE9xRetrigger = 0x9,
    kEAxFineVolumeUp = 0xA,
    kEBxFineVolumeDown = 0xB,
    kECxNoteCut = 0xC,
    kEDxNoteDelay = 0xD,
    kEExPatternDelay = 0xE,
};

// Xxy by the high nibble of the parameter.
enum ExtraFineEffect : uint8_t {
    kX1xExtraFineUp = 0x1,
    kX2xExtraFineDown = 0x2,
};

// The volume column by the high nibble of its byte (0x10..0x50 set the volume).
enum VolumeColumnKind : uint8_t {
    kVolumeColumnSlideDown = 0x6,
    kVolumeColumnSlideUp = 0x7,
    kVolumeColumnFineDown = 0x8,
    kVolumeColumnFineUp = 0x9,
    kVolumeColumnVibratoSpeed = 0xA,
    kVolumeColumnVibrato = 0xB,
    kVolumeColumnSetPanning = 0xC,
    kVolumeColumnPanLeft = 0xD,
    kVolumeColumnPanRight = 0xE,
    kVolumeColumnTonePorta = 0xF,
};
