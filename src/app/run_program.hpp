// run_program: the whole run, from the setup dialog to the process exit.
//
//   runProgram();  // never returns: every path ends in ExitProcess(0)
//
// Order: setup dialog, window and GL context, start-up checks, the scene built
// behind the loading screen, then one paced pass per frame (messages, frame,
// buffer swap, sleep) until a WM_QUIT is taken; then sceneEnd, closeWindow,
// releaseWorkMemory. A failure of the window, the checks or the scene closes the
// window and shows one warning box before the exit.
//
// runStartupChecks: the GL entry points, then (only if they are all there) the
// work memory; true when both pass. Needs the GL context current.
//
// Windows only; main thread.
#pragma once

[[noreturn]] void runProgram();

bool runStartupChecks();
