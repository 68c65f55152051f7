// live_music: plays the embedded module as the program does, for a while, then exits.
//   live_music.exe SECONDS
// First asks for a resource id that does not exist (which must stay silent), then
// for the program's own module. Exit code 0 after SECONDS; 2 on bad arguments.
#include <windows.h>

#include <cstdlib>

#include "music/start_music.hpp"
#include "resource_ids.hpp"

int main(int argc, char** argv)
{
    const int seconds = argc == 2 ? std::atoi(argv[1]) : 0;
    if (seconds <= 0 || seconds > 60) return 2;
    startMusic(IDR_XMAUDIO + 1000);  // no such resource: nothing may reach the device
    startMusic(IDR_XMAUDIO);
    Sleep(static_cast<DWORD>(seconds) * 1000);
    return 0;  // the process exit ends the mixing thread
}
