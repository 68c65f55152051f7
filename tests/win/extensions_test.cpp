// The extension table against drivers that offer everything or lack one name,
// the real driver behind a GL context, and the work memory when it cannot be had.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/extensions.hpp"
#include "shell/window.hpp"
#include "shell/work_memory.hpp"

namespace {

// Runs the extension loader against a fake driver and against a real GL context, then checks the
// reserving and releasing of work memory. The names stand in table order, so index i is the name
// expected in slot i. The fake driver notes each request and answers with an address derived from
// its turn, which lets the tests check both the order of the requests and the slot each answer
// went to.
const char* const kNames[kExtensionCount] = {
    "glActiveTextureARB", "glClientActiveTextureARB", "glMultiTexCoord4fvARB", "glDeleteProgramsARB",
    "glBindProgramARB", "glProgramStringARB", "glProgramLocalParameter4fvARB",
    "glProgramEnvParameter4fvARB", "glTexImage3D", "glBindBufferARB", "glBufferDataARB",
    "glBufferSubDataARB", "glDeleteBuffersARB", "glCreateProgram", "glCreateShader", "glShaderSource",
    "glCompileShader", "glAttachShader", "glLinkProgram", "glUseProgram", "glUniform4fv", "glUniform1i",
    "glGetUniformLocationARB", "glGetObjectParameterivARB", "glGetInfoLogARB", "glLoadTransposeMatrixf",
    "glBindRenderbufferEXT", "glDeleteRenderbuffersEXT", "glRenderbufferStorageEXT",
    "glBindFramebufferEXT", "glDeleteFramebuffersEXT", "glCheckFramebufferStatusEXT",
    "glFramebufferTexture1DEXT", "glFramebufferTexture2DEXT", "glFramebufferTexture3DEXT",
    "glFramebufferRenderbufferEXT", "glGenerateMipmapEXT"};

// A driver that answers every name with a distinct fake address, except `missing`.
std::vector<std::string> asked;
const char* missing = nullptr;
// One element more than there are names, because the driver indexes it after noting the request,
// so the first answer is element 1.
char fakeEntryPoints[kExtensionCount + 1];

PROC WINAPI fakeDriver(LPCSTR name)
{
    asked.emplace_back(name);
    if (missing != nullptr && std::strcmp(name, missing) == 0) {
        return nullptr;
    }
    return reinterpret_cast<PROC>(&fakeEntryPoints[asked.size()]);
}

// The address the fake driver gives for a slot, provided that the names are asked once each and in
// order.
PROC fakeAddress(int slot)
{
    return reinterpret_cast<PROC>(&fakeEntryPoints[slot + 1]);
}

class ExtensionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        asked.clear();
        missing = nullptr;
        // The table is global, so entries left by an earlier test would otherwise pass for loaded
        // ones.
        std::memset(ExtensionTable, 0, sizeof(ExtensionTable));
    }
};

TEST_F(ExtensionsTest, AllNamesFoundFillEverySlotInOrder)
{
    EXPECT_TRUE(loadExtensionsWith(fakeDriver));
    ASSERT_EQ(asked.size(), static_cast<size_t>(kExtensionCount));
    for (int slot = 0; slot < kExtensionCount; ++slot) {
        EXPECT_EQ(asked[slot], kNames[slot]) << "slot " << slot + 1;
        EXPECT_EQ(ExtensionTable[slot], fakeAddress(slot)) << "slot " << slot + 1;
    }
}

TEST_F(ExtensionsTest, NamesArePackedBackToBack)
{
    const char* name = extensionNames;
    for (int i = 0; i < kExtensionCount; ++i) {
        EXPECT_STREQ(name, kNames[i]);
        // Steps over the name and its terminating zero to the start of the next name.
        name += std::strlen(name) + 1;
    }
}

// The other slots stay filled although the load as a whole reports failure.
TEST_F(ExtensionsTest, MissingLastNameLeavesItsSlotNull)
{
    missing = "glGenerateMipmapEXT";
    EXPECT_FALSE(loadExtensionsWith(fakeDriver));
    for (int slot = 0; slot < kExtensionCount - 1; ++slot) {
        EXPECT_EQ(ExtensionTable[slot], fakeAddress(slot)) << "slot " << slot + 1;
    }
    EXPECT_EQ(ExtensionTable[kExtensionCount - 1], nullptr);
}

TEST_F(ExtensionsTest, MissingFirstNameAsksNoFurther)
{
    missing = "glActiveTextureARB";
    // A stale value shows that the slot is written with the null answer.
    ExtensionTable[0] = fakeAddress(5);
    EXPECT_FALSE(loadExtensionsWith(fakeDriver));
    ASSERT_EQ(asked.size(), 1u);
    for (int slot = 0; slot < kExtensionCount; ++slot) {
        EXPECT_EQ(ExtensionTable[slot], nullptr) << "slot " << slot + 1;
    }
}

TEST_F(ExtensionsTest, TheRealDriverOffersEveryName)
{
    DisplaySettings settings = {64, 64, 0, 0};
    WindowContext context = {};
    context.settings = &settings;
    // GL entry points can be looked up only while a context is current, so the window has to be
    // open before loading.
    ASSERT_TRUE(openWindow(context));
    const bool loaded = loadExtensions();
    closeWindow(context);
    EXPECT_TRUE(loaded) << "Wine's GL driver lacks one of the names";
    for (int slot = 0; slot < kExtensionCount; ++slot) {
        EXPECT_NE(ExtensionTable[slot], nullptr) << kNames[slot];
    }
}

// Stands for an allocator that has run out of memory.
void* noMemory(std::size_t)
{
    return nullptr;
}

std::size_t requested = 0;
void* recordRequest(std::size_t byteCount)
{
    requested = byteCount;
    // Any address that is not null counts as success. It points at a single size_t, so this
    // allocator suits tests that leave the block's contents alone.
    return &requested;
}

TEST(WorkMemoryTest, FailsWhenTheBlockCannotBeHad)
{
    EXPECT_FALSE(reserveWorkMemoryWith(noMemory));
    EXPECT_EQ(workMemoryBlock(), nullptr);
    releaseWorkMemory();  // a null block is ignored
}

TEST(WorkMemoryTest, AsksForThirtyTwoMebibytes)
{
    EXPECT_TRUE(reserveWorkMemoryWith(recordRequest));
    // 32 * 1024 * 1024 bytes.
    EXPECT_EQ(requested, 33554432u);
}

TEST(WorkMemoryTest, ReservesAZeroFilledBlockAndReleasesIt)
{
    ASSERT_TRUE(reserveWorkMemory());
    const unsigned char* block = static_cast<const unsigned char*>(workMemoryBlock());
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[0], 0);
    // Reading the last byte shows that the block is usable over its full length.
    EXPECT_EQ(block[kWorkMemoryBytes - 1], 0);
    releaseWorkMemory();
    EXPECT_EQ(workMemoryBlock(), nullptr);
}

}  // namespace
