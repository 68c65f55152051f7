// score: the arrangement of the song, written out as data, and its rendering
// into XM patterns.
//
//   XmOutModule module = composeSong();
//   std::vector<uint8_t> bytes;
//   writeXmModule(module, bytes);
//
// 125 BPM at speed 6: a row is 120 ms, 16 rows a 4/4 bar, a 64-row pattern four
// bars (7.68 s). Twelve channels: kick, snare, hats, bass, three pad voices,
// lead, lead echo, arpeggio, crash, shaker. The order list (20 orders, 153.6 s)
// is an intro of two patterns and then the sections verse, chorus, verse (new
// lines after its first pattern), breakdown, chorus; the restart position is
// the first verse, and the song's last pattern is the one that also precedes
// the second verse, so the jump back sounds like a join inside the song.
// Identical patterns are stored once.
#pragma once

#include "xm_writer.hpp"

constexpr int kSongChannels = 12;
constexpr int kSongRowsPerPattern = 64;
constexpr int kSongIntroOrders = 2;  // the restart position

XmOutModule composeSong();
