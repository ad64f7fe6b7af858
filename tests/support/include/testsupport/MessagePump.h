// PumpMessages: runs the calling thread's window-message queue (Windows).
#pragma once

// Translates and dispatches every queued message until none is left; returns how many ran.
int PumpMessages();
