// instruments: the song's instrument set, every sample synthesised (see synth).
//
//   std::vector<XmOutInstrument> set = buildInstruments();
//   cell.instrument = kLead;   // numbers as they go into pattern cells
//
// Melodic instruments are tuned so that a pattern note sounds at its own pitch
// (A-4 = 440 Hz): each single cycle plays 8363 Hz at C-4 before its relative
// note and finetune. Drums sound as synthesised when played at kDrumNote; the
// crash is the hat noise played at kCrashNote.
#pragma once

#include <cstdint>
#include <vector>

#include "xm_writer.hpp"

enum SongInstrument : uint8_t {
    kKick = 1,
    kSnare = 2,
    kClosedHat = 3,
    kOpenHat = 4,
    kBass = 5,
    kPad = 6,
    kLead = 7,
    kEcho = 8,   // the lead's quieter double, panned to the other side
    kPluck = 9,  // short, bright: the arpeggios
    kCrash = 10, // the hat noise played lower, ringing long
};

constexpr uint8_t kDrumNote = 49;   // C-4
constexpr uint8_t kCrashNote = 44;  // G-3: five semitones below the hats, darker

std::vector<XmOutInstrument> buildInstruments();
