// resource_stream: the five file callbacks that show the player a module resource
// as a seekable in-memory byte stream.
//
//   setFileCallbacks(openResourceStream, closeResourceStream, readResourceStream,
//                    seekResourceStream, tellResourceStream);
//   PlayerSong* song = loadSong(integerResourceName(108), nullptr);
//
// The handle is the address of a ResourceStream made zero-filled by the open
// callback and freed by the close callback; 0 means the stream could not be had.
// The stream reads straight out of the resource bytes (one copy per read) and
// never copies, frees or writes them. After every read and seek, 0 <= position <= size.
#pragma once

#include <cstdint>

#include "player/player.hpp"

struct ResourceStream {
    int32_t size;         // bytes of the resource; 0 when there is none
    int32_t position;     // offset of the next byte to read, 0..size
    const uint8_t* data;  // first byte of the resource; null when there is none
};

// name: the resource id in integer-resource form. A missing resource gives an empty
// stream (size 0), not a failure; 0 only when the memory cannot be had.
PlayerStreamHandle openResourceStream(const char* name);
void closeResourceStream(PlayerStreamHandle handle);

// Copies min(count, size - position) bytes and returns how many; bytes of the buffer
// past them keep what they held. A count of 0 or below copies nothing and returns 0.
int32_t readResourceStream(void* buffer, int32_t count, PlayerStreamHandle handle);

// Mode 0 from the start, 1 from the position, 2 from the end; any other mode leaves
// the position. The result is then held inside 0..size.
void seekResourceStream(PlayerStreamHandle handle, int32_t offset, int8_t mode);

int32_t tellResourceStream(PlayerStreamHandle handle);
