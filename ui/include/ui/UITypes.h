// The Win32 types the control framework's interfaces use: from windows.h on Windows, opaque
// stand-ins natively, so the framework's platform-free logic builds with the sanitizers.
#pragma once

#include "platform/Geometry.h"
#include "platform/Types.h"

#if defined(_WIN32)
#include <windows.h>
#define UI_CALLBACK CALLBACK
#else
#define UI_CALLBACK
#define UI_DECLARE_HANDLE(name) \
    struct name##__;            \
    typedef name##__* name
UI_DECLARE_HANDLE(HWND);
UI_DECLARE_HANDLE(HDC);
UI_DECLARE_HANDLE(HINSTANCE);
UI_DECLARE_HANDLE(HFONT);
UI_DECLARE_HANDLE(HBITMAP);
UI_DECLARE_HANDLE(HICON);
#undef UI_DECLARE_HANDLE
typedef DWORD COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
struct TEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
};
#endif
