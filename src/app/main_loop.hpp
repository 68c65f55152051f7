// main_loop: the paced frame loop, with every step it takes passed in.
//
//   MainLoopSteps steps = {&state, readClock, sleep, pumpMessages, drawFrame, presentFrame};
//   runMainLoop(steps);   // returns after the pass that took the quit request
//
// runMainLoop reads the clock once as the first pass's due time, then runs
// passes until one takes a quit request. Each pass, in order: pumpMessages
// (true when it took a quit request), drawFrame, presentFrame, readClock, and
// sleep when pacePass (app/pacing.hpp) says the pass is early. The pass that
// takes the quit request still draws, presents and sleeps before the loop ends.
// Every function gets `userData` back unchanged; none may be null. No clock
// value reaches the frame: the animation is counted in passes.
//
// Portable: the platform's calls come in through the record.
#pragma once

#include <cstdint>

struct MainLoopSteps {
    void* userData;
    uint32_t (*readClock)(void* userData);              // ms, wraps modulo 2^32
    void (*sleep)(void* userData, uint32_t milliseconds);
    bool (*pumpMessages)(void* userData);                // true: a quit request was taken
    void (*drawFrame)(void* userData);
    void (*presentFrame)(void* userData);
};

void runMainLoop(const MainLoopSteps& steps);
