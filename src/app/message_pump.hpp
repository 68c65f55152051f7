// message_pump: one emptying of the thread's message queue, as each pass does it.
//
//   const bool quit = pumpMessages();
//
// Takes messages for any window of the calling thread (PeekMessageA, no window
// filter, the whole range, PM_REMOVE) for as long as one is waiting and hands
// each to DispatchMessageA, without TranslateMessage (so keys make no character
// messages). At a WM_QUIT it stops and returns true: that message is not
// dispatched and whatever is queued behind it stays queued. False when the
// queue ran empty without one.
//
// Windows only; the thread whose queue is to be emptied.
#pragma once

bool pumpMessages();
