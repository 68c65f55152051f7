#include "player/effects.hpp"

#include "player/effect_codes.hpp"
#include "player/notes.hpp"
#include "player/periods.hpp"
#include "player/sequencer.hpp"
#include "player/volume_column.hpp"

namespace {

// Half a sine of 32 steps, amplitude 127 (round(127 sin(2 pi i / 64))): the
// vibrato and tremolo wave as libopenmpt plays FT2's modules. (ProTracker's
// table of amplitude 255 differs by one step in places, audibly at depth F.)
constexpr uint8_t kVibratoTable[32] = {0, 12, 25, 37, 49, 60, 71, 81, 90, 98, 106, 112, 117, 122, 125, 126, 127, 126, 125, 122, 117, 112, 106, 98, 90, 81, 71, 60, 49, 37, 25, 12};

// The first half of a vibrato wave lowers the period (raises the pitch).
constexpr bool kVibratoRaisesFirst = true;

// The magnitude (0..127) of the vibrato/tremolo wave at a position; `negative`
// says which way it acts. FT2 plays the vibrato ramp upside down against the
// tremolo ramp, and takes the tremolo ramp's half from the vibrato position.
int32_t waveMagnitude(uint8_t position, uint8_t waveform, bool tremolo, uint8_t vibratoPosition, bool& negative)
{
    const int32_t index = (position >> 2) & 0x1F;
    negative = (position & 0x80) != 0;
    switch (waveform & 3) {
        case 0: return kVibratoTable[index];
        case 1:
            // FT2 picks the tremolo ramp's half by the vibrato position.
            if (tremolo) return (vibratoPosition & 0x80) ? 127 - (index << 2) : index << 2;
            // A ramp through zero: out from the centre, a jump, back to it.
            return negative ? 127 - (index << 2) : index << 2;
        default: return 127;
    }
}

// A channel that has sounded no note has no period to slide: it stays 0, so
// that a tone portamento note after the slide is still taken silently.
void portaUp(const ReplayState& s, ReplayChannel& c, int32_t amount)
{
    if (!c.period) return;
    c.period -= amount;
    if (c.period < 1) c.period = 1;
    c.outPeriod = glissandoPeriod(s, c);
}

void portaDown(const ReplayState& s, ReplayChannel& c, int32_t amount)
{
    // FT2 limits only the slide up; down the 16-bit period wraps. Where the
    // profile's periods wrap plainly it does not, but every 256 times 32
    // octaves it steps back by as many (the same frequency), to stay in range.
    if (!c.period) return;
    constexpr int32_t kPlainWrapSpan = 256 * 32 * 12 * kLinearPeriodsPerSemitone;
    c.period += amount;
    if (s.profile.periodWrap != kPlainPeriodWrap) c.period &= 0xFFFF;
    else if (c.period > kPlainWrapSpan) c.period -= kPlainWrapSpan;
    c.outPeriod = glissandoPeriod(s, c);
}

// Rxy's volume change, on the reference's 0..256 volume scale: the scalings
// keep quarter steps (and its x=6 takes five eighths, not two thirds).
void multiRetrigVolume(ReplayChannel& c)
{
    int32_t v = c.volume * 4 + c.volumeQuarters;
    switch (c.retrigVolume) {
        case 0x1: v -= 4; break;
        case 0x2: v -= 8; break;
        case 0x3: v -= 16; break;
        case 0x4: v -= 32; break;
        case 0x5: v -= 64; break;
        case 0x6: v = (v * 5) >> 3; break;
        case 0x7: v >>= 1; break;
        case 0x9: v += 4; break;
        case 0xA: v += 8; break;
        case 0xB: v += 16; break;
        case 0xC: v += 32; break;
        case 0xD: v += 64; break;
        case 0xE: v = (v * 3) >> 1; break;
        case 0xF: v += v; break;
        default: break;
    }
    slideChannelVolumeFine(c, v);
}

// Retriggers once the count has reached the speed (a speed never set
// retriggers on every tick); `count` counts this tick first.
void multiRetrig(ReplayState& s, ReplayChannel& c, bool count = true)
{
    const int32_t speed = c.retrigSpeed ? c.retrigSpeed : 1;
    if (count) ++c.retrigCounter;
    if (c.retrigCounter >= speed) {
        c.retrigCounter = 0;
        multiRetrigVolume(c);
        // A volume or panning the row's volume column sets is set again at
        // every retrigger, over the Rxy's own volume change.
        const uint8_t vc = s.profile.ft2MultiRetrig ? c.cell.volume : 0;
        if (vc >= 0x10 && vc <= 0x50) setChannelVolume(c, vc - 0x10);
        else if (vc >= 0xC0 && vc <= 0xCF) setChannelPanning(c, (vc & 0x0F) << 4);
        retrigger(s, c, false);
    }
}

// Rxy on the row's first tick. FT2 counts this tick too when the channel has
// had an Rxy before this row (R00 included), when this one has no speed (a
// speed never set is a speed of 1), or when an instrument number starts the
// instrument; a volume column that sets a volume above 0 takes one count
// away, so on a channel that has had none of these, the count starts a tick
// late. Next to a note the count may reach the speed, but the retrigger waits
// for the next tick. After an E9x (which counts the ticks since its last
// retrigger) the first tick counts nothing, but retriggers where E9x's count
// reached the speed.
void multiRetrigFirstTick(ReplayState& s, ReplayChannel& c, const XmCell& cell)
{
    const uint8_t p = cell.parameter;
    const bool started = cell.instrument && cell.note != kXmKeyOff;
    const bool afterE9x = c.retrigCountedByE9x != 0;
    c.retrigCountedByE9x = 0;
    const bool hadSpeed = (c.retrigSeen || (p & 0x0F) == 0) && !afterE9x;
    c.retrigSeen = 1;
    const bool volumeSet = cell.volume > 0x10 && cell.volume <= 0x50;
    const int32_t counts = ((hadSpeed || started || !s.profile.ft2MultiRetrig) ? 1 : 0) - (volumeSet ? 1 : 0);
    if (p >> 4) c.retrigVolume = p >> 4;
    if (p & 0x0F) c.retrigSpeed = p & 0x0F;
    // Only an instrument number beside the Rxy starts its count again; one on
    // an earlier row leaves the count running.
    if (started) c.retrigCounter = 0;
    if (counts < 0) --c.retrigCounter;
    if (counts == 0 && afterE9x && !(cell.note >= 1 && cell.note <= 96)) multiRetrig(s, c, false);
    if (counts <= 0) return;
    if (cell.note >= 1 && cell.note <= 96) {
        if (c.retrigCounter < c.retrigSpeed) ++c.retrigCounter;
    } else {
        multiRetrig(s, c);
    }
}

void extraFineFirstTick(const ReplayState& s, ReplayChannel& c, uint8_t p)
{
    const uint8_t low = p & 0x0F;
    if ((p >> 4) == kX1xExtraFineUp) {
        if (low) c.extraFineUpSpeed = low;
        portaUp(s, c, c.extraFineUpSpeed);
    } else if ((p >> 4) == kX2xExtraFineDown) {
        if (low) c.extraFineDownSpeed = low;
        portaDown(s, c, c.extraFineDownSpeed);
    }
}

void extendedFirstTick(ReplayState& s, ReplayChannel& c, const XmCell& cell)
{
    const uint8_t low = cell.parameter & 0x0F;
    switch (cell.parameter >> 4) {
        case kE1xFinePortaUp:
            if (low) c.finePortaUpSpeed = low;
            portaUp(s, c, c.finePortaUpSpeed << 2);
            break;
        case kE2xFinePortaDown:
            if (low) c.finePortaDownSpeed = low;
            portaDown(s, c, c.finePortaDownSpeed << 2);
            break;
        case kE3xGlissando: c.glissando = low; break;
        case kE4xVibratoWaveform: c.vibratoWaveform = low; break;
        case kE6xPatternLoop: patternLoop(s, c, low); break;
        case kE7xTremoloWaveform: c.tremoloWaveform = low; break;
        // Not in FT2's own list, but the reference sets the panning (x * 17).
        case kE8xSetPanning: setChannelPanning(c, low * 17); break;
        case kE9xRetrigger:
            // E9x counts its ticks in the Rxy count, from the row's start.
            c.retrigCounter = 0;
            c.retrigCountedByE9x = 1;
            if (low == 0 && cell.note == 0 && s.profile.e90FirstTickOnly) retrigger(s, c, true);
            break;
        case kEAxFineVolumeUp:
            if (low) c.fineVolumeUpSpeed = low;
            slideChannelVolume(c, c.fineVolumeUpSpeed);
            break;
        case kEBxFineVolumeDown:
            if (low) c.fineVolumeDownSpeed = low;
            slideChannelVolume(c, -c.fineVolumeDownSpeed);
            break;
        case kECxNoteCut:
            if (low == 0) setChannelVolume(c, 0);
            break;
        case kEExPatternDelay:
            if (s.delayRepeats == 0) s.patternDelay = low;
            break;
        default: break;
    }
}

void extendedLaterTick(ReplayState& s, ReplayChannel& c, int32_t tick)
{
    const XmCell& cell = c.cell;
    const uint8_t low = cell.parameter & 0x0F;
    switch (cell.parameter >> 4) {
        case kE9xRetrigger: {
            // The count runs on through the row's pattern delay repeats.
            const int32_t every = low ? low : (s.profile.e90FirstTickOnly ? 0 : 1);
            ++c.retrigCounter;
            if (every && (s.delayTicks + tick) % every == 0) {
                c.retrigCounter = 0;
                retrigger(s, c, true);
            }
            break;
        }
        // As E9x's count, the cut's and Kxx's run on through the row's
        // pattern delay repeats (a delayed note's does not).
        case kECxNoteCut:
            if (s.delayTicks + tick == low) setChannelVolume(c, 0);
            break;
        case kEDxNoteDelay:
            // A delayed note plays again in each pattern delay repeat (where
            // the profile says so); ED0's note (no delay) plays once, on the
            // row's first tick.
            if (low && tick == low && (s.delayTicks == 0 || s.profile.delayRepeatsNote)) processNote(s, c, cell, true);
            break;
        default: break;
    }
}

void arpeggio(ReplayState& s, ReplayChannel& c, uint8_t p, int32_t tick)
{
    if (!p) return;
    // FT2 counts ticks down from the speed: the order of the three notes
    // follows. Its table of the order holds 16 ticks; further up, it reads on
    // into the table after it, which gives the base note at 16 and the second
    // note above that.
    const int32_t ticksLeft = s.speed - tick;
    const int32_t ft2Phase = ticksLeft > 16 ? 2 : (ticksLeft == 16 ? 0 : ticksLeft % 3);
    // Older OpenMPT counts the ticks on through the row's pattern delay repeats.
    const int32_t phase = s.profile.ft2Arpeggio ? ft2Phase : (s.delayTicks + tick) % 3;
    const int32_t semis = phase == 0 ? 0 : (phase == 1 ? (p >> 4) : (p & 0x0F));
    const int32_t finetune = effectiveFinetune(s, c.finetune);
    // FT2 takes every tick but the base note's to a semitone of the period,
    // also for a nibble of 0 (a period off its semitone lands on it); where
    // the profile says so, to the semitone at or above the pitch. Older
    // OpenMPT steps from the channel's note instead, wherever slides took
    // the period, and leaves a nibble of 0 alone.
    const bool linear = linearPeriods(s);
    if (phase == 0 || (semis == 0 && !s.profile.ft2Arpeggio)) c.outPeriod = glissandoPeriod(s, c);
    else if (s.profile.ft2Arpeggio && s.profile.arpeggioRoundsUp)
        c.outPeriod = periodPlusSemitones(linear, semitoneAtOrAbove(linear, c.period, finetune), semis, finetune);
    else if (s.profile.ft2Arpeggio) c.outPeriod = periodPlusSemitones(linear, c.period, semis, finetune);
    else if (c.sample && c.note) {
        // A note below C-0 counts as the one just below it (which sounds at
        // C-0's period): the semitones count up from there.
        int32_t base = c.note - 1 + c.sample->relativeNote;
        base = base < -1 ? -1 : (base > 118 ? 118 : base);
        c.outPeriod = notePeriod(linearPeriods(s), base + semis < 0 ? 0 : base + semis, finetune);
    }
}

// FT2 counts each half of the tremor down and turns at its end. Where the
// profile counts the tremor's ticks, the count runs on and whether it falls
// in the on ticks or the off ones of the parameter decides; a row's first
// tick looks again, with the row's parameter, at where the last tick stood.
void tremor(const ReplayState& s, ReplayChannel& c, bool firstTick)
{
    // Without a sounding voice (an instrument number alone, a sample played
    // to its end) the tremor neither counts nor mutes.
    if (noVoiceSounds(c)) return;
    if (s.profile.countedTremor) {
        if (firstTick && c.tremorCounter == 0) return;
        if (!firstTick) c.tremorCounter = static_cast<uint8_t>(c.tremorCounter + 1);
        const int32_t on = (c.tremorParameter >> 4) + 1;
        const int32_t off = (c.tremorParameter & 0xF) + 1;
        c.tremorOn = (c.tremorCounter - 1) % (on + off) < on ? 1 : 0;
    } else {
        if (c.tremorCounter == 0) {
            c.tremorOn = !c.tremorOn;
            c.tremorCounter = c.tremorOn ? (c.tremorParameter >> 4) + 1 : (c.tremorParameter & 0xF) + 1;
        }
        --c.tremorCounter;
    }
    c.outVolume = c.tremorOn ? c.volume : 0;
    c.tremorMuted = c.tremorOn ? 0 : 1;
    c.volumeSet = 1;
}

// Every change of the global volume, set or slid, sounds at once on every
// channel (ramping fast, but over the tick where the channel's own volume or
// panning slid), as the reference mixes it.
void globalVolumeChanged(ReplayState& s)
{
    for (int32_t i = 0; i < s.song->channelCount; ++i) s.channels[i].globalVolumeSet = 1;
}

void setGlobalVolume(ReplayState& s, int32_t volume)
{
    if (volume > 64 && s.profile.loudGlobalVolumeIgnored) return;
    s.globalVolume = volume > 64 ? 64 : volume;
    globalVolumeChanged(s);
}

void slideGlobalVolume(ReplayState& s, uint8_t g)
{
    const int32_t before = s.globalVolume;
    if (g & 0xF0) s.globalVolume += g >> 4;
    else s.globalVolume -= g & 0x0F;
    s.globalVolume = clampVolume(s.globalVolume);
    // A slide that leaves the volume where it stood (no speed yet, or at 0 or
    // 64 already) changes no ramp: the channels' own changes ramp as usual.
    if (s.globalVolume != before) globalVolumeChanged(s);
}

// Speeds and memories of the effects that act on later ticks.
void takeMemories(const ReplayState& s, ReplayChannel& c, const XmCell& cell)
{
    const uint8_t p = cell.parameter;
    const uint8_t low = p & 0x0F;
    const bool columnPorta = (cell.volume >> 4) == kVolumeColumnTonePorta;
    switch (cell.effect) {
        case kEffect1xx: case kEffect2xx:
            if (!p) break;
            if (cell.effect == kEffect1xx || s.profile.onePortaMemory) c.portaUpSpeed = p;
            if (cell.effect == kEffect2xx || s.profile.onePortaMemory) c.portaDownSpeed = p;
            break;
        case kEffect3xx:
            // Beside the volume column's tone portamento (which has set its
            // speed already) the row slides once a tick, by the column's
            // speed (0 adds nothing) added to the memory, and keeps the sum;
            // only where the profile says so 3xx's own speed sets that memory.
            if (p && (!columnPorta || s.profile.speedBesideColumnPorta)) c.portaSpeed = p << 2;
            if (columnPorta) c.portaSpeed += (cell.volume & 0x0F) << 6;
            break;
        case kEffect4xx:
            if (p >> 4) c.vibratoSpeed = static_cast<uint8_t>((p >> 4) << 2);
            if (low) c.vibratoDepth = low;
            break;
        case kEffect5xx: case kEffect6xx: case kEffectAxx:
            if (p) c.volumeSlideSpeed = p;
            break;
        case kEffect7xx:
            if (p >> 4) c.tremoloSpeed = static_cast<uint8_t>((p >> 4) << 2);
            if (low) c.tremoloDepth = low;
            break;
        case kEffectHxx: if (p) c.globalVolumeSlideSpeed = p; break;
        case kEffectPxx: if (p) c.panningSlideSpeed = p; break;
        case kEffectTxx: if (p) c.tremorParameter = p; break;
        default: break;
    }
}

}  // namespace

bool tremorSilences(const ReplayState& s, const ReplayChannel& c)
{
    return c.tremorMuted && (s.profile.tremorMuteLasts || c.cell.effect == kEffectTxx);
}

void doVolumeSlide(ReplayChannel& c)
{
    const uint8_t p = c.volumeSlideSpeed;
    if (p & 0xF0) slideChannelVolume(c, p >> 4);
    else slideChannelVolume(c, -(p & 0x0F));
}

void doPanningSlide(const ReplayState& s, ReplayChannel& c)
{
    const uint8_t g = c.panningSlideSpeed;
    const int32_t step = s.profile.panSlideStep;
    if (g & 0xF0) slideChannelPanning(c, c.panning + (g >> 4) * step);
    else slideChannelPanning(c, c.panning - (g & 0x0F) * step);
}

void doTonePorta(ReplayState& s, ReplayChannel& c)
{
    // The slide heads for the target from whichever side the period lies
    // (after another slide or a new note), and clamps there. Once a rising
    // pitch has reached it, it only lets the period rise to it: a period past
    // it jumps there.
    if (!c.portaTarget || !c.period) return;
    // Where a note sets the target, or the profile says so, the slide always heads for it.
    if (s.profile.noteSetsPortaTarget || !s.profile.portaHoldsSide) c.portaDirection = 0;
    if (c.portaDirection > 0 || c.period < c.portaTarget) {
        c.period += c.portaSpeed;
        if (c.period >= c.portaTarget) c.period = c.portaTarget;
    } else if (c.period > c.portaTarget) {
        c.period -= c.portaSpeed;
        if (c.period <= c.portaTarget) {
            c.period = c.portaTarget;
            c.portaDirection = 1;
        }
    }
    c.outPeriod = glissandoPeriod(s, c);
}

int32_t glissandoPeriod(const ReplayState& s, const ReplayChannel& c)
{
    if (!c.glissando || !c.portaSinceNote) return c.period;
    const int32_t finetune = effectiveFinetune(s, c.finetune);
    // Where the profile says so glissando takes the semitone at or above the pitch.
    if (s.profile.glissandoRoundsUp) return semitoneAtOrAbove(linearPeriods(s), c.period, finetune);
    return roundPeriodToSemitone(linearPeriods(s), c.period, finetune);
}

void doVibrato(const ReplayState& s, ReplayChannel& c, bool advance)
{
    // On a row's first tick FT2 already sounds the vibrato at the position it
    // has reached, but moves the position on only from the next tick.
    bool negative = false;
    const int32_t magnitude = waveMagnitude(c.vibratoPosition, c.vibratoWaveform, false, 0, negative);
    const int32_t delta = (magnitude * c.vibratoDepth) >> 4;
    c.vibratoOffset = (negative != kVibratoRaisesFirst) ? delta : -delta;
    // A period at the top (1) the vibrato takes no higher.
    const int32_t base = glissandoPeriod(s, c);
    c.outPeriod = base > 0 && base + c.vibratoOffset < 1 ? 1 : base + c.vibratoOffset;
    if (advance) c.vibratoPosition = static_cast<uint8_t>(c.vibratoPosition + c.vibratoSpeed);
}

void doTremolo(const ReplayState& s, ReplayChannel& c, bool advance)
{
    bool negative = false;
    const bool ft2Ramp = s.profile.tremoloRampFollowsVibrato != 0;
    const int32_t magnitude = waveMagnitude(c.tremoloPosition, c.tremoloWaveform, ft2Ramp, c.vibratoPosition, negative);
    // Without FT2's ramp the tremolo ramp runs the other way round.
    if (!ft2Ramp && (c.tremoloWaveform & 3) == 1) negative = !negative;
    const int32_t delta = (magnitude * c.tremoloDepth) >> 5;
    // A channel at volume 0 stays silent: the reference raises no volume from it.
    c.outVolume = c.volume == 0 ? 0 : clampVolume(negative ? c.volume - delta : c.volume + delta);
    // The reference moves the tremolo's wave only while the channel plays its
    // sample: before the first note and after the sample ran out it holds.
    if (advance && c.sampleRunning) c.tremoloPosition = static_cast<uint8_t>(c.tremoloPosition + c.tremoloSpeed);
}

// At speed 1, where the profile says so, the pitch slides that run on later
// ticks (1xx, 2xx, tone portamento) take their step on the row's only tick.
void speedOneSlides(ReplayState& s, ReplayChannel& c, const XmCell& cell)
{
    if ((cell.volume >> 4) == kVolumeColumnTonePorta && cell.effect != kEffect3xx) doTonePorta(s, c);
    switch (cell.effect) {
        case kEffect1xx: portaUp(s, c, c.portaUpSpeed << 2); break;
        case kEffect2xx: portaDown(s, c, c.portaDownSpeed << 2); break;
        case kEffect3xx: case kEffect5xx: doTonePorta(s, c); break;
        default: break;
    }
}

void effectFirstTick(ReplayState& s, ReplayChannel& c, const XmCell& cell)
{
    const uint8_t p = cell.parameter;
    takeMemories(s, c, cell);
    if (s.profile.speedOneSlides && s.speed == 1) speedOneSlides(s, c, cell);
    switch (cell.effect) {
        case kEffect8xx: setChannelPanning(c, p); break;
        case kEffectBxx:
            s.jumpOrder = p - 1;
            s.breakRow = 0;
            s.positionJump = 1;
            s.orderJump = 1;
            s.loopAfterJump = 0;
            break;
        case kEffectCxx: setChannelVolume(c, p); break;
        case kEffectDxx:
            // The row is decimal; any row the pattern broken to has, also one
            // past 63 in a longer pattern, is where it starts, as the reference
            // plays it (past its end it starts at row 0: the sequencer).
            s.breakRow = (p >> 4) * 10 + (p & 0x0F);
            s.positionJump = 1;
            s.loopAfterJump = 0;
            break;
        case kEffectExx: extendedFirstTick(s, c, cell); break;
        case kEffectFxx:
            if (p == 0) break;
            if (p < 32) s.speed = p;
            else s.tempo = p;
            break;
        case kEffectGxx: setGlobalVolume(s, p); break;
        case kEffectKxx:
            if (s.profile.firstTickKeyOffEffect) keyOff(s, c, false);
            break;
        case kEffectLxx:
            setEnvelopeTick(c.volumeEnvelope, p);
            if (c.instrument && c.instrument->volumeEnvelope.sustain) setEnvelopeTick(c.panningEnvelope, p);
            break;
        case kEffectRxx: multiRetrigFirstTick(s, c, cell); break;
        case kEffectTxx:
            if (s.profile.countedTremor) tremor(s, c, true);
            break;
        case kEffectXxx: extraFineFirstTick(s, c, p); break;
        default: break;
    }
}

void effectLaterTick(ReplayState& s, ReplayChannel& c, int32_t tick)
{
    const XmCell& cell = c.cell;
    const uint8_t p = cell.parameter;
    // Beside a note delay the volume column's tone portamento slides to the
    // earlier target on every tick but the delayed note's, which ignores it;
    // where the profile makes that note the target instead, it slides only
    // from the note's tick on, after the note.
    const bool delayRow = cell.effect == kEffectExx && (p >> 4) == kEDxNoteDelay && (p & 0x0F);
    const bool delayedPorta = delayRow && (cell.volume >> 4) == kVolumeColumnTonePorta;
    const bool portaAfterNote = delayedPorta && !s.profile.delayedNoteIgnoresPorta && tick >= (p & 0x0F);
    const bool portaSkipped = delayedPorta && (s.profile.delayedNoteIgnoresPorta ? tick == (p & 0x0F) : !portaAfterNote);
    // The volume column's vibrato beside a tone portamento or a pitch slide
    // sounds on top of the slide.
    const bool vibratoOverPorta =
        (cell.volume >> 4) == kVolumeColumnVibrato && (cell.effect == kEffect3xx || cell.effect == kEffect5xx ||
                                                       cell.effect == kEffect1xx || cell.effect == kEffect2xx);
    // Where the profile says so, the volume column's vibrato beside the effect's runs once with it.
    const bool twoVibratos = s.profile.oneVibrato && (cell.volume >> 4) == kVolumeColumnVibrato &&
                             (cell.effect == kEffect4xx || cell.effect == kEffect6xx);
    // The volume column's vibrato on a delayed note's tick runs after the
    // note, from the position the note starts it at.
    const bool vibratoAfterNote = delayRow && tick == (p & 0x0F) && (cell.volume >> 4) == kVolumeColumnVibrato;
    // Before the delayed note it vibrates by the row's depth already, or,
    // where the profile says so, not at all.
    const bool vibratoBeforeNote = delayRow && tick < (p & 0x0F) && (cell.volume >> 4) == kVolumeColumnVibrato;
    if (vibratoBeforeNote && (cell.volume & 0x0F)) c.vibratoDepth = cell.volume & 0x0F;
    const bool vibratoWaits = vibratoBeforeNote && s.profile.delayedColumnVibratoWaits;
    if (!portaAfterNote && !portaSkipped && !vibratoOverPorta && !twoVibratos && !vibratoAfterNote && !vibratoWaits)
        volumeColumnLaterTick(s, c, cell.volume);
    switch (cell.effect) {
        case kEffect0xx: arpeggio(s, c, p, tick); break;
        case kEffect1xx: portaUp(s, c, c.portaUpSpeed << 2); break;
        case kEffect2xx: portaDown(s, c, c.portaDownSpeed << 2); break;
        case kEffect3xx: doTonePorta(s, c); break;
        case kEffect4xx: doVibrato(s, c, true); break;
        case kEffect5xx:
            doTonePorta(s, c);
            doVolumeSlide(c);
            break;
        case kEffect6xx:
            doVibrato(s, c, true);
            doVolumeSlide(c);
            break;
        case kEffect7xx: doTremolo(s, c, true); break;
        case kEffectAxx: doVolumeSlide(c); break;
        case kEffectExx: extendedLaterTick(s, c, tick); break;
        case kEffectHxx: slideGlobalVolume(s, c.globalVolumeSlideSpeed); break;
        case kEffectKxx:
            if (s.delayTicks + tick == p && !s.profile.firstTickKeyOffEffect) keyOff(s, c, true);
            break;
        case kEffectPxx: doPanningSlide(s, c); break;
        case kEffectRxx: multiRetrig(s, c); break;
        // The reference counts a tremor only while the channel plays its
        // sample: one run out, stopped or never started holds the count.
        case kEffectTxx:
            if (c.sampleRunning) tremor(s, c, false);
            break;
        default: break;
    }
    if (portaAfterNote || vibratoOverPorta || vibratoAfterNote) volumeColumnLaterTick(s, c, cell.volume);
}
