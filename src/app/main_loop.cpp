/*
 * Carries one due time from pass to pass, so time spent drawing shortens the sleep.
 */
#include "app/main_loop.hpp"

#include "app/pacing.hpp"

void runMainLoop(const MainLoopSteps& steps)
{
    uint32_t due = steps.readClock(steps.userData);  // ms: when the current pass is due
    bool quit = false;
    while (!quit) {
        quit = steps.pumpMessages(steps.userData);
        steps.drawFrame(steps.userData);
        steps.presentFrame(steps.userData);
        // With due 100 and a clock of 105, this sleeps 11 ms and moves due to 116.
        const PacingStep step = pacePass(due, steps.readClock(steps.userData));
        if (step.sleepMs != 0) {
            steps.sleep(steps.userData, step.sleepMs);
        }
        due = step.nextDue;
    }
}
