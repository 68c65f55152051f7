// Tests of playback_profile: the rules a tracker name (and version) selects.
#include "player/playback_profile.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "player/mixer.hpp"
#include "player/periods.hpp"

namespace {

Song named(const char* trackerName, bool songProperties = false)
{
    Song song = {};
    std::strncpy(song.trackerName, trackerName, sizeof song.trackerName - 1);
    song.songProperties = songProperties ? 1 : 0;
    return song;
}

TEST(PlaybackProfile, OpenmptVersionComesFromTheTrackerName)
{
    struct Case {
        const char* name;
        uint32_t version;
    };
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
    for (const Case& c : cases) EXPECT_EQ(openmptVersion(named(c.name)), c.version) << "'" << c.name << "'";
}

TEST(PlaybackProfile, Ft2IsKnownByItsTrackerName)
{
    EXPECT_TRUE(writtenByFt2(named("FastTracker v2.00")));
    EXPECT_FALSE(writtenByFt2(named("OpenMPT 1.22.07.19")));
    EXPECT_FALSE(writtenByFt2(named("Fast")));
    EXPECT_FALSE(writtenByFt2(named("")));
}

TEST(PlaybackProfile, EachTrackerGetsItsRules)
{
    struct Case {
        const char* name;
        bool songProperties;
        PanLaw panLaw;
        PeriodWrap wrap;
        bool fullFinetune;
        bool loneInstrumentKeepsKeyOff;
        bool lateTurn;
        int32_t rampUp;
        int32_t rampDown;
    };
    const Case cases[] = {
        {"FastTracker v2.00", false, kSquareRootPanLaw, kFt2PeriodWrap, false, false, false, kRampFrames, kRampFrames},
        {"MilkyTracker 1.00.00", false, kLinearPanLaw, kShiftedPeriodWrap, false, false, false, 16, 42},
        {"", false, kLinearPanLaw, kShiftedPeriodWrap, false, false, false, 16, 42},
        {"OpenMPT 1.20.00.39", false, kLinearPanLaw, kShiftedPeriodWrap, true, true, true, 16, 42},
        {"OpenMPT 1.20.00.39", true, kLinearPanLaw, kShiftedPeriodWrap, true, false, true, 16, 42},
        {"OpenMPT 1.22.07.18", false, kLinearPanLaw, kShiftedPeriodWrap, true, true, true, 16, 42},
        {"OpenMPT 1.22.07.19", false, kSquareRootPanLaw, kShiftedPeriodWrap, false, false, true, 16, 42},
        {"OpenMPT 1.30.00.53", false, kSquareRootPanLaw, kShiftedPeriodWrap, false, false, true, 16, 42},
        {"OpenMPT 1.30.00.54", false, kSquareRootPanLaw, kShiftedPeriodWrap, false, false, false, 16, 42},
        {"OpenMPT ", false, kSquareRootPanLaw, kShiftedPeriodWrap, false, false, false, 16, 42},
    };
    for (const Case& c : cases) {
        const PlaybackProfile p = playbackProfileFor(named(c.name, c.songProperties));
        const char* name = c.name;
        EXPECT_EQ(p.panLaw, c.panLaw) << name;
        EXPECT_EQ(p.periodWrap, c.wrap) << name;
        EXPECT_EQ(p.fullFinetune != 0, c.fullFinetune) << name;
        EXPECT_EQ(p.loneInstrumentKeepsKeyOff != 0, c.loneInstrumentKeepsKeyOff) << name << " " << c.songProperties;
        EXPECT_EQ(p.lateTurn != 0, c.lateTurn) << name;
        EXPECT_EQ(p.rampUpFrames, c.rampUp) << name;
        EXPECT_EQ(p.rampDownFrames, c.rampDown) << name;
    }
}

}  // namespace
