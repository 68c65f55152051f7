// openmpt_render: the reference rendering of a module, by libopenmpt.
//
//   StereoRender r = renderWithOpenmpt(bytes.data(), bytes.size(), maxFrames, RenderEnd::kStopAtSongEnd);
//
// Settings, fixed so that every comparison means the same thing: 44,100 Hz stereo
// int16, linear interpolation (filter length 2; filterTaps 4 or 8 asks for
// libopenmpt's cubic or sinc filter, to calibrate the measures), stereo separation 100 %, no
// dither, volume ramping at libopenmpt's default for the format, and with
// kStopAtSongEnd the song stops at its end with no fade ("play.at_end" = "stop").
// A module libopenmpt refuses comes back with frameCount 0 and error set.
// Test and benchmark support only: never linked into the shipped program.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fidelity/stereo_render.hpp"

StereoRender renderWithOpenmpt(const uint8_t* bytes, std::size_t byteCount, int32_t maxFrames, RenderEnd end,
                               int32_t filterTaps = 2);
