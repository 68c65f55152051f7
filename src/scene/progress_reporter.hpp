// ProgressReporter: how long-running start-up work shows progress without
// knowing how it is shown. Progress runs from 0 (nothing done) to 200 (all done).
#pragma once

#include <cstdint>

struct ProgressReporter {
    void* userData;                                   // handed back unchanged; may be null
    void (*report)(void* userData, int32_t progress); // never null when reported through
};
