// xmp_render: a second outside rendering of a module, by libxmp, for calibrating
// the measures (how far two good players lie apart) and for the benchmark.
//
//   StereoRender r = renderWithXmp(bytes.data(), bytes.size(), maxFrames, RenderEnd::kStopAtSongEnd);
//
// Settings as for openmpt_render where libxmp has them: 44,100 Hz stereo int16,
// linear interpolation, stereo separation 100 %. With kStopAtSongEnd the render
// stops at the first frame of the song's first loop. A module libxmp refuses
// comes back with frameCount 0 and error set.
// Test and benchmark support only: never linked into the shipped program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fidelity/stereo_render.hpp"

StereoRender renderWithXmp(const uint8_t* bytes, std::size_t byteCount, int32_t maxFrames, RenderEnd end);
