// playback_profile: every playing rule that depends on the tracker (and its
// version) that wrote a module, worked out once from the song.
//
//   const PlaybackProfile profile = playbackProfileFor(song);
//   voiceGain(volume, panning, static_cast<PanLaw>(profile.panLaw), left, right);
//
// The reference player plays some details of a module the way the tracker that
// saved it played them; ours follows it. FT2's own modules (the tracker name
// field "FastTracker v2.00" padded with spaces, as FT2 writes it, or the FT2
// clone's "Fasttracker II clone") play by FT2's rules throughout; any other
// spelling or padding is another tracker's. MilkyTracker's play by FT2's
// rules with the reference's ramps; OpenMPT names its version
// in the tracker name ("OpenMPT 1.22.07.19"), and modules older versions wrote
// keep a few of that version's habits; every other tracker's module plays by
// FT2's replay rules with the reference's own mixing (faster ramps, the linear
// pan law). Nothing outside this unit looks at a
// tracker name or version. A file that names FT2 but is not laid out as FT2
// writes it plays as another tracker's; one that names FT2 with a
// zero-padded song name (the clone's excepted), or the name "FastTracker v 2.00"
// space padded, is taken, as the reference takes it, for a module old ModPlug
// Tracker saved: old OpenMPT's rules, and a mix level that falls with the
// channel count.
#pragma once

#include <cstdint>

#include "player/song.hpp"

// The reference's own quick ramps, in output frames: every tracker's change
// of the global volume ramps so, and other trackers' set volumes too.
constexpr int32_t kReferenceRampUpFrames = 16;
constexpr int32_t kReferenceRampDownFrames = 42;

struct PlaybackProfile {
    uint8_t panLaw;                     // PanLaw (mixer.hpp): square root (FT2, OpenMPT 1.22.07.19 on), else linear
    uint8_t periodWrap;                 // PeriodWrap (periods.hpp): the plain one, the period not held to 16
                                        // bits either, for OpenMPT before 1.22.03.01 (old ModPlug too)
    uint8_t fullFinetune;               // all eight finetune bits count (OpenMPT before 1.22.07.19), not FT2's top five
    uint8_t loneInstrumentKeepsKeyOff;  // a lone instrument number leaves a released key released
                                        // (OpenMPT before 1.27.00.49, no song properties)
    uint8_t lateTurn;                   // ping-pong loops turn a frame late on a long step (OpenMPT before 1.30.00.54)
    uint8_t releasedEnvelopeLoops;      // a released note's envelope loops even where its sustain point is the
                                        // loop end (OpenMPT before 1.20.00.77; FT2 plays on past it)
    uint8_t portaNoteStopsFadeout;      // a tone portamento note after an instrument named alone or beside a
                                        // key-off stops the fadeout as a note does (OpenMPT before 1.29.00.34);
                                        // in FT2 it leaves it running, through the next note too
    uint8_t panSustainSurvivesKeyOff;   // a panning envelope resting on its sustain stays there (not OpenMPT before 1.28.00.09)
    uint8_t clampNoteRange;             // a note the relative note puts below C-0 or above A#9 plays at
                                        // that end (OpenMPT before 1.20.00.62, old ModPlug), not ignored as in FT2
    uint8_t arpeggioRoundsUp;           // arpeggio's other notes step from the semitone at or above the pitch
                                        // (OpenMPT from 1.18 to before 1.22.03.01), not the nearest as in FT2
    uint8_t ft2Arpeggio;                // arpeggio counts ticks down from the speed, as FT2 does (not
                                        // OpenMPT before 1.18): otherwise tick % 3 picks the note
    uint8_t portaKeepsSample;           // a tone portamento with an instrument number keeps the sample
                                        // sounding, as in FT2 (not OpenMPT before 1.19: the new one starts)
    uint8_t silentPortaNote;            // a tone portamento note on a channel that has sounded none
                                        // stays silent, as in FT2 (not where Kxx keys off on the first
                                        // tick: it plays, keeping the channel's finetune)
    uint8_t glissandoRoundsUp;          // glissando sounds the semitone at or above the pitch (OpenMPT before
                                        // 1.22.07.19), not the nearest as FT2 does
    uint8_t noteSetsPortaTarget;        // a note sets the tone portamento's target to its own period, and the
                                        // portamento slides towards it from either side (old ModPlug, OpenMPT
                                        // 1.17.02.46 to before 1.20.00.69)
    uint8_t portaHoldsSide;             // once a rising pitch has reached the target, the tone portamento only
                                        // lets the period rise to it (one past it jumps there), as in FT2 (not
                                        // OpenMPT before 1.30.00.40: it heads for it from either side)
    uint8_t speedOneSlides;             // at speed 1 pitch slides and tone portamento step on the row's only
                                        // tick (OpenMPT 1.17.00.00 to before 1.20.01.04, not old ModPlug)
    uint8_t portaRestartsEndedNote;     // a tone portamento note onto a sample that has run out starts it
                                        // again at the period reached (where Kxx keys off on the first tick)
    uint8_t numberSetsPanning;          // an instrument number without a note sets its sample's panning, as in
                                        // FT2 (not OpenMPT before 1.20.00.36: only a note with a number does)
    uint8_t keyOffNumberSetsVolume;     // a number beside a key-off sets its sample's volume and panning, as in
                                        // FT2 (not OpenMPT before 1.20.00.36: neither)
    uint8_t keyOffNumberKeepsVolume;    // beside a number a key-off does not mute a note without a volume
                                        // envelope (OpenMPT before 1.20.00.36, outside old ModPlug's habits)
    uint8_t fadeoutWithoutEnvelope;     // a released instrument without a volume envelope fades out always, as
                                        // in FT2 (OpenMPT before 1.27.00.49: after a key-off note only where
                                        // its row sets a volume, names an instrument or holds a Kxx)
    uint8_t keyOffNeverFades;           // nor even then (OpenMPT from 1.17.02.46 to before 1.17.03.02, old
                                        // ModPlug): only a Kxx beside it fades such a note
    uint8_t keyOffNumberStopsNote;      // where only numbers beside key-offs named an instrument, such a key-off
                                        // silences the note until the next (not OpenMPT before 1.18: the volume drops to 0)
    uint8_t ft2MultiRetrig;             // Rxy counts the row's first tick only as FT2 does and sets the
                                        // volume column's volume or panning again at each retrigger (not
                                        // OpenMPT before 1.18: the first tick always counts, nothing is set)
    uint8_t delayReplaysNote;           // a note delay without a note plays the last note again, a
                                        // delayed note without a number restarts the envelopes and a
                                        // delayed key-off plays an instrument with a volume envelope
                                        // again, as in FT2 (not OpenMPT 1.17.02.46 to before 1.18, nor old
                                        // ModPlug: none happens, the key-off releases the key)
    uint8_t delayedNoteTakesDefaults;   // a delayed note without a number sets its sample's volume and panning
                                        // as if one stood beside it (OpenMPT 1.18 to before 1.28.00.44)
    uint8_t e90FirstTickOnly;           // E90 retriggers on the row's first tick alone (without a note), as
                                        // in FT2 (not OpenMPT before 1.18: on every later tick, as E91)
    uint8_t delayedNoteIgnoresPorta;    // a delayed note beside the volume column's tone portamento plays as
                                        // a plain note and nothing slides, as FT2's modules play (not OpenMPT
                                        // before 1.18: the note becomes the target, sliding from its tick)
    uint8_t instrumentResetsTremor;     // a note with an instrument number starts the tremor afresh, as in
                                        // FT2 (not OpenMPT from 1.17.03.02 to before 1.20.01.11: its count
                                        // and mute run on to a row without a tremor)
    uint8_t tremorMuteLasts;            // what a tremor muted stays silent after its rows until a volume
                                        // command, as in FT2 (not old ModPlug, nor OpenMPT 1.17.02.46 to
                                        // before 1.20.01.11: a row without a tremor sounds again)
    uint8_t countedTremor;              // the tremor mutes by where a running count of its ticks falls in
                                        // the on and off ticks, looked at on the first tick too (OpenMPT
                                        // 1.17.02.46 to before 1.20.01.11, old ModPlug), not by FT2's
                                        // countdown of each half
    uint8_t noteResetsTremor;           // any note starts the tremor afresh (OpenMPT from 1.17.02.46 to
                                        // before 1.17.03.02, old ModPlug)
    uint8_t tremoloRampFollowsVibrato;  // the tremolo ramp takes its half from the vibrato's position
                                        // (not OpenMPT before 1.27.00.49)
    uint8_t delayRepeatsNote;           // a delayed note plays again in each pattern delay repeat, as in
                                        // FT2 (not OpenMPT before 1.27.00.49: once)
    uint8_t firstTickKeyOffEffect;      // Kxx lets the key go on the row's first tick, whatever its tick,
                                        // and fades the note rather than muting it (OpenMPT 1.17.02.46 to
                                        // before 1.17.03.02, old ModPlug)
    uint8_t columnVibratoSpeedVibrates; // the volume column's vibrato speed runs the vibrato too, as its
                                        // vibrato does (OpenMPT 1.17.02.46 to before 1.17.03.02, old ModPlug)
    uint8_t loneNumberResetsTremor;     // where a number resets the tremor, one without a note does too, as in
                                        // FT2 (not OpenMPT 1.17.02.46 to before 1.17.03.02, old ModPlug)
    uint8_t panSlideStep;               // panning units per step of Pxy and the volume column's slides:
                                        // 1, but 4 where Kxx keys off on the first tick
    uint8_t volumeColumnSlidesRecall;   // the volume column's slides by 0 (fine ones too) slide by its last
                                        // slide's or vibrato's parameter, or the effect column's memory
                                        // (Axy's, Pxy's), and its panning slides set Pxy's (old
                                        // ModPlug, OpenMPT 1.17.02.46 to before 1.18.01.00); in FT2 they do
                                        // nothing, but the slide left by 0 lands on hard left
    uint8_t loopRowCarries;             // the next pattern starts at the row a pattern loop last jumped
                                        // to, as in FT2 (not old ModPlug, nor OpenMPT 1.17.02.46 to before
                                        // 1.18.02.01: at row 0)
    uint8_t fadeoutEndStopsNote;        // a note whose fadeout comes to nothing stops, even one that no longer
                                        // sounded on the tick before (old ModPlug, OpenMPT 1.17.02.46 to
                                        // before 1.18.02.01): in FT2 only one that did
    uint8_t fadedNoteIgnoresNotes;      // a note or retrigger without a number starts no voice where the
                                        // fadeout has stopped the note, and a retrigger on the tick the
                                        // fadeout runs out does not keep it (old ModPlug, OpenMPT 1.17.02.46
                                        // to before 1.18.02.01); in FT2 it plays, faded out
    uint8_t loopWaitsForOthers;         // a pattern loop that is not running starts only while no other
                                        // channel's loop runs (where Kxx keys off on the first tick)
    uint8_t loopBeatsBreak;             // a pattern loop jumping back on a row with Bxx or Dxx goes back,
                                        // the jump or break waits until the loop is done (old ModPlug,
                                        // OpenMPT 1.17.02.46 to before 1.20.00.69), not as in FT2
    uint8_t offsetPastLoopPlays;        // a sample offset past a looped sample's loop end plays on into the
                                        // loop (where Kxx keys off on the first tick), not stopping the note
    uint8_t oneVibrato;                 // the volume column's vibrato beside 4xy or 6xy moves the vibrato on
                                        // once a tick with it (OpenMPT before 1.27, old ModPlug), not twice
    uint8_t speedBesideColumnPorta;     // 3xx's speed beside the volume column's tone portamento counts: the
                                        // row slides by both speeds added (OpenMPT before 1.20.01.10, old
                                        // ModPlug); otherwise it is ignored, the column's counting twice
    uint8_t loudGlobalVolumeIgnored;    // Gxx above 64 changes nothing (OpenMPT 1.17.03.02 to before
                                        // 1.24.02.02), where FT2 takes it as 64
    uint8_t delayedColumnVibratoWaits;  // the volume column's vibrato beside a note delay waits for the note
                                        // (OpenMPT before 1.22.07.19, old ModPlug); in FT2 it runs before it
    uint8_t onePortaMemory;             // 1xx and 2xx share one speed memory: a 100 slides up by the last
                                        // 2xx's speed (OpenMPT before 1.27.00.49, old ModPlug), not its own
    int32_t rampUpFrames;               // output frames of a set volume's or a new note's rise
    int32_t rampDownFrames;             // ... of a fall, a stopped note's release
    double mixScale;                    // every voice's gain times this (1 but for old ModPlug files)
};

PlaybackProfile playbackProfileFor(const Song& song);

// Frames of one tick at this tempo (BPM, at least 1 assumed): 2.5 s of output
// frames divided by the tempo, truncated; the same for every tracker.
int32_t samplesPerTick(int32_t tempo);

// The version of OpenMPT that wrote the song, from its tracker name
// ("OpenMPT 1.22.07.19": four hexadecimal fields, 0x01220719; missing trailing
// fields count 0): 0 for a song another tracker wrote, 0xFFFFFFFF (newer than
// any) where the name does not parse.
uint32_t openmptVersion(const Song& song);

// True for a song FastTracker 2 (or its clone) wrote, by the exact tracker
// name field those write.
bool writtenByFt2(const Song& song);
