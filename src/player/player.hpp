// player: the three operations through which the program plays its module.
//
//   setFileCallbacks(open, close, read, seek, tell);   // all five, or none are kept
//   PlayerSong* song = loadSong(name, nullptr);        // null: no stream or no XM module
//   bool playing = playSong(song);                     // false: nothing to play or no device
//
// loadSong hands the name unchanged to the open callback, opens exactly one
// stream, reads the whole module (and every sample) through the read callback
// and closes the stream before it returns, success or not. playSong opens the
// default wave-out device (16-bit stereo, 44,100 Hz), starts a mixing thread of
// its own at time-critical priority and returns with the music audible; the song
// loops from its restart position for ever. Natively there is no device and
// playSong reports failure.
#pragma once

#include <cstdint>

// The stream handle is the address of the caller's stream record; 0 = no stream.
typedef uintptr_t PlayerStreamHandle;

typedef PlayerStreamHandle (*PlayerOpenCallback)(const char* name);
typedef void (*PlayerCloseCallback)(PlayerStreamHandle handle);
typedef int32_t (*PlayerReadCallback)(void* buffer, int32_t count, PlayerStreamHandle handle);
// The seek callback's mode (passed as an int8_t); any other value leaves the position.
enum PlayerSeekMode : int8_t {
    kSeekFromStart = 0,
    kSeekFromPosition = 1,
    kSeekFromEnd = 2,
};
typedef void (*PlayerSeekCallback)(PlayerStreamHandle handle, int32_t offset, int8_t mode);
typedef int32_t (*PlayerTellCallback)(PlayerStreamHandle handle);
typedef void (*PlayerSampleLoadCallback)(void* buffer, int32_t length, int32_t instrument, int32_t sample);

struct PlayerSong;  // a loaded module; opaque to the program

void setFileCallbacks(PlayerOpenCallback open, PlayerCloseCallback close, PlayerReadCallback read,
                      PlayerSeekCallback seek, PlayerTellCallback tell);
PlayerSong* loadSong(const char* name, PlayerSampleLoadCallback sampleLoad);
bool playSong(PlayerSong* song);
