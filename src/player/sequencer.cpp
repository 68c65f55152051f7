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

void setRowsHeard(ReplayState& s, int32_t order, int32_t firstRow, int32_t lastRow, bool heard)
{
    for (int32_t r = firstRow; r <= lastRow; ++r) setRowHeard(s, order, r, heard);
}

bool loopRunning(const ReplayState& s)
{
    for (int32_t i = 0; i < s.song->channelCount; ++i) {
        if (s.channels[i].loopCount > 0) return true;
    }
    return false;
}

void enterRow(ReplayState& s, int32_t order, int32_t row)
{
    // A row past the pattern's end ends the pattern at once (FT2 jumps there all the same).
    for (int32_t guard = 0; guard <= kXmMaxOrders; ++guard) {
        if (order >= s.song->orderCount) {
            // Looping, the song has been through once. Stopping at the end, it
            // has ended only if the row it comes back to has played already
            // (a jump past the end can land on rows not yet heard).
            order = s.song->restartPosition;
            if (!s.stopAtEnd) s.ended = 1;
        }
        if (row < patternRows(s, order)) break;
        row = 0;
        ++order;
    }
    s.order = order;
    s.row = row;
    if (s.loopsTakeTurns) {
        s.loopsTakeTurns = 0;
        if (s.stopAtEnd) s.ended = 1;
        return;
    }
    // While a pattern loop still has repeats to run, FT2 keeps its count across
    // jumps and pattern ends, so rows it passes (even ones heard before) are not
    // the song coming round again, and are not marked. A loop left for good by
    // a jump would never count down: once more rows have passed than the order
    // list holds without any E6x counting, the song goes round for ever.
    if (loopRunning(s) && ++s.rowsSinceLoopStep <= s.orderListRows) return;
    const bool heard = rowHeard(s, s.order, s.row);
    setRowHeard(s, s.order, s.row, true);
    if (heard && s.stopAtEnd) s.ended = 1;
}

// delayEnded: a pattern delay held the row that ends.
void nextRow(ReplayState& s, bool delayEnded)
{
    int32_t order = s.order;
    int32_t row;
    if (s.positionJump) {
        order = s.jumpOrder + 1;
        row = s.breakRow;
        s.breakRow = 0;
        if (order < 0) order = 0;
    } else if (s.loopJump) {
        // A loop that jumps back from a row a pattern delay held lands one
        // row past its start (the row the next pattern starts at stays).
        row = s.breakRow + (delayEnded ? 1 : 0);
    } else {
        row = s.row + 1;
        if (row >= patternRows(s, order)) {
            // FT2 starts the next pattern at the row a pattern loop last jumped to.
            row = s.breakRow;
            s.breakRow = 0;
            ++order;
            // A carried row the next pattern does not have starts it at row 0,
            // as libopenmpt plays it (FT2 goes on to the pattern after that).
            const int32_t next = order >= s.song->orderCount ? s.song->restartPosition : order;
            if (row >= patternRows(s, next)) row = 0;
        }
    }
    s.positionJump = 0;
    s.loopJump = 0;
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
    s.orderListRows = 0;
    for (int32_t i = 0; i < s.song->orderCount; ++i) s.orderListRows += patternRows(s, i);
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
    bool starting = false;
    s.rowsSinceLoopStep = 0;
    if (c.loopCount == 0) {
        c.loopCount = count;
        starting = true;
    } else {
        --c.loopCount;
        if (c.loopCount == 0) {
            c.completedLoopOrder = s.order;
            c.completedLoopRow = c.loopRow;
            c.completedLoopEndRow = s.row;
            // Rows a running loop passes are not marked (enterRow); once it
            // has run out, its own rows count as heard.
            setRowsHeard(s, s.order, c.loopRow, s.row, true);
        }
    }
    if (c.loopCount > 0) {
        s.breakRow = c.loopRow;
        s.loopJump = 1;
        // The rows of the loop are played again legitimately, except when a
        // second loop back to the start of one that already ran out begins
        // (from another row of the same order): the two then take turns for
        // ever, so the song has ended. An outer loop that runs an inner one
        // again (the same E6x row) is no such case.
        const bool restartOfFinishedLoop = starting && c.completedLoopOrder == s.order &&
                                           c.completedLoopRow == c.loopRow && c.completedLoopEndRow != s.row;
        if (restartOfFinishedLoop) s.loopsTakeTurns = 1;
        else setRowsHeard(s, s.order, c.loopRow, s.row, false);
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
        return;
    }
    s.repeatingRow = 0;
    nextRow(s, delayEnded);
}
