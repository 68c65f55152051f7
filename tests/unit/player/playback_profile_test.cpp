// Tests of playback_profile: the rules a tracker name (and version) selects.
#include "player/playback_profile.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "player/mixer.hpp"
#include "player/periods.hpp"

namespace {

// Builds songs that are zero apart from a tracker name and a few file-layout flags, and checks
// which playback rules they select. Most of the tests are tables: named turns a row into a Song,
// playbackProfileFor turns that into a profile, and the profile's fields are compared with the
// row's columns. Many version limits are pinned by two neighbouring rows, the last version on one
// side and the first on the other, so a limit moved by one version fails a row. Layout flags are
// set on the song after named returns and before the profile is asked for.
Song named(const char* trackerName, bool songProperties = false)
{
    Song song = {};
    // The copy stops one byte short of the field, and the song was zeroed above, so even a name
    // that is cut stays terminated.
    std::memcpy(song.trackerName, trackerName, std::min(std::strlen(trackerName), sizeof song.trackerName - 1));
    song.songProperties = songProperties ? 1 : 0;
    return song;
}

TEST(PlaybackProfile, OpenmptVersionComesFromTheTrackerName)
{
    struct Case {
        const char* name;
        uint32_t version;
    };
    // Each dotted field fills one byte, read as two hexadecimal digits, so versions compare in
    // order as plain integers. 0 marks a name of another kind rather than a very old version, and
    // a version that can't be read becomes the largest value, which puts it after every version
    // limit.
    const Case cases[] = {
        {"OpenMPT 1.22.07.19", 0x01220719u},
        {"OpenMPT 1.30.00.54", 0x01300054u},
        {"OpenMPT 1.2A.00.0F", 0x012A000Fu},  // hexadecimal fields
        {"OpenMPT 1.17", 0x01170000u},        // missing fields count 0
        {"FastTracker v2.00", 0u},
        {"MilkyTracker 1.00.00", 0u},
        {"", 0u},
        {"OpenMPT ", 0xFFFFFFFFu},            // no number: newer than any
        {"OpenMPT 1.123.00.00", 0xFFFFFFFFu}, // a field past two digits
    };
    // The quotes in the message keep an empty name, or one ending in a space, visible when a row
    // fails.
    for (const Case& c : cases) EXPECT_EQ(openmptVersion(named(c.name)), c.version) << "'" << c.name << "'";
}

TEST(PlaybackProfile, Ft2IsKnownByItsTrackerName)
{
    EXPECT_TRUE(writtenByFt2(named("FastTracker v2.00")));
    EXPECT_FALSE(writtenByFt2(named("OpenMPT 1.22.07.19")));
    // A mere beginning of the name is not enough.
    EXPECT_FALSE(writtenByFt2(named("Fast")));
    EXPECT_FALSE(writtenByFt2(named("")));
}

TEST(PlaybackProfile, EachTrackerGetsItsRules)
{
    struct Case {
        const char* name;
        bool songProperties;
        PanLaw panLaw;
        bool fullFinetune;
        bool loneInstrumentKeepsKeyOff;
        bool lateTurn;
        int32_t rampUp;
        int32_t rampDown;
    };
    const Case cases[] = {
        {"FastTracker v2.00", false, kSquareRootPanLaw, false, false, false, kRampFrames, kRampFrames},
        {"MilkyTracker 1.00.00", false, kSquareRootPanLaw, false, false, false, 16, 42},
        {"MadTracker 2.0", false, kLinearPanLaw, false, false, false, 16, 42},
        {"", false, kLinearPanLaw, false, false, false, 16, 42},
        {"OpenMPT 1.20.00.39", false, kLinearPanLaw, true, true, true, 16, 42},
        {"OpenMPT 1.20.00.39", true, kLinearPanLaw, true, false, true, 16, 42},
        {"OpenMPT 1.22.07.18", false, kLinearPanLaw, true, true, true, 16, 42},
        {"OpenMPT 1.22.07.19", false, kSquareRootPanLaw, false, true, true, 16, 42},
        {"OpenMPT 1.27.00.49", false, kSquareRootPanLaw, false, false, true, 16, 42},
        {"OpenMPT 1.30.00.53", false, kSquareRootPanLaw, false, false, true, 16, 42},
        {"OpenMPT 1.30.00.54", false, kSquareRootPanLaw, false, false, false, 16, 42},
        {"OpenMPT ", false, kSquareRootPanLaw, false, false, false, 16, 42},
    };
    for (const Case& c : cases) {
        const PlaybackProfile p = playbackProfileFor(named(c.name, c.songProperties));
        const char* name = c.name;
        EXPECT_EQ(p.panLaw, c.panLaw) << name;
        // The profile keeps its flags as integers, so they are compared with 0 first to match the
        // bool columns.
        EXPECT_EQ(p.fullFinetune != 0, c.fullFinetune) << name;
        // The same name appears with and without song properties, so the message needs both to
        // identify the row.
        EXPECT_EQ(p.loneInstrumentKeepsKeyOff != 0, c.loneInstrumentKeepsKeyOff) << name << " " << c.songProperties;
        EXPECT_EQ(p.lateTurn != 0, c.lateTurn) << name;
        EXPECT_EQ(p.rampUpFrames, c.rampUp) << name;
        EXPECT_EQ(p.rampDownFrames, c.rampDown) << name;
    }
}

TEST(PlaybackProfile, PeriodsWrapPlainlyOnlyInOpenmptModulesBefore1_22_03_01)
{
    EXPECT_EQ(playbackProfileFor(named("OpenMPT 1.22.03.00")).periodWrap, kPlainPeriodWrap);
    EXPECT_EQ(playbackProfileFor(named("OpenMPT 1.17.02.54")).periodWrap, kPlainPeriodWrap);
    // Differs from the name tested two lines further down only by the space after the v, and that
    // space alone selects the plain wrap.
    EXPECT_EQ(playbackProfileFor(named("FastTracker v 2.00")).periodWrap, kPlainPeriodWrap);  // old ModPlug
    EXPECT_EQ(playbackProfileFor(named("OpenMPT 1.22.03.01")).periodWrap, kShiftedPeriodWrap);
    // The version here is 0, which is lower than the limit; the rule must therefore ask for a real
    // version as well as an early one.
    EXPECT_EQ(playbackProfileFor(named("FastTracker v2.00")).periodWrap, kShiftedPeriodWrap);
    EXPECT_EQ(playbackProfileFor(named("MadTracker 2.0")).periodWrap, kShiftedPeriodWrap);
}

TEST(PlaybackProfile, NotesOutOfRangeClampOnlyInOpenmptModulesBefore1_20_00_62)
{
    // 61 and 62 in the last field are the two sides of the limit.
    EXPECT_TRUE(playbackProfileFor(named("OpenMPT 1.20.00.61")).clampNoteRange);
    EXPECT_TRUE(playbackProfileFor(named("OpenMPT 1.17.02.54")).clampNoteRange);
    EXPECT_FALSE(playbackProfileFor(named("OpenMPT 1.20.00.62")).clampNoteRange);
    EXPECT_FALSE(playbackProfileFor(named("FastTracker v2.00")).clampNoteRange);
    EXPECT_FALSE(playbackProfileFor(named("MilkyTracker 1.00.00")).clampNoteRange);
    EXPECT_FALSE(playbackProfileFor(named("")).clampNoteRange);
    // Old ModPlug's files under FT2's name play as an old OpenMPT's.
    Song zeroName = named("FastTracker v2.00");
    // The flag alone turns the result round: the same name without it was expected not to clamp a
    // few lines above.
    zeroName.nameZeroPadded = 1;
    EXPECT_TRUE(playbackProfileFor(zeroName).clampNoteRange);
}

TEST(PlaybackProfile, NumbersBesideKeyOffsSetVolumeAndPanningFromOpenmpt1_20_00_36)
{
    struct Case {
        const char* name;
        bool setsDefaults, keyOffKeepsVolume;
    };
    const Case cases[] = {
        {"OpenMPT 1.17.03.01", false, false}, {"OpenMPT 1.17.03.02", false, true},
        {"OpenMPT 1.20.00.35", false, true},  {"OpenMPT 1.20.00.36", true, false},
        {"FastTracker v2.00", true, false},   {"MilkyTracker 1.00.00", true, false},
    };
    for (const Case& c : cases) {
        const PlaybackProfile p = playbackProfileFor(named(c.name));
        EXPECT_EQ(p.keyOffNumberSetsVolume != 0, c.setsDefaults) << c.name;
        // Volume and panning share one column, so this table ties both rules to the same version.
        EXPECT_EQ(p.numberSetsPanning != 0, c.setsDefaults) << c.name;
        EXPECT_EQ(p.keyOffNumberKeepsVolume != 0, c.keyOffKeepsVolume) << c.name;
    }
}

TEST(PlaybackProfile, OnlyTheTrackerNameFieldFt2WritesGetsFt2sRules)
{
    struct Case {
        const char* name;
        bool zeroPaddedField, zeroPaddedSongName, reservedSet;
        bool ft2, oldModplug;
    };
    // Name and padding are judged together. The exact v2.00 name gets the first set of rules only
    // while both paddings are as expected. A zero-padded song name moves it to the older set, and
    // a reserved byte that is set then takes it out of both. Zero padding in the tracker field
    // also leaves it with neither, even for the spelling with the extra space.
    const Case cases[] = {
        {"FastTracker v2.00", false, false, false, true, false},
        {"FastTracker v2.00", true, false, false, false, false},   // padded with zeros, not spaces
        {"FastTracker v2.01", false, false, false, false, false},
        {"FastTracker", false, false, false, false, false},
        {"Fasttracker II clone", false, false, false, true, false},
        {"Fasttracker II clone", false, true, false, true, false},  // the clone whatever the song name
        {"FastTracker v 2.00", false, false, false, false, true},
        {"FastTracker v 2.00", true, false, false, false, false},
        {"FastTracker v2.00", false, true, false, false, true},
        {"FastTracker v2.00", false, true, true, false, false},    // a reserved byte old ModPlug leaves 0
    };
    for (const Case& c : cases) {
        Song song = named(c.name);
        song.trackerNameZeroPadded = c.zeroPaddedField;
        song.nameZeroPadded = c.zeroPaddedSongName;
        song.unusedBytesSet = c.reservedSet;
        // The older set scales its level by the channel count; 16 channels give 76 / 192, about
        // 0.40, clearly below the 1.0 checked for below.
        song.channelCount = 16;
        const PlaybackProfile p = playbackProfileFor(song);
        const std::string what = std::string(c.name) + (c.zeroPaddedField ? " (zero padded)" : "") +
                                 (c.zeroPaddedSongName ? " zero-padded song name" : "") +
                                 (c.reservedSet ? " reserved byte" : "");
        // Comparing the result of == with the column tests both directions: a row marked false
        // fails if it does get the square-root law.
        EXPECT_EQ(p.panLaw == kSquareRootPanLaw, c.ft2) << what;
        EXPECT_EQ(p.rampUpFrames == kRampFrames, c.ft2) << what;
        // A mix scale below 1 serves as the mark of the older set, since the other rows are
        // expected to stay at 1 or above.
        EXPECT_EQ(p.mixScale < 1.0, c.oldModplug) << what;
    }
}

TEST(PlaybackProfile, FilesNamingFt2ButLaidOutOtherwisePlayAsAnotherTrackers)
{
    Song laidOut = named("FastTracker v2.00");
    // Nothing but this flag differs from a plain v2.00 song, yet the pan law, the ramp and the mix
    // scale all come out as for an unknown tracker.
    laidOut.foreignInstruments = 1;
    const PlaybackProfile other = playbackProfileFor(laidOut);
    EXPECT_EQ(other.panLaw, kLinearPanLaw);
    EXPECT_EQ(other.rampUpFrames, 16);
    EXPECT_EQ(other.mixScale, 1.0);

    // A zero-padded song name: old ModPlug's rules, its level falling with the channels.
    Song zeroName = named("FastTracker v2.00");
    zeroName.nameZeroPadded = 1;
    const int32_t channels[] = {1, 5, 6, 8, 16, 31, 32};
    // Runs in parallel with the channel counts, so the two arrays must grow together. The level is
    // flat at 128 up to 5 channels, drops to 109 at 6, and is at its lowest, 65, from 31 on.
    const double level[] = {128, 128, 109, 96, 76, 65, 65};
    for (size_t i = 0; i < sizeof channels / sizeof channels[0]; ++i) {
        zeroName.channelCount = channels[i];
        const PlaybackProfile p = playbackProfileFor(zeroName);
        // The level is a share of 192: 8 channels give 96 / 192 = 0.5, while 1 channel gives 128 /
        // 192, so even a single channel plays below full scale.
        EXPECT_DOUBLE_EQ(p.mixScale, level[i] / 192.0) << channels[i];
        EXPECT_EQ(p.panLaw, kLinearPanLaw);
        EXPECT_TRUE(p.fullFinetune);
    }
    // Other trackers' zero-padded names change nothing.
    Song milky = named("MilkyTracker 1.00.00");
    // The flag counts only together with the name it qualifies; here the scale stays at 1.
    milky.nameZeroPadded = 1;
    EXPECT_EQ(playbackProfileFor(milky).mixScale, 1.0);
}

TEST(PlaybackProfile, OpenmptVersionsKeepTheirHabits)
{
    struct Case {
        const char* name;
        bool panSustain, tremoloRamp, ft2Arpeggio;
    };
    const Case cases[] = {
        {"OpenMPT 1.17.02.54", false, false, false},
        {"OpenMPT 1.18.00.00", false, false, true},
        {"OpenMPT 1.27.00.48", false, false, true},
        {"OpenMPT 1.27.00.49", false, true, true},
        {"OpenMPT 1.28.00.08", false, true, true},
        {"OpenMPT 1.28.00.09", true, true, true},
        {"FastTracker v2.00", true, true, true},
    };
    for (const Case& c : cases) {
        const PlaybackProfile p = playbackProfileFor(named(c.name));
        EXPECT_EQ(p.panSustainSurvivesKeyOff != 0, c.panSustain) << c.name;
        EXPECT_EQ(p.tremoloRampFollowsVibrato != 0, c.tremoloRamp) << c.name;
        EXPECT_EQ(p.delayRepeatsNote != 0, c.tremoloRamp) << c.name;  // the same version
        EXPECT_EQ(p.ft2Arpeggio != 0, c.ft2Arpeggio) << c.name;
        // Three more fields are held to the arpeggio column. If one of them ever gets a limit of
        // its own, it needs its own column too.
        EXPECT_EQ(p.silentPortaNote != 0, c.ft2Arpeggio) << c.name;  // the same version
        EXPECT_EQ(p.delayedNoteIgnoresPorta != 0, c.ft2Arpeggio) << c.name;
        EXPECT_EQ(p.e90FirstTickOnly != 0, c.ft2Arpeggio) << c.name;
    }
    for (const char* name : {"OpenMPT 1.18.00.00", "OpenMPT 1.19.00.00", "FastTracker v2.00"}) {
        // The expected value is read from the name. Character 8 is the major version's 1 in the
        // first two names and a k in the last, and character 11 is the last digit of 18 or 19. So
        // 1.18 expects false, 1.19 and the last name true. The expression fits just these names:
        // 1.20 has a 0 at character 11 and would need another condition.
        EXPECT_EQ(playbackProfileFor(named(name)).portaKeepsSample != 0, name[8] != '1' || name[11] == '9') << name;
    }
}

// The edges of old ModPlug's habits, as the reference draws them.
TEST(PlaybackProfile, ModplugHabitsBelongToTheirVersions)
{
    struct Case {
        const char* name;
        bool firstTickKeyOff, slidesRecall, loopRowCarries, loopBeatsBreak, loudGlobalIgnored, tremorMuteLasts,
            delayReplaysNote;
    };
    const Case cases[] = {
        {"OpenMPT 1.17.02.45", false, false, true, false, false, true, true},
        {"OpenMPT 1.17.02.46", true, true, false, true, false, false, false},
        {"OpenMPT 1.17.00.00", true, true, false, true, false, false, false},
        {"FastTracker v 2.00", true, true, false, true, false, false, false},
        {"OpenMPT 1.17.03.02", false, true, false, true, true, false, false},
        {"OpenMPT 1.18.00.00", false, true, false, true, true, false, true},
        {"OpenMPT 1.18.01.00", false, false, false, true, true, false, true},
        {"OpenMPT 1.18.02.01", false, false, true, true, true, false, true},
        {"OpenMPT 1.20.00.69", false, false, true, false, true, false, true},
        {"OpenMPT 1.20.01.11", false, false, true, false, true, true, true},
        {"OpenMPT 1.24.02.01", false, false, true, false, true, true, true},
        {"OpenMPT 1.24.02.02", false, false, true, false, false, true, true},
        {"FastTracker v2.00", false, false, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        const PlaybackProfile p = playbackProfileFor(named(c.name));
        // One column stands for six profile fields down to loneNumberResetsTremor, all changing at
        // the same versions.
        EXPECT_EQ(p.firstTickKeyOffEffect != 0, c.firstTickKeyOff) << c.name;
        EXPECT_EQ(p.loopWaitsForOthers != 0, c.firstTickKeyOff) << c.name;  // the same versions
        EXPECT_EQ(p.offsetPastLoopPlays != 0, c.firstTickKeyOff) << c.name;
        // The only number among the flags: the step is 4 where the column is true and 1 elsewhere.
        EXPECT_EQ(p.panSlideStep, c.firstTickKeyOff ? 4 : 1) << c.name;
        EXPECT_EQ(p.columnVibratoSpeedVibrates != 0, c.firstTickKeyOff) << c.name;  // the same versions
        // Expected the other way round: the profile field is off exactly where the column is true.
        // The same goes for fadeoutEndStopsNote against loopRowCarries below.
        EXPECT_EQ(p.loneNumberResetsTremor == 0, c.firstTickKeyOff) << c.name;
        EXPECT_EQ(p.loopRowCarries != 0, c.loopRowCarries) << c.name;
        EXPECT_EQ(p.fadeoutEndStopsNote == 0, c.loopRowCarries) << c.name;  // the same versions
        EXPECT_EQ(p.loopBeatsBreak != 0, c.loopBeatsBreak) << c.name;
        EXPECT_EQ(p.volumeColumnSlidesRecall != 0, c.slidesRecall) << c.name;
        // Counted tremor and the lasting mute exclude each other, so one column checks both:
        // exactly one of the two is on in each row.
        EXPECT_EQ(p.countedTremor != 0, !c.tremorMuteLasts) << c.name;  // the same versions
        EXPECT_EQ(p.loudGlobalVolumeIgnored != 0, c.loudGlobalIgnored) << c.name;
        EXPECT_EQ(p.tremorMuteLasts != 0, c.tremorMuteLasts) << c.name;
        EXPECT_EQ(p.delayReplaysNote != 0, c.delayReplaysNote) << c.name;
    }
}

// The edges of the later rules, each measured on the reference's output at
// both sides.
TEST(PlaybackProfile, LaterRulesBelongToTheirVersions)
{
    struct Case {
        const char* name;
        bool releasedEnvelopeLoops, onePortaMemory, oneVibrato, speedBesideColumnPorta, portaHoldsSide,
            delayedNoteTakesDefaults, arpeggioRoundsUp, delayedColumnVibratoWaits, fadedNoteIgnoresNotes;
    };
    const Case cases[] = {
        {"OpenMPT 1.17.02.45", true, true, true, true, false, false, true, true, false},
        {"OpenMPT 1.17.02.46", true, true, true, true, false, false, true, true, true},
        {"OpenMPT 1.18.00.00", true, true, true, true, false, true, true, true, true},
        {"OpenMPT 1.18.02.00", true, true, true, true, false, true, true, true, true},
        {"OpenMPT 1.18.02.01", true, true, true, true, false, true, true, true, false},
        {"OpenMPT 1.20.00.76", true, true, true, true, false, true, true, true, false},
        {"OpenMPT 1.20.00.77", false, true, true, true, false, true, true, true, false},
        {"OpenMPT 1.20.01.09", false, true, true, true, false, true, true, true, false},
        {"OpenMPT 1.20.01.10", false, true, true, false, false, true, true, true, false},
        {"OpenMPT 1.22.03.00", false, true, true, false, false, true, true, true, false},
        {"OpenMPT 1.22.03.01", false, true, true, false, false, true, false, true, false},
        {"OpenMPT 1.22.07.18", false, true, true, false, false, true, false, true, false},
        {"OpenMPT 1.22.07.19", false, true, true, false, false, true, false, false, false},
        {"OpenMPT 1.26.00.00", false, true, true, false, false, true, false, false, false},
        {"OpenMPT 1.27.00.00", false, true, false, false, false, true, false, false, false},
        {"OpenMPT 1.27.00.48", false, true, false, false, false, true, false, false, false},
        {"OpenMPT 1.27.00.49", false, false, false, false, false, true, false, false, false},
        {"OpenMPT 1.28.00.43", false, false, false, false, false, true, false, false, false},
        {"OpenMPT 1.28.00.44", false, false, false, false, false, false, false, false, false},
        {"OpenMPT 1.30.00.39", false, false, false, false, false, false, false, false, false},
        {"OpenMPT 1.30.00.40", false, false, false, false, true, false, false, false, false},
        {"FastTracker v2.00", false, false, false, false, true, false, false, false, false},
        {"FastTracker v 2.00", true, true, true, true, false, false, true, true, true},
    };
    for (const Case& c : cases) {
        const PlaybackProfile p = playbackProfileFor(named(c.name));
        // Each column checks a single field here, so a failure points straight at the rule whose
        // limit moved; the message gives the version.
        EXPECT_EQ(p.releasedEnvelopeLoops != 0, c.releasedEnvelopeLoops) << c.name;
        EXPECT_EQ(p.onePortaMemory != 0, c.onePortaMemory) << c.name;
        EXPECT_EQ(p.oneVibrato != 0, c.oneVibrato) << c.name;
        EXPECT_EQ(p.speedBesideColumnPorta != 0, c.speedBesideColumnPorta) << c.name;
        EXPECT_EQ(p.portaHoldsSide != 0, c.portaHoldsSide) << c.name;
        EXPECT_EQ(p.delayedNoteTakesDefaults != 0, c.delayedNoteTakesDefaults) << c.name;
        EXPECT_EQ(p.arpeggioRoundsUp != 0, c.arpeggioRoundsUp) << c.name;
        EXPECT_EQ(p.delayedColumnVibratoWaits != 0, c.delayedColumnVibratoWaits) << c.name;
        EXPECT_EQ(p.fadedNoteIgnoresNotes != 0, c.fadedNoteIgnoresNotes) << c.name;
    }
}

}  // namespace
