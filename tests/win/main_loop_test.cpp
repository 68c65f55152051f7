// The main loop with fake steps on a fake clock, and the real message pump
// against this thread's real queue.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include "app/main_loop.hpp"
#include "app/message_pump.hpp"

namespace {

// A fake machine: a millisecond clock that only moves when a pass draws (by the
// pass's scripted duration) or sleeps, a log of every step, and the pass that
// takes the quit request.
struct FakeRun {
    uint32_t now = 0;                     // ms
    std::vector<uint32_t> drawMs;         // ms each pass takes to draw; the last repeats
    int quitAtPass = 0;                   // 0-based pass whose pump takes the quit request
    uint32_t oversleepMs = 0;             // added to every sleep, as a coarse timer does
    bool realPump = false;                // take the thread's real queue instead
    int passes = 0;                       // passes begun (pumps)
    int presents = 0;
    std::vector<uint32_t> passStarts;     // clock at each pump, ms
    std::vector<uint32_t> sleeps;         // ms asked for, in order
    std::string log;
};

FakeRun& run(void* userData)
{
    return *static_cast<FakeRun*>(userData);
}

const MainLoopSteps kFakeSteps = {
    nullptr,
    [](void* u) {
        run(u).log += "clock ";
        return run(u).now;
    },
    [](void* u, uint32_t ms) {
        run(u).log += "sleep" + std::to_string(ms) + " ";
        run(u).sleeps.push_back(ms);
        run(u).now += ms + run(u).oversleepMs;
    },
    [](void* u) {
        FakeRun& r = run(u);
        r.log += "pump ";
        r.passStarts.push_back(r.now);
        const int pass = r.passes++;
        if (r.realPump) {
            return pumpMessages();
        }
        return pass == r.quitAtPass;
    },
    [](void* u) {
        FakeRun& r = run(u);
        r.log += "draw ";
        const size_t pass = static_cast<size_t>(r.passes - 1);
        r.now += r.drawMs.empty() ? 0 : r.drawMs[pass < r.drawMs.size() ? pass : r.drawMs.size() - 1];
    },
    [](void* u) {
        run(u).log += "present ";
        ++run(u).presents;
    },
};

void runFake(FakeRun& fake)
{
    MainLoopSteps steps = kFakeSteps;
    steps.userData = &fake;
    runMainLoop(steps);
}

TEST(MainLoopTest, EachPassPumpsDrawsPresentsThenSleepsAndTheQuittingPassFinishes)
{
    FakeRun fake;
    fake.drawMs = {4};
    fake.quitAtPass = 2;
    runFake(fake);
    EXPECT_EQ(fake.log,
              "clock "
              "pump draw present clock sleep12 "
              "pump draw present clock sleep12 "
              "pump draw present clock sleep12 ");
    EXPECT_EQ(fake.presents, 3);
}

// Passes of 4, 4, 10, 20, 5, 40, 3 and 3 ms, starting 32 ms before the clock
// wraps: on schedule every 16 ms; the 20 ms pass makes the next start 4 ms late
// and that one sleeps less; the 40 ms pass restarts the schedule from its end.
TEST(MainLoopTest, PassesStartWhenDueAndALatePassRestartsTheSchedule)
{
    FakeRun fake;
    const uint32_t start = 0xFFFFFFFFu - 31;
    fake.now = start;
    fake.drawMs = {4, 4, 10, 20, 5, 40, 3, 3};
    fake.quitAtPass = 7;
    runFake(fake);
    const std::vector<uint32_t> startsAfter = {0, 16, 32, 48, 68, 80, 120, 136};
    ASSERT_EQ(fake.passStarts.size(), startsAfter.size());
    for (size_t pass = 0; pass < startsAfter.size(); ++pass) {
        EXPECT_EQ(fake.passStarts[pass] - start, startsAfter[pass]) << "pass " << pass;
    }
    EXPECT_EQ(fake.sleeps, (std::vector<uint32_t>{12, 12, 6, 7, 13, 13}));
    EXPECT_EQ(fake.now - start, 152u);  // the quitting pass slept too
}

// The schedule, not the sleep, sets the rate: a timer that oversleeps by 1 ms
// every time shifts the passes by 1 ms once, not by 1 ms more each pass. A slow
// first pass does not stop the pacing either.
TEST(MainLoopTest, TheRateFollowsTheScheduleNotTheFirstPassOrTheTimer)
{
    FakeRun fake;
    fake.now = 5000;
    fake.drawMs = {40, 4};
    fake.oversleepMs = 1;
    fake.quitAtPass = 100;
    runFake(fake);
    ASSERT_EQ(fake.passStarts.size(), 101u);
    // The 40 ms first pass is late by more than a period: the schedule starts
    // again at its end (5040), the next pass is due 16 ms later, and so on.
    EXPECT_EQ(fake.passStarts[1], 5040u);
    EXPECT_EQ(fake.passStarts[2], 5040u + 16 + 1);
    EXPECT_EQ(fake.passStarts[100], 5040u + 99 * 16 + 1);
}

// Where every pass takes longer than the period, nothing sleeps: the loop runs
// as fast as the machine draws.
TEST(MainLoopTest, PassesSlowerThanThePeriodNeverSleep)
{
    FakeRun fake;
    fake.drawMs = {17};
    fake.quitAtPass = 50;
    runFake(fake);
    EXPECT_TRUE(fake.sleeps.empty());
    EXPECT_EQ(fake.now, 51u * 17);
}

// A window whose procedure notes every message it is handed.
std::vector<UINT> dispatched;

LRESULT CALLBACK noteMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message >= WM_APP || message == WM_QUIT) {
        dispatched.push_back(message);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class MessagePumpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = noteMessage;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "MessagePumpTest";
        ASSERT_NE(RegisterClassA(&windowClass), 0);
        window = CreateWindowExA(0, "MessagePumpTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
        dispatched.clear();
    }
    void TearDown() override
    {
        DestroyWindow(window);
        UnregisterClassA("MessagePumpTest", GetModuleHandleA(nullptr));
    }

    // The messages still queued, taken off the queue in order.
    std::vector<UINT> leftInQueue()
    {
        std::vector<UINT> left;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            left.push_back(message.message);
        }
        return left;
    }

    HWND window = nullptr;
};

TEST_F(MessagePumpTest, DispatchesEveryWaitingMessageInOrder)
{
    PostMessageA(window, WM_APP + 1, 0, 0);
    PostMessageA(window, WM_APP + 2, 0, 0);
    PostMessageA(window, WM_APP + 3, 0, 0);
    EXPECT_FALSE(pumpMessages());
    EXPECT_EQ(dispatched, (std::vector<UINT>{WM_APP + 1, WM_APP + 2, WM_APP + 3}));
    EXPECT_TRUE(leftInQueue().empty());
}

// WM_QUIT addressed to the window would reach its procedure if dispatched.
TEST_F(MessagePumpTest, StopsAtAQuitWithoutDispatchingItAndLeavesWhatFollowsQueued)
{
    PostMessageA(window, WM_APP + 1, 0, 0);
    PostMessageA(window, WM_QUIT, 0, 0);
    PostMessageA(window, WM_APP + 2, 0, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_APP + 3, 0, 0);
    EXPECT_TRUE(pumpMessages());
    EXPECT_EQ(dispatched, (std::vector<UINT>{WM_APP + 1}));
    EXPECT_EQ(leftInQueue(), (std::vector<UINT>{WM_APP + 2, WM_APP + 3}));
}

// As after Cancel in the setup dialog: a quit request is already waiting when
// the loop starts. The first pass dispatches what came before it, draws,
// presents and sleeps, and the loop ends: exactly one frame.
TEST_F(MessagePumpTest, AQuitWaitingBeforeTheLoopPresentsExactlyOneFrame)
{
    PostMessageA(window, WM_APP + 1, 0, 0);
    PostQuitMessage(0);
    FakeRun fake;
    fake.realPump = true;
    fake.drawMs = {4};
    runFake(fake);
    EXPECT_EQ(fake.presents, 1);
    EXPECT_EQ(fake.log, "clock pump draw present clock sleep12 ");
    EXPECT_EQ(dispatched, (std::vector<UINT>{WM_APP + 1}));
}

}  // namespace
