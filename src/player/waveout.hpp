// waveout: the Windows back end of audio_output: plays a song through the
// default wave-out device.
//
//   if (!startAudioOutput(song)) { /* no device, no thread or no memory: silent */ }
//
// Opens WAVE_MAPPER for 16-bit signed stereo PCM at 44,100 Hz, fills and queues
// kWaveOutBuffers buffers of kWaveOutBufferFrames frames each, then starts a thread
// of its own at THREAD_PRIORITY_TIME_CRITICAL that waits for finished buffers,
// refills them with renderFrames (the song loops for ever) and queues them again,
// strictly in order. Everything is allocated before the thread starts; nothing
// ever stops it: the process exit ends the thread and releases the device (only a
// device that refuses a buffer, say one unplugged, ends the thread: the music stops,
// the program runs on). The song must live as long as the process. The device
// gets exactly the samples renderFrames gives, from the song's first frame on.
#pragma once

#include <cstdint>

#include "player/audio_output.hpp"
#include "player/output_format.hpp"

constexpr int32_t kWaveOutBuffers = 6;
constexpr int32_t kWaveOutBufferFrames = outputFramesIn(40);  // 1764
