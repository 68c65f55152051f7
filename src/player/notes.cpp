#include "player/notes.hpp"

#include "player/effect_codes.hpp"
#include "player/periods.hpp"
#include "player/volume_column.hpp"

namespace {

bool tonePortaOnRow(const XmCell& cell)
{
    return cell.effect == kEffect3xx || cell.effect == kEffect5xx || (cell.volume >> 4) == kVolumeColumnTonePorta;
}

// The key pressed again, the fadeout stopped, the envelopes and the
// auto-vibrato from their start.
void restartEnvelopes(ReplayChannel& c)
{
    c.keyOff = 0;
    c.fading = 0;
    c.fadeoutVolume = 32768;
    startEnvelope(c.volumeEnvelope);
    startEnvelope(c.panningEnvelope);
    c.autoVibratoPosition = 0;
    c.autoVibratoTicks = 0;
}

// Where the profile says so, any instrument number (a lone one, or one
// beside a note or a key-off) starts the tremor afresh; where it says so,
// one without a note (lone) leaves it running.
void resetTremor(const ReplayState& s, ReplayChannel& c, bool lone)
{
    if (!s.profile.instrumentResetsTremor || (lone && !s.profile.loneNumberResetsTremor)) return;
    c.tremorMuted = 0;
    c.tremorCounter = 0;
    c.tremorOn = 0;
}

void startInstrument(const ReplayState& s, ReplayChannel& c, bool lone)
{
    resetTremor(s, c, lone);
    restartEnvelopes(c);
}

// The sample's volume and panning (those of `defaults` where given), each
// where asked for.
void resetVolumes(const ReplayState& s, ReplayChannel& c, bool volume, bool panning, const XmSample* defaults)
{
    const XmSample* sample = defaults ? defaults : c.sample;
    if (!sample && !c.emptyInstrumentNote) {
        // A channel that has played nothing yet takes the defaults of the sample
        // the named instrument maps its (first) key to: the note that follows
        // without a number sounds with them, as FT2 plays it.
        const XmInstrument* instrument = instrumentFor(s, c.instrumentNumber);
        const int32_t key = c.note >= 1 && c.note <= 96 ? c.note - 1 : 0;
        if (instrument && instrument->sampleCount > 0 && instrument->sampleForNote[key] < instrument->sampleCount)
            sample = &instrument->samples[instrument->sampleForNote[key]];
    }
    // After a note that found no sample in its instrument nothing is due:
    // the notes after it keep the volume it left.
    if (!c.sample && !c.emptyInstrumentNote) c.defaultsPending = 1;
    if (!sample) return;
    if (volume) setChannelVolume(c, sample->volume);
    if (panning) setChannelPanning(c, sample->panning);
}

void stopVoice(ReplayChannel& c)
{
    c.out.stop = 1;
    c.out.restart = 0;
    c.playing = 0;
}

// The frame past the last one a sample offset may start at: FT2 keeps no
// data past a loop's end.
int32_t offsetEnd(const XmSample* sample)
{
    if (!sample) return 0;
    return sample->loopType != kXmNoLoop ? sample->loopStart + sample->loopLength : sample->length;
}

void restartVoice(ReplayChannel& c, int32_t offset, bool pastLoopPlays = false)
{
    // An offset at or past the end stops the note (past a loop's end the
    // mixer places it where the profile lets it play on).
    const XmSample* sample = c.sample;
    const bool placed = pastLoopPlays && sample && sample->loopType != kXmNoLoop;
    if (!sample || !sample->data || sample->length <= 0 || (offset >= offsetEnd(sample) && !placed)) {
        stopVoice(c);
        return;
    }
    c.out.restart = 1;
    c.out.stop = 0;
    c.out.sample = c.sample;
    c.out.offset = offset;
    c.playing = 1;
    c.silencedVoice = 0;
}

// The 0-based note a pattern note sounds with this sample's relative note,
// held to C-0 (one below plays at C-0's period anyway) .. A#9: a note past
// either end (possible when the range was checked with another sample, or
// where the profile clamps instead of ignoring) sounds at that end.
int32_t soundingNote(int32_t note, const XmSample& sample)
{
    const int32_t sounding = note - 1 + sample.relativeNote;
    return sounding < 0 ? 0 : (sounding > 118 ? 118 : sounding);
}

// A note (not a portamento target) starts: returns false when the note falls
// outside FT2's range with the sample's relative note and is ignored. A tone
// portamento note played as a note (portaNote) keeps the channel's finetune
// and its vibrato position.
bool triggerNote(ReplayState& s, ReplayChannel& c, int32_t note, const XmCell& cell, bool portaNote = false)
{
    const XmInstrument* instrument = instrumentFor(s, c.instrumentNumber);
    const XmSample* sample = nullptr;
    if (instrument && instrument->sampleCount > 0) {
        const int32_t index = instrument->sampleForNote[note - 1];
        if (index < instrument->sampleCount) sample = &instrument->samples[index];
    }
    if (cell.instrument) c.emptyInstrumentNote = instrument && !sample;
    // FT2 checks the note's range with the relative note of the sample the
    // channel holds, unless the row names an instrument: only then does the
    // new sample's own count; an instrument without a sample for the note
    // leaves the held sample's. One below C-0 still plays, at C-0's period;
    // anything further out is ignored.
    const XmSample* checked = cell.instrument && sample ? sample : c.sample;
    const int32_t real = note - 1 + (checked ? checked->relativeNote : 0);
    if (checked && (real < -1 || real > 118) && !s.profile.clampNoteRange) {
        // The note is ignored, but a sample offset beside it still moves the
        // note sounding there (stopping it past the end), as libopenmpt plays it.
        if (cell.effect == kEffect9xx) {
            if (cell.parameter) c.sampleOffset = cell.parameter;
            const int32_t offset = c.sampleOffset * 256;
            if (c.playing && !c.out.restart) {
                c.out.seek = 1;
                c.out.offset = offset;
                if (offset >= offsetEnd(c.sample)) c.playing = 0;
            }
        }
        if (cell.effect == kEffectExx && (cell.parameter >> 4) == kE5xFinetune && c.sample && c.note) {
            c.finetune = ((cell.parameter & 0xF) << 4) - 128;
            c.period = notePeriod(linearPeriods(s), soundingNote(c.note, *c.sample), effectiveFinetune(s, c.finetune));
            c.outPeriod = c.period;
        }
        return false;
    }
    c.instrument = instrument;
    c.sample = sample;
    c.note = note;
    if (!sample) {
        // A number naming an instrument without a sample for the note
        // silences the channel: later notes without a number (after another
        // number named alone) sound at the volume it set, or slid to since.
        if (cell.instrument && instrument) setChannelVolume(c, 0);
        stopVoice(c);
        return true;
    }
    if (!portaNote) c.finetune = sample->finetune;
    if (cell.effect == kEffectExx && (cell.parameter >> 4) == kE5xFinetune)
        c.finetune = ((cell.parameter & 0xF) << 4) - 128;
    c.period = notePeriod(linearPeriods(s), soundingNote(note, *sample), effectiveFinetune(s, c.finetune));
    c.outPeriod = c.period;
    c.portaSinceNote = 0;
    if (s.profile.noteSetsPortaTarget) c.portaTarget = c.period;
    int32_t offset = 0;
    if (cell.effect == kEffect9xx) {
        if (cell.parameter) c.sampleOffset = cell.parameter;
        offset = c.sampleOffset * 256;
    }
    if (!(c.vibratoWaveform & 4) && !portaNote) c.vibratoPosition = 0;
    if (!(c.tremoloWaveform & 4)) c.tremoloPosition = 0;
    // In FT2 the retrigger count runs on across a note (multiRetrigFirstTick
    // restarts it); where the profile plays Rxy otherwise, a note starts it again.
    if (!s.profile.ft2MultiRetrig) c.retrigCounter = 0;
    restartVoice(c, offset, s.profile.offsetPastLoopPlays);
    return true;
}

void setPortaTarget(ReplayState& s, ReplayChannel& c, int32_t note)
{
    if (!c.sample) return;
    const int32_t real = note - 1 + c.sample->relativeNote;
    if ((real < -1 || real > 118) && !s.profile.clampNoteRange) return;
    // The target is the channel's note from now on: a note delay without a
    // note plays it again. Onto a sample that ran to its end before the last
    // tick the note sets no target (unless the profile has notes set it): the
    // slide keeps heading for the one before.
    c.note = note;
    if (c.sampleRanOut && !c.voiceRanOut && !c.out.restart && !s.profile.noteSetsPortaTarget) return;
    c.portaTarget = notePeriod(linearPeriods(s), soundingNote(note, *c.sample), effectiveFinetune(s, c.finetune));
    c.portaDirection = 0;
    c.out.portaNote = 1;
}

// The sample the instrument's keymap gives the note (null: none).
const XmSample* keyedSample(const XmInstrument* instrument, int32_t note)
{
    if (!instrument || instrument->sampleCount < 1 || instrument->sampleForNote[note - 1] >= instrument->sampleCount)
        return nullptr;
    return &instrument->samples[instrument->sampleForNote[note - 1]];
}

// A tone portamento note on a channel that has sounded none: the channel takes
// the note and its sample, but no voice starts and the period stays 0. It is
// the first note after an instrument named alone (its sample's volume and
// panning count, as playNote's do), but a number beside it names no
// instrument here (applyInstrument): after an instrument whose note found no
// sample, notes without a number stay silent.
void takeSilentNote(ReplayState& s, ReplayChannel& c, int32_t note, const XmCell& cell)
{
    // After a note that found no sample, a number beside it names nothing:
    // the channel keeps the instrument without one, and takes no note.
    if (cell.instrument && c.emptyInstrumentNote) {
        if (c.instrument) c.instrumentNumber = static_cast<int32_t>(c.instrument - s.song->instruments) + 1;
        c.note = 0;
        return;
    }
    const uint8_t playing = c.playing;
    const VoiceRequest out = c.out;
    const uint8_t emptyInstrumentNote = c.emptyInstrumentNote;
    const bool taken = triggerNote(s, c, note, cell);
    c.emptyInstrumentNote = emptyInstrumentNote;
    c.silentNoteTaken = 1;
    if (c.defaultsPending && c.sample && !cell.instrument) {
        setChannelVolume(c, c.sample->volume);
        setChannelPanning(c, c.sample->panning);
    }
    c.defaultsPending = 0;
    if (!taken) {
        // Out of range the note is still taken, silently, as libopenmpt takes
        // it: a retrigger sounds it (at the end of the range).
        const XmInstrument* instrument = instrumentFor(s, c.instrumentNumber);
        const int32_t index = instrument && instrument->sampleCount > 0 ? instrument->sampleForNote[note - 1] : 0xFF;
        if (!instrument || index >= instrument->sampleCount) return;
        c.instrument = instrument;
        c.sample = &instrument->samples[index];
        c.note = note;
        c.finetune = c.sample->finetune;
        c.period = 0;
        c.outPeriod = 0;
        return;
    }
    c.out = out;
    c.playing = playing;
    c.period = 0;
    c.outPeriod = 0;
    // Without a sample the channel takes no note at all.
    if (!c.sample) c.note = 0;
}

// A tone portamento with an instrument number where the profile says so (or
// after another instrument was named alone): the note's sample in another
// instrument takes over where a voice still sounds, from the frame the old
// one had reached, at the period reached, and the portamento goes on to the
// new note from there. In
// the instrument sounding, the sample sounding plays on, and the one the
// keymap gives the note only lends its volume and panning: returned for the
// number to set.
const XmSample* portaOntoSample(ReplayState& s, ReplayChannel& c, int32_t note)
{
    const XmInstrument* instrument = instrumentFor(s, c.instrumentNumber);
    const int32_t index = instrument && instrument->sampleCount > 0 ? instrument->sampleForNote[note - 1] : 0xFF;
    const XmSample* keyed = instrument && index < instrument->sampleCount ? &instrument->samples[index] : nullptr;
    if (keyed && keyed != c.sample && instrument != c.instrument) {
        c.instrument = instrument;
        c.sample = keyed;
        c.finetune = c.sample->finetune;
        if (!c.voiceEnded && c.playing) {
            c.out.swap = 1;
            c.out.sample = c.sample;
        }
    }
    setPortaTarget(s, c, note);
    return instrument == c.instrument ? keyed : nullptr;
}

// A delayed key-off on an instrument that has a volume envelope plays the
// instrument again rather than releasing it: the sample's volume and panning,
// the envelopes from their start, the key held and the fadeout stopped.
// Without one it mutes, but sets no fade-out.
void delayedKeyOff(const ReplayState& s, ReplayChannel& c)
{
    if (c.instrument && c.instrument->volumeEnvelope.enabled) {
        if (c.sample) resetVolumes(s, c, true, true, nullptr);
        restartEnvelopes(c);
    } else {
        setChannelVolume(c, 0);
    }
}

// A delayed note outside the range still starts its sample (the keymap's for
// it, else the one the channel holds) from the beginning, at the channel's
// last note with that sample's relative note and finetune (held to the range;
// slides since are undone); on a channel that has had no note, nothing plays.
void restartOutOfRange(ReplayState& s, ReplayChannel& c, int32_t note)
{
    if (!c.period && !c.note) return;
    const XmInstrument* instrument = instrumentFor(s, c.instrumentNumber);
    if (instrument && instrument->sampleCount > 0 && instrument->sampleForNote[note - 1] < instrument->sampleCount) {
        c.instrument = instrument;
        c.sample = &instrument->samples[instrument->sampleForNote[note - 1]];
    }
    if (!c.sample) return;
    if (c.note) {
        c.finetune = c.sample->finetune;
        c.period = notePeriod(linearPeriods(s), soundingNote(c.note, *c.sample), effectiveFinetune(s, c.finetune));
        c.outPeriod = c.period;
    }
    restartVoice(c, 0);
}

// Where the profile says so, the note the fadeout stopped starts no voice
// again, whatever note or retrigger comes without a number (which takes its
// note all the same): only a number brings the channel back (one beside a
// key-off with the next note).
bool fadeStopsVoice(const ReplayState& s, const ReplayChannel& c)
{
    return s.profile.fadedNoteIgnoresNotes && c.fading && c.fadeoutVolume == 0 && !c.playing && !c.loneNumberPending;
}

// A note that is no portamento target: the sample starts.
// Returns false for a note outside the range that is ignored.
bool playNote(ReplayState& s, ReplayChannel& c, int32_t note, int32_t instrument, const XmCell& cell,
              bool keepFinetune, bool delayed)
{
    const bool faded = fadeStopsVoice(s, c);
    if (!triggerNote(s, c, note, cell, keepFinetune)) {
        if (delayed) restartOutOfRange(s, c, note);
        return delayed;
    }
    if (faded && !instrument) stopVoice(c);
    // The first note after an instrument named on an empty channel sounds
    // with the defaults of the sample it plays (which the keymap may pick
    // otherwise than the named instrument's first key).
    if (c.defaultsPending && c.sample && !instrument) {
        setChannelVolume(c, c.sample->volume);
        setChannelPanning(c, c.sample->panning);
    }
    c.defaultsPending = 0;
    // A note holds the envelopes at their sustain again, but a fadeout once
    // begun runs on. After an instrument was named alone (or beside a
    // key-off), the fadeout pauses where it stands, whichever instrument the
    // note brings in (it takes that one's envelopes from where they stand):
    // the note sounds at full volume, and the next key-off fades on from
    // there, at the new instrument's rate.
    c.keyOff = 0;
    if (!instrument && c.loneNumberPending) c.fading = 0;
    if (s.profile.noteResetsTremor) {
        c.tremorCounter = 0;
        c.tremorOn = 0;
        c.tremorMuted = 0;
        c.outVolume = c.volume;
    }
    c.loneNumberPending = 0;
    return true;
}

// With a key-off the instrument only sets volume and panning; otherwise (a
// note, a portamento target or a lone number) it restarts the envelopes.
// keyOffEffect: the key-off is a K00's; delayed: a note delay's.
void applyInstrument(ReplayState& s, ReplayChannel& c, int32_t note, const XmSample* defaults, bool besidePorta,
                     bool keyOffEffect, bool delayed = false)
{
    // Where the profile says so, a number beside a key-off sets neither
    // volume nor panning, and one alone no panning; beside a K00 it never does.
    const bool besideKeyOff = note == kXmKeyOff;
    const bool volume = !besideKeyOff || (s.profile.keyOffNumberSetsVolume && !keyOffEffect);
    // Where a number alone sets no panning, the sounding instrument's beside
    // a tone portamento sets none either where the keymap gives the note
    // another sample than the one sounding.
    const bool otherSample = besidePorta && instrumentFor(s, c.cell.instrument) == c.instrument &&
                             keyedSample(c.instrument, note) != c.sample;
    const bool panning = note ? !(otherSample && !s.profile.numberSetsPanning) : s.profile.numberSetsPanning != 0;
    resetVolumes(s, c, volume, volume && panning, defaults);
    // Beside a key-off the volume and panning it sets ramp over the tick, as
    // slides do (beside a delayed one they ramp fast).
    if (besideKeyOff && volume && !delayed) c.volumeSet = 0;
    const uint8_t released = c.keyOff;
    const uint8_t panningFrozen = c.panningEnvelope.frozen;
    // On a channel where only numbers beside key-offs have named an
    // instrument, one alone after a key-off starts nothing: the released
    // note stays silent until the next note, which the number comes due with.
    const bool untakenRelease =
        !note && released && c.period && !c.instrumentTaken;
    if (untakenRelease) {
        c.loneNumberPending = 1;
        return;
    }
    // Beside a tone portamento note the number names no instrument: on a
    // channel where nothing else has named one it restarts the envelopes but
    // leaves the fadeout volume, never set, so that a key-off silences the
    // note (from the tick after it) and stops it (updateOutput). Onto a note
    // that has stopped (its fadeout ran out) it leaves the fadeout volume too:
    // the next key-off silences the notes after it at once.
    const bool namesNothing = besidePorta && (!c.instrumentTaken || !c.playing);
    const int32_t fadeoutVolume = c.fadeoutVolume;
    if (note != kXmKeyOff) startInstrument(s, c, note == 0);
    if (namesNothing) c.fadeoutVolume = fadeoutVolume;
    // Beside a key-off the number comes due with the next note, as a lone one
    // does. On a channel where only numbers beside key-offs have named an
    // instrument, it brings no volume back: the key-off silences the note
    // until the next one starts (or, where the profile says so, mutes it).
    // One released at volume 0 plays on silently, as a key-off alone leaves it.
    if (note == kXmKeyOff) {
        resetTremor(s, c, true);
        c.loneNumberPending = 1;
        // An instrument that fades at rate 0 through a volume envelope holds
        // the note through the key-off's tick: the fadeout volume, never set,
        // silences it from the next (updateOutput).
        const bool holdsTick = c.instrument && c.instrument->volumeEnvelope.enabled && c.instrument->fadeout == 0;
        if (!c.instrumentTaken && s.profile.keyOffNumberStopsNote && !holdsTick && c.releasedAudible) {
            stopVoice(c);
            c.silencedVoice = 1;
        }
        else if (!c.instrumentTaken && !(s.profile.keyOffNumberStopsNote && holdsTick)) setChannelVolume(c, 0);
    } else if (!besidePorta) {
        c.instrumentTaken = 1;
    }
    // A lone number (or one beside a tone portamento) takes a frozen panning
    // envelope back to its start, where it stays frozen; only a note played
    // with a number sets it going again.
    if (!note || besidePorta) c.panningEnvelope.frozen = panningFrozen;
    if (!note) {
        c.loneNumberPending = 1;
        // On a note the fadeout stopped no voice sounds yet: the fadeout
        // stands still (a key-off starts none) until a retrigger or a note.
    }
    // Where the profile says so a lone number leaves the key released (its
    // fadeout stopped all the same, until the volume envelope comes to its
    // end); in FT2 it presses the key again.
    if (!note && s.profile.loneInstrumentKeepsKeyOff) c.keyOff = released;
}

// Where the profile says so, an instrument without a volume envelope fades
// out after a key-off note only when the row sets a volume (the volume
// column's or a Cxx, even 0), names an instrument or holds a Kxx: the muting
// key-off alone, or beside a slide, takes no fadeout, and a volume set later
// sounds unfaded. A Kxx on its own row fades it always.
void holdMutedFadeout(const ReplayState& s, ReplayChannel& c, const XmCell& cell)
{
    const bool envelope = c.instrument && c.instrument->volumeEnvelope.enabled;
    if (envelope || s.profile.fadeoutWithoutEnvelope) return;
    // A fadeout an earlier key-off began runs on (not one never set: where
    // no instrument has been named, see applyInstrument).
    if (c.fadeoutVolume < 32768 && (c.fadeoutVolume > 0 || c.instrumentTaken)) return;
    const bool volumeColumnSet = cell.volume >= 0x10 && cell.volume <= 0x50;
    const bool setsVolume = cell.instrument || volumeColumnSet || cell.effect == kEffectCxx;
    c.fading = cell.effect == kEffectKxx || (setsVolume && !s.profile.keyOffNeverFades) ? 1 : 0;
}

}  // namespace

void keyOff(const ReplayState& s, ReplayChannel& c, bool mute)
{
    const bool envelope = c.instrument && c.instrument->volumeEnvelope.enabled;
    // Only a key still held lets go a tick late; a second key-off changes nothing.
    if (!c.keyOff) c.keyOffLate = 1;
    if (!c.keyOff) c.releasedAudible = c.volume > 0 ? 1 : 0;
    c.sweepPastKeyOff = 0;
    c.keyOff = 1;
    // On a channel that holds no sample yet nothing starts to fade; where no
    // voice sounds (a sample played to its end) an instrument with a volume
    // envelope starts no fadeout.
    const bool wasFading = c.fading != 0;
    if (c.sample && (!noVoiceSounds(c) || c.out.restart || !envelope)) c.fading = 1;
    // A fadeout a note paused after it had run out, set going again, stops
    // the note for good: an instrument number alone does not bring it back.
    // (Where no instrument was named, updateOutput stops it from the next
    // tick; where the profile holds a fadeout back, holdMutedFadeout decides.)
    // An instrument without a fadeout holds the note over the key-off's tick
    // (updateOutput): silenced from the next, it is not stopped.
    const bool fadeGoes = (envelope || s.profile.fadeoutWithoutEnvelope) && c.instrument && c.instrument->fadeout > 0;
    if (!wasFading && c.fading && fadeGoes && c.fadeoutVolume == 0 && c.instrumentTaken && c.playing &&
        !c.out.restart)
        stopVoice(c);
    // Without a volume envelope a key-off mutes the note at once.
    if (mute && !envelope) setChannelVolume(c, 0);
    c.keyOffMuted = 0;
    // An instrument without a fadeout leaves no fadeout standing part-way
    // (one a note paused, taken over from the instrument before): released,
    // its note sounds at full volume.
    if (c.instrument && c.instrument->fadeout == 0 && c.fadeoutVolume > 0) c.fadeoutVolume = 32768;
}

void retrigger(ReplayState& s, ReplayChannel& c, bool e9x)
{
    // A note that found no sample starts again as such a note: nothing
    // sounds. Where no instrument was named yet, nothing sounds either, but a
    // number named alone later lets the notes without one play.
    // After a note on an instrument without a sample for it, E9x plays the
    // note with the instrument its row names, as below.
    const bool emptyNoteNamed = !c.sample && c.note && c.instrument && e9x && c.cell.instrument;
    if (!c.sample && !emptyNoteNamed) {
        if (!c.note || !c.instrumentNumber) return;
        if (e9x && c.cell.instrument) {
            // E9x takes the number on its row: the note finds no sample, as
            // such a note does, and silences the channel.
            setChannelVolume(c, 0);
            c.emptyInstrumentNote = 1;
            c.defaultsPending = 0;
        } else {
            // The sounding instrument (none) is the channel's again.
            c.instrumentNumber = c.instrument ? static_cast<int32_t>(c.instrument - s.song->instruments) + 1 : 0;
        }
        return;
    }
    if (c.note) {
        // The note starts again as a note without a number does: with the
        // sample the sounding instrument's keymap gives it (where it gives
        // one) and that sample's finetune, at the note's own period. Slides
        // since it started are undone, a tone portamento's target (which kept
        // the old sample) sounds at once, a note taken silently
        // (takeSilentNote) sounds. E9x takes an instrument named on its row
        // (alone); Rxy keeps the sounding one.
        const XmInstrument* named = e9x && c.cell.instrument ? instrumentFor(s, c.instrumentNumber) : nullptr;
        if (named) c.instrument = named;
        const XmInstrument* instrument = c.instrument;
        // Later notes without a number play that instrument too: one named
        // alone before is forgotten.
        if (instrument) c.instrumentNumber = static_cast<int32_t>(instrument - s.song->instruments) + 1;
        if (named && (named->sampleCount == 0 || named->sampleForNote[c.note - 1] >= named->sampleCount)) {
            // One that holds no sample for the note plays it as such a note does.
            c.sample = nullptr;
            c.emptyInstrumentNote = 1;
            stopVoice(c);
            return;
        }
        if (instrument && instrument->sampleCount > 0 && instrument->sampleForNote[c.note - 1] < instrument->sampleCount)
            c.sample = &instrument->samples[instrument->sampleForNote[c.note - 1]];
        if (!c.sample) return;
        c.finetune = c.sample->finetune;
        const int32_t period = notePeriod(linearPeriods(s), soundingNote(c.note, *c.sample), effectiveFinetune(s, c.finetune));
        c.period = period;
        c.outPeriod = period;
        c.portaSinceNote = 0;
    }
    // The retrigger is the note a number named alone or beside a key-off came
    // due with: the next note no longer pauses the fadeout. One beside a
    // key-off on the retrigger's own row starts the fadeout again from full
    // (E9x stops it).
    c.loneNumberPending = 0;
    if (c.cell.instrument && c.cell.note == kXmKeyOff) {
        c.fadeoutVolume = 32768;
        if (e9x) c.fading = 0;
    }
    // Any retrigger presses a released key again for the envelopes and the
    // auto-vibrato's sweep (an envelope restarted later holds at its
    // sustain), but a fadeout once begun runs on. An envelope the key-off
    // released passes its sustain point even where it still stands on it.
    if (c.keyOff) {
        c.volumeEnvelope.parked = 0;
        c.panningEnvelope.parked = 0;
    }
    c.keyOff = 0;
    c.keyOffLate = 0;
    if (e9x) {
        // E9x starts the envelopes and the auto-vibrato over as well.
        startEnvelope(c.volumeEnvelope);
        startEnvelope(c.panningEnvelope);
        c.autoVibratoPosition = 0;
        c.autoVibratoTicks = 0;
    }
    // As a note does, a retrigger starts the vibrato's and the tremolo's
    // waves again (unless their waveform keeps its place).
    if (!(c.vibratoWaveform & 4)) c.vibratoPosition = 0;
    if (!(c.tremoloWaveform & 4)) c.tremoloPosition = 0;
    if (fadeStopsVoice(s, c)) return;
    restartVoice(c, 0);
}

namespace {

// A tone portamento note (not one played as a plain note): it sets the
// target, or on a channel that has sounded none takes the note silently.
// Returns the sample whose volume and panning a number beside it sets, where
// that is not the sample sounding.
const XmSample* processPortaNote(ReplayState& s, ReplayChannel& c, const XmCell& cell, int32_t note, int32_t instrument)
{
    const bool silentChannel = c.period == 0;
    const XmSample* defaults = nullptr;
    if (silentChannel) takeSilentNote(s, c, note, cell);
    else if (!s.profile.portaKeepsSample && (instrument || instrumentFor(s, c.instrumentNumber) != c.instrument))
        defaults = portaOntoSample(s, c, note);
    else setPortaTarget(s, c, note);
    // E5x beside it sets the finetune and puts the note there at once,
    // at the note's period with that finetune; the portamento heads
    // on for the target the old finetune gave (as the reference plays it).
    const bool finetuneEffect = cell.effect == kEffectExx && (cell.parameter >> 4) == kE5xFinetune;
    const int32_t real = c.sample ? note - 1 + c.sample->relativeNote : -2;
    if (!silentChannel && finetuneEffect && ((real >= -1 && real <= 118) || s.profile.clampNoteRange)) {
        c.finetune = ((cell.parameter & 0xF) << 4) - 128;
        c.period = notePeriod(linearPeriods(s), soundingNote(note, *c.sample), effectiveFinetune(s, c.finetune));
        c.outPeriod = c.period;
        c.portaDirection = c.portaTarget == c.period ? 1 : 0;
    }
    // Where the number takes the new instrument's sample (not FT2's
    // habit), one without a sample for the note (or none at all)
    // plays it as a note that finds no sample: the note sounding ends,
    // as a sample run out ends (its last level decays).
    const bool namedEmpty =
        !s.profile.portaKeepsSample && !keyedSample(instrumentFor(s, c.instrumentNumber), note);
    if (namedEmpty && !silentChannel) {
        const XmInstrument* named = instrumentFor(s, c.instrumentNumber);
        if (cell.instrument) c.emptyInstrumentNote = named != nullptr;
        if (cell.instrument && named) setChannelVolume(c, 0);
        c.instrument = named;
        c.sample = nullptr;
        c.note = note;
        if (c.playing && !c.out.restart) {
            c.out.seek = 1;
            c.out.offset = INT32_MAX;
        }
        c.playing = 0;
    }
    // A portamento note, with a number of its own or without (also one
    // taken silently), spends what a number named before it left due: a
    // later note no longer stops the fadeout. Where the profile
    // says so one without a number presses the key again and stops the
    // fadeout itself, as a note does.
    const bool numberDue = c.loneNumberPending != 0;
    if (!instrument && c.loneNumberPending && s.profile.portaNoteStopsFadeout) {
        c.keyOff = 0;
        c.fading = 0;
    }
    c.loneNumberPending = 0;
    // A sample that ran out during the last tick plays again from its
    // start (the one the keymap gives the new note) at the period
    // reached and slides on; beside a number only where the keymap
    // gives another sample (and the number names the sounding
    // instrument: one naming another starts nothing). Where the
    // profile says so one that ran out at any time (or a stopped
    // note) starts again, also in the keymap's sample for the new note.
    if (!silentChannel && !c.out.restart && s.profile.portaRestartsEndedNote && (c.voiceEnded || !c.playing) &&
        (instrument || !fadeStopsVoice(s, c)) && !namedEmpty) {
        if (keyedSample(c.instrument, note)) c.sample = keyedSample(c.instrument, note);
        restartVoice(c, 0);
    } else if (!silentChannel && !c.out.restart && (c.voiceRanOut || (c.fadeRanOut && !numberDue)) && c.sample &&
               (!instrument || (keyedSample(c.instrument, note) != c.sample &&
                                instrumentFor(s, instrument) == c.instrument))) {
        if (keyedSample(c.instrument, note)) c.sample = keyedSample(c.instrument, note);
        // So does a note its fadeout stopped during the last tick
        // (unless a number named before is due): released, it starts
        // afresh, as silent as the fadeout left it, the key pressed again.
        if (c.fadeRanOut) {
            c.keyOff = 0;
            restartVoice(c, 0);
        } else {
            c.out.resume = 1;
            c.out.sample = c.sample;
            c.out.offset = 0;
            c.playing = 1;
        }
    }
    return defaults;
}

}  // namespace

void processNote(ReplayState& s, ReplayChannel& c, const XmCell& cell, bool delayed)
{
    int32_t note = cell.note;
    int32_t instrument = cell.instrument;
    // K00 turns the row's note into a key-off (unless the profile keys off
    // every Kxx on the first tick, after the note): the note never plays, and an
    // instrument number next to it acts as it does beside a key-off. Any
    // volume-column command beside it keeps the volume the key-off would mute.
    const bool keyOffEffect = cell.effect == kEffectKxx && cell.parameter == 0 && !s.profile.firstTickKeyOffEffect;
    if (keyOffEffect) note = kXmKeyOff;
    // A tone portamento onto a sounding note keeps the instrument sounding
    // for later notes (FT2 keeps the one sounding): a number beside it, or
    // one named alone before it, changes nothing.
    // A note the sounding sample's relative note puts out of range is no
    // note: the number names its instrument as one alone does.
    const bool inRange = !c.sample || s.profile.clampNoteRange ||
                         (note - 1 + c.sample->relativeNote >= -1 && note - 1 + c.sample->relativeNote <= 118);
    const bool portaOnto = note && note != kXmKeyOff && tonePortaOnRow(cell) && (c.period || c.sample) && !delayed &&
                           s.profile.portaKeepsSample && inRange;
    if (portaOnto && c.instrument) c.instrumentNumber = static_cast<int32_t>(c.instrument - s.song->instruments) + 1;
    else if (instrument) c.instrumentNumber = instrument;
    // A delayed note restarts the envelopes as if its number stood next to it,
    // but without one it keeps the channel's volume, panning and what a tremor
    // left; a note delay without a note plays the last note again (volume kept),
    // also one that found no sample, but not one a tone portamento took
    // silently. Where the profile says otherwise, neither happens.
    const bool numberless = delayed && note && note != kXmKeyOff && !instrument;
    if (numberless) instrument = c.instrumentNumber;
    const bool replayed = delayed && note == 0 && c.note && (c.period || !c.sample) && s.profile.delayReplaysNote;
    if (replayed) note = c.note;
    // On a channel that has sounded none, the note a tone portamento took
    // silently is no note to play again: the delay plays the channel's note
    // before it, none, which a relative note below 0 puts under C-0, so the
    // taken sample starts at C-0's period (and C-0 is the channel's note from
    // then on); otherwise, or after an instrument named since, nothing sounds.
    if (cell.instrument) c.silentNoteTaken = 0;
    const bool unsounded = delayed && note == 0 && c.silentNoteTaken && !c.period && c.sample &&
                           s.profile.delayReplaysNote;
    if (unsounded && c.sample->relativeNote < 0) {
        c.silentNoteTaken = 0;
        c.note = 1;
        c.period = notePeriod(linearPeriods(s), 0, effectiveFinetune(s, c.finetune));
        c.outPeriod = c.period;
        restartVoice(c, 0);
        restartEnvelopes(c);
    }
    // A number beside such a delay sets the volume and panning of the sample
    // sounding before the note plays again with the number's own sample.
    const bool numberFirst = replayed && instrument;
    if (numberFirst) applyInstrument(s, c, note, nullptr, false, false);
    const XmSample* defaults = nullptr;  // whose volume and panning a number sets, if not the sample sounding's
    const XmSample* heldSample = c.sample;
    bool besidePorta = false;
    if (note == kXmKeyOff && delayed && s.profile.delayReplaysNote) {
        delayedKeyOff(s, c);
    } else if (note == kXmKeyOff) {
        // Beside a number a K00 leaves the volume too.
        const bool keptByNumber = instrument && (s.profile.keyOffNumberKeepsVolume || keyOffEffect);
        const bool mute = !(keyOffEffect && cell.volume) && !keptByNumber;
        keyOff(s, c, mute);
        // A key-off note on an instrument without a volume envelope lets the
        // auto-vibrato's sweep run on, unless a Kxx stands beside it or (but
        // where the profile never fades such a note) its row names an
        // instrument or sets a volume.
        const bool envelope = c.instrument && c.instrument->volumeEnvelope.enabled;
        const bool setsVolume = instrument || (cell.volume >= 0x10 && cell.volume <= 0x50) || cell.effect == kEffectCxx;
        if (cell.effect != kEffectKxx && !(setsVolume && !s.profile.keyOffNeverFades)) c.sweepPastKeyOff = !envelope;
        // A key-off note alone that mutes a note without a volume envelope
        // leaves the panning envelope held (not a Kxx, nor one beside a number).
        c.keyOffMuted = mute && !envelope && !instrument && !keyOffEffect ? 1 : 0;
    } else if (note) {
        // A portamento only sets the target, even when the note has stopped:
        // a stopped note is not picked up again.
        // On a channel that has sounded no note yet, a delayed one plays as a
        // plain note; on its first tick it only takes the note and its
        // sample, silent until a retrigger starts them.
        const bool silentChannel = c.period == 0;
        // A note a delay plays again is no portamento target either, nor,
        // where the profile says so, any delayed note.
        const bool plainNote = replayed || (delayed && s.profile.delayedNoteIgnoresPorta) ||
                               (silentChannel && (delayed || !s.profile.silentPortaNote));
        if (tonePortaOnRow(cell) && !plainNote) {
            besidePorta = true;
            defaults = processPortaNote(s, c, cell, note, instrument);
        } else {
            // A tone portamento note played as a note (where the profile plays
            // it on a channel that has sounded none) keeps the channel's
            // finetune and vibrato position.
            const bool portaNote = tonePortaOnRow(cell) && !replayed && !delayed;
            // A number beside a note that is ignored acts as one alone.
            if (!playNote(s, c, note, numberless ? 0 : instrument, cell, portaNote, delayed)) note = 0;
        }
    }
    // A number naming the instrument sounding beside a tone portamento note
    // its keymap gives another sample than the one sounding restarts the
    // envelopes, but a released key stays released (not in OpenMPT modules
    // before 1.29.00.34, where a tone portamento note acts more as a note).
    const uint8_t releasedBefore = c.keyOff;
    const bool keepsRelease = besidePorta && cell.instrument && !s.profile.portaNoteStopsFadeout &&
                              instrumentFor(s, cell.instrument) == c.instrument && keyedSample(c.instrument, note) != c.sample;
    if (instrument && !numberless && !numberFirst) applyInstrument(s, c, note, defaults, besidePorta, keyOffEffect, delayed);
    else if ((numberless && s.profile.delayReplaysNote) || replayed) restartEnvelopes(c);
    if (keepsRelease) c.keyOff = releasedBefore;
    // Where the profile says so, a delayed note without a number sets the
    // volume and panning of the sample sounding before it (its own on a
    // channel that held none), before the volume column's.
    const XmSample* numberlessDefaults = heldSample ? heldSample : c.sample;
    if (numberless && s.profile.delayedNoteTakesDefaults && numberlessDefaults) {
        setChannelVolume(c, numberlessDefaults->volume);
        setChannelPanning(c, numberlessDefaults->panning);
    }
    // FT2 runs the volume column's fine slides only on a row's first tick, so
    // next to a note delay they never run. (Its plain slides ran before the
    // delayed note, which an instrument number's volume then overrides.) Where
    // a delayed note ignores the tone portamento, so does it the speed.
    const uint8_t kind = cell.volume >> 4;
    const bool fineSlide = kind == kVolumeColumnFineDown || kind == kVolumeColumnFineUp;
    const bool ignoredPorta = kind == kVolumeColumnTonePorta && s.profile.delayedNoteIgnoresPorta;
    if (!(delayed && (fineSlide || ignoredPorta))) volumeColumnFirstTick(s, c, cell.volume);
}

void settleKeyOffRow(const ReplayState& s, ReplayChannel& c, const XmCell& cell)
{
    if (cell.note == kXmKeyOff) holdMutedFadeout(s, c, cell);
}
