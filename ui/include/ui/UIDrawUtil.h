// Drawing for controls: images from the manager's cache, text, colours, icons and clipping.
// Windows only.
//   CRenderClip, CDrawUtilUI
#pragma once

#include <windows.h>

#include "ui/UIManager.h"

// Image draw modes.
enum { UIDRAW_NATURAL = 0, UIDRAW_STRETCH = 1, UIDRAW_TILE = 2 };

// A narrowed clip region; the destructor restores the DC's previous clip.
class CRenderClip {
public:
    CRenderClip() = default;
    ~CRenderClip();
    CRenderClip(const CRenderClip&) = delete;
    CRenderClip& operator=(const CRenderClip&) = delete;

private:
    friend class CDrawUtilUI;
    HDC m_dc = nullptr;
    HRGN m_old = nullptr;
    HRGN m_clip = nullptr;
};

class CDrawUtilUI {
public:
    // Loads and decodes an image: "BMP" resources with LoadBitmap, other types as PNG
    // resources, no type as a file under the resource path (GDI+ for files that are not PNG).
    static TUIImageInfo* LoadImage(CHostManagerUI* manager, const char* name, const char* type, DWORD mask,
                                   HINSTANCE module);
    // Draws (part of) a cached image; false when the image cannot be had.
    static bool DrawImage(HDC dc, CHostManagerUI* manager, const RECT& paint, const char* name, const char* type,
                          const RECT& dest, const RECT& source, DWORD mask, HINSTANCE module, BYTE alpha, int mode);
    // Text in a font and colour; measureFirst replaces rect by the text's extent at its top-left.
    static void DrawText(HDC dc, CHostManagerUI* manager, TUIFontInfo* font, COLORREF colour, RECT& rect,
                         const char* text, UINT flags, bool measureFirst);
    static void DrawColor(HDC dc, const RECT& paint, const RECT& rect, COLORREF colour);
    static void DrawIcon(HDC dc, HICON icon, const RECT& rect);
    static void GenerateClip(HDC dc, const RECT& rect, CRenderClip& clip);
    // Blends a premultiplied bitmap with AlphaBlend, or the built-in blend where it is missing.
    static bool AlphaBlendBitmap(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy, BYTE alpha);
    // Forces the built-in blend (tests compare it with AlphaBlend).
    static void UseBuiltInBlend(bool builtIn);
};
