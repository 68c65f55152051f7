#include "player/replay.hpp"

#include "player/mixer.hpp"
#include "player/output_format.hpp"
#include "player/periods.hpp"

namespace {

// Effect numbers as the song stores them (0-9, then A-Z as 10..35).
enum : uint8_t {
    kArpeggio = 0x0, kPortaUp = 0x1, kPortaDown = 0x2, kTonePorta = 0x3, kVibrato = 0x4,
    kTonePortaVolumeSlide = 0x5, kVibratoVolumeSlide = 0x6, kTremolo = 0x7, kSetPanning = 0x8,
    kSampleOffset = 0x9, kVolumeSlide = 0xA, kPositionJump = 0xB, kSetVolume = 0xC,
    kPatternBreak = 0xD, kExtended = 0xE, kSetSpeedTempo = 0xF, kSetGlobalVolume = 16,
    kGlobalVolumeSlide = 17, kKeyOffEffect = 20, kSetEnvelopePosition = 21, kPanningSlide = 25,
    kMultiRetrig = 27, kTremor = 29, kExtraFine = 33,
};

// Half a sine of 32 steps, amplitude 127 (round(127 sin(2 pi i / 64))): the
// vibrato and tremolo wave as libopenmpt plays FT2's modules. (ProTracker's
// table of amplitude 255 differs by one step in places, audibly at depth F.)
constexpr uint8_t kVibratoTable[32] = {0, 12, 25, 37, 49, 60, 71, 81, 90, 98, 106, 112, 117, 122, 125, 126, 127, 126, 125, 122, 117, 112, 106, 98, 90, 81, 71, 60, 49, 37, 25, 12};

// The first half of a vibrato wave lowers the period (raises the pitch).
constexpr bool kVibratoRaisesFirst = true;

int32_t clampVolume(int32_t v) { return v < 0 ? 0 : (v > 64 ? 64 : v); }
int32_t clampPanning(int32_t p) { return p < 0 ? 0 : (p > 255 ? 255 : p); }

const XmPattern* currentPattern(const ReplayState& s, int32_t order)
{
    const int32_t number = s.song->orders[order];
    if (number >= s.song->patternCount) return nullptr;
    return &s.song->patterns[number];
}

int32_t patternRows(const ReplayState& s, int32_t order)
{
    const XmPattern* p = currentPattern(s, order);
    return p ? p->rowCount : 64;
}

const XmInstrument* instrumentFor(const ReplayState& s, int32_t number)
{
    if (number < 1 || number > s.song->instrumentCount) return nullptr;
    return &s.song->instruments[number - 1];
}

bool linear(const ReplayState& s) { return s.song->linearFrequencies != 0; }

// FT2 uses only the top five bits of a finetune (16 steps per semitone);
// modules early OpenMPT versions wrote keep all eight (writtenByEarlyOpenmpt).
int32_t effectiveFinetune(const ReplayState& s, int32_t finetune)
{
    return s.fullFinetune ? finetune : (finetune >> 3) * 8;
}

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

// ---------------------------------------------------------------------------
// Note and instrument handling

void startInstrument(ReplayChannel& c)
{
    c.tremorMuted = 0;
    c.keyOff = 0;
    c.fading = 0;
    c.fadeoutVolume = 32768;
    startEnvelope(c.volumeEnvelope);
    startEnvelope(c.panningEnvelope);
    c.autoVibratoPosition = 0;
    c.tremorCounter = 0;
    c.tremorOn = 0;
    c.retrigCounter = 0;
    if (c.instrument) {
        if (c.instrument->vibratoSweep) {
            c.autoVibratoAmplitude = 0;
            c.autoVibratoSweep = (c.instrument->vibratoDepth << 8) / c.instrument->vibratoSweep;
        } else {
            c.autoVibratoAmplitude = c.instrument->vibratoDepth << 8;
            c.autoVibratoSweep = 0;
        }
    }
}

void resetVolumes(const ReplayState& s, ReplayChannel& c)
{
    const XmSample* sample = c.sample;
    if (!sample) {
        // A channel that has played nothing yet takes the defaults of the sample
        // the named instrument maps its (first) key to: the note that follows
        // without a number sounds with them, as FT2 plays it.
        const XmInstrument* instrument = instrumentFor(s, c.instrumentNumber);
        const int32_t key = c.note >= 1 && c.note <= 96 ? c.note - 1 : 0;
        if (instrument && instrument->sampleCount > 0 && instrument->sampleForNote[key] < instrument->sampleCount)
            sample = &instrument->samples[instrument->sampleForNote[key]];
    }
    if (!sample) return;
    c.volume = sample->volume;
    c.outVolume = c.volume;
    c.panning = sample->panning;
    c.volumeSet = 1;
}

void keyOff(ReplayChannel& c)
{
    c.keyOff = 1;
    c.fading = 1;
    c.keyOffLate = 1;
    if (!c.instrument || !c.instrument->volumeEnvelope.enabled) {
        // Without a volume envelope a key-off mutes the note at once.
        c.volume = 0;
        c.outVolume = 0;
        c.volumeSet = 1;
    }
}

void restartVoice(ReplayChannel& c, int32_t offset)
{
    if (!c.sample || !c.sample->data || c.sample->length <= 0 || offset >= c.sample->length) {
        c.out.stop = 1;
        c.out.restart = 0;
        c.playing = 0;
        return;
    }
    c.out.restart = 1;
    c.out.stop = 0;
    c.out.sample = c.sample;
    c.out.offset = offset;
    c.playing = 1;
}

// A note (not a portamento target) starts: returns false when the note falls
// outside FT2's range with the sample's relative note and is ignored.
bool triggerNote(ReplayState& s, ReplayChannel& c, int32_t note, const XmCell& cell)
{
    const XmInstrument* instrument = instrumentFor(s, c.instrumentNumber);
    const XmSample* sample = nullptr;
    if (instrument && instrument->sampleCount > 0) {
        const int32_t index = instrument->sampleForNote[note - 1];
        if (index < instrument->sampleCount) sample = &instrument->samples[index];
    }
    if (sample) {
        const int32_t real = note - 1 + sample->relativeNote;
        // One below C-0 still plays, at C-0's period; anything further out is ignored.
        if (real < -1 || real > 118) return false;
    }
    c.instrument = instrument;
    c.sample = sample;
    c.note = note;
    if (!sample) {
        c.out.stop = 1;
        c.out.restart = 0;
        c.playing = 0;
        return true;
    }
    c.finetune = sample->finetune;
    if (cell.effect == kExtended && (cell.parameter >> 4) == 0x5) c.finetune = ((cell.parameter & 0xF) << 4) - 128;
    c.period = notePeriod(linear(s), note - 1 + sample->relativeNote, effectiveFinetune(s, c.finetune));
    c.outPeriod = c.period;
    int32_t offset = 0;
    if (cell.effect == kSampleOffset) {
        if (cell.parameter) c.sampleOffset = cell.parameter;
        offset = c.sampleOffset * 256;
    }
    if (!(c.vibratoWaveform & 4)) c.vibratoPosition = 0;
    if (!(c.tremoloWaveform & 4)) c.tremoloPosition = 0;
    // The retrigger count runs on across a note; only an instrument number resets it.
    restartVoice(c, offset);
    return true;
}

void setPortaTarget(ReplayState& s, ReplayChannel& c, int32_t note)
{
    if (!c.sample) return;
    const int32_t real = note - 1 + c.sample->relativeNote;
    if (real < -1 || real > 118) return;
    c.portaTarget = notePeriod(linear(s), real, effectiveFinetune(s, c.finetune));
    c.portaDirection = c.portaTarget > c.period ? 1 : (c.portaTarget < c.period ? -1 : 0);
}

// ---------------------------------------------------------------------------
// Effects

// FT2 slides in the direction it chose when the target was set, and clamps at
// the target: a period already past it (after another slide) jumps there. It
// turns the direction round once a rising pitch reaches the target.
void doTonePorta(ReplayState& s, ReplayChannel& c)
{
    if (!c.portaTarget || !c.period) return;
    if (c.portaDirection > 0) {
        c.period += c.portaSpeed;
        if (c.period >= c.portaTarget) c.period = c.portaTarget;
    } else if (c.portaDirection < 0) {
        c.period -= c.portaSpeed;
        if (c.period <= c.portaTarget) {
            c.period = c.portaTarget;
            c.portaDirection = 1;
        }
    }
    c.outPeriod = c.glissando ? roundPeriodToSemitone(linear(s), c.period, effectiveFinetune(s, c.finetune)) : c.period;
}

// On a row's first tick FT2 already sounds the vibrato at the position it
// has reached, but moves the position on only from the next tick.
void doVibrato(ReplayChannel& c, bool advance = true)
{
    bool negative = false;
    const int32_t delta = (waveMagnitude(c.vibratoPosition, c.vibratoWaveform, false, 0, negative) * c.vibratoDepth) >> 4;
    c.vibratoOffset = (negative != kVibratoRaisesFirst) ? delta : -delta;
    c.outPeriod = c.period + c.vibratoOffset;
    if (advance) c.vibratoPosition = static_cast<uint8_t>(c.vibratoPosition + c.vibratoSpeed);
}

// Like the vibrato: sounding from the first tick, moving on from the next.
void doTremolo(ReplayChannel& c, bool advance = true)
{
    bool negative = false;
    const int32_t delta =
        (waveMagnitude(c.tremoloPosition, c.tremoloWaveform, true, c.vibratoPosition, negative) * c.tremoloDepth) >> 5;
    c.outVolume = clampVolume(negative ? c.volume - delta : c.volume + delta);
    if (advance) c.tremoloPosition = static_cast<uint8_t>(c.tremoloPosition + c.tremoloSpeed);
}

void doVolumeSlide(ReplayChannel& c, uint8_t parameter)
{
    if (parameter) c.volumeSlideSpeed = parameter;
    const uint8_t p = c.volumeSlideSpeed;
    if (p & 0xF0) c.volume = clampVolume(c.volume + (p >> 4));
    else c.volume = clampVolume(c.volume - (p & 0x0F));
    c.outVolume = c.volume;
}

void portaUp(ReplayChannel& c, int32_t amount)
{
    c.period -= amount;
    if (c.period < 1) c.period = 1;
    c.outPeriod = c.period;
}

void portaDown(ReplayChannel& c, int32_t amount)
{
    // FT2 limits only the slide up; down the 16-bit period wraps.
    c.period = (c.period + amount) & 0xFFFF;
    c.outPeriod = c.period;
}

void doMultiRetrigVolume(ReplayChannel& c)
{
    int32_t v = c.volume;
    switch (c.retrigVolume) {
        case 0x1: v -= 1; break;
        case 0x2: v -= 2; break;
        case 0x3: v -= 4; break;
        case 0x4: v -= 8; break;
        case 0x5: v -= 16; break;
        case 0x6: v = (v * 2) / 3; break;
        case 0x7: v >>= 1; break;
        case 0x9: v += 1; break;
        case 0xA: v += 2; break;
        case 0xB: v += 4; break;
        case 0xC: v += 8; break;
        case 0xD: v += 16; break;
        case 0xE: v = (v * 3) >> 1; break;
        case 0xF: v += v; break;
        default: break;
    }
    c.volume = clampVolume(v);
    c.outVolume = c.volume;
}

// A retrigger leaves a fade-out running; E9x restarts the envelopes, Rxy
// lets them run on (as FT2 plays them).
void retrigger(ReplayChannel& c, bool restartEnvelopes)
{
    if (!c.sample) return;
    if (restartEnvelopes) {
        startEnvelope(c.volumeEnvelope);
        startEnvelope(c.panningEnvelope);
    }
    restartVoice(c, 0);
}

void multiRetrig(ReplayChannel& c)
{
    if (c.retrigSpeed && ++c.retrigCounter >= c.retrigSpeed) {
        c.retrigCounter = 0;
        doMultiRetrigVolume(c);
        retrigger(c, false);
    }
}

void processNote(ReplayState& s, ReplayChannel& c, const XmCell& cell, bool delayed);

// Volume column on tick 0 (or on the tick a delayed note starts).
void volumeColumnFirstTick(ReplayChannel& c, uint8_t v)
{
    const uint8_t low = v & 0x0F;
    switch (v >> 4) {
        case 0x1: case 0x2: case 0x3: case 0x4:
            c.volume = v - 0x10;
            c.outVolume = c.volume;
            c.volumeSet = 1;
            break;
        case 0x5:
            if (v <= 0x50) {
                c.volume = 64;
                c.outVolume = c.volume;
                c.volumeSet = 1;
            }
            break;
        case 0x8: c.volume = clampVolume(c.volume - low); c.outVolume = c.volume; break;
        case 0x9: c.volume = clampVolume(c.volume + low); c.outVolume = c.volume; break;
        case 0xA: c.vibratoSpeed = static_cast<uint8_t>(low << 2); break;
        case 0xB: if (low) c.vibratoDepth = low; break;
        case 0xC:
            c.panning = low << 4;
            c.volumeSet = 1;
            break;
        case 0xF: if (low) c.portaSpeed = low << 6; break;
        default: break;
    }
}

void volumeColumnLaterTick(ReplayState& s, ReplayChannel& c, uint8_t v)
{
    const uint8_t low = v & 0x0F;
    switch (v >> 4) {
        case 0x6: c.volume = clampVolume(c.volume - low); c.outVolume = c.volume; break;
        case 0x7: c.volume = clampVolume(c.volume + low); c.outVolume = c.volume; break;
        case 0xB: doVibrato(c); break;
        // FT2's slide left by 0 wraps below zero and lands on hard left.
        case 0xD: c.panning = low ? clampPanning(c.panning - low) : 0; break;
        case 0xE: c.panning = clampPanning(c.panning + low); break;
        case 0xF: doTonePorta(s, c); break;
        default: break;
    }
}

void patternLoop(ReplayState& s, ReplayChannel& c, int32_t count)
{
    if (count == 0) {
        c.loopRow = s.row;
        return;
    }
    bool starting = false;
    s.rowsSinceLoopStep = 0;
    if (c.loopCount == 0) {
        c.loopCount = count;
        starting = true;
    } else {
        --c.loopCount;
        if (c.loopCount == 0) {
            c.completedLoopOrder = s.order;
            c.completedLoopRow = c.loopRow;
            c.completedLoopEndRow = s.row;
            // Rows a running loop passes are not marked (enterRow); once it
            // has run out, its own rows count as heard.
            for (int32_t r = c.loopRow; r <= s.row; ++r) {
                const int32_t bit = s.order * 256 + r;
                s.visitedRows[bit >> 3] |= static_cast<uint8_t>(1u << (bit & 7));
            }
        }
    }
    if (c.loopCount > 0) {
        s.breakRow = c.loopRow;
        s.loopJump = 1;
        // The rows of the loop are played again legitimately, except when a
        // second loop back to the start of one that already ran out begins
        // (from another row of the same order): the two then take turns for
        // ever, so the song has ended. An outer loop that runs an inner one
        // again (the same E6x row) is no such case.
        const bool restartOfFinishedLoop = starting && c.completedLoopOrder == s.order &&
                                           c.completedLoopRow == c.loopRow && c.completedLoopEndRow != s.row;
        if (restartOfFinishedLoop) s.loopsTakeTurns = 1;
        if (!restartOfFinishedLoop) {
            for (int32_t r = c.loopRow; r <= s.row; ++r) {
                const int32_t bit = s.order * 256 + r;
                s.visitedRows[bit >> 3] &= static_cast<uint8_t>(~(1u << (bit & 7)));
            }
        }
    }
}

// Effects of the row's first tick.
void effectFirstTick(ReplayState& s, ReplayChannel& c, const XmCell& cell)
{
    const uint8_t p = cell.parameter;
    const uint8_t low = p & 0x0F;
    switch (cell.effect) {
        case kTonePorta:
            if (p && (cell.volume >> 4) != 0xF) c.portaSpeed = p << 2;
            break;
        case kVibrato:
            if (p >> 4) c.vibratoSpeed = static_cast<uint8_t>((p >> 4) << 2);
            if (low) c.vibratoDepth = low;
            break;
        case kTremolo:
            if (p >> 4) c.tremoloSpeed = static_cast<uint8_t>((p >> 4) << 2);
            if (low) c.tremoloDepth = low;
            break;
        case kPortaUp: if (p) c.portaUpSpeed = p; break;
        case kPortaDown: if (p) c.portaDownSpeed = p; break;
        case kTonePortaVolumeSlide:
        case kVibratoVolumeSlide:
        case kVolumeSlide:
            if (p) c.volumeSlideSpeed = p;
            break;
        case kSetPanning:
            c.panning = p;
            c.volumeSet = 1;
            break;
        case kPositionJump:
            s.jumpOrder = p - 1;
            s.breakRow = 0;
            s.positionJump = 1;
            break;
        case kSetVolume:
            c.volume = clampVolume(p);
            c.outVolume = c.volume;
            c.volumeSet = 1;
            break;
        case kPatternBreak:
            // FT2 takes rows past 63 as 0; a row past a shorter pattern's end
            // ends that pattern at once (enterRow).
            s.breakRow = (p >> 4) * 10 + low;
            if (s.breakRow > 63) s.breakRow = 0;
            s.positionJump = 1;
            break;
        case kSetSpeedTempo:
            if (p == 0) break;
            if (p < 32) s.speed = p;
            else s.tempo = p;
            break;
        case kSetGlobalVolume: s.globalVolume = p > 64 ? 64 : p; break;
        case kGlobalVolumeSlide: if (p) c.globalVolumeSlideSpeed = p; break;
        case kKeyOffEffect: if (p == 0) keyOff(c); break;
        case kSetEnvelopePosition:
            setEnvelopeTick(c.volumeEnvelope, p);
            if (c.instrument && c.instrument->volumeEnvelope.sustain) setEnvelopeTick(c.panningEnvelope, p);
            break;
        case kPanningSlide: if (p) c.panningSlideSpeed = p; break;
        case kMultiRetrig: {
            // FT2 counts the first tick too when the channel has had a speed
            // before this row or an instrument number starts the instrument,
            // unless the volume column sets a volume above 0; next to a note the
            // count may reach the speed, but the retrigger waits for the next tick.
            const bool started = cell.instrument && cell.note != kXmKeyOff;
            const bool counts = (c.retrigSpeed != 0 || started) && !(cell.volume > 0x10 && cell.volume <= 0x50);
            if (p >> 4) c.retrigVolume = p >> 4;
            if (low) c.retrigSpeed = low;
            if (counts) {
                if (cell.note >= 1 && cell.note <= 96) {
                    if (c.retrigCounter < c.retrigSpeed) ++c.retrigCounter;
                } else {
                    multiRetrig(c);
                }
            }
            break;
        }
        case kTremor: if (p) c.tremorParameter = p; break;
        case kExtraFine:
            if ((p >> 4) == 1) {
                if (low) c.extraFineUpSpeed = low;
                portaUp(c, c.extraFineUpSpeed);
            } else if ((p >> 4) == 2) {
                if (low) c.extraFineDownSpeed = low;
                portaDown(c, c.extraFineDownSpeed);
            }
            break;
        case kExtended:
            switch (p >> 4) {
                case 0x1:
                    if (low) c.finePortaUpSpeed = low;
                    portaUp(c, c.finePortaUpSpeed << 2);
                    break;
                case 0x2:
                    if (low) c.finePortaDownSpeed = low;
                    portaDown(c, c.finePortaDownSpeed << 2);
                    break;
                case 0x3: c.glissando = low; break;
                case 0x4: c.vibratoWaveform = low; break;
                case 0x6: patternLoop(s, c, low); break;
                case 0x7: c.tremoloWaveform = low; break;
                case 0x9:
                    if (low == 0 && cell.note == 0) retrigger(c, true);
                    break;
                case 0xA:
                    if (low) c.fineVolumeUpSpeed = low;
                    c.volume = clampVolume(c.volume + c.fineVolumeUpSpeed);
                    c.outVolume = c.volume;
                    break;
                case 0xB:
                    if (low) c.fineVolumeDownSpeed = low;
                    c.volume = clampVolume(c.volume - c.fineVolumeDownSpeed);
                    c.outVolume = c.volume;
                    break;
                case 0xC:
                    if (low == 0) {
                        c.volume = 0;
                        c.outVolume = 0;
                        c.volumeSet = 1;
                    }
                    break;
                case 0xE:
                    if (s.delayRepeats == 0) s.patternDelay = low;
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

// Effects of the row's later ticks (and of every tick of a repeated row).
void effectLaterTick(ReplayState& s, ReplayChannel& c, int32_t tick)
{
    const XmCell& cell = c.cell;
    const uint8_t p = cell.parameter;
    const uint8_t low = p & 0x0F;
    volumeColumnLaterTick(s, c, cell.volume);
    switch (cell.effect) {
        case kArpeggio:
            if (p) {
                // FT2 counts ticks down from the speed: the order of the three notes follows.
                const int32_t phase = (s.speed - tick) % 3;
                const int32_t semis = phase == 0 ? 0 : (phase == 1 ? (p >> 4) : low);
                c.outPeriod = semis ? periodPlusSemitones(linear(s), c.period, semis, effectiveFinetune(s, c.finetune)) : c.period;
            }
            break;
        case kPortaUp: portaUp(c, c.portaUpSpeed << 2); break;
        case kPortaDown: portaDown(c, c.portaDownSpeed << 2); break;
        case kTonePorta: doTonePorta(s, c); break;
        case kVibrato: doVibrato(c); break;
        case kTonePortaVolumeSlide:
            doTonePorta(s, c);
            doVolumeSlide(c, 0);
            break;
        case kVibratoVolumeSlide:
            doVibrato(c);
            doVolumeSlide(c, 0);
            break;
        case kTremolo: doTremolo(c); break;
        case kVolumeSlide: doVolumeSlide(c, 0); break;
        case kGlobalVolumeSlide: {
            const uint8_t g = c.globalVolumeSlideSpeed;
            if (g & 0xF0) s.globalVolume += g >> 4;
            else s.globalVolume -= g & 0x0F;
            s.globalVolume = clampVolume(s.globalVolume);
            break;
        }
        case kKeyOffEffect:
            if (tick == p) keyOff(c);
            break;
        case kPanningSlide: {
            const uint8_t g = c.panningSlideSpeed;
            if (g & 0xF0) c.panning = clampPanning(c.panning + (g >> 4));
            else c.panning = clampPanning(c.panning - (g & 0x0F));
            break;
        }
        case kMultiRetrig: multiRetrig(c); break;
        case kTremor: {
            if (c.tremorCounter == 0) {
                c.tremorOn = !c.tremorOn;
                c.tremorCounter = c.tremorOn ? (c.tremorParameter >> 4) + 1 : (c.tremorParameter & 0xF) + 1;
            }
            --c.tremorCounter;
            c.outVolume = c.tremorOn ? c.volume : 0;
            c.tremorMuted = c.tremorOn ? 0 : 1;
            c.volumeSet = 1;
            break;
        }
        case kExtended:
            switch (p >> 4) {
                case 0x9:
                    if (low && tick % low == 0) retrigger(c, true);
                    break;
                case 0xC:
                    if (tick == low) {
                        c.volume = 0;
                        c.outVolume = 0;
                        c.volumeSet = 1;
                    }
                    break;
                case 0xD:
                    if (tick == low) processNote(s, c, cell, true);
                    break;
                default: break;
            }
            break;
        default: break;
    }
}

void processNote(ReplayState& s, ReplayChannel& c, const XmCell& cell, bool delayed)
{
    int32_t note = cell.note;
    int32_t instrument = cell.instrument;
    if (cell.effect == kKeyOffEffect && cell.parameter == 0) {
        // K00 wipes the note and instrument next to it.
        note = 0;
        instrument = 0;
    }
    if (instrument) c.instrumentNumber = instrument;
    // A delayed note restarts the instrument as if its number stood next to it;
    // a note delay without a note plays the last note again (volume kept).
    if (delayed && note && note != kXmKeyOff && !instrument) instrument = c.instrumentNumber;
    if (delayed && note == 0 && c.note) note = c.note;
    const bool porta = cell.effect == kTonePorta || cell.effect == kTonePortaVolumeSlide || (cell.volume >> 4) == 0xF;
    if (note == kXmKeyOff && delayed) {
        // A delayed key-off only restarts the envelopes of an instrument that
        // has a volume envelope; without one it mutes, but sets no fade-out.
        if (c.instrument && c.instrument->volumeEnvelope.enabled) {
            startEnvelope(c.volumeEnvelope);
            startEnvelope(c.panningEnvelope);
        } else {
            c.volume = 0;
            c.outVolume = 0;
            c.volumeSet = 1;
        }
    } else if (note == kXmKeyOff) {
        keyOff(c);
    } else if (note) {
        // A portamento only sets the target, even when the note has stopped:
        // a stopped note is not picked up again.
        if (porta) {
            setPortaTarget(s, c, note);
        } else {
            const XmInstrument* sounding = c.instrument;
            if (triggerNote(s, c, note, cell)) {
                // A note holds the envelopes at their sustain again, but a fadeout
                // once begun runs on. One that brings in the sample of another
                // instrument (named alone before) takes that instrument's envelopes
                // from where they stand and starts its fadeout afresh.
                c.keyOff = 0;
                if (!instrument && c.instrument && c.instrument != sounding) {
                    c.fading = 0;
                    c.fadeoutVolume = 32768;
                }
            }
        }
    }
    if (instrument) {
        // With a key-off the instrument only sets volume and panning; otherwise
        // (a note, a portamento target or a lone number) it restarts the envelopes.
        resetVolumes(s, c);
        const uint8_t released = c.keyOff;
        const uint8_t fading = c.fading;
        if (note != kXmKeyOff) startInstrument(c);
        // In modules early OpenMPT versions wrote without song properties, a
        // lone number leaves the key released (libopenmpt plays them so); in
        // FT2's it presses it again.
        if (!note && s.loneInstrumentKeepsKeyOff) {
            c.keyOff = released;
            c.fading = fading;
        }
    }
    // FT2 runs the volume column's fine slides only on a row's first tick, so
    // next to a note delay they never run. (Its plain slides ran before the
    // delayed note, which an instrument number's volume then overrides.)
    const uint8_t kind = cell.volume >> 4;
    const bool fineSlide = kind == 0x8 || kind == 0x9;
    if (!(delayed && fineSlide)) volumeColumnFirstTick(c, cell.volume);
}

void processRow(ReplayState& s, ReplayChannel& c, const XmCell& cell)
{
    c.cell = cell;
    const bool delay = cell.effect == kExtended && (cell.parameter >> 4) == 0xD && (cell.parameter & 0xF);
    if (!delay) processNote(s, c, cell, false);
    effectFirstTick(s, c, cell);
    // A row without a vibrato sounds the plain period again.
    const bool vibrato = cell.effect == kVibrato || cell.effect == kVibratoVolumeSlide || (cell.volume >> 4) == 0xB;
    if (!vibrato && cell.effect != kArpeggio) c.outPeriod = c.period;
    if (cell.effect == kVibrato || cell.effect == kVibratoVolumeSlide) doVibrato(c, false);
    if (cell.effect == kTremolo) doTremolo(c, false);
    if (cell.effect == kArpeggio) c.outPeriod = c.period;
    // With glissando a tone portamento keeps sounding the semitone it reached
    // on the row's first tick too, not the period underneath.
    const bool tonePorta = cell.effect == kTonePorta || cell.effect == kTonePortaVolumeSlide || (cell.volume >> 4) == 0xF;
    if (c.glissando && tonePorta && c.period)
        c.outPeriod = roundPeriodToSemitone(linear(s), c.period, effectiveFinetune(s, c.finetune));
    // The volume tremolo or tremor left stays until a volume command sets another (as in FT2).
}

// ---------------------------------------------------------------------------
// Per-tick output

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

void updateOutput(ReplayState& s, ReplayChannel& c)
{
    VoiceRequest& o = c.out;
    if (!c.sample) {
        o.gainLeft = o.gainRight = 0;
        return;
    }
    const XmInstrument* ins = c.instrument;
    int32_t envelopeVolume = 64;
    int32_t panning = c.panning;
    if (ins) {
        if (c.fading) {
            c.fadeoutVolume -= ins->fadeout;
            if (c.fadeoutVolume < 0) c.fadeoutVolume = 0;
        }
        // A key-off lands after FT2 has moved the envelopes on for that tick.
        const bool released = c.keyOff && !c.keyOffLate;
        c.keyOffLate = 0;
        if (ins->volumeEnvelope.enabled) {
            envelopeVolume = advanceEnvelope(c.volumeEnvelope, ins->volumeEnvelope, released);
            // A released note whose envelope comes to rest at 0 is cut there, not
            // faded over the tick (as libopenmpt plays it).
            if (c.keyOff && c.volumeEnvelope.stopped && envelopeVolume == 0) c.volumeSet = 1;
        }
        if (ins->panningEnvelope.enabled) {
            const int32_t e = advanceEnvelope(c.panningEnvelope, ins->panningEnvelope, released);
            const int32_t room = 128 - (panning < 128 ? 128 - panning : panning - 128);
            panning = clampPanning(panning + (((e - 32) * room) >> 5));
        }
    }
    int32_t period = c.outPeriod;
    if (ins && ins->vibratoDepth) {
        if (c.autoVibratoSweep) {
            c.autoVibratoAmplitude += c.autoVibratoSweep;
            if (c.autoVibratoAmplitude >= (ins->vibratoDepth << 8)) {
                c.autoVibratoAmplitude = ins->vibratoDepth << 8;
                c.autoVibratoSweep = 0;
            }
        }
        // The position moves on before it is read; the product rounds toward zero
        // (rounding down would bend every note flat by half a unit on average).
        c.autoVibratoPosition = (c.autoVibratoPosition + ins->vibratoRate) & 0xFF;
        const int32_t v = autoVibratoValue(ins->vibratoType, c.autoVibratoPosition);
        period += (v * c.autoVibratoAmplitude) / 16384;
    }
    o.step = periodStep(linear(s), period, static_cast<PeriodWrap>(s.periodWrap));
    // A tremor's silence outlasts volume commands until an instrument number
    // ends it (as libopenmpt plays it).
    const double volume = (c.tremorMuted ? 0.0 : c.outVolume / 64.0) * (envelopeVolume / 64.0) * (c.fadeoutVolume / 32768.0) *
                          (s.globalVolume / 64.0);
    voiceGain(volume, panning, static_cast<PanLaw>(s.panLaw), o.gainLeft, o.gainRight);
    o.quickRamp = c.volumeSet;
    c.volumeSet = 0;
}

bool markVisited(ReplayState& s)
{
    const int32_t bit = s.order * 256 + s.row;
    uint8_t& byte = s.visitedRows[bit >> 3];
    const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
    const bool seen = (byte & mask) != 0;
    byte |= mask;
    return seen;
}

bool loopRunning(const ReplayState& s)
{
    for (int32_t i = 0; i < s.song->channelCount; ++i) {
        if (s.channels[i].loopCount > 0) return true;
    }
    return false;
}

void enterRow(ReplayState& s, int32_t order, int32_t row)
{
    // A row past the pattern's end ends the pattern at once (FT2 jumps there all the same).
    for (int32_t guard = 0; guard <= kXmMaxOrders; ++guard) {
        if (order >= s.song->orderCount) {
            // Looping, the song has been through once. Stopping at the end, it
            // has ended only if the row it comes back to has played already
            // (a jump past the end can land on rows not yet heard).
            order = s.song->restartPosition;
            if (!s.stopAtEnd) s.ended = 1;
        }
        if (row < patternRows(s, order)) break;
        row = 0;
        ++order;
    }
    s.order = order;
    s.row = row;
    if (s.loopsTakeTurns) {
        s.loopsTakeTurns = 0;
        if (s.stopAtEnd) s.ended = 1;
        return;
    }
    // While a pattern loop still has repeats to run, FT2 keeps its count across
    // jumps and pattern ends, so rows it passes (even ones heard before) are not
    // the song coming round again, and are not marked. A loop left for good by
    // a jump would never count down: once more rows have passed than the order
    // list holds without any E6x counting, the song goes round for ever.
    if (loopRunning(s) && ++s.rowsSinceLoopStep <= s.orderListRows) return;
    if (markVisited(s) && s.stopAtEnd) s.ended = 1;
}

void nextRow(ReplayState& s)
{
    int32_t order = s.order;
    int32_t row;
    if (s.positionJump) {
        order = s.jumpOrder + 1;
        row = s.breakRow;
        s.breakRow = 0;
        if (order < 0) order = 0;
    } else if (s.loopJump) {
        row = s.breakRow;
    } else {
        row = s.row + 1;
        if (row >= patternRows(s, order)) {
            // FT2 starts the next pattern at the row a pattern loop last jumped to.
            row = s.breakRow;
            s.breakRow = 0;
            ++order;
            // A carried row the next pattern does not have starts it at row 0,
            // as libopenmpt plays it (FT2 goes on to the pattern after that).
            const int32_t next = order >= s.song->orderCount ? s.song->restartPosition : order;
            if (row >= patternRows(s, next)) row = 0;
        }
    }
    s.positionJump = 0;
    s.loopJump = 0;
    enterRow(s, order, row);
    s.jumpOrder = s.order;
}

// OpenMPT before version 1.22.07.19 played XM modules with a linear pan law
// and all eight finetune bits; modules it wrote then sound that way in
// libopenmpt, the reference, and so here. From 1.22.07.19 on they play as FT2
// plays.
bool writtenByEarlyOpenmpt(const Song& song)
{
    const uint32_t version = openmptVersion(song);
    return version != 0 && version < 0x01220719u;
}

// FT2 pans with its square-root law. Modules other trackers wrote were mixed
// with a linear law there (and play that way in libopenmpt).
uint8_t panLawFor(const Song& song)
{
    if (writtenByFt2(song)) return kSquareRootPanLaw;
    if (openmptVersion(song) != 0 && !writtenByEarlyOpenmpt(song)) return kSquareRootPanLaw;
    return kLinearPanLaw;
}

}  // namespace

int32_t samplesPerTick(int32_t tempo)
{
    if (tempo < 1) tempo = 1;
    // A beat of 24 ticks at 60 BPM lasts a second: 2.5 s of frames per BPM.
    return kOutputRate * 5 / 2 / tempo;
}

void startReplay(ReplayState& state, const Song& song, uint8_t* visitedRows, bool stopAtEnd)
{
    state = ReplayState{};
    state.song = &song;
    state.visitedRows = visitedRows;
    state.stopAtEnd = stopAtEnd ? 1 : 0;
    state.speed = song.defaultSpeed > 0 ? song.defaultSpeed : 6;
    state.tempo = song.defaultTempo > 0 ? song.defaultTempo : 125;
    state.globalVolume = 64;
    state.fullFinetune = writtenByEarlyOpenmpt(song) ? 1 : 0;
    state.panLaw = panLawFor(song);
    // Periods slid past the table sound as FT2 plays them in FT2's own
    // modules, as libopenmpt plays them in everyone else's.
    state.periodWrap = writtenByFt2(song) ? kFt2PeriodWrap : kShiftedPeriodWrap;
    state.loneInstrumentKeepsKeyOff = writtenByEarlyOpenmpt(song) && !song.songProperties ? 1 : 0;
    for (int32_t i = 0; i < kXmMaxChannels; ++i) {
        ReplayChannel& c = state.channels[i];
        c.panning = 128;
        c.tremorOn = 0;
        c.completedLoopOrder = -1;
        c.completedLoopRow = -1;
        c.completedLoopEndRow = -1;
        startEnvelope(c.volumeEnvelope);
        startEnvelope(c.panningEnvelope);
    }
    for (int32_t i = 0; i < song.orderCount; ++i) state.orderListRows += patternRows(state, i);
    enterRow(state, 0, 0);
    state.ended = 0;
    state.jumpOrder = state.order;
}

void advanceTick(ReplayState& s)
{
    const Song& song = *s.song;
    const int32_t channels = song.channelCount;
    if (s.tick == 0 && !s.repeatingRow) {
        const XmPattern* pattern = currentPattern(s, s.order);
        static const XmCell kEmpty = {};
        for (int32_t i = 0; i < channels; ++i) {
            const XmCell& cell = pattern ? pattern->cells[s.row * channels + i] : kEmpty;
            processRow(s, s.channels[i], cell);
        }
    } else {
        for (int32_t i = 0; i < channels; ++i) effectLaterTick(s, s.channels[i], s.tick);
    }
    for (int32_t i = 0; i < channels; ++i) updateOutput(s, s.channels[i]);
    ++s.tickCount;
    if (++s.tick >= s.speed) {
        s.tick = 0;
        if (s.delayRepeats == 0 && s.patternDelay > 0) {
            s.delayRepeats = s.patternDelay;
            s.patternDelay = 0;
        } else if (s.delayRepeats > 0) {
            --s.delayRepeats;
        }
        if (s.delayRepeats > 0) {
            s.repeatingRow = 1;
        } else {
            s.repeatingRow = 0;
            nextRow(s);
        }
    }
}
