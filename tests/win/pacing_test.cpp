// The main loop's pacing rule: each pass due one period after the previous one
// was due, early passes sleep until then, a pass later than a period restarts
// the schedule; all on a clock that wraps at 2^32.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/pacing.hpp"

namespace {

TEST(PacingTest, SleepsUntilTheNextPassIsDueOrRestartsTheScheduleWhenLate)
{
    struct Row {
        const char* what;
        uint32_t due, now;            // ms
        uint32_t sleepMs, nextDue;    // ms
    };
    constexpr uint32_t wrap = 0xFFFFFFFFu;  // the clock's last value before 0
    const Row rows[] = {
        {"done at once", 1000, 1000, 16, 1016},
        {"early", 1000, 1004, 12, 1016},
        {"early by a millisecond", 1000, 1015, 1, 1016},
        {"on time", 1000, 1016, 0, 1016},
        {"late by less than a period", 1000, 1020, 0, 1016},
        {"late by exactly a period", 1000, 1032, 0, 1016},
        {"late by more than a period", 1000, 1033, 0, 1033},
        {"late by seconds", 1000, 9000, 0, 9000},
        {"clock before the due time", 1000, 999, 0, 999},
        {"early, successor due past the wrap", wrap - 7, wrap - 3, 12, 8},
        {"early, clock already past the wrap", wrap - 7, 2, 6, 8},
        {"on time across the wrap", wrap - 7, 8, 0, 8},
        {"late by less than a period across the wrap", wrap - 15, 4, 0, 0},
        {"late by more than a period across the wrap", wrap - 15, 17, 0, 17},
        {"early, due just before the wrap", wrap, wrap, 16, 15},
    };
    for (const Row& row : rows) {
        const PacingStep step = pacePass(row.due, row.now);
        EXPECT_EQ(step.sleepMs, row.sleepMs) << row.what;
        EXPECT_EQ(step.nextDue, row.nextDue) << row.what;
    }
}

// Whatever the clock says, a pass never sleeps longer than one period, a sleep
// ends when the next pass is due, and a pass that goes on at once is behind its
// schedule by one period at most.
TEST(PacingTest, NeverSleepsMoreThanAPeriodNorFallsMoreThanAPeriodBehind)
{
    uint32_t state = 12345;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t due = state;
        state = state * 1664525u + 1013904223u;
        const uint32_t now = (i % 2 == 0) ? due + (state % 64) : state;  // near the due time, or anywhere
        const PacingStep step = pacePass(due, now);
        ASSERT_LE(step.sleepMs, kPassPeriodMs) << "due " << due << " now " << now;
        if (step.sleepMs != 0) {
            ASSERT_EQ(step.nextDue - now, step.sleepMs) << "due " << due << " now " << now;
        } else {
            ASSERT_LE(now - step.nextDue, kPassPeriodMs) << "due " << due << " now " << now;
        }
    }
}

}  // namespace
