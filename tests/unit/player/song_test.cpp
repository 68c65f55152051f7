// Tests of song: what the tracker name tells of the tracker that wrote it.
#include "player/song.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

Song named(const char* trackerName)
{
    Song song = {};
    std::strncpy(song.trackerName, trackerName, sizeof song.trackerName - 1);
    return song;
}

uint32_t versionOf(const char* trackerName) { return openmptVersion(named(trackerName)); }

TEST(Song, OpenmptVersionComesFromTheTrackerName)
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
    for (const Case& c : cases) EXPECT_EQ(versionOf(c.name), c.version) << "'" << c.name << "'";
}

TEST(Song, Ft2IsKnownByItsTrackerName)
{
    EXPECT_TRUE(writtenByFt2(named("FastTracker v2.00")));
    EXPECT_FALSE(writtenByFt2(named("OpenMPT 1.22.07.19")));
    EXPECT_FALSE(writtenByFt2(named("Fast")));
    EXPECT_FALSE(writtenByFt2(named("")));
}

}  // namespace
