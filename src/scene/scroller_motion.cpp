#include "scene/scroller_motion.hpp"

bool wrapsAt(const Scroller& scroller, float position)
{
    // Exact in double: position is a multiple of the step and the sum is an integer.
    return scroller.letterCount > 0 &&
           kStartX + static_cast<double>(position) + scroller.advanceBeforeLast < kWrapLimit;
}

float stepPosition(const Scroller& scroller, float position)
{
    return position - scroller.speed * kStepPerFrame;
}

int64_t framesUntilWrap(const Scroller& scroller, int64_t wraps, int64_t maxFrames)
{
    if (scroller.letterCount == 0) return 0;
    float position = scroller.position;
    int64_t seen = 0;
    for (int64_t frame = 1; frame <= maxFrames; ++frame) {
        if (wrapsAt(scroller, position)) {
            position = kWrapPosition;
            if (++seen == wraps) return frame - 1;
        }
        position = stepPosition(scroller, position);
    }
    return 0;
}
