// The skinned message box: every text shown to the player in a box goes through it.
//   ShowMessage, ShowMessageEx
#pragma once

#include <windows.h>

#include "sharedviews/SharedViewsApi.h"

// Shows the text in a modal box and returns the id of the button that ended it, as the Win32
// message box does (IDOK ... IDNO; IDCANCEL for the close button and the countdown). type holds
// the Win32 message-box flags: buttons (type & 0x0F), icon (type & 0xF0), default button
// ((type >> 8) & 0x0F). seconds > 0 closes the box by itself after seconds + 1 seconds. An
// "http://" address in the text is shown as a link under it; written "#http://", it is hidden
// and opened when the player confirms with OK. Enter presses the focused button; Escape presses
// the box's cancel (else no) button and does nothing in a box with neither. The box's window
// text is its title, "提示消息". User-interface thread only.
BRENNOMASTIC_API int ShowMessage(const char* text, int seconds, UINT type);

// The same box, except that Enter and Escape do nothing: it ends only by its buttons, its
// close button or the countdown.
BRENNOMASTIC_API int ShowMessageEx(const char* text, int seconds, UINT type);
