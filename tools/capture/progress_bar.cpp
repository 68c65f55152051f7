/*
 * Turns a running frame count into throttled status lines on stderr. startProgress must run first,
 * since it sets the clock readings the other calls measure from. showProgress then draws only when
 * enough time has passed since the last line, while endProgress draws unconditionally. Both go
 * through draw, which has formatProgress build the text and then records the time in the bar.
 */
#include "progress_bar.hpp"

#include <cstdio>
#include <ctime>

namespace {

constexpr double kTerminalInterval = 0.1;
constexpr double kLogInterval = 10.0;
constexpr int kBarWidth = 30;

double nowSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::string formatDuration(double seconds)
{
    // Rounds before splitting into fields, so 59.6 s gives 1:00 and not 0:60.
    const long total = static_cast<long>(seconds + 0.5);
    char text[32];
    if (total >= 3600) {
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    } else {
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    }
    return text;
}

void draw(ProgressBar& bar, int64_t done, double now, bool last)
{
    const std::string line = formatProgress(done, bar.total, now - bar.startSeconds, bar.terminal ? kBarWidth : 0);
    if (bar.terminal) {
        // Clear to the end of the line: the new text may be shorter.
        std::fprintf(stderr, "\r%s\033[K%s", line.c_str(), last ? "\n" : "");
    } else {
        std::fprintf(stderr, "capture: %s\n", line.c_str());
    }
    std::fflush(stderr);
    bar.lastShown = now;
}

}  // namespace

std::string formatProgress(int64_t done, int64_t total, double elapsedSeconds, int barWidth)
{
    std::string line;
    const bool known = total > 0;
    if (barWidth > 0 && known) {
        // Capping done at total keeps barWidth - filled from going negative, which the cast to
        // size_t would turn into a huge length. Multiplying first keeps the fraction: 2500 of 5000
        // at width 30 fills 15.
        const int64_t filled = (done >= total ? total : done) * barWidth / total;
        line += '[';
        line.append(static_cast<size_t>(filled), '#');
        line.append(static_cast<size_t>(barWidth - filled), '.');
        line += "] ";
    }
    char text[96];
    if (known) {
        std::snprintf(text, sizeof text, "%lld/%lld frames", static_cast<long long>(done),
                      static_cast<long long>(total));
    } else {
        std::snprintf(text, sizeof text, "%lld frames", static_cast<long long>(done));
    }
    line += text;
    // With no time elapsed the rate stays 0, which also drops the time left below and avoids
    // dividing by zero.
    const double rate = elapsedSeconds > 0.0 ? static_cast<double>(done) / elapsedSeconds : 0.0;
    std::snprintf(text, sizeof text, "  %.1f fps", rate);
    line += text;
    if (known && rate > 0.0) {
        // Example: 4880 frames left at 41.3 fps is about 118 s, shown as 1:58.
        const int64_t left = total > done ? total - done : 0;
        line += "  " + formatDuration(static_cast<double>(left) / rate) + " left";
    }
    return line;
}

void startProgress(ProgressBar& bar, int64_t total, bool terminal)
{
    bar.terminal = terminal;
    bar.total = total;
    bar.startSeconds = nowSeconds();
    // Counts as a draw, so the first line waits one full interval.
    bar.lastShown = bar.startSeconds;
}

void showProgress(ProgressBar& bar, int64_t done)
{
    const double now = nowSeconds();
    if (now - bar.lastShown >= (bar.terminal ? kTerminalInterval : kLogInterval)) {
        draw(bar, done, now, false);
    }
}

void endProgress(ProgressBar& bar, int64_t done)
{
    // Ignores the interval so the final count is shown, and ends the terminal line.
    draw(bar, done, nowSeconds(), true);
}
