#include "player/waveout.hpp"

#include <windows.h>
#include <mmsystem.h>

#include "platform/heap.hpp"
#include "player/render.hpp"

namespace {

struct WaveOut {
    HWAVEOUT device;
    HANDLE bufferDone;  // auto-reset; the device signals it as each buffer finishes
    Playback* playback;
    int16_t* samples;   // kWaveOutBuffers * kWaveOutBufferFrames interleaved frames
    WAVEHDR headers[kWaveOutBuffers];
    int32_t next;       // the buffer that finishes next
};

void fill(WaveOut& w, WAVEHDR& header)
{
    renderFrames(*w.playback, reinterpret_cast<int16_t*>(header.lpData), kWaveOutBufferFrames);
}

bool isDone(const WAVEHDR& header)
{
    // The device sets the flag from its own thread.
    return (*static_cast<const volatile DWORD*>(&header.dwFlags) & WHDR_DONE) != 0;
}

DWORD WINAPI mixLoop(LPVOID parameter)
{
    WaveOut& w = *static_cast<WaveOut*>(parameter);
    for (;;) {
        WaitForSingleObject(w.bufferDone, INFINITE);
        // Buffers finish in the order they were queued; refill them in that order.
        while (isDone(w.headers[w.next])) {
            WAVEHDR& header = w.headers[w.next];
            fill(w, header);
            // A device that went away keeps refusing: stop, rather than spin at this priority.
            if (waveOutWrite(w.device, &header, sizeof header) != MMSYSERR_NOERROR) return 0;
            w.next = (w.next + 1) % kWaveOutBuffers;
        }
    }
}

void release(WaveOut* w)
{
    if (w->device != nullptr) {
        waveOutReset(w->device);
        for (WAVEHDR& header : w->headers) {
            if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(w->device, &header, sizeof header);
        }
        waveOutClose(w->device);
    }
    if (w->bufferDone != nullptr) CloseHandle(w->bufferDone);
    freePlayback(w->playback);
    freeMemory(w->samples);
    freeMemory(w);
}

}  // namespace

bool startAudioOutput(const Song& song)
{
    WaveOut* w = allocRecord<WaveOut>();
    if (w == nullptr) return false;
    w->playback = createPlayback(&song, kLoopSong);
    w->samples = allocRecord<int16_t>(static_cast<size_t>(kWaveOutBuffers) * kWaveOutBufferFrames * kOutputChannels);
    w->bufferDone = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (w->playback == nullptr || w->samples == nullptr || w->bufferDone == nullptr) {
        release(w);
        return false;
    }

    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = kOutputChannels;
    format.nSamplesPerSec = kOutputRate;
    format.wBitsPerSample = kOutputBits;
    format.nBlockAlign = kOutputFrameBytes;
    format.nAvgBytesPerSec = kOutputRate * kOutputFrameBytes;
    if (waveOutOpen(&w->device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(w->bufferDone), 0,
                    CALLBACK_EVENT) != MMSYSERR_NOERROR) {
        w->device = nullptr;
        release(w);
        return false;
    }
    for (int32_t i = 0; i < kWaveOutBuffers; ++i) {
        WAVEHDR& header = w->headers[i];
        header.lpData = reinterpret_cast<LPSTR>(w->samples + static_cast<size_t>(i) * kWaveOutBufferFrames * kOutputChannels);
        header.dwBufferLength = kWaveOutBufferFrames * kOutputFrameBytes;
        if (waveOutPrepareHeader(w->device, &header, sizeof header) != MMSYSERR_NOERROR) {
            release(w);
            return false;
        }
    }

    // Every buffer is mixed, then queued on a paused device, before the thread
    // exists: the music is audible on return, and a start-up that is slow to mix
    // (a busy machine) cannot let the first buffer run dry before the second is
    // queued, which would leave a gap.
    for (WAVEHDR& header : w->headers) fill(*w, header);
    waveOutPause(w->device);
    for (WAVEHDR& header : w->headers) {
        if (waveOutWrite(w->device, &header, sizeof header) != MMSYSERR_NOERROR) {
            release(w);
            return false;
        }
    }
    waveOutRestart(w->device);
    // Suspended until its priority is set, so it never runs at normal priority.
    HANDLE thread = CreateThread(nullptr, 0, mixLoop, w, CREATE_SUSPENDED, nullptr);
    if (thread == nullptr) {
        release(w);
        return false;
    }
    SetThreadPriority(thread, THREAD_PRIORITY_TIME_CRITICAL);
    ResumeThread(thread);
    CloseHandle(thread);
    return true;
}
