/*
 * Turns the process-wide CPU clock, which counts all threads, into fractional seconds.
 */
#include "fidelity/stereo_render.hpp"

#include <ctime>

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}
