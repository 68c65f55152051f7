// start_music: begins playback of the embedded module for the rest of the run.
#pragma once

#include <cstdint>

// Plays the "XMAUDIO" resource with this id on the player's own thread and
// returns with the music audible; a missing or damaged module leaves the run silent.
void startMusic(int32_t resourceId);
