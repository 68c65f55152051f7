// The back end of builds without a sound device: nothing ever plays.
#include "player/audio_output.hpp"

bool startAudioOutput(const Song&) { return false; }
