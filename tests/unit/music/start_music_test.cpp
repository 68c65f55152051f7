// startMusic against a stand-in player: this program defines the player's three
// operations itself (the linker then leaves player.cpp out of the library), so
// each call, its arguments and its order can be seen. The stand-in's loadSong
// reads the module's first bytes through whatever callbacks are registered at
// that moment, as the real one does.
#include "music/start_music.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "music/module_resource.hpp"
#include "music/resource_stream.hpp"
#include "player/player.hpp"
#include "support/module_table.hpp"

namespace {

struct Callbacks {
    PlayerOpenCallback open;
    PlayerCloseCallback close;
    PlayerReadCallback read;
    PlayerSeekCallback seek;
    PlayerTellCallback tell;
};

struct PlayerLog {
    std::vector<std::string> calls;  // "callbacks", "load", "play" in call order
    Callbacks callbacks;
    const char* loadName;
    PlayerSampleLoadCallback sampleLoad;
    PlayerSong* loaded;  // what loadSong returned
    PlayerSong* played;  // what playSong was given
};
PlayerLog log;

// Stand-in songs: only their addresses are compared.
char songTokens[8];
int tokensHandedOut = 0;

}  // namespace

void setFileCallbacks(PlayerOpenCallback open, PlayerCloseCallback close, PlayerReadCallback read,
                      PlayerSeekCallback seek, PlayerTellCallback tell)
{
    log.calls.push_back("callbacks");
    log.callbacks = {open, close, read, seek, tell};
}

PlayerSong* loadSong(const char* name, PlayerSampleLoadCallback sampleLoad)
{
    log.calls.push_back("load");
    log.loadName = name;
    log.sampleLoad = sampleLoad;
    log.loaded = nullptr;
    const Callbacks& c = log.callbacks;
    if (!c.open || !c.close || !c.read || !c.seek || !c.tell) return nullptr;
    const PlayerStreamHandle handle = c.open(name);
    if (handle == 0) return nullptr;
    char head[17] = {};
    const int32_t got = c.read(head, 17, handle);
    c.close(handle);
    if (got == 17 && std::memcmp(head, "Extended Module: ", 17) == 0) {
        log.loaded = reinterpret_cast<PlayerSong*>(&songTokens[tokensHandedOut++ % 8]);
    }
    return log.loaded;
}

bool playSong(PlayerSong* song)
{
    log.calls.push_back("play");
    log.played = song;
    return song != nullptr;
}

namespace {

const uint8_t kModuleA[] = "Extended Module: first";
const uint8_t kModuleB[] = "Extended Module: second";
const uint8_t kNotAModule[] = "Extended Modem: .................";

TEST(StartMusic, LoadsTheResourceOfItsOwnIdThroughTheStreamAndPlaysWhatItLoaded)
{
    ASSERT_TRUE(registerModuleResource(77, kModuleA, sizeof kModuleA));
    ASSERT_TRUE(registerModuleResource(108, kModuleB, sizeof kModuleB));
    ASSERT_TRUE(registerModuleResource(79, kNotAModule, sizeof kNotAModule));
    const struct {
        int32_t id;
        int32_t lookedUp;  // the id the table is asked for
        bool song;         // the stand-in loads a song
    } rows[] = {
        {77, 77, true},
        {108, 108, true},
        {108 + 65536, 108, true},  // only the low 16 bits name a resource
        {79, 79, false},           // a damaged module: playSong still decides, and refuses
        {31002, 31002, false},     // nothing there
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        log = {};
        clearModuleLookups();
        startMusic(row.id);
        EXPECT_EQ(log.calls, (std::vector<std::string>{"callbacks", "load", "play"}));
        EXPECT_EQ(log.callbacks.open, &openResourceStream);
        EXPECT_EQ(log.callbacks.close, &closeResourceStream);
        EXPECT_EQ(log.callbacks.read, &readResourceStream);
        EXPECT_EQ(log.callbacks.seek, &seekResourceStream);
        EXPECT_EQ(log.callbacks.tell, &tellResourceStream);
        EXPECT_EQ(log.loadName, integerResourceName(row.id));
        EXPECT_EQ(log.sampleLoad, nullptr);
        ASSERT_EQ(moduleLookupCount(), 1);
        EXPECT_EQ(moduleLookupAt(0), row.lookedUp);
        EXPECT_EQ(log.loaded != nullptr, row.song);
        EXPECT_EQ(log.played, log.loaded) << "playSong gets exactly what loadSong gave";
    }
    // Two loads of the same id are two songs: the stand-in hands out a new one each time.
    log = {};
    startMusic(77);
    PlayerSong* first = log.played;
    startMusic(77);
    EXPECT_NE(log.played, first);
    for (int32_t id : {77, 108, 79}) registerModuleResource(id, nullptr, 0);
}

}  // namespace
