// xm_loader: turns an XM 0x0104 module (FastTracker 2 Extended Module) into a Song.
//
//   XmReader reader = {read, seek, tell, handle};   // an open stream, positioned at 0
//   Song* song = loadXm(reader);                    // null: not an XM module, or damaged
//   ...
//   freeSong(song);
//
//   Song* song = loadXmFromMemory(bytes, byteCount);  // the same over a byte block
//
// The loader learns the stream's size once (kSeekFromEnd, tell, kSeekFromStart
// back to the start), then reads the module front to back through read,
// skipping only forwards with kSeekFromStart. Every count, size and offset in the file is checked
// against the bytes that remain before anything is allocated or read, so a damaged
// or hostile file gives null and nothing is read or written out of bounds.
//
// Accepted and repaired, as FastTracker 2 and libopenmpt accept them:
//   - a sample whose data the end of the file cuts short: the missing frames are
//     silence (only the samples of the last instrument can be cut this way, and
//     only when its declared length is at most 16 MiB);
//   - a pattern with packed size 0: its row count of empty rows; a row count of 0: 64;
//   - orders naming a pattern the file lacks: the Song gets an empty 64-row pattern
//     there, so every order of the order list names a pattern of `patterns`
//     (patternCount counts those too);
//   - restart position past the order list: 0; speed 0: 1; speed above 31: 31;
//     tempo outside 32..255: clamped; volumes above 64: 64;
//   - loops reaching past the sample end: cut at the end; zero-length loops: none;
//   - envelopes with more than 12 points: 12; sustain or loop points outside the
//     points: that feature off; point ticks that step back: raised to the previous.
// Rejected (null): a missing "Extended Module: " signature, a version other than
// 0x0104, 0 or more than 32 channels, 0 or more than 256 orders, more than 256
// patterns, more than 128 instruments, more than 16 samples in an instrument, a
// pattern of more than 256 rows, a sample header size below 40, a header size too small to hold its fields
// or reaching past the end, and any header the end of the file cuts short.
#pragma once

#include <cstdint>

#include "player/player.hpp"
#include "player/song.hpp"

struct XmReader {
    PlayerReadCallback read;    // never null
    PlayerSeekCallback seek;    // never null
    PlayerTellCallback tell;    // never null
    PlayerStreamHandle handle;  // the open stream
};

// Null when the stream holds no valid XM 0x0104 module or memory cannot be had.
Song* loadXm(const XmReader& reader);

// The module in bytes[0..byteCount); bytes may be null when byteCount is 0.
Song* loadXmFromMemory(const uint8_t* bytes, int32_t byteCount);
