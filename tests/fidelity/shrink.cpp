/*
 * Makes a module smaller while a caller's predicate keeps saying that it still differs. Each kind
 * of item (orders, channels, rows, instruments, samples, cell fields, settings) has a function
 * that counts its items and one that builds a copy without a run of them, and one reducer drives
 * each such pair. A candidate replaces the current module only when the predicate accepts it. The
 * passes repeat until a whole round removes nothing or the trial budget is spent.
 */
#include "fidelity/shrink.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Holds the module reached so far: the prepared start, or the last candidate the predicate
// accepted. The start itself is never tried, so the caller has to pass a module that differs.
struct Shrinker {
    XmBuild current;
    const StillDiffers& stillDiffers;
    int32_t maxTrials;
    int32_t trials = 0;
    // Counts accepted candidates, not items: dropping eight orders in one trial adds one.
    int32_t removals = 0;

    bool spent() const { return trials >= maxTrials; }
    bool accept(XmBuild&& candidate)
    {
        // A rejected candidate costs a trial too and leaves current untouched.
        ++trials;
        if (!stillDiffers(candidate)) return false;
        current = std::move(candidate);
        ++removals;
        return true;
    }
};

// The items of one kind in the current module, and a copy of it without the
// items first..first + count - 1 (false when that would leave no valid module).
using CountItems = int32_t (*)(const XmBuild&);
using RemoveItems = bool (*)(const XmBuild& from, int32_t first, int32_t count, XmBuild& out);

// Complement removal in ever smaller chunks (ddmin without the subset step:
// differences here hang on few items, so dropping the rest is what pays).
bool reduce(Shrinker& s, CountItems countItems, RemoveItems removeItems)
{
    bool changed = false;
    int32_t n = countItems(s.current);
    int32_t chunk = std::max(1, n / 2);
    while (n > 0 && !s.spent()) {
        int32_t i = 0;
        while (i < n && !s.spent()) {
            const int32_t length = std::min(chunk, n - i);
            XmBuild candidate;
            // A removal that gives no valid module is refused before accept is called, so it costs
            // no trial. After an accepted one i stays put, because the items behind the gap have
            // moved up to it.
            if (removeItems(s.current, i, length, candidate) && s.accept(std::move(candidate))) {
                changed = true;
                n = countItems(s.current);
            } else {
                i += length;
            }
        }
        if (chunk == 1) break;
        // The chunk halves but also stays within half of what is left: a chunk of 8 with 6 items
        // left becomes min(4, 3) = 3. A sweep with chunk 1 is the last.
        chunk = std::max(1, std::min(chunk / 2, n / 2));
    }
    return changed;
}

// Cells lie row by row, so the channel count is the stride. Pass the build whose layout the cells
// have: after channels are removed, the old build's indices no longer fit the new cells.
size_t cellIndex(const XmBuild& b, int32_t row, int32_t channel)
{
    return static_cast<size_t>(row) * b.channels + static_cast<size_t>(channel);
}

bool isEmpty(const XmBuildCell& c) { return !c.note && !c.instrument && !c.volume && !c.effect && !c.parameter; }

// Every pattern with its full cell vector, so that the passes can index it.
void fillCells(XmBuild& b)
{
    for (XmBuildPattern& p : b.patterns) p.cells.resize(static_cast<size_t>(p.rows) * b.channels, XmBuildCell{0, 0, 0, 0, 0});
}

// Numbers the patterns anew in the order they are first played: orders 5, 2, 5 become 0, 1, 0,
// with old patterns 5 and 2 kept. An order beyond the pattern list stays as it is and is still
// beyond the list afterwards, since the list never grows.
void dropUnplayedPatterns(XmBuild& b)
{
    std::vector<int32_t> newIndex(b.patterns.size(), -1);
    std::vector<XmBuildPattern> kept;
    for (uint8_t& order : b.orders) {
        if (order >= b.patterns.size()) continue;
        if (newIndex[order] < 0) {
            newIndex[order] = static_cast<int32_t>(kept.size());
            kept.push_back(b.patterns[order]);
        }
        order = static_cast<uint8_t>(newIndex[order]);
    }
    b.patterns = std::move(kept);
}

// ---- orders ----

int32_t countOrders(const XmBuild& b) { return static_cast<int32_t>(b.orders.size()); }

bool removeOrders(const XmBuild& from, int32_t first, int32_t count, XmBuild& out)
{
    // At least one order has to remain.
    if (count >= static_cast<int32_t>(from.orders.size())) return false;
    out = from;
    out.orders.erase(out.orders.begin() + first, out.orders.begin() + first + count);
    // The restart position follows its order. With orders 1 and 2 removed, a restart at 5 becomes
    // 3, and a restart at 2 becomes 1, the first order after the gap. If nothing follows the gap,
    // the check below sends it to 0.
    if (out.restartPosition >= first + count) out.restartPosition = static_cast<uint16_t>(out.restartPosition - count);
    else if (out.restartPosition >= first) out.restartPosition = static_cast<uint16_t>(first);
    if (out.restartPosition >= out.orders.size()) out.restartPosition = 0;
    // Patterns that only the removed orders played go in the same trial, so the row and field
    // passes need not work on them.
    dropUnplayedPatterns(out);
    return true;
}

// ---- channels ----

int32_t countChannels(const XmBuild& b) { return b.channels; }

bool removeChannels(const XmBuild& from, int32_t first, int32_t count, XmBuild& out)
{
    if (count >= from.channels) return false;
    out = from;
    out.channels = static_cast<uint16_t>(from.channels - count);
    for (size_t p = 0; p < from.patterns.size(); ++p) {
        const XmBuildPattern& source = from.patterns[p];
        XmBuildPattern& target = out.patterns[p];
        target.cells.clear();
        // The cells are rebuilt from the source with the source's stride, leaving out the channels
        // in the removed run.
        for (int32_t r = 0; r < source.rows; ++r)
            for (int32_t c = 0; c < from.channels; ++c)
                if (c < first || c >= first + count) target.cells.push_back(source.cells[cellIndex(from, r, c)]);
    }
    // FT2 only writes even channel counts: a module named after FT2 loses
    // one more channel, an empty one, to stay one FT2 could have written.
    if (from.trackerName.rfind("FastTracker", 0) == 0 && out.channels % 2 == 1) {
        if (out.channels == 1) return false;
        // The copy is needed because the recursive call overwrites out while still reading its
        // input.
        const XmBuild odd = out;
        for (int32_t c = odd.channels - 1; c >= 0; --c) {
            bool empty = true;
            for (const XmBuildPattern& p : odd.patterns)
                for (int32_t r = 0; r < p.rows && empty; ++r) empty = isEmpty(p.cells[cellIndex(odd, r, c)]);
            // Removing one channel from an odd count gives an even one, so the recursion goes one
            // level deep. From 8 channels, removing 3 leaves 5, and dropping an empty one gives 4.
            // Without an empty channel the candidate is refused.
            if (empty) return removeChannels(odd, c, 1, out);
        }
        return false;
    }
    return true;
}

// ---- rows (of all patterns, one after another) ----

int32_t countRows(const XmBuild& b)
{
    int32_t rows = 0;
    for (const XmBuildPattern& p : b.patterns) rows += p.rows;
    return rows;
}

bool removeRows(const XmBuild& from, int32_t first, int32_t count, XmBuild& out)
{
    out = from;
    int32_t base = 0;
    for (size_t p = 0; p < from.patterns.size(); ++p) {
        const XmBuildPattern& source = from.patterns[p];
        // The run is given in rows counted across all patterns and is cut here to this pattern's
        // share. With patterns of 64 and 32 rows, first 60 and count 8 take rows 60..63 of the
        // first and 0..3 of the second.
        const int32_t begin = std::max(first - base, 0);
        const int32_t end = std::min(first + count - base, source.rows);
        base += source.rows;
        if (begin >= end) continue;
        // A pattern must keep a row. Whole patterns go when the orders that play them are removed.
        if (end - begin >= source.rows) return false;
        XmBuildPattern& target = out.patterns[p];
        target.rows = source.rows - (end - begin);
        // The indices come from the source, which still matches the target because its cells are
        // an unchanged copy up to here.
        target.cells.erase(target.cells.begin() + static_cast<std::ptrdiff_t>(cellIndex(from, begin, 0)),
                           target.cells.begin() + static_cast<std::ptrdiff_t>(cellIndex(from, end, 0)));
    }
    return true;
}

// ---- instruments ----

int32_t countInstruments(const XmBuild& b) { return static_cast<int32_t>(b.instruments.size()); }

bool removeInstruments(const XmBuild& from, int32_t first, int32_t count, XmBuild& out)
{
    if (count >= static_cast<int32_t>(from.instruments.size())) return false;
    out = from;
    out.instruments.erase(out.instruments.begin() + first, out.instruments.begin() + first + count);
    for (XmBuildPattern& p : out.patterns) {
        for (XmBuildCell& c : p.cells) {
            if (c.instrument == 0) continue;
            // Cells count instruments from 1, with 0 for none. When instruments 2 and 3 are
            // removed (first 1, count 2), a cell's 5 becomes 3, a 2 or 3 becomes 0, and a 1 stays.
            const int32_t index = c.instrument - 1;
            if (index >= first + count) c.instrument = static_cast<uint8_t>(c.instrument - count);
            else if (index >= first) c.instrument = 0;
        }
    }
    return true;
}

// ---- samples (of all instruments, one after another) ----

int32_t countSamples(const XmBuild& b)
{
    int32_t samples = 0;
    for (const XmBuildInstrument& i : b.instruments) samples += static_cast<int32_t>(i.samples.size());
    return samples;
}

bool removeSamples(const XmBuild& from, int32_t first, int32_t count, XmBuild& out)
{
    out = from;
    int32_t base = 0;
    for (XmBuildInstrument& ins : out.instruments) {
        const int32_t size = static_cast<int32_t>(ins.samples.size());
        // As with rows, the run is cut to this instrument's part of the overall numbering; an
        // instrument without samples takes no part.
        const int32_t begin = std::max(first - base, 0);
        const int32_t end = std::min(first + count - base, size);
        base += size;
        if (begin >= end) continue;
        // An instrument keeps a sample: emptying one is the instruments' pass's
        // business, and an empty instrument plays by rules of its own.
        if (end - begin >= size) return false;
        ins.samples.erase(ins.samples.begin() + begin, ins.samples.begin() + end);
        // The note map has to follow the erased samples. With sample 1 of three removed, notes on
        // 2 move to 1, notes on 1 fall back to 0, and notes on 0 stay.
        for (uint8_t& mapped : ins.sampleForNote) {
            if (mapped >= end) mapped = static_cast<uint8_t>(mapped - (end - begin));
            else if (mapped >= begin) mapped = 0;
        }
    }
    return true;
}

// ---- cell fields: note, instrument number, volume column, effect ----

template <typename Visit>
void forEachField(XmBuild& b, Visit visit)
{
    // The order of this walk is the numbering that countFields and removeFields share, so both
    // must go through it. The visitor receives an action that clears the field and may leave it
    // uncalled, as counting does. Clearing a field during the walk does not disturb the numbering,
    // because each later test looks at another field.
    for (XmBuildPattern& p : b.patterns) {
        for (XmBuildCell& c : p.cells) {
            if (isEmpty(c)) continue;
            if (c.note) visit([&c] { c.note = 0; });
            if (c.instrument) visit([&c] { c.instrument = 0; });
            if (c.volume) visit([&c] { c.volume = 0; });
            // Effect and parameter form one item. Effect 0 with a parameter is an arpeggio in XM,
            // so a parameter alone is enough to list it.
            if (c.effect || c.parameter) visit([&c] {
                c.effect = 0;
                c.parameter = 0;
            });
        }
    }
}

int32_t countFields(const XmBuild& b)
{
    // The walk needs a module it may change, hence the copy, although counting runs none of the
    // actions.
    XmBuild copy = b;
    int32_t fields = 0;
    forEachField(copy, [&](auto) { ++fields; });
    return fields;
}

bool removeFields(const XmBuild& from, int32_t first, int32_t count, XmBuild& out)
{
    out = from;
    int32_t index = 0;
    forEachField(out, [&](auto clear) {
        if (index >= first && index < first + count) clear();
        ++index;
    });
    return true;
}

// ---- instrument and sample settings ----

void removeEnvelopePoint(XmBuildEnvelope& e, int32_t point)
{
    e.points.erase(e.points.begin() + point);
    // Keeps a point number on its point: with point 2 removed, 3 becomes 2, while 2 stays and now
    // names the point that followed. If the last point was removed, the number is pulled back to
    // the new last one.
    const auto shift = [&](uint8_t& index) {
        if (index > point) --index;
        if (!e.points.empty() && index >= e.points.size()) index = static_cast<uint8_t>(e.points.size() - 1);
    };
    shift(e.sustainPoint);
    shift(e.loopStart);
    shift(e.loopEnd);
    if (!e.points.empty()) e.points[0].frame = 0;  // an envelope starts at tick 0
    if (e.points.empty()) e = XmBuildEnvelope{};
}

// Each simplification of one instrument, as a function of its index k:
// returns false when k is past the instrument's simplifications.
template <typename Visit>
void forEachSetting(XmBuild& b, Visit visit)
{
    // Passes visit one action for each possible simplification, in an order countSettings and
    // removeSettings share. The actions hold pointers and references into b, so they may run only
    // while its instruments and samples stay where they are in memory.
    for (XmBuildInstrument& ins : b.instruments) {
        for (XmBuildEnvelope* e : {&ins.volumeEnvelope, &ins.panningEnvelope}) {
            if (e->flags == 0 && e->points.empty()) continue;
            visit([e] { *e = XmBuildEnvelope{}; });
            if (e->flags & 2) visit([e] { e->flags &= static_cast<uint8_t>(~2); });
            if (e->flags & 4) visit([e] { e->flags &= static_cast<uint8_t>(~4); });
            // Later points first: removing one leaves the earlier indices as they are.
            for (int32_t point = static_cast<int32_t>(e->points.size()) - 1; point >= 1; --point)
                visit([e, point] {
                    if (point < static_cast<int32_t>(e->points.size())) removeEnvelopePoint(*e, point);
                });
        }
        if (ins.fadeout) visit([&ins] { ins.fadeout = 0; });
        if (ins.vibratoDepth || ins.vibratoRate || ins.vibratoSweep || ins.vibratoType)
            visit([&ins] { ins.vibratoType = ins.vibratoSweep = ins.vibratoDepth = ins.vibratoRate = 0; });
        for (XmBuildSample& s : ins.samples) {
            if (s.loopType) visit([&s] { s.loopType = 0; s.loopStart = 0; s.loopLength = 0; });
            if (s.finetune) visit([&s] { s.finetune = 0; });
            if (s.relativeNote) visit([&s] { s.relativeNote = 0; });
            // Settings are listed only while they differ from the value they are reset to.
            // Otherwise a reset that changes nothing could be accepted again and again, and the
            // count would not fall until the trials ran out.
            if (s.panning != 128) visit([&s] { s.panning = 128; });
            if (s.volume != 64) visit([&s] { s.volume = 64; });
        }
    }
}

int32_t countSettings(const XmBuild& b)
{
    XmBuild copy = b;
    int32_t settings = 0;
    forEachSetting(copy, [&](auto) { ++settings; });
    return settings;
}

bool removeSettings(const XmBuild& from, int32_t first, int32_t count, XmBuild& out)
{
    out = from;
    // Collected first and applied last to first, so each acts on what it was listed for.
    std::vector<std::function<void()>> chosen;
    int32_t index = 0;
    // Nothing is applied during the walk: resetting an envelope at once would make its later tests
    // fail and shift the numbers away from those countSettings gave.
    forEachSetting(out, [&](auto apply) {
        if (index >= first && index < first + count) chosen.push_back(apply);
        ++index;
    });
    for (auto it = chosen.rbegin(); it != chosen.rend(); ++it) (*it)();
    return true;
}

}  // namespace

ShrinkOutcome shrinkXm(const XmBuild& start, const StillDiffers& stillDiffers, int32_t maxTrials)
{
    Shrinker s{start, stillDiffers, maxTrials};
    // This has to come before the passes, because they index and erase cells by row and channel
    // and rely on full cell vectors.
    fillCells(s.current);
    dropUnplayedPatterns(s.current);
    struct Pass {
        CountItems count;
        RemoveItems remove;
    };
    // Coarse items come first: one accepted trial on orders or channels can take many rows and
    // fields with it, which saves trials in the finer passes.
    const Pass passes[] = {
        {countOrders, removeOrders},         {countChannels, removeChannels}, {countRows, removeRows},
        {countInstruments, removeInstruments}, {countSamples, removeSamples}, {countFields, removeFields},
        {countSettings, removeSettings},
    };
    bool changed = true;
    // A later pass can open the way for an earlier one, so a round with any success is followed by
    // another. Cleared fields, for instance, may leave a channel empty, which lets removeChannels
    // keep an even count.
    while (changed && !s.spent()) {
        changed = false;
        // The call to reduce stands left of the ||, so each pass runs even after an earlier one
        // has set changed.
        for (const Pass& pass : passes) changed = reduce(s, pass.count, pass.remove) || changed;
    }
    ShrinkOutcome outcome;
    outcome.build = std::move(s.current);
    outcome.trials = s.trials;
    outcome.removals = s.removals;
    return outcome;
}
