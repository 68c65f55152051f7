#include "player/song.hpp"

#include <cstdlib>
#include <cstring>

#include "platform/heap.hpp"

void freeSong(Song* song)
{
    if (song == nullptr) return;
    if (song->patterns != nullptr) {
        for (int32_t i = 0; i < song->patternCount; ++i) freeMemory(song->patterns[i].cells);
        freeMemory(song->patterns);
    }
    if (song->instruments != nullptr) {
        for (int32_t i = 0; i < song->instrumentCount; ++i) {
            for (XmSample& sample : song->instruments[i].samples) freeMemory(sample.data);
        }
        freeMemory(song->instruments);
    }
    freeMemory(song);
}

bool writtenByFt2(const Song& song) { return std::strncmp(song.trackerName, "FastTracker", 11) == 0; }

uint32_t openmptVersion(const Song& song)
{
    const char* name = song.trackerName;
    if (std::strncmp(name, "OpenMPT ", 8) != 0) return 0;
    const char* at = name + 8;
    uint32_t version = 0;
    for (int32_t field = 0; field < 4; ++field) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(at, &end, 16);
        if (end == at || value > 0xFF) return 0xFFFFFFFFu;
        version = (version << 8) | static_cast<uint32_t>(value);
        if (*end != '.') return version << (8 * (3 - field));
        at = end + 1;
    }
    return version;
}
