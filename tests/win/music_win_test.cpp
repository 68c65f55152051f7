// The music's Windows edge under Wine: the resource lookup and playSong with a device.
// Runs with ALSA_CONFIG_PATH naming a null sound card, so waveOutOpen can succeed.
#include <gtest/gtest.h>

#include <cstring>

#include "music/module_resource.hpp"
#include "music/resource_stream.hpp"
#include "player/player.hpp"
#include "resource_ids.hpp"

namespace {

TEST(MusicOnWindows, FindsTheEmbeddedModuleAndNothingElse)
{
    const PlayerStreamHandle h = openResourceStream(integerResourceName(IDR_XMAUDIO));
    ASSERT_NE(h, 0u);
    const ResourceStream& s = *reinterpret_cast<const ResourceStream*>(h);
    EXPECT_EQ(s.size, QM_SONG_BYTES);
    ASSERT_NE(s.data, nullptr);
    EXPECT_EQ(0, std::memcmp(s.data, "Extended Module: ", 17));
    closeResourceStream(h);

    const PlayerStreamHandle missing = openResourceStream(integerResourceName(IDR_XMAUDIO + 1000));
    ASSERT_NE(missing, 0u);
    EXPECT_EQ(reinterpret_cast<const ResourceStream*>(missing)->size, 0);
    EXPECT_EQ(reinterpret_cast<const ResourceStream*>(missing)->data, nullptr);
    closeResourceStream(missing);
}

// One test, in this order: once playSong has succeeded its thread plays on until exit.
TEST(MusicOnWindows, PlaySongRefusesWithoutCallbacksAndPlaysWithThem)
{
    setFileCallbacks(openResourceStream, closeResourceStream, readResourceStream, seekResourceStream,
                     tellResourceStream);
    PlayerSong* song = loadSong(integerResourceName(IDR_XMAUDIO), nullptr);
    ASSERT_NE(song, nullptr);
    EXPECT_FALSE(playSong(nullptr));
    setFileCallbacks(openResourceStream, closeResourceStream, nullptr, seekResourceStream, tellResourceStream);
    EXPECT_FALSE(playSong(song)) << "a missing callback must leave the player refusing";
    setFileCallbacks(openResourceStream, closeResourceStream, readResourceStream, seekResourceStream,
                     tellResourceStream);
    EXPECT_TRUE(playSong(song)) << "waveOutOpen failed: is ALSA_CONFIG_PATH's null card there?";
}

}  // namespace
