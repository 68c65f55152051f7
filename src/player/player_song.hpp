// player_song: what a PlayerSong handle holds, for the player's own units and its tests.
//
//   PlayerSong* handle = loadSong(name, nullptr);
//   const Song* song = handle ? handle->song : nullptr;   // never null in a handle
//
// The program sees PlayerSong only as an opaque pointer; nothing ever frees one
// (a run has one song, kept until the process exits).
#pragma once

#include "player/player.hpp"
#include "player/song.hpp"

struct PlayerSong {
    Song* song;  // owned, never null
};
