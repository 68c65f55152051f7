/*
 * Renders a module through libopenmpt's C interface into one interleaved stereo buffer. The module
 * is created from memory, its render settings are fixed before the first read, and chunks are then
 * read until the frame limit is reached or a read returns nothing. The CPU time reported covers
 * the reading alone, not the loading.
 */
#include "fidelity/openmpt_render.hpp"

#include <libopenmpt/libopenmpt.h>

#include <cstring>
#include <string>

namespace {

constexpr int32_t kChunkFrames = 4096;

bool hasCtl(openmpt_module* module, const char* name)
{
    const char* list = openmpt_module_get_ctls(module);
    if (list == nullptr) {
        return false;
    }
    // Semicolons around both the list and the name make only whole entries match: "dither" is not
    // found inside a longer ctl name.
    const std::string ctls = std::string(";") + list + ";";
    const bool found = ctls.find(std::string(";") + name + ";") != std::string::npos;
    openmpt_free_string(list);
    return found;
}

}  // namespace

StereoRender renderWithOpenmpt(const uint8_t* bytes, std::size_t byteCount, int32_t maxFrames, RenderEnd end,
                               int32_t filterTaps)
{
    StereoRender render;
    int error = 0;
    const char* errorMessage = nullptr;
    openmpt_module* module = openmpt_module_create_from_memory2(bytes, byteCount, openmpt_log_func_silent, nullptr,
                                                                 openmpt_error_func_ignore, nullptr, &error,
                                                                 &errorMessage, nullptr);
    if (module == nullptr) {
        render.error = std::string("libopenmpt refused the module: ") + (errorMessage ? errorMessage : "no reason given");
        // The message is libopenmpt's string and must go back through its own free function, after
        // its text has been copied into render.error.
        openmpt_free_string(errorMessage);
        return render;
    }
    openmpt_free_string(errorMessage);

    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, filterTaps);
    openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
    // Dither would add noise that no other renderer has; older versions lack the ctl and never dither.
    if (hasCtl(module, "dither")) {
        openmpt_module_ctl_set_integer(module, "dither", 0);
    }
    if (end == RenderEnd::kStopAtSongEnd) {
        // A repeat count of 0 plays the song once, -1 repeats it without end.
        openmpt_module_set_repeat_count(module, 0);
        openmpt_module_ctl_set_text(module, "play.at_end", "stop");
    } else {
        openmpt_module_set_repeat_count(module, -1);
    }

    // The buffer is sized for the limit at once, two samples a frame, and cut to the frames
    // rendered at the end: 60 s at 44,100 Hz is 2,646,000 frames or 5,292,000 samples.
    render.samples.resize(2 * static_cast<std::size_t>(maxFrames));
    const double start = processCpuSeconds();
    while (render.frameCount < maxFrames) {
        const int32_t want = maxFrames - render.frameCount < kChunkFrames ? maxFrames - render.frameCount : kChunkFrames;
        const std::size_t got = openmpt_module_read_interleaved_stereo(
            module, kFidelityRate, static_cast<std::size_t>(want), render.samples.data() + 2 * static_cast<std::size_t>(render.frameCount));
        render.frameCount += static_cast<int32_t>(got);
        // Only an empty read marks the end; a short one just leads to another read. A song that
        // ends exactly at maxFrames leaves songEnded unset.
        if (got == 0) {
            render.songEnded = true;
            break;
        }
    }
    render.renderCpuSeconds = processCpuSeconds() - start;
    render.samples.resize(2 * static_cast<std::size_t>(render.frameCount));
    openmpt_module_destroy(module);
    return render;
}
