#include "player/replay.hpp"

#include "player/channel_output.hpp"
#include "player/effect_codes.hpp"
#include "player/effects.hpp"
#include "player/notes.hpp"
#include "player/periods.hpp"
#include "player/sequencer.hpp"

namespace {

bool tonePortaOnRow(const XmCell& cell)
{
    return cell.effect == kEffect3xx || cell.effect == kEffect5xx || (cell.volume >> 4) == kVolumeColumnTonePorta;
}

// Tick 0 of a row on one channel: the note (unless delayed), the effect, and
// what sounds on this first tick.
void processRow(ReplayState& s, ReplayChannel& c, const XmCell& cell)
{
    c.cell = cell;
    const bool delay = cell.effect == kEffectExx && (cell.parameter >> 4) == kEDxNoteDelay && (cell.parameter & 0xF);
    if (!delay) processNote(s, c, cell, false);
    if (tonePortaOnRow(cell)) c.portaSinceNote = 1;
    effectFirstTick(s, c, cell);
    if (!delay) settleKeyOffRow(s, c, cell);
    // A row without a vibrato sounds the plain period again; one with a
    // vibrato (the effect's or the volume column's) sounds it at the position
    // reached.
    const bool vibratoEffect = cell.effect == kEffect4xx || cell.effect == kEffect6xx;
    const uint8_t column = cell.volume >> 4;
    // Beside a note delay the volume column waits for later ticks: the first
    // sounds the plain period.
    const bool vibrato = vibratoEffect || (!delay && column == kVolumeColumnVibrato) ||
                         (!delay && column == kVolumeColumnVibratoSpeed && s.profile.columnVibratoSpeedVibrates);
    const bool arpeggio = cell.effect == kEffect0xx && cell.parameter != 0;
    if (!vibrato || arpeggio) c.outPeriod = glissandoPeriod(s, c);
    // A vibrato row's first tick sounds the vibrato where it stands, the
    // volume column's too (the reference plays it so).
    if (vibrato && !arpeggio) doVibrato(s, c, false);
    if (cell.effect == kEffect7xx) doTremolo(s, c, false);
    // A row without a tremolo sounds the plain volume again; what a tremor
    // left stays until a volume command sets another (as in FT2), or, where
    // the profile says so, over its own rows only.
    if (cell.effect != kEffect7xx && cell.effect != kEffectTxx && c.outVolume != c.volume && !tremorSilences(s, c)) {
        c.outVolume = c.volume;
    }
}

}  // namespace

void startReplay(ReplayState& state, const Song& song, uint8_t* visitedRows, bool stopAtEnd)
{
    state = ReplayState{};
    state.song = &song;
    state.profile = playbackProfileFor(song);
    state.visitedRows = visitedRows;
    state.stopAtEnd = stopAtEnd ? 1 : 0;
    state.speed = song.defaultSpeed > 0 ? song.defaultSpeed : 6;
    state.tempo = song.defaultTempo > 0 ? song.defaultTempo : 125;
    state.globalVolume = 64;
    for (int32_t i = 0; i < kXmMaxChannels; ++i) {
        ReplayChannel& c = state.channels[i];
        c.panning = 128;
        startEnvelope(c.volumeEnvelope);
        startEnvelope(c.panningEnvelope);
    }
    beginSequence(state);
}

void advanceTick(ReplayState& s)
{
    const int32_t channels = s.song->channelCount;
    if (s.tick == 0 && !s.repeatingRow) {
        const XmPattern* pattern = patternAt(s, s.order);
        static const XmCell kEmpty = {};
        for (int32_t i = 0; i < channels; ++i) {
            const XmCell& cell = pattern ? pattern->cells[s.row * channels + i] : kEmpty;
            processRow(s, s.channels[i], cell);
        }
    } else {
        for (int32_t i = 0; i < channels; ++i) effectLaterTick(s, s.channels[i], s.tick);
    }
    for (int32_t i = 0; i < channels; ++i) updateOutput(s, s.channels[i]);
    if (++s.tick >= s.speed) finishRow(s);
}
