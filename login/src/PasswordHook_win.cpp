// The low-level keyboard hook that substitutes keys typed into the password edit, and the
// edit's subclass that keeps the real password beside the edit's text (CPasswordShadow).
#include <windows.h>

#include <string>

#include "LogonDlg_win.h"
#include "host/OstravineApp.h"

namespace {

HHOOK g_hook = nullptr;
// Chosen once when the module loads, from 0 to 6, and constant afterwards. Injection and shadow
// must use the same shift, or substituted characters could not be turned back.
const int g_shift = static_cast<int>(::GetTickCount() % 7);
// Keys substituted and not yet seen as characters by the edit: the characters they produce
// are turned back, every other character is taken as it is.
int g_pendingSubstituted = 0;
WNDPROC g_editProc = nullptr;
// The dialog whose password edit the hook and the subclass serve.
IPasswordHookOwner* g_owner = nullptr;

bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

void InjectShiftedKey(DWORD vk)
{
    const DWORD key = SubstituteVirtualKey(vk, g_shift);
    INPUT inputs[2] = {};
    for (INPUT& input : inputs) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = static_cast<WORD>(key);
        input.ki.wScan = static_cast<WORD>(::MapVirtualKeyExW(key, MAPVK_VK_TO_VSC, nullptr));
    }
    // The substituted key is released at once, so it never stays down.
    inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // Counted only if both events were accepted, because the edit's WM_CHAR case uses up one count
    // per character.
    if (::SendInput(2, inputs, sizeof(INPUT)) == 2) ++g_pendingSubstituted;
}

// Windows calls a low-level hook through the message loop of the thread that installed it, and
// keyboard input waits for the return, so the work here must stay short. GetFocus likewise sees
// only that thread's focus.
LRESULT CALLBACK PasswordKeyHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        IPasswordHookOwner* owner = g_owner;
        TKeyEventFacts facts;
        facts.action = true;
        facts.keyDown = wParam == WM_KEYDOWN;
        facts.sysKeyDown = wParam == WM_SYSKEYDOWN;
        facts.vk = event->vkCode;
        facts.winOrCtrlHeld = KeyHeld(VK_LWIN) || KeyHeld(VK_RWIN) || KeyHeld(VK_CONTROL);
        facts.altFlag = (event->flags & LLKHF_ALTDOWN) != 0;
        // The keys sent by InjectShiftedKey pass through this hook too; this flag tells them from
        // typed ones.
        facts.injected = (event->flags & LLKHF_INJECTED) != 0;
        facts.shiftHeld = KeyHeld(VK_SHIFT);
        const HWND window = owner ? owner->OwnerWindow() : nullptr;
        // The window test comes first, so the owner is not used when it is null. The last test
        // rules out a match between no focus and no edit.
        facts.passwordFocused = window && theApp.m_pMainWnd && theApp.m_pMainWnd->m_hWnd == window &&
                                ::GetForegroundWindow() == window && ::GetFocus() == owner->PasswordEdit() &&
                                owner->PasswordEdit() != nullptr;
        if (ShouldSubstituteKey(facts)) {
            InjectShiftedKey(event->vkCode);
            // A nonzero return swallows the typed key, so the edit receives the substitute alone.
            return 1;
        }
    }
    return ::CallNextHookEx(g_hook, code, wParam, lParam);
}

// The selection of the edit as byte positions.
void GetSelection(HWND edit, size_t& start, size_t& end)
{
    DWORD first = 0, last = 0;
    ::SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = first;
    end = last;
}

size_t EditLength(HWND edit) { return static_cast<size_t>(::GetWindowTextLengthA(edit)); }

void ApplyInsert(HWND edit, const std::string& text, const std::string& flags)
{
    size_t start, end;
    GetSelection(edit, start, end);
    // The edit takes at most its limit; what it refuses must not reach the shadow.
    const size_t limit = static_cast<size_t>(::SendMessageA(edit, EM_GETLIMITTEXT, 0, 0));
    // The selection is about to be replaced, so its length counts as free. With a limit of 31, a
    // text of 30 and 2 selected, room is 31 - 28 = 3, and of five pasted characters three reach
    // the shadow.
    const size_t room = limit - (EditLength(edit) - (end - start));
    std::string kept = text.substr(0, room < text.size() ? room : text.size());
    g_owner->PasswordShadow().Replace(start, end, kept, flags.substr(0, kept.size()), g_shift);
}

std::string ClipboardText(HWND edit)
{
    std::string text;
    if (!::OpenClipboard(edit)) return text;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* clip = static_cast<const char*>(::GlobalLock(data))) {
            text = clip;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    // An edit of one line keeps the first line only.
    size_t lineEnd = text.find_first_of("\r\n");
    return lineEnd == std::string::npos ? text : text.substr(0, lineEnd);
}

LRESULT CALLBACK PasswordEditProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_owner) {
        // The cases below change the shadow before the edit's own procedure runs, while the
        // selection still describes the text to be replaced.
        CPasswordShadow& shadow = g_owner->PasswordShadow();
        size_t start, end;
        switch (message) {
        case WM_CHAR:
            if (wParam == 0x1A) return 0;  // Ctrl+Z: an undo would leave the shadow behind
            if (wParam == VK_BACK) {
                GetSelection(edit, start, end);
                // Without a selection, Backspace removes the byte before the caret: at position 5
                // the range becomes 4 to 5. At position 0 it stays empty.
                if (start == end && start > 0) --start;
                shadow.Replace(start, end, "", "", g_shift);
            } else if (wParam >= 0x20) {
                const bool substituted = g_pendingSubstituted > 0;
                if (substituted) --g_pendingSubstituted;
                // Flag 1 marks a character to be turned back with the shift, 0 one to be taken as
                // it is.
                ApplyInsert(edit, std::string(1, static_cast<char>(wParam)), std::string(1, substituted ? 1 : 0));
            }
            break;
        case WM_KEYDOWN:
            if (wParam == VK_DELETE) {
                GetSelection(edit, start, end);
                // Without a selection, Delete takes the byte after the caret: at position 2 the
                // range is 2 to 3.
                if (start == end) ++end;
                shadow.Replace(start, end, "", "", g_shift);
            }
            break;
        case WM_PASTE: {
            std::string text = ClipboardText(edit);
            // Pasted text did not pass through the hook, so all its flags are 0.
            ApplyInsert(edit, text, std::string(text.size(), '\0'));
            break;
        }
        case EM_REPLACESEL: {
            std::string text = lParam ? reinterpret_cast<const char*>(lParam) : "";
            ApplyInsert(edit, text, std::string(text.size(), '\0'));
            break;
        }
        case WM_CLEAR:
        case WM_CUT:
            GetSelection(edit, start, end);
            shadow.Replace(start, end, "", "", g_shift);
            break;
        case WM_UNDO:
        case EM_UNDO:
            // Swallowed for the same reason as Ctrl+Z above.
            return 0;
        case WM_NCDESTROY:
            // The window is going away. With no owner the hook no longer finds the password edit
            // in focus, and the message still goes on to the original procedure.
            g_owner = nullptr;
            break;
        case WM_SETTEXT:
            shadow.Reset(lParam ? reinterpret_cast<const char*>(lParam) : "");
            break;
        default:
            break;
        }
    }
    return ::CallWindowProcA(g_editProc, edit, message, wParam, lParam);
}

}  // namespace

int PasswordKeyShift() { return g_shift; }

BOOL InstallPasswordHook(IPasswordHookOwner* owner)
{
    g_owner = owner;
    // An installed hook is kept, and a second call merely changes the owner. Thread id 0 covers
    // all threads of the desktop.
    if (!g_hook) g_hook = ::SetWindowsHookExA(WH_KEYBOARD_LL, PasswordKeyHook, ::GetModuleHandleA(nullptr), 0);
    // A count left from earlier would mark the next plain character as substituted.
    g_pendingSubstituted = 0;
    return g_hook != nullptr;
}

void RemovePasswordHook()
{
    if (g_hook) ::UnhookWindowsHookEx(g_hook);
    g_hook = nullptr;
    g_pendingSubstituted = 0;
}

BOOL IsPasswordHookInstalled() { return g_hook != nullptr; }

void AttachPasswordShadow(IPasswordHookOwner* owner, HWND edit)
{
    g_owner = owner;
    WNDPROC previous = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PasswordEditProc)));
    // On a second attach the edit may already have this procedure. Storing it as the original
    // would make CallWindowProcA call itself without end.
    if (previous != &PasswordEditProc) g_editProc = previous;
    char text[32] = {};
    ::GetWindowTextA(edit, text, sizeof text);
    // The shadow starts from the text already in the edit, up to 31 bytes, all of it taken as real
    // characters.
    owner->PasswordShadow().Reset(text);
}
