#include "music/start_music.hpp"

#include "music/module_resource.hpp"
#include "music/resource_stream.hpp"
#include "player/player.hpp"

void startMusic(int32_t resourceId)
{
    setFileCallbacks(openResourceStream, closeResourceStream, readResourceStream, seekResourceStream,
                     tellResourceStream);
    // Nothing to act on: a missing or damaged module, or no sound device, leaves the run silent.
    playSong(loadSong(integerResourceName(resourceId), nullptr));
}
