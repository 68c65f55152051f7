#include "player/envelope.hpp"

void startEnvelope(EnvelopeState& state)
{
    state.tick = -1;
    state.stopped = 0;
    state.frozen = 0;
    state.parked = 0;
    state.set = 0;
}

void setEnvelopeTick(EnvelopeState& state, int32_t tick)
{
    // A frozen envelope takes the value there and stays; any other lands on
    // the tick with its next advance.
    state.tick = state.frozen ? tick : tick - 1;
    state.stopped = 0;
    state.parked = 0;
    state.set = 1;
}

bool envelopeAtSustain(const EnvelopeState& state, const XmEnvelope& envelope)
{
    return state.parked && envelope.sustain && envelope.sustainPoint < envelope.pointCount &&
           state.tick == envelope.frame[envelope.sustainPoint];
}

int32_t envelopeValueAt(const XmEnvelope& envelope, int32_t tick)
{
    const int32_t count = envelope.pointCount;
    if (count <= 0) return 64 * 65536;
    if (tick <= envelope.frame[0] || count == 1) return envelope.value[0] * 65536;
    for (int32_t i = 1; i < count; ++i) {
        const int32_t x1 = envelope.frame[i];
        if (tick < x1) {
            const int32_t x0 = envelope.frame[i - 1];
            const int32_t y0 = envelope.value[i - 1];
            const int32_t y1 = envelope.value[i];
            if (x1 <= x0) return y1 * 65536;
            // FT2 steps in 16.16 fixed point from the left point.
            const int32_t delta = ((y1 - y0) * 65536) / (x1 - x0);
            return y0 * 65536 + delta * (tick - x0);
        }
    }
    return envelope.value[count - 1] * 65536;
}

int32_t envelopeVolumeLevel(int32_t value) { return (value + (1 << 13)) >> 14; }

int32_t envelopePanningLevel(int32_t value) { return (value + (1 << 15)) >> 16; }

int32_t advanceEnvelope(EnvelopeState& state, const XmEnvelope& envelope, bool keyOff, bool releasedLoops)
{
    const int32_t count = envelope.pointCount;
    if (count <= 0) return 64 * 65536;
    if (state.frozen) return envelopeValueAt(envelope, state.tick);
    const bool holding = !keyOff && envelopeAtSustain(state, envelope);
    if (!holding) {
        // One resting at its last point (reached past a loop's end) stays there.
        const bool moved = !state.stopped;
        if (moved) ++state.tick;
        state.stopped = 0;
        if (moved && envelope.loop && envelope.loopEnd < count && envelope.loopStart <= envelope.loopEnd) {
            const int32_t end = envelope.frame[envelope.loopEnd];
            // A released note whose sustain point is the loop end plays on past it.
            const bool released =
                keyOff && envelope.sustain && envelope.sustainPoint == envelope.loopEnd && !releasedLoops;
            if (state.tick == end && !released && !state.set) state.tick = envelope.frame[envelope.loopStart];
        }
        // At its last point the position stops, and the next advance reads that
        // point again: a note that switches to another instrument's envelope
        // carries on from there, not from one tick past it.
        const int32_t last = envelope.frame[count - 1];
        if (state.tick >= last) {
            state.tick = last;
            state.stopped = 1;
        }
        // Only this envelope's own sustain point parks it: a note that brings
        // in another instrument's envelope there moves on.
        state.parked = !keyOff && envelope.sustain && envelope.sustainPoint < count &&
                       state.tick == envelope.frame[envelope.sustainPoint] ? 1 : 0;
        state.set = 0;
    }
    return envelopeValueAt(envelope, state.tick);
}
