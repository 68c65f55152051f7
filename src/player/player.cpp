#include "player/player.hpp"

#include "platform/heap.hpp"
#include "player/audio_output.hpp"
#include "player/player_song.hpp"
#include "player/xm_loader.hpp"

namespace {

// The five callbacks every later load uses; all null until a complete set arrives.
struct FileCallbacks {
    PlayerOpenCallback open;
    PlayerCloseCallback close;
    PlayerReadCallback read;
    PlayerSeekCallback seek;
    PlayerTellCallback tell;
};

FileCallbacks callbacks;

bool haveCallbacks()
{
    return callbacks.open && callbacks.close && callbacks.read && callbacks.seek && callbacks.tell;
}

}  // namespace

void setFileCallbacks(PlayerOpenCallback open, PlayerCloseCallback close, PlayerReadCallback read,
                      PlayerSeekCallback seek, PlayerTellCallback tell)
{
    callbacks = {open, close, read, seek, tell};
    if (!haveCallbacks()) callbacks = {};
}

PlayerSong* loadSong(const char* name, PlayerSampleLoadCallback sampleLoad)
{
    if (!haveCallbacks()) return nullptr;
    const PlayerStreamHandle handle = callbacks.open(name);
    if (handle == 0) return nullptr;
    const XmReader reader = {callbacks.read, callbacks.seek, callbacks.tell, handle};
    Song* song = loadXm(reader);
    callbacks.close(handle);
    if (song == nullptr) return nullptr;

    PlayerSong* result = allocRecord<PlayerSong>();
    if (result == nullptr) {
        freeSong(song);
        return nullptr;
    }
    result->song = song;
    if (sampleLoad != nullptr) {
        // The data is already read through the stream; the callback may rework it in place.
        for (int32_t i = 0; i < song->instrumentCount; ++i) {
            XmInstrument& ins = song->instruments[i];
            for (int32_t j = 0; j < ins.sampleCount; ++j) {
                if (ins.samples[j].length > 0) sampleLoad(ins.samples[j].data, ins.samples[j].length, i, j);
            }
        }
    }
    return result;
}

bool playSong(PlayerSong* song)
{
    if (song == nullptr || !haveCallbacks()) return false;
    return startAudioOutput(*song->song);
}
