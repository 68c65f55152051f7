// byte_stream: a block of bytes read as a seekable stream, through the
// player's stream callbacks.
//
//   ByteStream stream = {size, 0, bytes};
//   PlayerStreamHandle h = byteStreamHandle(stream);
//   int32_t got = readByteStream(buffer, 100, h);      // min(100, size - position)
//   seekByteStream(h, 0, kSeekFromEnd);  tellByteStream(h);   // size
//
// The stream never copies, frees or writes the bytes; each read copies out of
// them once. After every read and seek, 0 <= position <= size: a seek before
// the start stops at the first byte, one past the end at the end, and a mode
// other than the three PlayerSeekMode values leaves the position. A read of 0
// bytes or fewer copies nothing; bytes of the buffer past those copied keep
// what they held.
#pragma once

#include <cstdint>

#include "player/player.hpp"

struct ByteStream {
    int32_t size;         // bytes; 0 for an empty stream
    int32_t position;     // offset of the next byte to read, 0..size
    const uint8_t* data;  // first byte; null when size is 0
};

// The handle is the stream's address; the stream must outlive its use.
PlayerStreamHandle byteStreamHandle(ByteStream& stream);

// The three stream callbacks over a handle from byteStreamHandle.
int32_t readByteStream(void* buffer, int32_t count, PlayerStreamHandle handle);
void seekByteStream(PlayerStreamHandle handle, int32_t offset, int8_t mode);
int32_t tellByteStream(PlayerStreamHandle handle);
