// Tests of resource_stream: the stream's edge cases over an in-memory resource.
#include "music/resource_stream.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "music/module_resource.hpp"
#include "support/module_table.hpp"

namespace {

// Each value is its index plus 10, so a copy from the wrong offset fails the comparison: a read at
// position 4 must begin with 14. None of them equals 0xEE, the filler the tests use to spot
// untouched buffer bytes.
const uint8_t kBytes[16] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25};
constexpr int32_t kId = 4242;

class ResourceStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(registerModuleResource(kId, kBytes, sizeof kBytes));
        handle = openResourceStream(integerResourceName(kId));
        ASSERT_NE(handle, 0u);
    }
    void TearDown() override
    {
        // Closed before the resource is unregistered, because the open stream points straight at
        // the registered bytes. Registering null with size 0 then removes the entry, so the next
        // test starts without it.
        closeResourceStream(handle);
        registerModuleResource(kId, nullptr, 0);
    }
    // The handle is the address of the ResourceStream held as an integer, so the cast reaches its
    // fields directly. The reference is good only until closeResourceStream.
    ResourceStream& stream() { return *reinterpret_cast<ResourceStream*>(handle); }
    PlayerStreamHandle handle = 0;
};

TEST_F(ResourceStreamTest, OpensOverTheResourceWithoutCopying)
{
    EXPECT_EQ(stream().size, 16);
    EXPECT_EQ(stream().position, 0);
    // Compares the pointers, not the contents: a stream holding an equal copy of the bytes would
    // fail here.
    EXPECT_EQ(stream().data, kBytes);
    EXPECT_EQ(tellResourceStream(handle), 0);
}

TEST_F(ResourceStreamTest, ReadsAtAndAcrossTheEnd)
{
    uint8_t buffer[32];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(readResourceStream(buffer, 4, handle), 4);
    EXPECT_EQ(0, std::memcmp(buffer, kBytes, 4));
    EXPECT_EQ(tellResourceStream(handle), 4);

    // Spanning the end: only the remaining bytes, the rest of the buffer untouched.
    std::memset(buffer, 0xEE, sizeof buffer);
    // The first read left the position at 4, so 16 - 4 = 12 of the 20 requested bytes remain.
    EXPECT_EQ(readResourceStream(buffer, 20, handle), 12);
    EXPECT_EQ(0, std::memcmp(buffer, kBytes + 4, 12));
    for (int i = 12; i < 32; ++i) EXPECT_EQ(buffer[i], 0xEE) << i;
    EXPECT_EQ(tellResourceStream(handle), 16);

    // At the end: nothing.
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(readResourceStream(buffer, 1, handle), 0);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(tellResourceStream(handle), 16);
}

TEST_F(ResourceStreamTest, ReadOfExactlyTheRestEndsAtTheEnd)
{
    uint8_t buffer[16];
    // 6 + 10 is exactly 16, the boundary where a full read and the end of the stream coincide and
    // no clamping is needed.
    seekResourceStream(handle, 6, kSeekFromStart);
    EXPECT_EQ(readResourceStream(buffer, 10, handle), 10);
    EXPECT_EQ(0, std::memcmp(buffer, kBytes + 6, 10));
    EXPECT_EQ(tellResourceStream(handle), 16);
}

TEST_F(ResourceStreamTest, NonPositiveCountsCopyNothing)
{
    uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    seekResourceStream(handle, 3, kSeekFromStart);
    // Starting at 3 rather than 0 makes a wrong step visible: adding -1 would give 2. INT32_MIN is
    // included because its negation does not fit in an int32_t.
    for (int32_t count : {0, -1, -16, INT32_MIN}) {
        EXPECT_EQ(readResourceStream(buffer, count, handle), 0) << count;
        EXPECT_EQ(tellResourceStream(handle), 3) << count;
    }
    EXPECT_EQ(buffer[0], 0xEE);
}

TEST_F(ResourceStreamTest, HugeCountsDoNotOverflowTheEndTest)
{
    uint8_t buffer[16];
    seekResourceStream(handle, 5, kSeekFromStart);
    // position + count would pass INT32_MAX; only the 11 bytes that remain are copied.
    EXPECT_EQ(readResourceStream(buffer, INT32_MAX, handle), 11);
    EXPECT_EQ(0, std::memcmp(buffer, kBytes + 5, 11));
    EXPECT_EQ(tellResourceStream(handle), 16);
    // The position is now 16, so the largest count meets a remainder of zero.
    EXPECT_EQ(readResourceStream(buffer, INT32_MAX, handle), 0);
}

// One row of the seek table: the stream is first put at start, then moved by offset under mode,
// and must end at expect.
struct SeekCase {
    const char* what;
    int32_t start;
    int32_t offset;
    int8_t mode;
    int32_t expect;
};

TEST_F(ResourceStreamTest, SeeksStayInsideTheStream)
{
    // The size is 16, so results are held to 0..16. From 7, mode 1 with -8 would reach -1 and
    // gives 0; mode 2 with -4 gives 16 - 4 = 12 whatever the start. In the overflowing rows the
    // plain 32-bit sum would exceed INT32_MAX, yet the end is expected.
    const SeekCase cases[] = {
        {"mode 0", 7, 3, kSeekFromStart, 3},
        {"mode 0 to the end", 7, 16, kSeekFromStart, 16},
        {"mode 0 past the end", 7, 17, kSeekFromStart, 16},
        {"mode 1 forward", 7, 2, kSeekFromPosition, 9},
        {"mode 1 back", 7, -2, kSeekFromPosition, 5},
        {"mode 1 past the end", 7, 100, kSeekFromPosition, 16},
        {"mode 2 at the end", 7, 0, kSeekFromEnd, 16},
        {"mode 2 counts back from the end", 7, -4, kSeekFromEnd, 12},
        {"mode 2 past the end", 7, 1, kSeekFromEnd, 16},
        {"mode 3 leaves the position", 7, 2, 3, 7},
        {"mode -1 leaves the position", 7, 2, -1, 7},
        {"mode 0 before the start", 7, -1, kSeekFromStart, 0},
        {"mode 1 before the start", 7, -8, kSeekFromPosition, 0},
        {"mode 2 before the start", 7, -17, kSeekFromEnd, 0},
        {"mode 1 overflowing", 16, INT32_MAX, kSeekFromPosition, 16},
        {"mode 2 overflowing", 7, INT32_MAX, kSeekFromEnd, 16},
        {"mode 0 most negative", 7, INT32_MIN, kSeekFromStart, 0},
        {"mode 1 most negative", 7, INT32_MIN, kSeekFromPosition, 0},
    };
    for (const SeekCase& c : cases) {
        // All rows share one stream, so each sets its own start; the rows with unknown modes
        // expect 7 and would otherwise see the previous row's result.
        seekResourceStream(handle, c.start, kSeekFromStart);
        seekResourceStream(handle, c.offset, c.mode);
        EXPECT_EQ(tellResourceStream(handle), c.expect) << c.what;
        EXPECT_EQ(stream().position, c.expect) << c.what;
    }
}

TEST_F(ResourceStreamTest, ReadAfterASeekToTheEndCopiesNothing)
{
    uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    // The seek to 100 is held at 16, so the read finds nothing left and must leave the buffer
    // alone.
    seekResourceStream(handle, 100, kSeekFromStart);
    EXPECT_EQ(readResourceStream(buffer, 4, handle), 0);
    EXPECT_EQ(buffer[0], 0xEE);
}

TEST(ResourceStream, MissingResourceGivesAnEmptyStream)
{
    // Covers both kinds of name, an integer id and a text string, neither registered by this test.
    for (const char* name : {integerResourceName(31000), "XMAUDIO"}) {
        const PlayerStreamHandle h = openResourceStream(name);
        // A missing resource still yields a nonzero handle. The check is fatal because the handle
        // is dereferenced next.
        ASSERT_NE(h, 0u);
        const ResourceStream& s = *reinterpret_cast<const ResourceStream*>(h);
        EXPECT_EQ(s.size, 0);
        EXPECT_EQ(s.data, nullptr);
        uint8_t buffer[4] = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_EQ(readResourceStream(buffer, 4, h), 0);
        EXPECT_EQ(buffer[0], 0xEE);
        seekResourceStream(h, 5, kSeekFromStart);
        EXPECT_EQ(tellResourceStream(h), 0);
        seekResourceStream(h, -5, kSeekFromEnd);
        EXPECT_EQ(tellResourceStream(h), 0);
        closeResourceStream(h);
    }
}

TEST(ResourceStream, IdsCountOnlyTheirLow16Bits)
{
    // 108 + 0x10000 is 65644, whose low 16 bits are 108 again. The names are compared as pointers,
    // not as text.
    EXPECT_EQ(integerResourceName(108), integerResourceName(108 + 0x10000));
    // Registers 3 of the 16 bytes, so the size found must come from the registration.
    ASSERT_TRUE(registerModuleResource(108, kBytes, 3));
    EXPECT_EQ(findModuleResource(integerResourceName(108)).size, 3);
    EXPECT_EQ(findModuleResource(integerResourceName(109)).data, nullptr);
    registerModuleResource(108, nullptr, 0);
    EXPECT_EQ(findModuleResource(integerResourceName(108)).data, nullptr);
}

}  // namespace
