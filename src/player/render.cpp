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
    uint8_t sounding[kXmMaxChannels];  // the channel's voice played its sample (not released) as the tick began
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
            if (r.fadeStep) setVoiceStep(fading, r.fadeStep);
            main.tailLeft = 0;
            main.tailRight = 0;
            startVoice(main, *r.sample, r.offset);
            main.lateTurn = profile.lateTurn;
        }
        if (r.portaNote && !r.restart) takePortaNote(main);
        if (r.seek && !r.restart) seekVoice(main, r.offset);
        if (r.resume && !r.restart && r.sample) resumeVoice(main, *r.sample, r.offset);
        if (r.swap && !r.restart && r.sample) swapVoiceSample(main, *r.sample);
        if (r.stop) releaseVoice(main, down);
        // Set volumes, new notes, and any change into or out of silence (a
        // tremolo or slide reaching 0, or leaving it) ramp fast; other slides
        // ramp over the tick.
        const bool intoSilence = r.gainLeft == 0 && r.gainRight == 0;
        const bool outOfSilence = main.targetLeft == 0 && main.targetRight == 0;
        const bool quick = r.quickRamp || r.restart || intoSilence || outOfSilence;
        const bool globalOnly = r.globalRamp && !r.quickRamp && !r.restart;
        r.restart = 0;
        r.seek = 0;
        r.portaNote = 0;
        r.resume = 0;
        r.swap = 0;
        r.stop = 0;
        setVoiceStep(main, r.step);
        // A change of the global volume ramps at the reference's quick ramps;
        // where the channel's own volume or panning slid too, that slide then
        // ramps over the rest of the tick.
        if (!quick && r.globalFirst) {
            const bool falls = gainsFall(main, r.firstGainLeft, r.firstGainRight);
            const int32_t first = falls ? kReferenceRampDownFrames : kReferenceRampUpFrames;
            const int32_t rest = tickFrames > first ? tickFrames - first : 1;
            // The reference applies the global volume to the mix: its fast
            // ramp runs over the channel's own ramp over the tick, which has
            // gone its share of the way when the fast one ends.
            const int32_t left = r.firstGainLeft +
                                 static_cast<int32_t>(static_cast<int64_t>(r.gainLeft - r.firstGainLeft) * first / tickFrames);
            const int32_t right = r.firstGainRight +
                                  static_cast<int32_t>(static_cast<int64_t>(r.gainRight - r.firstGainRight) * first / tickFrames);
            setVoiceGainsThen(main, left, right, first, r.gainLeft, r.gainRight, rest);
            continue;
        }
        const bool falls = gainsFall(main, r.gainLeft, r.gainRight);
        int32_t frames = quick ? (falls ? down : profile.rampUpFrames) : tickFrames;
        if (globalOnly) frames = falls ? kReferenceRampDownFrames : kReferenceRampUpFrames;
        setVoiceGains(main, r.gainLeft, r.gainRight, frames);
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
            // What the replay needs to know of each channel's voice: whether it
            // is idle (no sample left to play), whether it still plays its
            // sample (not run out, stopped nor released), whether it played it
            // to its end, and whether it ran out during the last tick.
            for (int32_t i = 0; i < p.replay.song->channelCount; ++i) {
                const MixVoice& main = p.voices[2 * i];
                p.replay.channels[i].voiceEnded = voiceActive(main) ? 0 : 1;
                p.replay.channels[i].sampleRunning = voiceActive(main) && !main.releasing ? 1 : 0;
                p.replay.channels[i].sampleRanOut = main.ranOut;
                p.replay.channels[i].voiceRanOut = p.sounding[i] && !voiceActive(main) ? 1 : 0;
            }
            advanceTick(p.replay);
            p.framesLeftInTick = samplesPerTick(p.replay.tempo);
            applyRequests(p, p.framesLeftInTick);
            for (int32_t i = 0; i < p.replay.song->channelCount; ++i)
                p.sounding[i] = voiceActive(p.voices[2 * i]) && !p.voices[2 * i].releasing ? 1 : 0;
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
