#include "player/volume_column.hpp"

#include "player/effect_codes.hpp"
#include "player/effects.hpp"

void volumeColumnFirstTick(ReplayChannel& c, uint8_t v)
{
    const uint8_t low = v & 0x0F;
    switch (v >> 4) {
        // The slides' speeds are the volume slide's memory too, as the
        // reference keeps it (an Axy with 0 on a later row slides on so).
        case kVolumeColumnSlideDown: if (low) c.volumeSlideSpeed = low; break;
        case kVolumeColumnSlideUp: if (low) c.volumeSlideSpeed = static_cast<uint8_t>(low << 4); break;
        case 0x1: case 0x2: case 0x3: case 0x4: setChannelVolume(c, v - 0x10); break;
        case 0x5:
            if (v <= 0x50) setChannelVolume(c, 64);
            break;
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
        // By 0, where the profile says so, they slide as the memory says.
        case kVolumeColumnSlideDown:
        case kVolumeColumnSlideUp:
            if (!low && s.profile.zeroColumnSlideTakesMemory) doVolumeSlide(c);
            else slideChannelVolume(c, (v >> 4) == kVolumeColumnSlideUp ? low : -low);
            break;
        case kVolumeColumnVibrato: doVibrato(s, c, true); break;
        // FT2's slide left by 0 wraps below zero and lands on hard left.
        case kVolumeColumnPanLeft:
            if (low || !s.profile.hardLeftPanSlide) slideChannelPanning(c, c.panning - low * s.profile.panSlideStep);
            else slideChannelPanning(c, 0);
            break;
        case kVolumeColumnPanRight: slideChannelPanning(c, c.panning + low * s.profile.panSlideStep); break;
        case kVolumeColumnTonePorta: doTonePorta(s, c); break;
        default: break;
    }
}
