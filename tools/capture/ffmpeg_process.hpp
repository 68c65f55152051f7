// ffmpeg_process: runs ffmpeg as a child that reads raw video on its standard
// input and, optionally, raw audio on descriptor 3 ("pipe:3" in its arguments).
//
//   std::string ffmpeg;
//   if (!findFfmpeg(ffmpeg)) { /* not installed */ }
//   FfmpegProcess p;
//   if (!startFfmpeg(p, ffmpeg, arguments, true)) { /* could not start */ }
//   writeAll(p.videoFd, frame, bytes);      // one thread per pipe: ffmpeg reads
//   writeAll(p.audioFd, samples, bytes);    // its inputs in an order of its own
//   closeVideo(p);                          // then let the audio writer finish
//   if (!finishFfmpeg(p)) { /* ffmpeg failed: its own message is on stderr */ }
//   // or, to give up: stopFfmpeg(p), wait for the writers, abortFfmpeg(p)
//
// QM_FFMPEG in the environment names the program; otherwise "ffmpeg" is looked
// up in PATH. SIGPIPE must be ignored by the caller, so that a child that dies
// turns the next write into a failed writeAll instead of ending the process.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct FfmpegProcess {
    pid_t pid;     // 0 when not running
    int videoFd;   // write end of the child's standard input; -1 when closed
    int audioFd;   // write end of the child's descriptor 3; -1 when closed or not asked for
};

// The ffmpeg program to run, as a path; false when there is none.
bool findFfmpeg(std::string& program);

// arguments do not include the program name.
bool startFfmpeg(FfmpegProcess& process, const std::string& program,
                 const std::vector<std::string>& arguments, bool audioPipe);

// Writes every byte, retrying short writes; false on any error (EPIPE: the child is gone).
bool writeAll(int fd, const void* data, size_t bytes);

// Ends the video stream (the child sees its end).
void closeVideo(FfmpegProcess& process);

// Asks the child to end (SIGTERM), so that writers blocked on its pipes return.
void stopFfmpeg(const FfmpegProcess& process);

// Closes both pipes and waits: true only when the child exited with status 0.
bool finishFfmpeg(FfmpegProcess& process);

// Closes both pipes, ends the child and waits for it. No writer may still use them.
void abortFfmpeg(FfmpegProcess& process);
