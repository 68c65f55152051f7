// player_render: a module rendered by our own player, the way the program plays it.
//
//   StereoRender r = renderWithPlayer(bytes.data(), bytes.size(), maxFrames, RenderEnd::kStopAtSongEnd);
//
// The bytes go through the player's loader (loadXmFromMemory) into a Song, and
// the Song through createPlayback and renderFrames, in chunks of 4096 frames, as
// the wave-out thread asks for them. A module the loader refuses comes back with
// frameCount 0 and error set.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fidelity/stereo_render.hpp"

StereoRender renderWithPlayer(const uint8_t* bytes, std::size_t byteCount, int32_t maxFrames, RenderEnd end);
