// The keystroke substitution of the password edit, free of the hook itself: which key event is
// replaced, by which key, and how the dialog turns the edit's text back.
//   TKeyEventFacts, ShouldSubstituteKey, SubstituteVirtualKey, UnshiftPasswordChar,
//   CPasswordShadow
#pragma once

#include <string>

#include "platform/Types.h"

// What the hook knows about one low-level key event.
struct TKeyEventFacts {
    bool action = true;         // the hook code is HC_ACTION
    bool keyDown = false;       // WM_KEYDOWN
    bool sysKeyDown = false;    // WM_SYSKEYDOWN
    DWORD vk = 0;
    bool winOrCtrlHeld = false;  // VK_LWIN, VK_RWIN or VK_CONTROL down
    bool altFlag = false;        // LLKHF_ALTDOWN
    bool injected = false;       // LLKHF_INJECTED
    bool shiftHeld = false;
    bool passwordFocused = false;  // the login dialog is in front and its password edit has the focus
};

// Whether the event is swallowed and replaced: a key-down that is not a Windows or Ctrl or
// Alt combination, not injected, typed into the password edit, and a letter, a top-row digit
// without Shift, or a number-pad digit.
bool ShouldSubstituteKey(const TKeyEventFacts& facts);

// The key injected in place of vk with the library's shift k (0 to 6): letters move k places
// within A-Z, top-row digits within 0-9, number-pad digits become the top-row digit moved k.
DWORD SubstituteVirtualKey(DWORD vk, int k);

// The inverse on the character the edit received: letters (either case) and digits move back
// k places; every other character is returned unchanged.
char UnshiftPasswordChar(char c, int k);

// The password as the player meant it, kept beside the edit's text. Each edit of the password
// box is applied here too, with the characters that came from a substituted key turned back and
// every other character (pasted, from an input method, from the soft keyboard) kept as it is,
// so mixed input never corrupts the password.
class CPasswordShadow {
public:
    // Replaces the bytes [start, end) of the text with the inserted characters; substituted
    // tells for each inserted character whether it came from a substituted key.
    void Replace(size_t start, size_t end, const std::string& inserted, const std::string& substitutedFlags, int k);
    // Replaces everything (text set from outside: a saved account, a web page, emptied).
    void Reset(const std::string& text) { m_text = text; }
    const std::string& Text() const { return m_text; }
    size_t Length() const { return m_text.size(); }

private:
    std::string m_text;
};
