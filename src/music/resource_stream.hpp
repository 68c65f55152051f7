// resource_stream: the five file callbacks that show the player a module resource
// as a seekable in-memory byte stream.
//
//   setFileCallbacks(openResourceStream, closeResourceStream, readResourceStream,
//                    seekResourceStream, tellResourceStream);
//   PlayerSong* song = loadSong(integerResourceName(108), nullptr);
//
// The handle is the address of a ResourceStream made zero-filled by the open
// callback and freed by the close callback; 0 means the stream could not be had.
// The stream is the player's byte stream (player/byte_stream.hpp) over the
// resource bytes: it reads straight out of them (one copy per read) and never
// copies, frees or writes them. After every read and seek, 0 <= position <= size.
#pragma once

#include <cstdint>

#include "player/byte_stream.hpp"
#include "player/player.hpp"

typedef ByteStream ResourceStream;

// name: the resource id in integer-resource form. A missing resource gives an empty
// stream (size 0), not a failure; 0 only when the memory cannot be had.
PlayerStreamHandle openResourceStream(const char* name);
void closeResourceStream(PlayerStreamHandle handle);

// Copies min(count, size - position) bytes and returns how many; bytes of the buffer
// past them keep what they held. A count of 0 or below copies nothing and returns 0.
int32_t readResourceStream(void* buffer, int32_t count, PlayerStreamHandle handle);

// mode is a PlayerSeekMode: from the start, from the position, from the end; any
// other mode leaves the position. The result is then held inside 0..size.
void seekResourceStream(PlayerStreamHandle handle, int32_t offset, int8_t mode);

int32_t tellResourceStream(PlayerStreamHandle handle);
