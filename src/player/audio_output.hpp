// audio_output: the live output a build plays a song through.
//
//   if (!startAudioOutput(song)) { /* no device, or none in this build: silent */ }
//
// The build picks one back end (src/player/CMakeLists.txt): the Windows
// wave-out thread (waveout.cpp) or, where there is no device to play to, none
// (no_audio_output.cpp), which always reports failure. A back end that starts
// returns with the music audible and plays renderFrames' samples (the song
// looping for ever) until the process exits. The song must live as long as
// the process.
#pragma once

#include "player/song.hpp"

// False, with everything it took returned, when the output cannot be started.
bool startAudioOutput(const Song& song);
