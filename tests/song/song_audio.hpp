// song_audio: what the song's tests need around the module: its bytes, renders
// of it by our player (through xmrender) and by libopenmpt, WAV files, and the
// measures the mix is judged by.
//
//   std::vector<uint8_t> xm = readFileBytes(songPath());
//   Pcm pcm;
//   ASSERT_TRUE(renderWithOpenmpt(xm, 160.0, true, pcm));   // loop past the end
//   double lufs = 0;
//   ASSERT_TRUE(integratedLoudness(pcm, "name", lufs));
//
// PCM is 44,100 Hz interleaved stereo int16 (left, right). Paths come from the
// build (compile definitions), never from this machine's layout.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int kSongRate = 44100;

struct Pcm {
    std::vector<int16_t> samples;  // interleaved left, right
    int64_t frames() const { return static_cast<int64_t>(samples.size() / 2); }
};

std::string songPath();        // the module the build wrote
std::string composerPath();    // compose-song
std::string xmrenderPath();    // the tree's xmrender
std::string ffmpegPath();      // empty when the build found no ffmpeg
std::string workDirectory();   // a folder of the build tree for the tests' files

std::vector<uint8_t> readFileBytes(const std::string& path);  // empty when unreadable
bool writeWav(const std::string& path, const Pcm& pcm);
bool readWav(const std::string& path, Pcm& pcm);  // 16-bit stereo 44,100 Hz only

// Renders seconds of the module; with loop the song continues at its restart position.
bool renderWithOpenmpt(const std::vector<uint8_t>& xm, double seconds, bool loop, Pcm& pcm);
// The same through xmrender (our player), via a WAV in workDirectory().
bool renderWithXmrender(const std::string& xmPath, int seconds, bool loop, const std::string& name, Pcm& pcm);

// libopenmpt's peak of its float render over seconds (1.0 = full scale): where it
// exceeds 1.0, an integer mixer would have clipped.
double openmptFloatPeak(const std::vector<uint8_t>& xm, double seconds);

// Song lengths as the reference players see them, in seconds; negative when the
// module does not load.
double openmptDurationSeconds(const std::vector<uint8_t>& xm);
double xmpDurationSeconds(const std::vector<uint8_t>& xm);

// Integrated loudness (LUFS) of frames [0, frameCount) by ffmpeg's ebur128 filter.
bool integratedLoudness(const Pcm& pcm, int64_t frameCount, const std::string& name, double& lufs);

// Largest |x[n] - x[n-1]| in either channel over frames [from, to).
int32_t largestStep(const Pcm& pcm, int64_t from, int64_t to);
// Samples at the int16 limits: what a saturating mixer leaves where it clipped.
int64_t samplesAtLimit(const Pcm& pcm, int64_t from, int64_t to);
// Longest run of 50 ms windows below -60 dBFS RMS that starts at or after from, in seconds.
double longestSilenceSeconds(const Pcm& pcm, int64_t from, int64_t to);
// RMS level of frames [from, to) in dBFS (both channels).
double rmsDb(const Pcm& pcm, int64_t from, int64_t to);
