/*
 * Frees a Song from the inside out: cells and sample data go before the arrays that hold their
 * pointers.
 */
#include "player/song.hpp"

#include "platform/heap.hpp"

void freeSong(Song* song)
{
    if (song == nullptr) return;
    if (song->patterns != nullptr) {
        for (int32_t i = 0; i < song->patternCount; ++i) freeMemory(song->patterns[i].cells);
        freeMemory(song->patterns);
    }
    // A load that fails in the patterns leaves this null with instrumentCount already set.
    if (song->instruments != nullptr) {
        for (int32_t i = 0; i < song->instrumentCount; ++i) {
            for (XmSample& sample : song->instruments[i].samples) freeMemory(sample.data);
        }
        freeMemory(song->instruments);
    }
    freeMemory(song);
}
