#include "score.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "instruments.hpp"

namespace {

// ---- Channels and levels -------------------------------------------------

enum Channel { kKickChannel, kSnareChannel, kHatChannel, kBassChannel, kPadChannel0, kPadChannel1, kPadChannel2,
               kLeadChannel, kEchoChannel, kArpChannel, kCrashChannel, kShakerChannel };

constexpr int kRowsPerBar = 16;
constexpr int kBarsPerPattern = kSongRowsPerPattern / kRowsPerBar;

// Effect numbers as stored (letters from 10).
constexpr uint8_t kArpeggio = 0x0, kTonePorta = 0x3, kVibrato = 0x4, kVolumeSlide = 0xA, kExtended = 0xE;
constexpr uint8_t kNoteCut = 0xC0;  // Ecx: the high nibble of the extended parameter

// Volume column forms.
uint8_t setVolume(int volume) { return static_cast<uint8_t>(0x10 + (volume < 0 ? 0 : volume > 64 ? 64 : volume)); }
uint8_t fineVolumeUp(int step) { return static_cast<uint8_t>(0x90 + step); }
uint8_t setPanning(int sixteenth) { return static_cast<uint8_t>(0xC0 + sixteenth); }

// Every volume of the score goes through here, so the mix is balanced against
// the loudness target in one place (the arpeggio plays at its sample's volume).
constexpr int kMasterPercent = 100;
int level(int volume) { return volume * kMasterPercent / 100; }

// ---- Notes and chords ------------------------------------------------------

constexpr uint8_t note(int semitone, int octave) { return static_cast<uint8_t>(octave * 12 + semitone + 1); }
enum Pitch { C = 0, Cs = 1, D = 2, Ds = 3, E = 4, F = 5, Fs = 6, G = 7, Gs = 8, A = 9, As = 10, B = 11 };

struct Chord {
    uint8_t pad[3];     // the three pad voices, close voicing around middle C
    uint8_t bass;       // the root in the bass register
    uint8_t arpNote;    // the arpeggio's base note
    uint8_t arpParam;   // 0xy: third and fifth above the base note
};

constexpr Chord kAm = {{note(A, 3), note(C, 4), note(E, 4)}, note(A, 1), note(A, 4), 0x37};
constexpr Chord kF = {{note(A, 3), note(C, 4), note(F, 4)}, note(F, 1), note(F, 4), 0x47};
constexpr Chord kC = {{note(G, 3), note(C, 4), note(E, 4)}, note(C, 2), note(C, 5), 0x47};
constexpr Chord kG = {{note(G, 3), note(B, 3), note(D, 4)}, note(G, 1), note(G, 4), 0x47};
constexpr Chord kEm = {{note(G, 3), note(B, 3), note(E, 4)}, note(E, 1), note(E, 4), 0x37};
constexpr Chord kE = {{note(Gs, 3), note(B, 3), note(E, 4)}, note(E, 1), note(E, 4), 0x47};
constexpr Chord kDm = {{note(A, 3), note(D, 4), note(F, 4)}, note(D, 2), note(D, 5), 0x37};

// ---- The arrangement -------------------------------------------------------

enum Section { kIntroQuiet, kIntroBuild, kVerse, kChorus, kBreak };

struct PatternPlan {
    Section section;
    bool endsSection;        // the last bar carries a fill into what follows
    Chord chords[kBarsPerPattern];
    const char* melody;      // lead line, null for none (see renderMelody for the notation)
    bool lift;               // a second time through: the shaker joins in
};

// Melody notation: tokens separated by spaces, '|' between bars (checked: each
// bar is 16 rows). A token is a note name with octave ("e5", "g#4") and an
// optional ":rows" length (default 1); a leading '/' slides into the note with
// tone portamento instead of striking it, a trailing '~' adds vibrato while it
// is held, a trailing '>' fades it out. "r:rows" rests (the note before it is
// keyed off).
const char* const kVerse1 = "e5:6 d5:2 c5:4 d5:4 | e5:4 g5:4 e5:8 | c5:6 d5:2 e5:4 g5:4 | d5:12~ r:4";
const char* const kVerse2 = "e5:6 d5:2 c5:4 a4:4 | c5:4 f5:4 e5:4 c5:4 | e5:6 g5:2 /a5:4 g5:4 | g5:8~ d5:4 r:4";
const char* const kVerse3 = "a5:6 g5:2 e5:4 g5:4 | a5:4 c6:4 a5:8~ | g5:6 e5:2 d5:4 e5:4 | d5:12~ r:4";
const char* const kVerse4 = "e5:6 d5:2 c5:4 b4:4 | a4:4 c5:4 f5:8~ | d5:6 e5:2 f5:4 d5:4 | e5:4 /g#5:8~ r:4";
// The second verse answers the first with new lines after its opening pattern
// (which stays the same: the loop's jump lands there too).
const char* const kVerse2b = "a5:4 g5:2 e5:2 d5:4 e5:4 | f5:4 e5:4 c5:8~ | g5:4 e5:4 d5:2 c5:2 d5:4 | b4:4 d5:4 g5:4 r:4";
const char* const kVerse3b = "c6:6 b5:2 a5:4 e5:4 | f5:6 a5:2 c6:8~ | /d6:4 c6:4 g5:4 e5:4 | d5:4 g5:4 b5:4 r:4";
const char* const kVerse4b = "e5:4 a5:4 c6:4 b5:4 | a5:4 f5:4 c6:8~ | b5:6 a5:2 g5:4 f5:4 | e5:4 g#5:4 b5:4 r:4";
const char* const kChorus1 = "c6:8~ a5:4 c6:4 | d6:8~ b5:4 d6:4 | e6:6 d6:2 b5:4 g5:4 | a5:12~ r:4";
const char* const kChorus2 = "c6:8~ a5:4 c6:4 | d6:8~ /e6:4 d6:4 | c6:4 b5:4 a5:4 e5:4 | a5:12> r:4";
const char* const kChorus3 = "f5:4 a5:4 d6:8~ | d6:4 b5:4 g5:8~ | e5:4 g5:4 c6:8~ | c6:4 a5:4 f5:8~";
const char* const kChorus4 = "f5:4 a5:4 d6:4 f6:4 | d6:8~ b5:4 g5:4 | g#5:8~ b5:4 /e6:4 | e6:10> r:6";

const PatternPlan kIntro1 = {kIntroQuiet, false, {kAm, kF, kC, kG}, nullptr, false};
const PatternPlan kIntro2 = {kIntroBuild, true, {kAm, kF, kC, kG}, nullptr, false};
const PatternPlan kVerseA = {kVerse, false, {kAm, kF, kC, kG}, kVerse1, false};
const PatternPlan kVerseB = {kVerse, false, {kAm, kF, kC, kG}, kVerse2, false};
const PatternPlan kVerseC = {kVerse, false, {kAm, kF, kC, kG}, kVerse3, false};
const PatternPlan kVerseD = {kVerse, true, {kAm, kF, kG, kE}, kVerse4, false};
const PatternPlan kVerseB2 = {kVerse, false, {kAm, kF, kC, kG}, kVerse2b, true};
const PatternPlan kVerseC2 = {kVerse, false, {kAm, kF, kC, kG}, kVerse3b, true};
const PatternPlan kVerseD2 = {kVerse, true, {kAm, kF, kG, kE}, kVerse4b, true};
const PatternPlan kChorusA = {kChorus, false, {kF, kG, kEm, kAm}, kChorus1, false};
const PatternPlan kChorusB = {kChorus, false, {kF, kG, kAm, kAm}, kChorus2, false};
const PatternPlan kChorusC = {kChorus, false, {kDm, kG, kC, kF}, kChorus3, false};
const PatternPlan kChorusD = {kChorus, true, {kDm, kG, kE, kE}, kChorus4, false};
const PatternPlan kBreakA = {kBreak, false, {kDm, kAm, kF, kE}, nullptr, false};
const PatternPlan kBreakB = {kBreak, true, {kDm, kAm, kF, kE}, nullptr, false};

const PatternPlan* const kArrangement[] = {
    &kIntro1, &kIntro2,                                 // intro: skipped when the song loops
    &kVerseA, &kVerseB, &kVerseC, &kVerseD,             // verse
    &kChorusA, &kChorusB, &kChorusC, &kChorusD,         // chorus
    &kVerseA, &kVerseB2, &kVerseC2, &kVerseD2,          // verse again, answered
    &kBreakA, &kBreakB,                                 // breakdown: no beat, pads forward
    &kChorusA, &kChorusB, &kChorusC, &kChorusD,         // chorus; then back to the first verse
};
constexpr int kOrderCount = static_cast<int>(sizeof kArrangement / sizeof kArrangement[0]);

// ---- Drum and bass lines (one 16-row bar each) ---------------------------

// Drum steps: '.' nothing, '1'..'9' a hit at that strength (9 = full).
struct DrumBar {
    const char* kick;
    const char* snare;
    const char* closedHat;
    const char* openHat;  // shares the hat channel: never on a step of closedHat
    const char* shaker;   // soft sixteenths on a channel of their own
};

const char* const kRest = "................";
const char* const kShaker = "2323232323232323";
const DrumBar kNoDrums = {kRest, kRest, kRest, kRest, kRest};
const DrumBar kIntroHats = {kRest, kRest, "..4...4...4...4.", kRest, kRest};
const DrumBar kIntroFill = {"9.......9.......", "2.3.4.5.66778899", "..4...4.........", kRest, kRest};
const DrumBar kVerseBeat = {"9...9...9...9...", "....9.......9...", "4.7.4.7.4.7.4.7.", kRest, kRest};
const DrumBar kVerseFill = {"9...9...9...9.9.", "....9.......9579", "4.7.4.7.4.7.....", kRest, kRest};
const DrumBar kVerseLiftBeat = {"9...9...9...9...", "....9.......9...", "4.7.4.7.4.7.4.7.", kRest, ".2.2.2.2.2.2.2.2"};
const DrumBar kVerseLiftFill = {"9...9...9...9.9.", "....9.......9579", "4.7.4.7.4.7.....", kRest, ".2.2.2.2.2.3.4.5"};
const DrumBar kChorusBeat = {"9...9...9...9..6", "....9.......9...", "6..36..36..36..3", "..6...6...6...6.", kShaker};
const DrumBar kChorusFill = {"9...9...9...9...", "....9...6.7.8899", "6..36..36..3....", "..6...6...6.....", "23232323........"};
const DrumBar kBreakHats = {kRest, kRest, "..3...3...3...3.", kRest, kRest};
const DrumBar kBreakFill = {"9.......9...9...", "2.3.4.5.66778899", "..3...3.........", kRest, kRest};

// Bass steps: 'R' root, 'O' octave above, 'F' fifth above, 'S' slide to the root
// (tone portamento), '-' key-off, '.' hold.
const char* const kBassIntro = "R...............";
const char* const kBassVerse = "R..R..R.R.-.O.R-";
const char* const kBassChorus = "R-R-O-R-R-R-O-R-";
const char* const kBassBreak = "S...............";

// Arpeggio steps: 'x' strikes the chord's base note, '.' holds; the arpeggio runs on every row.
const char* const kArpEighths = "x.x.x.x.x.x.x.x.";
const char* const kArpSixteenths = "xxxxxxxxxxxxxxxx";

// ---- Rendering -------------------------------------------------------------

struct Timeline {
    int rowCount;
    std::vector<XmOutCell> cells;
    XmOutCell& at(int row, int channel) { return cells[static_cast<size_t>(row) * kSongChannels + channel]; }
};

[[noreturn]] void scoreError(const char* what, const char* where)
{
    std::fprintf(stderr, "compose-song: %s in \"%s\"\n", what, where);
    std::exit(1);
}

int strength(char step) { return step >= '1' && step <= '9' ? (step - '0') * 64 / 9 : 0; }

void renderDrumLine(Timeline& t, int row, int channel, const char* steps, uint8_t instrument, int volumePercent)
{
    if (std::strlen(steps) != kRowsPerBar) {
        scoreError("a drum bar is not 16 steps", steps);
    }
    for (int i = 0; i < kRowsPerBar; ++i) {
        const int s = strength(steps[i]);
        if (s > 0) {
            XmOutCell& c = t.at(row + i, channel);
            c.note = kDrumNote;
            c.instrument = instrument;
            c.volume = setVolume(level(s * volumePercent / 100));
        }
    }
}

void renderDrums(Timeline& t, int row, const DrumBar& bar)
{
    renderDrumLine(t, row, kKickChannel, bar.kick, kKick, 100);
    renderDrumLine(t, row, kSnareChannel, bar.snare, kSnare, 100);
    renderDrumLine(t, row, kHatChannel, bar.closedHat, kClosedHat, 80);
    renderDrumLine(t, row, kHatChannel, bar.openHat, kOpenHat, 70);
    renderDrumLine(t, row, kShakerChannel, bar.shaker, kClosedHat, 80);
}

// A crash marks the first beat of every verse, chorus and breakdown.
void renderCrash(Timeline& t, int row, const PatternPlan& plan)
{
    if (plan.section == kVerse || plan.section == kChorus || plan.section == kBreak) {
        XmOutCell& c = t.at(row, kCrashChannel);
        c.note = kCrashNote;
        c.instrument = kCrash;
        c.volume = setVolume(level(44));
    }
}

const DrumBar& drumBarFor(const PatternPlan& plan, int bar)
{
    const bool fill = plan.endsSection && bar == kBarsPerPattern - 1;
    switch (plan.section) {
    case kIntroQuiet: return kNoDrums;
    case kIntroBuild: return fill ? kIntroFill : kIntroHats;
    case kVerse:
        if (plan.lift) {
            return fill ? kVerseLiftFill : kVerseLiftBeat;
        }
        return fill ? kVerseFill : kVerseBeat;
    case kChorus: return fill ? kChorusFill : kChorusBeat;
    case kBreak: return fill ? kBreakFill : kBreakHats;
    }
    return kNoDrums;
}

void renderBass(Timeline& t, int row, const PatternPlan& plan, int bar)
{
    const char* steps = nullptr;
    int volume = 56;
    switch (plan.section) {
    case kIntroQuiet: return;
    case kIntroBuild: steps = kBassIntro; volume = 44; break;
    case kVerse: steps = kBassVerse; break;
    case kChorus: steps = kBassChorus; volume = 60; break;
    case kBreak: steps = bar == 0 && !plan.endsSection ? kBassIntro : kBassBreak; volume = 50; break;
    }
    const uint8_t root = plan.chords[bar].bass;
    for (int i = 0; i < kRowsPerBar; ++i) {
        XmOutCell& c = t.at(row + i, kBassChannel);
        switch (steps[i]) {
        case 'R': case 'O': case 'F':
            c.note = static_cast<uint8_t>(root + (steps[i] == 'O' ? 12 : steps[i] == 'F' ? 7 : 0));
            c.instrument = kBass;
            c.volume = setVolume(level(volume));
            break;
        case 'S':
            c.note = root;
            c.volume = setVolume(level(volume));
            c.effect = kTonePorta;
            c.parameter = 0x08;
            break;
        case '-':
            c.note = kXmOutKeyOff;
            break;
        default:
            break;
        }
    }
}

int padVolume(Section section)
{
    switch (section) {
    case kIntroQuiet: return 40;
    case kIntroBuild: return 44;
    case kVerse: return 40;
    case kChorus: return 42;
    case kBreak: return 54;
    }
    return 32;
}

// The pad is struck at the start of each section and glides from chord to
// chord within it: no attack restarts, no gaps. Striking it again at every
// section start (rather than once) means a section sounds the same whatever
// came before it, the jump back to the restart position included.
void renderPad(Timeline& t, int row, const PatternPlan& plan, int bar, bool songStart, bool sectionStart)
{
    for (int v = 0; v < 3; ++v) {
        XmOutCell& c = t.at(row, kPadChannel0 + v);
        c.note = plan.chords[bar].pad[v];
        if (songStart) {
            c.instrument = kPad;
            c.volume = setVolume(level(8));
            // Rise by 2 per row over the first bar.
            for (int i = 1; i < kRowsPerBar; ++i) {
                t.at(row + i, kPadChannel0 + v).volume = fineVolumeUp(2);
            }
        } else if (sectionStart && bar == 0) {
            c.instrument = kPad;
            c.volume = setVolume(level(padVolume(plan.section)));
        } else {
            c.effect = kTonePorta;
            c.parameter = 0x20;
        }
    }
}

void renderArpeggio(Timeline& t, int row, const PatternPlan& plan, int bar)
{
    const char* steps = plan.section == kChorus ? kArpSixteenths : kArpEighths;
    const Chord& chord = plan.chords[bar];
    int strike = 0;
    for (int i = 0; i < kRowsPerBar; ++i) {
        XmOutCell& c = t.at(row + i, kArpChannel);
        c.effect = kArpeggio;
        c.parameter = chord.arpParam;
        if (steps[i] == 'x') {
            c.note = chord.arpNote;
            c.instrument = kPluck;
            // Alternate sides on every strike for width.
            c.volume = setPanning(strike % 2 == 0 ? 4 : 12);
            ++strike;
        }
    }
}

struct MelodyNote {
    uint8_t note;     // 0 for a rest
    int rows;
    bool slide;
    bool vibrato;
    bool fade;
};

uint8_t parsePitch(const char* token, const char* melody)
{
    static const int semitones[7] = {A, B, C, D, E, F, G};
    if (token[0] < 'a' || token[0] > 'g') {
        scoreError("bad note name", melody);
    }
    int semitone = semitones[token[0] - 'a'];
    int i = 1;
    if (token[i] == '#') {
        ++semitone;
        ++i;
    }
    if (token[i] < '0' || token[i] > '7') {
        scoreError("bad octave", melody);
    }
    return note(semitone, token[i] - '0');
}

std::vector<MelodyNote> parseMelody(const char* melody)
{
    std::vector<MelodyNote> notes;
    int barRows = 0;
    int totalRows = 0;
    const char* p = melody;
    while (*p) {
        while (*p == ' ') {
            ++p;
        }
        if (!*p) {
            break;
        }
        if (*p == '|') {
            if (barRows != kRowsPerBar) {
                scoreError("a bar is not 16 rows", melody);
            }
            barRows = 0;
            ++p;
            continue;
        }
        char token[16] = {};
        int n = 0;
        while (*p && *p != ' ' && n < 15) {
            token[n++] = *p++;
        }
        MelodyNote m = {0, 1, false, false, false};
        const char* body = token;
        if (*body == '/') {
            m.slide = true;
            ++body;
        }
        m.note = *body == 'r' ? 0 : parsePitch(body, melody);
        if (const char* colon = std::strchr(body, ':')) {
            m.rows = std::atoi(colon + 1);
        }
        m.vibrato = std::strchr(body, '~') != nullptr;
        m.fade = std::strchr(body, '>') != nullptr;
        if (m.rows < 1) {
            scoreError("bad length", melody);
        }
        barRows += m.rows;
        totalRows += m.rows;
        notes.push_back(m);
    }
    if (barRows != kRowsPerBar || totalRows != kSongRowsPerPattern) {
        scoreError("a melody is not four bars of 16 rows", melody);
    }
    return notes;
}

void renderMelody(Timeline& t, int row, const char* melody)
{
    for (const MelodyNote& m : parseMelody(melody)) {
        XmOutCell& c = t.at(row, kLeadChannel);
        if (m.note == 0) {
            c.note = kXmOutKeyOff;
        } else if (m.slide) {
            c.note = m.note;
            c.volume = setVolume(level(60));
            c.effect = kTonePorta;
            c.parameter = 0x18;
        } else {
            c.note = m.note;
            c.instrument = kLead;
            c.volume = setVolume(level(60));
        }
        for (int i = 1; i < m.rows; ++i) {
            XmOutCell& hold = t.at(row + i, kLeadChannel);
            if (m.vibrato && i >= 2) {
                // Depth grows once the note has settled, as a singer's would.
                hold.effect = kVibrato;
                hold.parameter = i < 4 ? 0x52 : 0x54;
            } else if (m.fade && i >= 2) {
                hold.effect = kVolumeSlide;
                hold.parameter = 0x02;
            }
        }
        row += m.rows;
    }
}

// The echo repeats the lead a dotted eighth (3 rows) later, softer and on the
// other side.
void renderEcho(Timeline& t)
{
    constexpr int kDelay = 3;
    for (int row = t.rowCount - 1; row >= kDelay; --row) {
        const XmOutCell& lead = t.at(row - kDelay, kLeadChannel);
        XmOutCell& echo = t.at(row, kEchoChannel);
        echo = lead;
        if (echo.instrument == kLead) {
            echo.instrument = kEcho;
        }
        if (echo.volume >= 0x10 && echo.volume <= 0x50) {
            echo.volume = setVolume((echo.volume - 0x10) * 35 / 100);
        }
    }
}

// A choke on the last open hat of a chorus: the beat stops dead for the verse.
void chokeLastOpenHat(Timeline& t, int patternRow)
{
    for (int row = patternRow + kSongRowsPerPattern - 1; row >= patternRow; --row) {
        XmOutCell& c = t.at(row, kHatChannel);
        if (c.instrument == kOpenHat) {
            c.effect = kExtended;
            c.parameter = kNoteCut | 3;
            return;
        }
    }
}

}  // namespace

XmOutModule composeSong()
{
    Timeline t;
    t.rowCount = kOrderCount * kSongRowsPerPattern;
    t.cells.assign(static_cast<size_t>(t.rowCount) * kSongChannels, XmOutCell{});

    for (int order = 0; order < kOrderCount; ++order) {
        const PatternPlan& plan = *kArrangement[order];
        const int patternRow = order * kSongRowsPerPattern;
        for (int bar = 0; bar < kBarsPerPattern; ++bar) {
            const int row = patternRow + bar * kRowsPerBar;
            renderDrums(t, row, drumBarFor(plan, bar));
            renderBass(t, row, plan, bar);
            const bool sectionStart = order == 0 || kArrangement[order - 1]->section != plan.section;
            renderPad(t, row, plan, bar, order == 0 && bar == 0, sectionStart);
            renderArpeggio(t, row, plan, bar);
        }
        if (order == 0 || kArrangement[order - 1]->section != plan.section) {
            renderCrash(t, patternRow, plan);
        }
        if (plan.melody) {
            renderMelody(t, patternRow, plan.melody);
        }
        if (plan.section == kChorus && plan.endsSection) {
            chokeLastOpenHat(t, patternRow);
        }
    }
    renderEcho(t);

    XmOutModule module;
    module.name = "Quillmere";
    module.trackerName = "Quillmere composer";  // the field holds 20 characters
    module.channelCount = kSongChannels;
    module.restartPosition = kSongIntroOrders;
    module.linearFrequencies = true;
    module.speed = 6;
    module.tempo = 125;
    module.instruments = buildInstruments();

    // Cut the timeline into patterns, storing each distinct one once.
    std::map<std::vector<uint8_t>, uint8_t> known;
    for (int order = 0; order < kOrderCount; ++order) {
        XmOutPattern pattern;
        pattern.rowCount = kSongRowsPerPattern;
        const auto first = t.cells.begin() + static_cast<std::ptrdiff_t>(order) * kSongRowsPerPattern * kSongChannels;
        pattern.cells.assign(first, first + kSongRowsPerPattern * kSongChannels);
        std::vector<uint8_t> key;
        for (const XmOutCell& c : pattern.cells) {
            key.insert(key.end(), {c.note, c.instrument, c.volume, c.effect, c.parameter});
        }
        auto found = known.find(key);
        if (found == known.end()) {
            found = known.emplace(key, static_cast<uint8_t>(module.patterns.size())).first;
            module.patterns.push_back(std::move(pattern));
        }
        module.orders.push_back(found->second);
    }
    return module;
}
