// DropQueuedClicks: for a user-interface thread that was busy (waiting for a network answer)
// and did not read its queue meanwhile.
#pragma once

// Drops the mouse clicks (button presses, releases and double clicks of every button, in the
// client and the non-client area) waiting in the calling thread's queue, for any of its windows:
// clicks made while the thread was busy, which would otherwise act on what the screen shows
// now (a second press of a button whose request just ran). Other messages stay as they were.
// Returns the number dropped.
int DropQueuedClicks();
