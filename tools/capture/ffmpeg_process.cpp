/*
 * Finds an ffmpeg program, runs it as a child fed through one or two pipes, and collects its exit
 * status. startFfmpeg fills the FfmpegProcess record that the later calls share, and writeAll
 * works on the descriptors in it. finishFfmpeg and abortFfmpeg close the pipes before they wait,
 * then reset pid, so a repeated call finds nothing to close or wait for. stopFfmpeg only sends a
 * signal and leaves the descriptors open for writers that still use them.
 */
#include "ffmpeg_process.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kPipeBytes = 1 << 20;  // fewer wake-ups for frames of megabytes

bool isExecutable(const std::string& path)
{
    struct stat info;
    // Execute permission on a directory means it can be searched, so access alone would accept a
    // directory called ffmpeg.
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

void closeFd(int& fd)
{
    if (fd >= 0) close(fd);
    // The system may hand the same number out again, so a second close could hit an unrelated
    // file.
    fd = -1;
}

bool waitChild(pid_t pid)
{
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so only other errors end the
    // loop.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool findFfmpeg(std::string& program)
{
    const char* chosen = std::getenv("QM_FFMPEG");
    // A non-empty QM_FFMPEG is final: if it cannot be run, PATH is not searched.
    if (chosen != nullptr && *chosen != '\0') {
        program = chosen;
        return isExecutable(program);
    }
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs(path);
    size_t start = 0;
    // The <= lets an empty last entry count as the current directory: "/usr/bin:" has size 9, and
    // the second round starts at 9.
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > start ? dirs.substr(start, end - start) : std::string(".");
        const std::string candidate = dir + "/ffmpeg";
        if (isExecutable(candidate)) {
            program = candidate;
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool startFfmpeg(FfmpegProcess& process, const std::string& program,
                 const std::vector<std::string>& arguments, bool audioPipe)
{
    process = FfmpegProcess{0, -1, -1};
    int video[2] = {-1, -1};
    int audio[2] = {-1, -1};
    // Close-on-exec everywhere: the child keeps only what it is given below, so
    // it sees the end of each stream as soon as this process closes its end.
    if (pipe2(video, O_CLOEXEC) != 0) return false;
    if (audioPipe && pipe2(audio, O_CLOEXEC) != 0) {
        close(video[0]);
        close(video[1]);
        return false;
    }
    // The result is ignored because a refused size only leaves the pipe at its former capacity.
    fcntl(video[1], F_SETPIPE_SZ, kPipeBytes);

    // Built before the fork, since allocating memory in the child is not async-signal-safe.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // Child: only async-signal-safe calls until exec. Copies above every low
        // descriptor first, so that neither dup2 overwrites the other's source.
        const int videoRead = fcntl(video[0], F_DUPFD_CLOEXEC, 10);
        const int audioRead = audioPipe ? fcntl(audio[0], F_DUPFD_CLOEXEC, 10) : -1;
        if (videoRead < 0 || (audioPipe && audioRead < 0)) _exit(127);
        // dup2 leaves the new descriptor open across exec.
        if (dup2(videoRead, 0) < 0) _exit(127);
        if (audioPipe && dup2(audioRead, 3) < 0) _exit(127);
        // execv returns only on failure. The status 127 then makes finishFfmpeg return false.
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // If the parent kept these read ends, writing to a dead child would block on a full pipe
    // instead of failing.
    close(video[0]);
    if (audioPipe) close(audio[0]);
    if (pid < 0) {
        close(video[1]);
        if (audioPipe) close(audio[1]);
        return false;
    }
    process.pid = pid;
    process.videoFd = video[1];
    process.audioFd = audioPipe ? audio[1] : -1;
    return true;
}

bool writeAll(int fd, const void* data, size_t bytes)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (bytes > 0) {
        const ssize_t wrote = write(fd, p, bytes);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += wrote;
        bytes -= static_cast<size_t>(wrote);
    }
    return true;
}

void closeVideo(FfmpegProcess& process)
{
    closeFd(process.videoFd);
}

void stopFfmpeg(const FfmpegProcess& process)
{
    if (process.pid > 0) kill(process.pid, SIGTERM);
}

bool finishFfmpeg(FfmpegProcess& process)
{
    closeFd(process.videoFd);
    closeFd(process.audioFd);
    if (process.pid <= 0) return false;
    // Waiting with a write end still open could hang, as the child would never see the end of its
    // input.
    const bool ok = waitChild(process.pid);
    process.pid = 0;
    return ok;
}

void abortFfmpeg(FfmpegProcess& process)
{
    closeFd(process.videoFd);
    closeFd(process.audioFd);
    if (process.pid > 0) {
        kill(process.pid, SIGTERM);
        waitChild(process.pid);
    }
    process.pid = 0;
}
