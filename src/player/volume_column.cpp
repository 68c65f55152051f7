#include "player/volume_column.hpp"

#include "player/effect_codes.hpp"
#include "player/effects.hpp"

void volumeColumnFirstTick(const ReplayState& s, ReplayChannel& c, uint8_t v)
{
    const uint8_t low = v & 0x0F;
    const uint8_t kind = v >> 4;
    // Where the profile recalls slides by 0, the slides (fine ones too) and
    // the vibrato's speed and depth share one memory of their last parameter.
    const bool remembered = kind == kVolumeColumnSlideDown || kind == kVolumeColumnSlideUp ||
                            kind == kVolumeColumnFineDown || kind == kVolumeColumnFineUp ||
                            kind == kVolumeColumnVibratoSpeed || kind == kVolumeColumnVibrato ||
                            kind == kVolumeColumnPanLeft || kind == kVolumeColumnPanRight;
    const bool recall = s.profile.volumeColumnSlidesRecall != 0;
    if (remembered && low && recall) c.volumeColumnMemory = low;
    // A slide's speed, given or recalled, is the effect column's memory too.
    const uint8_t by = low || !recall ? low : c.volumeColumnMemory;
    switch (kind) {
        case 0x1: case 0x2: case 0x3: case 0x4: setChannelVolume(c, v - 0x10); break;
        case 0x5:
            if (v <= 0x50) setChannelVolume(c, 64);
            break;
        case kVolumeColumnFineDown: slideChannelVolume(c, -by); break;
        case kVolumeColumnFineUp: slideChannelVolume(c, by); break;
        // The reference keeps a plain slide's speed as the effect column's
        // volume slide memory too (Axy, 5xy, 6xy with 00 slide by it).
        case kVolumeColumnSlideDown: if (by) c.volumeSlideSpeed = by; break;
        case kVolumeColumnSlideUp: if (by) c.volumeSlideSpeed = static_cast<uint8_t>(by << 4); break;
        // Where its slides by 0 recall memories, the panning slides keep
        // theirs as Pxy's memory too.
        case kVolumeColumnPanLeft:
            if (by && recall) c.panningSlideSpeed = by;
            break;
        case kVolumeColumnPanRight:
            if (by && recall) c.panningSlideSpeed = static_cast<uint8_t>(by << 4);
            break;
        case kVolumeColumnVibratoSpeed: c.vibratoSpeed = static_cast<uint8_t>(low << 2); break;
        case kVolumeColumnVibrato: if (low) c.vibratoDepth = low; break;
        case kVolumeColumnSetPanning: setChannelPanning(c, low << 4); break;
        case kVolumeColumnTonePorta: if (low) c.portaSpeed = low << 6; break;
        default: break;
    }
}

void volumeColumnLaterTick(ReplayState& s, ReplayChannel& c, uint8_t v)
{
    const uint8_t low = v & 0x0F;
    switch (v >> 4) {
        // Where the profile says so a slide by 0 slides by the volume
        // column's memory, or without one by the effect column's (Axy's or
        // Pxy's, in that memory's direction).
        case kVolumeColumnSlideDown:
        case kVolumeColumnSlideUp: {
            const uint8_t by = low || !s.profile.volumeColumnSlidesRecall ? low : c.volumeColumnMemory;
            if (!by && s.profile.volumeColumnSlidesRecall) doVolumeSlide(c);
            else slideChannelVolume(c, (v >> 4) == kVolumeColumnSlideUp ? by : -by);
            break;
        }
        case kVolumeColumnVibrato: doVibrato(s, c, true); break;
        // Where the profile says so, setting the speed vibrates too (by the
        // depth last given), as 4x0 does.
        case kVolumeColumnVibratoSpeed:
            if (s.profile.columnVibratoSpeedVibrates) doVibrato(s, c, true);
            break;
        case kVolumeColumnPanLeft:
        case kVolumeColumnPanRight: {
            const bool left = (v >> 4) == kVolumeColumnPanLeft;
            const uint8_t by = low || !s.profile.volumeColumnSlidesRecall ? low : c.volumeColumnMemory;
            const int32_t step = by * s.profile.panSlideStep;
            if (!by && s.profile.volumeColumnSlidesRecall) doPanningSlide(s, c);
            // FT2's slide left by 0 wraps below zero and lands on hard left.
            else if (left && !by) slideChannelPanning(c, 0);
            else slideChannelPanning(c, left ? c.panning - step : c.panning + step);
            break;
        }
        // 3xx beside it takes the one step, by both speeds.
        case kVolumeColumnTonePorta:
            if (c.cell.effect != kEffect3xx) doTonePorta(s, c);
            break;
        default: break;
    }
}
