// The main loop's pacing rule: 16 ms less the first pass, never below zero.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/pacing.hpp"

namespace {

TEST(PacingTest, SleepsTheRestOfSixteenMillisecondsOrNothing)
{
    struct Row {
        uint32_t firstPassMs;
        uint32_t sleepMs;
    };
    const Row rows[] = {
        {0, 16}, {4, 12}, {15, 1}, {16, 0}, {20, 0},
        {0xFFFFFFFFu, 0},  // a clock that wrapped backwards: unsigned, so no sleep
    };
    for (const Row& row : rows) {
        EXPECT_EQ(pacingSleep(row.firstPassMs), row.sleepMs) << "first pass " << row.firstPassMs << " ms";
    }
}

}  // namespace
