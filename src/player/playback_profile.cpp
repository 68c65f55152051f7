#include "player/playback_profile.hpp"

#include <cstdlib>
#include <cstring>

#include "player/mixer.hpp"
#include "player/output_format.hpp"
#include "player/periods.hpp"

namespace {

// OpenMPT from this version on plays XM modules with FT2's pan law and
// finetune resolution; the reference keeps the older habits for older files.
constexpr uint32_t kFt2PanningVersion = 0x01220719u;
// From this version on ping-pong loops turn on the frame the step lands on.
constexpr uint32_t kExactTurnVersion = 0x01300054u;

bool olderOpenmpt(uint32_t version, uint32_t than) { return version != 0 && version < than; }

}  // namespace

bool writtenByFt2(const Song& song) { return std::strncmp(song.trackerName, "FastTracker", 11) == 0; }

uint32_t openmptVersion(const Song& song)
{
    const char* name = song.trackerName;
    if (std::strncmp(name, "OpenMPT ", 8) != 0) return 0;
    const char* at = name + 8;
    uint32_t version = 0;
    for (int32_t field = 0; field < 4; ++field) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(at, &end, 16);
        if (end == at || value > 0xFF) return 0xFFFFFFFFu;
        version = (version << 8) | static_cast<uint32_t>(value);
        if (*end != '.') return version << (8 * (3 - field));
        at = end + 1;
    }
    return version;
}

PlaybackProfile playbackProfileFor(const Song& song)
{
    const bool ft2 = writtenByFt2(song);
    const uint32_t version = openmptVersion(song);
    const bool earlyOpenmpt = olderOpenmpt(version, kFt2PanningVersion);
    PlaybackProfile p = {};
    p.panLaw = ft2 || (version != 0 && !earlyOpenmpt) ? kSquareRootPanLaw : kLinearPanLaw;
    p.periodWrap = ft2 ? kFt2PeriodWrap : kShiftedPeriodWrap;
    p.fullFinetune = earlyOpenmpt ? 1 : 0;
    p.loneInstrumentKeepsKeyOff = earlyOpenmpt && !song.songProperties ? 1 : 0;
    p.lateTurn = olderOpenmpt(version, kExactTurnVersion) ? 1 : 0;
    // FT2 ramps every change over 5 ms; the reference's own defaults are
    // 363 us up and 952 us down.
    p.rampUpFrames = ft2 ? kRampFrames : 16;
    p.rampDownFrames = ft2 ? kRampFrames : 42;
    return p;
}

int32_t samplesPerTick(int32_t tempo)
{
    if (tempo < 1) tempo = 1;
    return kOutputRate * 5 / 2 / tempo;
}
