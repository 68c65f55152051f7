#include "player/volume_column.hpp"

#include "player/effect_codes.hpp"
#include "player/effects.hpp"

void volumeColumnFirstTick(ReplayChannel& c, uint8_t v)
{
    const uint8_t low = v & 0x0F;
    switch (v >> 4) {
        case 0x1: case 0x2: case 0x3: case 0x4: setChannelVolume(c, v - 0x10); break;
        case 0x5:
            if (v <= 0x50) setChannelVolume(c, 64);
            break;
        // The plain slides, which run on later ticks, leave their speed in
        // the volume slide's memory (Axy, 5xy, 6xy), as the reference plays it.
        case kVolumeColumnSlideDown: if (low) c.volumeSlideSpeed = low; break;
        case kVolumeColumnSlideUp: if (low) c.volumeSlideSpeed = static_cast<uint8_t>(low << 4); break;
        case kVolumeColumnFineDown: slideChannelVolume(c, -low); break;
        case kVolumeColumnFineUp: slideChannelVolume(c, low); break;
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
        case kVolumeColumnSlideDown: slideChannelVolume(c, -low); break;
        case kVolumeColumnSlideUp: slideChannelVolume(c, low); break;
        case kVolumeColumnVibrato: doVibrato(s, c, true); break;
        // FT2's slide left by 0 wraps below zero and lands on hard left.
        case kVolumeColumnPanLeft:
            if (low || !s.profile.hardLeftPanSlide) c.panning = clampPanning(c.panning - low * s.profile.panSlideStep);
            else c.panning = 0;
            break;
        case kVolumeColumnPanRight: c.panning = clampPanning(c.panning + low * s.profile.panSlideStep); break;
        case kVolumeColumnTonePorta: doTonePorta(s, c); break;
        default: break;
    }
}
