#include "player/playback_profile.hpp"

#include <cstdlib>
#include <cstring>

#include "player/mixer.hpp"
#include "player/periods.hpp"
#include "player/output_format.hpp"

namespace {

// OpenMPT from this version on plays XM modules with FT2's pan law and
// finetune resolution, and the volume column's vibrato beside a note delay
// before the note; the reference keeps the older habits for older files.
constexpr uint32_t kFt2PanningVersion = 0x01220719u;
// From this version on a linear period slid far down holds or wraps as in
// other trackers' modules.
constexpr uint32_t kPeriodWrapVersion = 0x01220301u;
// From this version on ping-pong loops turn on the frame the step lands on.
constexpr uint32_t kExactTurnVersion = 0x01300054u;
// From this version on a lone instrument number presses the key again, the
// tremolo ramp follows the vibrato's position, a delayed note plays again
// in each pattern delay repeat, an instrument without a volume envelope
// fades out and 1xx and 2xx keep a speed each, as in FT2.
constexpr uint32_t kKeyOffFadeVersion = 0x01270049u;
// From this version on arpeggio counts ticks as FT2 does, a tone portamento
// on a channel that has sounded nothing stays silent, and Rxy plays as in FT2;
// (in the versions with old ModPlug's habits) a note delay without a note
// plays the last one again.
constexpr uint32_t kFt2ArpeggioVersion = 0x01180000u;
// From kFt2ArpeggioVersion to before this one a delayed note without a
// number sets its sample's volume and panning.
constexpr uint32_t kDelayedNoteVolumeVersion = 0x01280044u;
// From this version on a tone portamento keeps the sample sounding.
constexpr uint32_t kPortaSampleVersion = 0x01190000u;
// From this version on the volume column's vibrato and the effect's both
// move the vibrato on, as in FT2.
constexpr uint32_t kTwoVibratosVersion = 0x01270000u;
// From this version on a panning envelope holds its sustain through a key-off.
constexpr uint32_t kPanSustainVersion = 0x01280009u;
// Between these versions an instrument number leaves the tremor running;
// before the second (from kFirstTickKeyOffVersion, and in old ModPlug's
// modules) a tremor counts its ticks and its mute ends with its rows.
constexpr uint32_t kTremorRunsOnVersion = 0x01170302u;
constexpr uint32_t kTremorResetVersion = 0x01200111u;
// From this version on an instrument number without a note sets the
// panning, and one beside a key-off the volume and panning, as in FT2.
constexpr uint32_t kNumberPanningVersion = 0x01200036u;
// From this version on a note the relative note takes out of range is ignored.
constexpr uint32_t kNoteRangeVersion = 0x01200062u;
// From this version until kTremorRunsOnVersion, and in old ModPlug's
// modules, Kxx keys off on the row's first tick, panning slides take
// steps of 4, the volume column's vibrato speed vibrates too and a tone
// portamento note plays on a channel that has sounded none or whose sample
// has run out; until kHardLeftSlideVersion the volume
// column's slides by 0 recall the effect column's memories. (Older versions'
// names play these as FT2 does.)
constexpr uint32_t kFirstTickKeyOffVersion = 0x01170246u;
constexpr uint32_t kHardLeftSlideVersion = 0x01180100u;
// From this version on the row a pattern loop jumped to carries to the next
// pattern, and a note whose fadeout ends stops only where it still sounded
// (before it, back to old ModPlug's habits).
constexpr uint32_t kLoopRowCarryVersion = 0x01180201u;
// From this version on a jump or break on the row of a pattern loop's jump
// back plays as in FT2, and a note no longer sets the tone portamento's target.
constexpr uint32_t kBreakOverLoopVersion = 0x01200069u;
// From this version to before the next pitch slides step at speed 1 too.
constexpr uint32_t kSpeedOneSlidesVersion = 0x01170000u;
constexpr uint32_t kSpeedOneStillVersion = 0x01200104u;
// From this version on a released note's envelope plays on past a loop end
// that is its sustain point, as in FT2 (before it, it loops).
constexpr uint32_t kReleasedLoopVersion = 0x01200077u;
// From this version on a tone portamento note leaves a fadeout running where
// an instrument was named before it (before it, it stops it as a note does).
constexpr uint32_t kPortaNoteFadeVersion = 0x01290034u;
// From this version on 3xx's speed beside the volume column's tone portamento
// is ignored, as in FT2.
constexpr uint32_t kTwoPortaSpeedsVersion = 0x01200110u;
// From kTremorRunsOnVersion to before this one Gxx above 64 is ignored.
constexpr uint32_t kLoudGlobalVolumeVersion = 0x01240202u;
// From this version on a tone portamento that has reached its target with a
// rising pitch holds that side, as in FT2 (before it, it heads for the target
// from either side).
constexpr uint32_t kPortaSideVersion = 0x01300040u;

bool olderOpenmpt(uint32_t version, uint32_t than) { return version != 0 && version < than; }

// The version the reference assumes for a module old ModPlug Tracker saved
// under FT2's name (a name with that version plays the same).
constexpr uint32_t kOldModplugVersion = 0x01170000u;

// Old ModPlug's mix level for a song of this many channels, in 192ths of
// the level other trackers' modules play at (measured on the reference).
double oldModplugMixScale(int32_t channels)
{
    constexpr uint8_t kLevel[17] = {128, 128, 128, 109, 96, 90, 85, 80, 76, 74, 73, 71, 69, 68, 66, 65, 65};
    const int32_t pair = channels < 1 ? 0 : channels / 2;
    return kLevel[pair > 16 ? 16 : pair] / 192.0;
}

}  // namespace

namespace {

// FT2 fills the tracker name field with exactly this and spaces; the
// reference takes a field padded otherwise, or any other version number, for
// another tracker's.
bool ft2Field(const Song& song)
{
    return std::strcmp(song.trackerName, "FastTracker v2.00") == 0 && !song.trackerNameZeroPadded;
}

// The FT2 clone's name: FT2's rules, whatever the song name's padding.
bool ft2CloneName(const Song& song) { return std::strncmp(song.trackerName, "Fasttracker II clone", 20) == 0; }

// Old ModPlug Tracker's own spelling of FT2's name, space padded as FT2 pads it.
bool oldModplugField(const Song& song)
{
    return std::strcmp(song.trackerName, "FastTracker v 2.00") == 0 && !song.trackerNameZeroPadded;
}

}  // namespace

bool writtenByFt2(const Song& song) { return ft2Field(song) || ft2CloneName(song); }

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

PlaybackProfile playbackProfileFor(const Song& song)
{
    const bool ft2Name = writtenByFt2(song);
    // FT2 pads the song name with spaces: a zero-padded one under FT2's name
    // is old ModPlug's, unless a byte old ModPlug leaves zero is set (a
    // sample's reserved byte, FT2's settings past an instrument's fadeout),
    // then another tracker's.
    const bool zeroPaddedUnderFt2 = ft2Field(song) && song.nameZeroPadded;
    const bool oldModplug =
        oldModplugField(song) || (zeroPaddedUnderFt2 && !song.foreignInstruments && !song.unusedBytesSet);
    // MilkyTracker's modules play by FT2's rules too.
    const bool milky = std::strncmp(song.trackerName, "MilkyTracker", 12) == 0;
    const bool ft2 = (ft2Name && !zeroPaddedUnderFt2 && !oldModplug && !song.foreignInstruments) || milky;
    const uint32_t version = oldModplug ? kOldModplugVersion : openmptVersion(song);
    const bool earlyOpenmpt = olderOpenmpt(version, kFt2PanningVersion);
    PlaybackProfile p = {};
    p.panLaw = ft2 || (version != 0 && !earlyOpenmpt) ? kSquareRootPanLaw : kLinearPanLaw;
    p.periodWrap = olderOpenmpt(version, kPeriodWrapVersion) ? kPlainPeriodWrap : kShiftedPeriodWrap;
    p.fullFinetune = earlyOpenmpt ? 1 : 0;
    p.delayedColumnVibratoWaits = earlyOpenmpt ? 1 : 0;
    p.glissandoRoundsUp = earlyOpenmpt ? 1 : 0;
    p.loneInstrumentKeepsKeyOff = olderOpenmpt(version, kKeyOffFadeVersion) && !song.songProperties ? 1 : 0;
    p.lateTurn = olderOpenmpt(version, kExactTurnVersion) ? 1 : 0;
    p.portaNoteStopsFadeout = olderOpenmpt(version, kPortaNoteFadeVersion) ? 1 : 0;
    p.releasedEnvelopeLoops = olderOpenmpt(version, kReleasedLoopVersion) ? 1 : 0;
    p.clampNoteRange = olderOpenmpt(version, kNoteRangeVersion) ? 1 : 0;
    p.panSustainSurvivesKeyOff = olderOpenmpt(version, kPanSustainVersion) ? 0 : 1;
    p.tremoloRampFollowsVibrato = olderOpenmpt(version, kKeyOffFadeVersion) ? 0 : 1;
    p.onePortaMemory = olderOpenmpt(version, kKeyOffFadeVersion) ? 1 : 0;
    p.delayRepeatsNote = p.tremoloRampFollowsVibrato;
    p.fadeoutWithoutEnvelope = p.tremoloRampFollowsVibrato;
    p.ft2Arpeggio = olderOpenmpt(version, kFt2ArpeggioVersion) ? 0 : 1;
    p.arpeggioRoundsUp = olderOpenmpt(version, kPeriodWrapVersion) ? 1 : 0;
    p.keyOffNumberStopsNote = p.ft2Arpeggio;
    p.numberSetsPanning = olderOpenmpt(version, kNumberPanningVersion) ? 0 : 1;
    p.keyOffNumberSetsVolume = p.numberSetsPanning;
    const bool modplugHabits = version == kOldModplugVersion || version >= kFirstTickKeyOffVersion;
    const bool firstTickKeyOff = modplugHabits && version < kTremorRunsOnVersion;
    // Before the number sets the volume there, a key-off beside one leaves
    // the volume of a note without a volume envelope, except in old ModPlug's
    // habits, where it mutes the note and no fadeout follows.
    p.keyOffNumberKeepsVolume = !p.numberSetsPanning && !firstTickKeyOff ? 1 : 0;
    p.keyOffNeverFades = !p.fadeoutWithoutEnvelope && firstTickKeyOff ? 1 : 0;
    p.ft2MultiRetrig = p.ft2Arpeggio;
    p.delayedNoteIgnoresPorta = p.ft2Arpeggio;
    p.e90FirstTickOnly = p.ft2Arpeggio;
    p.instrumentResetsTremor =
        olderOpenmpt(version, kTremorResetVersion) && !olderOpenmpt(version, kTremorRunsOnVersion) ? 0 : 1;
    p.portaKeepsSample = olderOpenmpt(version, kPortaSampleVersion) ? 0 : 1;
    p.delayReplaysNote = modplugHabits && version < kFt2ArpeggioVersion ? 0 : 1;
    p.delayedNoteTakesDefaults =
        version >= kFt2ArpeggioVersion && olderOpenmpt(version, kDelayedNoteVolumeVersion) ? 1 : 0;
    p.tremorMuteLasts = modplugHabits && version < kTremorResetVersion ? 0 : 1;
    p.firstTickKeyOffEffect = firstTickKeyOff ? 1 : 0;
    p.silentPortaNote = firstTickKeyOff ? 0 : 1;
    p.portaRestartsEndedNote = firstTickKeyOff ? 1 : 0;
    p.noteResetsTremor = firstTickKeyOff ? 1 : 0;
    p.panSlideStep = firstTickKeyOff ? 4 : 1;
    p.columnVibratoSpeedVibrates = firstTickKeyOff ? 1 : 0;
    p.loneNumberResetsTremor = firstTickKeyOff ? 0 : 1;
    p.volumeColumnSlidesRecall = modplugHabits && version < kHardLeftSlideVersion ? 1 : 0;
    p.loopRowCarries = modplugHabits && version < kLoopRowCarryVersion ? 0 : 1;
    p.fadeoutEndStopsNote = p.loopRowCarries ? 0 : 1;
    p.fadedNoteIgnoresNotes = p.loopRowCarries ? 0 : 1;
    p.loopWaitsForOthers = firstTickKeyOff ? 1 : 0;
    p.offsetPastLoopPlays = firstTickKeyOff ? 1 : 0;
    p.loopBeatsBreak = modplugHabits && version < kBreakOverLoopVersion ? 1 : 0;
    p.countedTremor = p.tremorMuteLasts ? 0 : 1;
    p.noteSetsPortaTarget = p.loopBeatsBreak;
    p.portaHoldsSide = olderOpenmpt(version, kPortaSideVersion) ? 0 : 1;
    p.speedOneSlides = !oldModplug && version >= kSpeedOneSlidesVersion && version < kSpeedOneStillVersion ? 1 : 0;
    p.oneVibrato = olderOpenmpt(version, kTwoVibratosVersion) ? 1 : 0;
    p.speedBesideColumnPorta = olderOpenmpt(version, kTwoPortaSpeedsVersion) ? 1 : 0;
    p.loudGlobalVolumeIgnored =
        olderOpenmpt(version, kLoudGlobalVolumeVersion) && !olderOpenmpt(version, kTremorRunsOnVersion) ? 1 : 0;
    // FT2 ramps every change over 5 ms; the reference's own defaults are
    // 363 us up and 952 us down.
    const bool ft2Ramps = ft2 && !milky;
    p.rampUpFrames = ft2Ramps ? kRampFrames : kReferenceRampUpFrames;
    p.rampDownFrames = ft2Ramps ? kRampFrames : kReferenceRampDownFrames;
    p.mixScale = oldModplug ? oldModplugMixScale(song.channelCount) : 1.0;
    return p;
}

int32_t samplesPerTick(int32_t tempo)
{
    if (tempo < 1) tempo = 1;
    return kOutputRate * 5 / 2 / tempo;
}
