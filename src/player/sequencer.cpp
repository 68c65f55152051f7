#include "player/sequencer.hpp"

namespace {

int32_t rowBit(int32_t order, int32_t row) { return order * 256 + row; }

void setRowHeard(ReplayState& s, int32_t order, int32_t row, bool heard)
{
    const int32_t bit = rowBit(order, row);
    const uint8_t mask = static_cast<uint8_t>(1u << (bit & 7));
    if (heard) s.visitedRows[bit >> 3] |= mask;
    else s.visitedRows[bit >> 3] &= static_cast<uint8_t>(~mask);
}

bool rowHeard(const ReplayState& s, int32_t order, int32_t row)
{
    const int32_t bit = rowBit(order, row);
    return (s.visitedRows[bit >> 3] & (1u << (bit & 7))) != 0;
}

// What the pattern loops of all channels still have to run, as one key
// (0 when no loop runs): with the order and row it tells a state of the song
// that, met again, repeats for ever.
uint64_t loopSignature(const ReplayState& s)
{
    uint64_t hash = 0;
    for (int32_t i = 0; i < s.song->channelCount; ++i) {
        const ReplayChannel& c = s.channels[i];
        if (c.loopCount <= 0) continue;
        if (!hash) hash = 1469598103934665603ull;
        hash = (hash ^ static_cast<uint64_t>(i * 16 + c.loopCount)) * 1099511628211ull;
    }
    return hash;
}

// Marks the song's state on entering a row; true if it was met before.
bool stateMetBefore(ReplayState& s, int32_t order, int32_t row)
{
    const uint64_t loops = loopSignature(s);
    if (!loops) {
        const bool heard = rowHeard(s, order, row);
        setRowHeard(s, order, row, true);
        return heard;
    }
    const uint64_t key = (static_cast<uint64_t>(order) << 56) | (static_cast<uint64_t>(row) << 48) |
                         (loops & 0xFFFFFFFFFFFFull);
    for (int32_t i = 0; i < s.loopStateCount; ++i) {
        if (s.loopStates[i] == key) return true;
    }
    if (s.loopStateCount < kLoopStateSlots) s.loopStates[s.loopStateCount++] = key;
    return false;
}

void enterRow(ReplayState& s, int32_t order, int32_t row)
{
    if (order >= s.song->orderCount) {
        // Looping, the song has been through once. Stopping at the end, it
        // has ended only if the row it comes back to has played already
        // (a jump past the end can land on rows not yet heard).
        order = s.song->restartPosition;
        if (!s.stopAtEnd) s.ended = 1;
    }
    // A break to a row the pattern does not have starts it at row 0.
    if (row >= patternRows(s, order)) row = 0;
    s.order = order;
    s.row = row;
    // A row heard before ends the song, unless the pattern loops stand
    // elsewhere than they stood then: a loop's repeats, and loops left
    // running, play on until the whole state comes round again.
    if (stateMetBefore(s, s.order, s.row) && s.stopAtEnd) s.ended = 1;
}

void nextRow(ReplayState& s, bool delayEnded)
{
    int32_t order = s.order;
    int32_t row;
    // Where the profile says so a loop's jump back wins over a jump or break
    // on its row.
    if (s.loopJump && s.positionJump && s.profile.loopBeatsBreak) {
        s.positionJump = 0;
        s.breakRow = s.loopTargetRow;
    }
    if (s.positionJump) {
        order = s.jumpOrder + 1;
        row = s.breakRow;
        // A loop that jumped back after the jump or break (on a later
        // channel) leaves its row for the pattern after the one jumped to,
        // as the reference plays it, where the row sounded one tick alone
        // (its later ticks forget it).
        const bool oneTick = s.speed == 1 && !delayEnded;
        s.breakRow = s.loopAfterJump && oneTick && s.profile.loopRowCarries ? s.loopTargetRow : 0;
        if (order < 0) order = 0;
        // A break to a row the pattern it lands in does not have starts
        // that pattern at row 0, as the reference plays it.
        const int32_t next = order >= s.song->orderCount ? s.song->restartPosition : order;
        if (row >= patternRows(s, next)) row = 0;
    } else if (s.loopJump) {
        // A loop that jumps back from a row a pattern delay held lands one
        // row past its start (the row the next pattern starts at stays).
        row = s.breakRow + (delayEnded ? 1 : 0);
        // Back to a row the pattern does not have (a loop start set in an
        // earlier pattern) the pattern ends: the next starts at row 0, and
        // the loop's row is still the one the pattern after it starts at.
        if (row >= patternRows(s, order)) {
            ++order;
            row = 0;
        }
    } else {
        row = s.row + 1;
        if (row >= patternRows(s, order)) {
            // FT2 starts the next pattern at the row a pattern loop last jumped to.
            row = s.profile.loopRowCarries ? s.breakRow : 0;
            s.breakRow = 0;
            ++order;
            // A carried row the next pattern does not have starts it at row 0,
            // as libopenmpt plays it (FT2 goes on to the pattern after that).
            const int32_t next = order >= s.song->orderCount ? s.song->restartPosition : order;
            if (row >= patternRows(s, next)) row = 0;
        }
    }
    s.positionJump = 0;
    s.orderJump = 0;
    s.loopJump = 0;
    s.loopAfterJump = 0;
    enterRow(s, order, row);
    s.jumpOrder = s.order;
}

}  // namespace

const XmPattern* patternAt(const ReplayState& s, int32_t order)
{
    const int32_t number = s.song->orders[order];
    if (number >= s.song->patternCount) return nullptr;
    return &s.song->patterns[number];
}

int32_t patternRows(const ReplayState& s, int32_t order)
{
    const XmPattern* p = patternAt(s, order);
    return p ? p->rowCount : 64;
}

void beginSequence(ReplayState& s)
{
    enterRow(s, 0, 0);
    s.ended = 0;
    s.jumpOrder = s.order;
}

void patternLoop(ReplayState& s, ReplayChannel& c, int32_t count)
{
    if (count == 0) {
        c.loopRow = s.row;
        return;
    }
    if (c.loopCount == 0) {
        // Where the profile says so a loop waits while another channel's runs.
        if (s.profile.loopWaitsForOthers) {
            for (int32_t i = 0; i < s.song->channelCount; ++i) {
                if (&s.channels[i] != &c && s.channels[i].loopCount > 0) return;
            }
        }
        c.loopCount = count;
    } else {
        --c.loopCount;
    }
    if (c.loopCount > 0) {
        // A position jump on the row lands on row 0 of its order (or a
        // break's row) whichever channel loops, as the reference plays it;
        // beside a break alone the loop's row wins.
        if (!s.orderJump) s.breakRow = c.loopRow;
        s.loopTargetRow = c.loopRow;
        s.loopJump = 1;
        s.loopAfterJump = s.positionJump;
    }
}

void finishRow(ReplayState& s)
{
    s.tick = 0;
    bool delayEnded = false;
    if (s.delayRepeats == 0 && s.patternDelay > 0) {
        s.delayRepeats = s.patternDelay;
        s.patternDelay = 0;
    } else if (s.delayRepeats > 0) {
        --s.delayRepeats;
        delayEnded = s.delayRepeats == 0;
    }
    if (s.delayRepeats > 0) {
        s.repeatingRow = 1;
        s.delayTicks += s.speed;
        return;
    }
    s.repeatingRow = 0;
    s.delayTicks = 0;
    nextRow(s, delayEnded);
}
