#include "player/channel_output.hpp"

#include "player/effects.hpp"
#include "player/mixer.hpp"
#include "player/periods.hpp"

namespace {

// FT2's auto-vibrato sine: 256 steps of amplitude 64, going down first.
constexpr int8_t kAutoVibratoSine[256] = {
    0, -2, -3, -5, -6, -8, -9, -11, -12, -14, -16, -17, -19, -20, -22, -23,
    -24, -26, -27, -29, -30, -32, -33, -34, -36, -37, -38, -39, -41, -42, -43, -44,
    -45, -46, -47, -48, -49, -50, -51, -52, -53, -54, -55, -56, -56, -57, -58, -59,
    -59, -60, -60, -61, -61, -62, -62, -62, -63, -63, -63, -64, -64, -64, -64, -64,
    -64, -64, -64, -64, -64, -64, -63, -63, -63, -62, -62, -62, -61, -61, -60, -60,
    -59, -59, -58, -57, -56, -56, -55, -54, -53, -52, -51, -50, -49, -48, -47, -46,
    -45, -44, -43, -42, -41, -39, -38, -37, -36, -34, -33, -32, -30, -29, -27, -26,
    -24, -23, -22, -20, -19, -17, -16, -14, -12, -11, -9, -8, -6, -5, -3, -2,
    0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 16, 17, 19, 20, 22, 23,
    24, 26, 27, 29, 30, 32, 33, 34, 36, 37, 38, 39, 41, 42, 43, 44,
    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 56, 57, 58, 59,
    59, 60, 60, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 64,
    64, 64, 64, 64, 64, 64, 63, 63, 63, 62, 62, 62, 61, 61, 60, 60,
    59, 59, 58, 57, 56, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46,
    45, 44, 43, 42, 41, 39, 38, 37, 36, 34, 33, 32, 30, 29, 27, 26,
    24, 23, 22, 20, 19, 17, 16, 14, 12, 11, 9, 8, 6, 5, 3, 2,
};

int32_t autoVibratoValue(uint8_t type, int32_t position)
{
    const int32_t p = position & 0xFF;
    switch (type & 3) {
        case 1: return p > 127 ? 64 : -64;                 // square
        case 2: return (((p >> 1) + 64) & 0x7F) - 64;      // ramp up
        case 3: return (((64 - (p >> 1))) & 0x7F) - 64;    // ramp down
        default: return kAutoVibratoSine[p];
    }
}

// The period bent by the instrument's auto-vibrato at this many ticks of its
// sweep and this position; the product rounds toward zero (rounding down
// would bend every note flat by half a unit on average).
int32_t bentPeriod(const XmInstrument& ins, int32_t ticks, int32_t position, int32_t period)
{
    // The sweep counts ticks from the instrument's start and scales the depth
    // of whichever instrument sounds now: a note switching to an instrument
    // named alone before takes its depth at the sweep reached so far.
    const int32_t depth = ins.vibratoDepth << 8;
    int32_t amplitude = depth;
    if (ins.vibratoSweep) {
        const int32_t swept = ticks * (depth / ins.vibratoSweep);
        if (swept < depth) amplitude = swept;
    }
    const int32_t v = autoVibratoValue(ins.vibratoType, position);
    // Below the shortest period (a portamento's end) it plays at that period.
    const int32_t vibrated = period + (v * amplitude) / 16384;
    return period > 0 && vibrated < 1 ? 1 : vibrated;
}

// The sweep moves on only while the key is held (or past a key-off that lets
// it run on).
bool sweepMoves(const ReplayChannel& c, const XmInstrument& ins)
{
    return ins.vibratoSweep && c.autoVibratoTicks < 256 && (!c.keyOff || c.sweepPastKeyOff);
}

// The period bent by the instrument's auto-vibrato, which moves on a tick.
int32_t autoVibratoPeriod(ReplayChannel& c, const XmInstrument& ins, int32_t period)
{
    if (!ins.vibratoDepth) return period;
    // As a tremor's count, the reference's auto-vibrato holds while the
    // channel plays no sample (one run out, stopped): a note starting now
    // moves it on.
    if (!c.sampleRunning && !c.out.restart) return period;
    if (sweepMoves(c, ins)) ++c.autoVibratoTicks;
    // The position moves on before it is read.
    c.autoVibratoPosition = (c.autoVibratoPosition + ins.vibratoRate) & 0xFF;
    return bentPeriod(ins, c.autoVibratoTicks, c.autoVibratoPosition, period);
}

// The period of a voice fading out under a new note on its channel: the
// reference plays it on as a channel of its own for that tick, so its base
// period sounds, without the vibrato or arpeggio of the rows, bent by its
// auto-vibrato moved on a tick.
int32_t fadingPeriod(const ReplayChannel& c)
{
    const XmInstrument* ins = c.instrument;
    if (!ins || !ins->vibratoDepth || !c.period) return c.period;
    const int32_t ticks = sweepMoves(c, *ins) ? c.autoVibratoTicks + 1 : c.autoVibratoTicks;
    return bentPeriod(*ins, ticks, (c.autoVibratoPosition + ins->vibratoRate) & 0xFF, c.period);
}

// Moves the fadeout and both envelopes on a tick: the envelope's volume
// (0..256) and the panning it leaves.
int32_t advanceEnvelopes(const ReplayState& s, ReplayChannel& c, const XmInstrument& ins, int32_t& panning)
{
    int32_t envelopeVolume = 256;
    // A key-off lands after FT2 has moved the envelopes on for that tick.
    const bool released = c.keyOff && !c.keyOffLate;
    c.keyOffLate = 0;
    const bool wasFading = c.fading != 0;  // a fadeout started at the envelope's end runs from the next tick
    if (ins.volumeEnvelope.enabled) {
        const int32_t e = advanceEnvelope(c.volumeEnvelope, ins.volumeEnvelope, released, s.profile.releasedEnvelopeLoops);
        envelopeVolume = envelopeVolumeLevel(e);
        // A released note whose envelope comes to rest at 0 is cut there, not
        // faded over the tick (as libopenmpt plays it). One released but not
        // fading (a key-off where no voice sounded, a lone number that stopped
        // the fadeout) starts the fadeout at its envelope's end, from the next
        // tick.
        if (c.keyOff && c.volumeEnvelope.stopped && envelopeVolume == 0) c.volumeSet = 1;
        if (c.keyOff && c.volumeEnvelope.stopped) c.fading = 1;
    }
    // A sample played to its end leaves the fadeout where it stands, as the
    // reference moves it only on a channel that plays.
    // It stands still too while no voice sounds (the envelopes run on).
    const bool sounding = !noVoiceSounds(c) || c.out.restart;
    const bool emptiedBefore = c.fadeEmptied != 0;
    c.fadeEmptied = 0;
    if (wasFading && sounding && !(c.sampleRanOut && !c.out.restart)) {
        const int32_t before = c.fadeoutVolume;
        c.fadeoutVolume -= ins.fadeout;
        if (c.fadeoutVolume < 0) c.fadeoutVolume = 0;
        // A note that fades out to nothing while it sounds stops: an
        // instrument number alone does not bring it back (a retrigger or a
        // new note does). One that no longer sounded on the tick before (a
        // key-off muted it) plays on silently, unless the profile stops it too,
        // on the tick after (an instrument number on that tick saves it).
        // Where the profile says so a retrigger on that tick does not save it.
        const bool retriggered = c.out.restart && !s.profile.fadedNoteIgnoresNotes;
        const bool emptied = before > 0 && c.fadeoutVolume == 0;
        if (emptied && !c.sounded && s.profile.fadeoutEndStopsNote) c.fadeEmptied = 1;
        if (c.fadeoutVolume == 0 && c.playing && !retriggered && ((emptied && c.sounded) || emptiedBefore)) {
            c.out.stop = 1;
            c.playing = 0;
            c.fadeRanOut = 1;
        }
    }
    // Sounding, for the reference, is its volume, envelope and fadeout
    // together coming to 1/1024 of full or more.
    c.sounded = int64_t{c.outVolume} * envelopeVolume * c.fadeoutVolume >= (int64_t{64} * 256 * 32768) / 1024 ? 1 : 0;
    // A key-off that only muted the note leaves the panning envelope held too.
    if (ins.panningEnvelope.enabled) {
        const bool releasedPanning = released && !c.keyOffMuted;
        const int32_t e = envelopePanningLevel(
            advanceEnvelope(c.panningEnvelope, ins.panningEnvelope, releasedPanning, s.profile.releasedEnvelopeLoops));
        // FT2's key-off moves a volume envelope resting on its sustain point
        // back a tick, so that it goes on, but not a panning envelope: one that
        // came to rest there with the key held stays for good (an Lxx only
        // changes the value it holds).
        if (!c.keyOff && s.profile.panSustainSurvivesKeyOff && envelopeAtSustain(c.panningEnvelope, ins.panningEnvelope))
            c.panningEnvelope.frozen = 1;
        const int32_t room = 128 - (panning < 128 ? 128 - panning : panning - 128);
        panning = clampPanning(panning + (((e - 32) * room) >> 5));
    }
    return envelopeVolume;
}

}  // namespace

void updateOutput(ReplayState& s, ReplayChannel& c)
{
    VoiceRequest& o = c.out;
    // The old note fades out at the period the last tick left it (a pow only
    // where that is not the step it plays).
    o.fadeStep = 0;
    if (o.restart && c.fadePeriod > 0 && c.fadePeriod != o.stepPeriod)
        o.fadeStep = periodStep(linearPeriods(s), c.fadePeriod, static_cast<PeriodWrap>(s.profile.periodWrap));
    c.fadePeriod = 0;
    c.fadeRanOut = 0;
    if (!c.sample) {
        o.gainLeft = o.gainRight = 0;
        c.globalVolumeSet = 0;
        c.volumeSlid = 0;
        return;
    }
    const XmInstrument* ins = c.instrument;
    int32_t panning = c.panning;
    const bool releasedNow = c.keyOffLate != 0;
    const bool envelopeEnded = c.volumeEnvelope.stopped != 0;
    const int32_t envelopeVolume = ins ? advanceEnvelopes(s, c, *ins, panning) : 256;
    // A fadeout volume never set (a number beside a tone portamento note
    // taken silently leaves it) silences a released note at once where the
    // instrument fades, else from the tick after the key-off once its volume
    // envelope had come to its end before the tick, as the reference plays it.
    const bool envelopeRuns = ins && ins->volumeEnvelope.enabled && !envelopeEnded;
    const bool holdsUnsetFade = c.fadeoutVolume == 0 && ins && ins->fadeout == 0 && (releasedNow || envelopeRuns);
    const int32_t fade = c.fading && !holdsUnsetFade ? c.fadeoutVolume : 32768;
    // Silenced so on a channel where no instrument has been named, the
    // released note stops: a number beside a tone portamento does not bring
    // it back, a new note starts it. A note that pressed the key again, or
    // one released at volume 0, plays on silently (the fadeout runs on), for
    // such a number to bring back.
    if (c.fading && !holdsUnsetFade && c.fadeoutVolume == 0 && !c.instrumentTaken && c.playing && !c.out.restart &&
        c.keyOff && c.releasedAudible) {
        c.out.stop = 1;
        c.playing = 0;
    }
    const int32_t period = ins ? autoVibratoPeriod(c, *ins, c.outPeriod) : c.outPeriod;
    c.fadePeriod = fadingPeriod(c);
    // The frequency table and the wrap are the song's: the step changes only with the period.
    if (period != o.stepPeriod) {
        o.step = periodStep(linearPeriods(s), period, static_cast<PeriodWrap>(s.profile.periodWrap));
        o.stepPeriod = period;
    }
    // A tremor's silence outlasts volume commands until an instrument number
    // ends it (as libopenmpt plays it).
    // The quarter steps an Rxy scaling left sound with the volume (not with a
    // tremolo's or tremor's own).
    const int32_t quarters = c.outVolume == c.volume ? c.volumeQuarters : 0;
    const int32_t own = tremorSilences(s, c) ? 0 : c.outVolume * 4 + quarters;
    const double volume = (own / 256.0) * (envelopeVolume / 256.0) *
                          (fade / 32768.0) * (s.globalVolume / 64.0) * s.profile.mixScale;
    // Where the channel's own level (volume, envelopes, fadeout, panning)
    // moved as the global volume changed, the global volume's change ramps
    // fast over the other's ramp over the tick (see render.cpp).
    const uint64_t levels = ((static_cast<uint64_t>(own) * 257 + envelopeVolume) * 32769 + fade) * 256 + panning;
    const bool ownMoved = c.volumeSlid || levels != c.levels;
    c.levels = levels;
    o.globalFirst = c.globalVolumeSet && ownMoved && o.globalVolume > 0 ? 1 : 0;
    if (o.globalFirst) {
        o.firstGainLeft = static_cast<int32_t>(static_cast<int64_t>(o.gainLeft) * s.globalVolume / o.globalVolume);
        o.firstGainRight = static_cast<int32_t>(static_cast<int64_t>(o.gainRight) * s.globalVolume / o.globalVolume);
    }
    o.globalVolume = s.globalVolume;
    voiceGain(volume, panning, static_cast<PanLaw>(s.profile.panLaw), o.gainLeft, o.gainRight);
    o.quickRamp = c.volumeSet;
    o.globalRamp = c.globalVolumeSet && !ownMoved ? 1 : 0;
    c.volumeSet = 0;
    c.globalVolumeSet = 0;
    c.volumeSlid = 0;
}
