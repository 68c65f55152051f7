#include "music/start_music.hpp"

// Placeholder until the player lands: the run stays silent.
void startMusic(int32_t resourceId)
{
    (void)resourceId;
}
