/*
 * Gets test audio from several players and measures it. Samples come from libopenmpt in this
 * process, or from the external renderer through a WAV file in the work directory, and land in the
 * same interleaved stereo buffer. The measuring functions then take frame ranges of that buffer,
 * with the end excluded and cut to the frames present. Loudness goes the other way: samples are
 * written out as WAV and ffmpeg's printed report is parsed.
 */
#include "song_audio.hpp"

#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

std::string songPath() { return QM_SONG_TEST_MODULE; }
std::string composerPath() { return QM_SONG_TEST_COMPOSER; }
std::string xmrenderPath() { return QM_SONG_TEST_XMRENDER; }
// CMake stores a name ending in NOTFOUND when its search fails. That becomes an empty path, which
// integratedLoudness checks before doing any work.
std::string ffmpegPath()
{
    const std::string found = QM_SONG_TEST_FFMPEG;
    return found.find("NOTFOUND") == std::string::npos ? found : std::string();
}
std::string workDirectory() { return QM_SONG_TEST_WORK_DIR; }

// A file that cannot be opened gives the same empty result as an empty file.
std::vector<uint8_t> readFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return {};
    }
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

namespace {

// Writes the lowest byte first, as WAV requires, whatever the machine's own byte order: 36 becomes
// 24 00 00 00 in hex.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}
void put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
// The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 does not
// fit a signed int.
uint32_t get32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint32_t get16(const uint8_t* p) { return p[0] | p[1] << 8; }

// Single quotes make the shell take spaces and dollar signs in a path literally.
std::string quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

bool writeWav(const std::string& path, const Pcm& pcm)
{
    const uint32_t dataBytes = static_cast<uint32_t>(pcm.samples.size() * 2);
    std::vector<uint8_t> header;
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 leading bytes: the 44-byte header less 8 is 36, plus the
    // data.
    put32(header, 36 + dataBytes);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(header, 16);
    put16(header, 1);
    put16(header, 2);
    put32(header, kSongRate);
    // Bytes per second: two channels of two bytes make 4 bytes a frame, which is also the block
    // size written next.
    put32(header, kSongRate * 4);
    put16(header, 4);
    put16(header, 16);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    put32(header, dataBytes);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(pcm.samples.data()), static_cast<std::streamsize>(dataBytes));
    return static_cast<bool>(out);
}

// Walks the chunks and skips those it does not know. It accepts only 16-bit stereo PCM at the song
// rate, and the format chunk has to come before the data. pcm is touched only on success.
bool readWav(const std::string& path, Pcm& pcm)
{
    const std::vector<uint8_t> bytes = readFileBytes(path);
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        return false;
    }
    bool formatOk = false;
    size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const uint32_t size = get32(&bytes[at + 4]);
        const size_t body = at + 8;
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16 && body + 16 <= bytes.size()) {
            formatOk = get16(&bytes[body]) == 1 && get16(&bytes[body + 2]) == 2 &&
                       get32(&bytes[body + 4]) == kSongRate && get16(&bytes[body + 14]) == 16;
        } else if (std::memcmp(&bytes[at], "data", 4) == 0) {
            if (!formatOk) {
                return false;
            }
            // A stated size beyond the end of the file is cut to what is there. Clearing the
            // lowest bit keeps whole left and right pairs: 10 bytes are 5 values, of which 4 are
            // kept.
            const size_t count = std::min<size_t>(size, bytes.size() - body) / 2;
            pcm.samples.resize(count & ~size_t(1));
            std::memcpy(pcm.samples.data(), &bytes[body], pcm.samples.size() * 2);
            return true;
        }
        // Chunks are padded to an even length, and the size field leaves out the pad byte: a
        // 5-byte body is followed by one more byte before the next chunk.
        at = body + size + (size & 1);
    }
    return false;
}

namespace {

// Returns null when libopenmpt refuses the module; otherwise the caller must destroy it.
openmpt_module* openOpenmpt(const std::vector<uint8_t>& xm)
{
    openmpt_module* module = openmpt_module_create_from_memory2(xm.data(), xm.size(), nullptr, nullptr, nullptr,
                                                                nullptr, nullptr, nullptr, nullptr);
    if (module) {
        // Linear interpolation, as our mixer does; full stereo separation.
        openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
        openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
    }
    return module;
}

}  // namespace

// Returns false only if the module does not load. A song that ends early still succeeds, with pcm
// cut to the frames that were played.
bool renderWithOpenmpt(const std::vector<uint8_t>& xm, double seconds, bool loop, Pcm& pcm)
{
    openmpt_module* module = openOpenmpt(xm);
    if (!module) {
        return false;
    }
    // -1 repeats without end and 0 plays the song once.
    openmpt_module_set_repeat_count(module, loop ? -1 : 0);
    const int64_t wanted = static_cast<int64_t>(seconds * kSongRate);
    pcm.samples.assign(static_cast<size_t>(wanted) * 2, 0);
    int64_t done = 0;
    while (done < wanted) {
        // The last piece is shortened to fit the buffer: 10000 frames are read as 4096, 4096 and
        // 1808.
        const size_t chunk = static_cast<size_t>(std::min<int64_t>(4096, wanted - done));
        const size_t got = openmpt_module_read_interleaved_stereo(module, kSongRate, chunk, &pcm.samples[done * 2]);
        if (got == 0) {
            break;
        }
        done += static_cast<int64_t>(got);
    }
    pcm.samples.resize(static_cast<size_t>(done) * 2);
    openmpt_module_destroy(module);
    return true;
}

// Reads float output because it is not clipped to the 16-bit range, so a peak above 1.0 shows by
// how much the song would overshoot. It returns -1 if the module does not load. Whole blocks are
// read, so the measurement can run up to 4095 frames past the requested time.
double openmptFloatPeak(const std::vector<uint8_t>& xm, double seconds)
{
    openmpt_module* module = openOpenmpt(xm);
    if (!module) {
        return -1;
    }
    std::vector<float> buffer(2 * 4096);
    const int64_t wanted = static_cast<int64_t>(seconds * kSongRate);
    double peak = 0;
    for (int64_t done = 0; done < wanted;) {
        const size_t got = openmpt_module_read_interleaved_float_stereo(module, kSongRate, 4096, buffer.data());
        if (got == 0) {
            break;
        }
        for (size_t i = 0; i < 2 * got; ++i) {
            peak = std::max(peak, static_cast<double>(std::fabs(buffer[i])));
        }
        done += static_cast<int64_t>(got);
    }
    openmpt_module_destroy(module);
    return peak;
}

bool renderWithXmrender(const std::string& xmPath, int seconds, bool loop, const std::string& name, Pcm& pcm)
{
    const std::string wav = workDirectory() + "/" + name + ".wav";
    // Removes any result of an earlier run, so that a renderer which writes nothing cannot pass
    // with an old file.
    std::remove(wav.c_str());
    const std::string command = quoted(xmrenderPath()) + " " + quoted(xmPath) + " " + quoted(wav) + " --seconds " +
                                std::to_string(seconds) + (loop ? " --loop" : "");
    if (std::system(command.c_str()) != 0) {
        return false;
    }
    return readWav(wav, pcm);
}

double openmptDurationSeconds(const std::vector<uint8_t>& xm)
{
    openmpt_module* module = openOpenmpt(xm);
    if (!module) {
        return -1;
    }
    const double seconds = openmpt_module_get_duration_seconds(module);
    openmpt_module_destroy(module);
    return seconds;
}

double xmpDurationSeconds(const std::vector<uint8_t>& xm)
{
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, xm.data(), static_cast<long>(xm.size())) != 0) {
        xmp_free_context(context);
        return -1;
    }
    xmp_module_info info;
    xmp_get_module_info(context, &info);
    // libxmp gives the duration in milliseconds. The first sequence is the one used, and -1 stands
    // for none. It is read before the module is released, because seq_data belongs to the loaded
    // module.
    const double seconds = info.num_sequences > 0 ? info.seq_data[0].duration / 1000.0 : -1;
    xmp_release_module(context);
    xmp_free_context(context);
    return seconds;
}

// Measures only the first frameCount frames, or fewer if pcm is shorter. lufs is meaningful only
// when this returns true.
bool integratedLoudness(const Pcm& pcm, int64_t frameCount, const std::string& name, double& lufs)
{
    if (ffmpegPath().empty()) {
        return false;
    }
    Pcm part;
    part.samples.assign(pcm.samples.begin(), pcm.samples.begin() + std::min<int64_t>(frameCount, pcm.frames()) * 2);
    const std::string wav = workDirectory() + "/" + name + ".wav";
    if (!writeWav(wav, part)) {
        return false;
    }
    // ffmpeg prints the loudness report on stderr, so that is merged into the pipe; the null
    // output discards the audio.
    const std::string command = quoted(ffmpegPath()) + " -hide_banner -nostats -i " + quoted(wav) +
                                " -af ebur128 -f null - 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return false;
    }
    // The per-frame lines hold "I: ... LUFS" too: only the one after "Summary:"
    // is the integrated figure.
    char line[512];
    bool inSummary = false;
    bool found = false;
    // Keeps reading after the figure is found, so ffmpeg can finish writing and pclose gets its
    // real exit status.
    while (std::fgets(line, sizeof line, pipe)) {
        inSummary |= std::strstr(line, "Summary:") != nullptr;
        const char* at = std::strstr(line, "I:");
        double value = 0;
        if (inSummary && !found && at && std::strstr(at, "LUFS") && std::sscanf(at + 2, "%lf", &value) == 1) {
            lufs = value;
            found = true;
        }
    }
    return pclose(pipe) == 0 && found;
}

// Finds the largest jump between neighbouring samples of the same channel, which is how a click
// shows up. It starts at frame 1 at the earliest, because each frame is compared with the one
// before it.
int32_t largestStep(const Pcm& pcm, int64_t from, int64_t to)
{
    int32_t largest = 0;
    for (int64_t n = std::max<int64_t>(from, 1); n < std::min(to, pcm.frames()); ++n) {
        for (int c = 0; c < 2; ++c) {
            const int32_t step = std::abs(pcm.samples[n * 2 + c] - pcm.samples[(n - 1) * 2 + c]);
            largest = std::max(largest, step);
        }
    }
    return largest;
}

// Counts single values, not frames, so a frame at the limit in both channels adds 2.
int64_t samplesAtLimit(const Pcm& pcm, int64_t from, int64_t to)
{
    int64_t count = 0;
    for (int64_t i = from * 2; i < std::min(to, pcm.frames()) * 2; ++i) {
        count += pcm.samples[i] >= 32767 || pcm.samples[i] <= -32768;
    }
    return count;
}

// Pools both channels and measures against full scale: a steady 16384 is 0.5, or about -6 dB. An
// empty range or pure silence gives -200, which avoids the logarithm of zero.
double rmsDb(const Pcm& pcm, int64_t from, int64_t to)
{
    double sum = 0;
    int64_t count = 0;
    for (int64_t i = from * 2; i < std::min(to, pcm.frames()) * 2; ++i) {
        sum += static_cast<double>(pcm.samples[i]) * pcm.samples[i];
        ++count;
    }
    const double rms = count > 0 ? std::sqrt(sum / count) / 32768.0 : 0;
    return rms > 0 ? 20 * std::log10(rms) : -200;
}

// Steps through windows of a twentieth of a second and keeps the longest run below -60 dB; three
// quiet windows in a row give 0.15 seconds. A louder window resets the run, and a remainder
// shorter than one window is not examined.
double longestSilenceSeconds(const Pcm& pcm, int64_t from, int64_t to)
{
    const int64_t window = kSongRate / 20;
    int64_t run = 0;
    int64_t longest = 0;
    for (int64_t start = from; start + window <= std::min(to, pcm.frames()); start += window) {
        run = rmsDb(pcm, start, start + window) < -60 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest * window) / kSongRate;
}
