// xm_listing: a module written out as text for people, and the features it uses.
//
//   std::puts(listXm(build).c_str());
//   for (const std::string& f : xmFeatures(build)) ++counts[f];
//
// listXm prints the header (tracker name, frequency table, speed, tempo,
// channels, orders and restart position), each instrument with its keymap,
// envelopes, fadeout, auto-vibrato and samples, and every non-empty cell as
//   order 0 (pattern 1) row 12 ch 3:  C-4 02 v=6A E9x  ; volume slide down 10, retrigger 3
// Notes are C-0..B-7, "==" is a key-off; the volume byte and the effect are in
// hex, effects as the letter FastTracker 2 shows (0..9, A..Z).
// xmFeatures names each pattern effect ("4xy vibrato", "EDx note delay"), each
// volume-column command ("vol Fx tone portamento"), key-offs, lone
// instrument numbers and the instrument settings in use, each name once.
#pragma once

#include <string>
#include <vector>

#include "support/xm_builder.hpp"

std::string listXm(const XmBuild& build);
std::vector<std::string> xmFeatures(const XmBuild& build);

// "C-4", "==" for a key-off, "---" for none.
std::string noteName(uint8_t note);
// "4xy vibrato", "E9x retrigger", ...; "" for an empty effect.
std::string effectName(uint8_t effect, uint8_t parameter);
// "vol Ax vibrato speed", ...; "" for none.
std::string volumeColumnName(uint8_t volume);
