#include "player/render.hpp"

#include "platform/heap.hpp"
#include "player/mixer.hpp"
#include "player/replay.hpp"

namespace {

// Frames mixed per pass through the accumulator; a tick is split into passes.
constexpr int32_t kChunkFrames = 1024;

}  // namespace

struct Playback {
    ReplayState replay;  // its profile gives the ramps and the ping-pong turn
    // Two voices per channel: the sounding note and the one fading out under it.
    MixVoice voices[2 * kXmMaxChannels];
    int32_t framesLeftInTick;
    int32_t accumulator[2 * kChunkFrames];
    uint8_t visitedRows[kVisitedRowBytes];
};

namespace {

void applyRequests(Playback& p, int32_t tickFrames)
{
    const int32_t channels = p.replay.song->channelCount;
    for (int32_t i = 0; i < channels; ++i) {
        VoiceRequest& r = p.replay.channels[i].out;
        MixVoice& main = p.voices[2 * i];
        MixVoice& fading = p.voices[2 * i + 1];
        const PlaybackProfile& profile = p.replay.profile;
        const int32_t down = profile.rampDownFrames;
        if (r.restart && r.sample) {
            // The old note fades out in the second slot (its tail goes with it,
            // added to whatever tail that slot still held).
            const int32_t tailLeft = fading.tailLeft;
            const int32_t tailRight = fading.tailRight;
            fading = main;
            fading.tailLeft += tailLeft;
            fading.tailRight += tailRight;
            releaseVoice(fading, down);
            main.tailLeft = 0;
            main.tailRight = 0;
            startVoice(main, *r.sample, r.offset);
            main.lateTurn = profile.lateTurn;
        }
        if (r.seek && !r.restart) seekVoice(main, r.offset);
        if (r.stop) releaseVoice(main, down);
        // Set volumes, new notes, and any change into or out of silence (a
        // tremolo or slide reaching 0, or leaving it) ramp fast; other slides
        // ramp over the tick.
        const bool intoSilence = r.gainLeft == 0 && r.gainRight == 0;
        const bool outOfSilence = main.targetLeft == 0 && main.targetRight == 0;
        const bool quick = r.quickRamp || r.restart || intoSilence || outOfSilence;
        r.restart = 0;
        r.seek = 0;
        r.stop = 0;
        setVoiceStep(main, r.step);
        const int32_t quickFrames = gainsFall(main, r.gainLeft, r.gainRight) ? down : profile.rampUpFrames;
        setVoiceGains(main, r.gainLeft, r.gainRight, quick ? quickFrames : tickFrames);
    }
}

}  // namespace

Playback* createPlayback(const Song* song, PlaybackEnd end)
{
    if (!song || song->channelCount < 1 || song->channelCount > kXmMaxChannels || song->orderCount < 1) return nullptr;
    Playback* p = allocRecord<Playback>();
    if (!p) return nullptr;
    startReplay(p->replay, *song, p->visitedRows, end == kStopAtSongEnd);
    return p;
}

void freePlayback(Playback* playback) { freeMemory(playback); }

int32_t renderFrames(Playback& p, int16_t* interleaved, int32_t frameCount)
{
    int32_t written = 0;
    const int32_t voiceCount = 2 * p.replay.song->channelCount;
    while (written < frameCount) {
        if (p.framesLeftInTick == 0) {
            if (p.replay.ended && p.replay.stopAtEnd) break;
            for (int32_t i = 0; i < p.replay.song->channelCount; ++i)
                p.replay.channels[i].voiceGone = p.voices[2 * i].data ? 0 : 1;
            advanceTick(p.replay);
            p.framesLeftInTick = samplesPerTick(p.replay.tempo);
            applyRequests(p, p.framesLeftInTick);
        }
        int32_t n = frameCount - written;
        if (n > p.framesLeftInTick) n = p.framesLeftInTick;
        if (n > kChunkFrames) n = kChunkFrames;
        mixVoicesOver(p.voices, voiceCount, p.accumulator, n);
        saturateToPcm(p.accumulator, interleaved + 2 * written, n);
        written += n;
        p.framesLeftInTick -= n;
    }
    return written;
}

bool playbackEnded(const Playback& playback) { return playback.replay.ended != 0; }
