/*
 * Drains the queue without blocking, so a pass that finds no messages goes straight on to drawing.
 */
#include "app/message_pump.hpp"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

bool pumpMessages()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            return true;
        }
        DispatchMessageA(&message);
    }
    return false;
}
