// Tests of startMusic: the callbacks it registers and a missing module.
#include "music/start_music.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "music/module_resource.hpp"
#include "platform/heap.hpp"
#include "player/player.hpp"
#include "player/player_song.hpp"
#include "support/xm_builder.hpp"

namespace {

void freePlayerSong(PlayerSong* s)
{
    if (s == nullptr) return;
    freeSong(s->song);
    freeMemory(s);
}

// An id naming no resource: an empty stream, no song, nothing plays; the callbacks stay.
TEST(StartMusic, MissingModuleIsSilentAndLeavesTheStreamRegistered)
{
    const std::vector<uint8_t> module = buildXm(simpleXmBuild(2));
    ASSERT_TRUE(registerModuleResource(77, module.data(), static_cast<int32_t>(module.size())));
    setFileCallbacks(nullptr, nullptr, nullptr, nullptr, nullptr);
    startMusic(31002);
    EXPECT_EQ(loadSong(integerResourceName(31002), nullptr), nullptr);
    PlayerSong* song = loadSong(integerResourceName(77), nullptr);
    ASSERT_NE(song, nullptr);
    EXPECT_EQ(song->song->channelCount, 2);
    freePlayerSong(song);
    registerModuleResource(77, nullptr, 0);
}

TEST(StartMusic, DamagedModuleGivesNoSong)
{
    std::vector<uint8_t> module = buildXm(simpleXmBuild(2));
    module.resize(70);
    ASSERT_TRUE(registerModuleResource(78, module.data(), static_cast<int32_t>(module.size())));
    startMusic(78);
    EXPECT_EQ(loadSong(integerResourceName(78), nullptr), nullptr);
    registerModuleResource(78, nullptr, 0);
}

}  // namespace
