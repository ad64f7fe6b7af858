#include <objidl.h>
#include <gdiplus.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/CodePage.h"
#include "platform/win/Gdi.h"
#include "ui/UIDrawCache.h"
#include "ui/UIDrawUtil.h"
#include "ui/UIPixels.h"

namespace {

typedef BOOL(WINAPI* AlphaBlendProc)(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION);

bool g_builtInBlend = false;

AlphaBlendProc AlphaBlendEntry()
{
    static AlphaBlendProc entry = [] {
        HMODULE module = ::GetModuleHandleA("msimg32.dll");
        if (!module) module = ::LoadLibraryA("msimg32.dll");
        return module ? reinterpret_cast<AlphaBlendProc>(reinterpret_cast<void*>(::GetProcAddress(module, "AlphaBlend"))) : nullptr;
    }();
    return entry;
}

// Image files are read whole; this bounds what a file may make the program hold.
const DWORD kMaxImageFileSize = 64u * 1024u * 1024u;

bool ReadWholeFile(const CStdString& path, std::vector<uint8_t>& bytes)
{
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    bool ok = ::GetFileSizeEx(file, &size) && size.QuadPart > 0 && size.QuadPart <= kMaxImageFileSize;
    if (ok) {
        bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        ok = ::ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) && read == bytes.size();
    }
    ::CloseHandle(file);
    return ok;
}

bool FileExists(const CStdString& path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

HBITMAP MakeDib(const TDecodedImage& image)
{
    void* bits = nullptr;
    HBITMAP bitmap = CreateDib32(image.width, image.height, nullptr, &bits);
    if (!bitmap) return nullptr;
    std::memcpy(bits, image.pixels.data(), image.pixels.size() * sizeof(uint32_t));
    return bitmap;
}

TUIImageInfo* LoadFileWithGdiPlus(const CStdString& path)
{
    const std::wstring wide = platform::MultiByteToWide(CP_ACP, path.GetString(), path.GetLength());
    Gdiplus::Bitmap bitmap(wide.c_str());
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return nullptr;
    HBITMAP handle = nullptr;
    if (bitmap.GetHBITMAP(Gdiplus::Color(255, 0, 0, 0), &handle) != Gdiplus::Ok || !handle) return nullptr;
    auto* image = new TUIImageInfo;
    image->hBitmap = handle;
    image->nX = static_cast<int>(bitmap.GetWidth());
    image->nY = static_cast<int>(bitmap.GetHeight());
    image->alphaChannel = false;
    return image;
}

// Copies or blends the part of a bitmap DC onto the destination.
void Transfer(HDC dest, const RECT& to, HDC source, int sx, int sy, bool blend, BYTE alpha)
{
    const int cx = to.right - to.left, cy = to.bottom - to.top;
    if (cx <= 0 || cy <= 0) return;
    if (blend) {
        CDrawUtilUI::AlphaBlendBitmap(dest, to.left, to.top, cx, cy, source, sx, sy, alpha);
    } else {
        ::BitBlt(dest, to.left, to.top, cx, cy, source, sx, sy, SRCCOPY);
    }
}

}  // namespace

CRenderClip::~CRenderClip()
{
    if (!m_dc) return;
    ::SelectClipRgn(m_dc, m_old);
    ::DeleteObject(m_old);
    ::DeleteObject(m_clip);
}

void CDrawUtilUI::GenerateClip(HDC dc, const RECT& rect, CRenderClip& clip)
{
    RECT box;
    ::GetClipBox(dc, &box);
    clip.m_dc = dc;
    clip.m_old = ::CreateRectRgnIndirect(&box);
    clip.m_clip = ::CreateRectRgnIndirect(&rect);
    ::CombineRgn(clip.m_clip, clip.m_clip, clip.m_old, RGN_AND);
    ::SelectClipRgn(dc, clip.m_clip);
}

void CDrawUtilUI::UseBuiltInBlend(bool builtIn) { g_builtInBlend = builtIn; }

bool CDrawUtilUI::AlphaBlendBitmap(HDC dest, int x, int y, int cx, int cy, HDC source, int sx, int sy, BYTE alpha)
{
    AlphaBlendProc entry = g_builtInBlend ? nullptr : AlphaBlendEntry();
    if (entry) {
        BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha, AC_SRC_ALPHA};
        return entry(dest, x, y, cx, cy, source, sx, sy, cx, cy, blend);
    }
    // Built-in blend: both parts are copied into 32-bit bitmaps, blended as premultiplied
    // pixels and the result copied back.
    CBitmapDC below, above;
    if (!below.Create(cx, cy, dest) || !above.Create(cx, cy, dest)) return false;
    ::BitBlt(below, 0, 0, cx, cy, dest, x, y, SRCCOPY);
    ::BitBlt(above, 0, 0, cx, cy, source, sx, sy, SRCCOPY);
    BlendRow(below.Pixels(), above.Pixels(), cx * cy, alpha);
    return ::BitBlt(dest, x, y, cx, cy, below, 0, 0, SRCCOPY) != 0;
}

TUIImageInfo* CDrawUtilUI::LoadImage(CHostManagerUI* manager, const char* name, const char* type, DWORD mask,
                                     HINSTANCE module)
{
    if (!manager || !name) return nullptr;
    if (!module) module = CHostManagerUI::GetInstance();
    if (type && !*type) type = nullptr;

    if (type && std::strcmp(type, "BMP") == 0) {
        HBITMAP bitmap = ::LoadBitmapA(module, MAKEINTRESOURCEA(std::atoi(name)));
        if (!bitmap) return nullptr;
        BITMAP info{};
        ::GetObjectA(bitmap, sizeof info, &info);
        auto* image = new TUIImageInfo;
        image->hBitmap = bitmap;
        image->nX = info.bmWidth;
        image->nY = info.bmHeight;
        return image;
    }

    std::vector<uint8_t> bytes;
    CStdString path;
    if (type) {
        HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(std::atoi(name)), type);
        if (!found) return nullptr;
        const DWORD size = ::SizeofResource(module, found);
        HGLOBAL loaded = size ? ::LoadResource(module, found) : nullptr;
        const void* data = loaded ? ::LockResource(loaded) : nullptr;
        if (!data) return nullptr;
        bytes.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
    } else {
        path = manager->GetResourcePath() + name;
        if (!FileExists(path)) path = name;
        if (!FileExists(path) || !ReadWholeFile(path, bytes)) return nullptr;
    }

    TDecodedImage decoded;
    if (!DecodePngImage(bytes.data(), bytes.size(), mask, decoded)) {
        return type ? nullptr : LoadFileWithGdiPlus(path);
    }
    HBITMAP bitmap = MakeDib(decoded);
    if (!bitmap) return nullptr;
    auto* image = new TUIImageInfo;
    image->hBitmap = bitmap;
    image->nX = decoded.width;
    image->nY = decoded.height;
    image->alphaChannel = decoded.hasAlpha;
    return image;
}

namespace {

// Mode 0: 1:1 from the source's top-left at the destination's top-left, cut to both.
void DrawNatural(HDC dc, HDC imageDC, const CRect& target, const CRect& visible, const CRect& source, bool blend,
                 BYTE alpha)
{
    CRect drawn(target.left, target.top, target.left + source.Width(), target.top + source.Height());
    if (!drawn.IntersectRect(drawn, visible)) return;
    Transfer(dc, drawn, imageDC, source.left + (drawn.left - target.left), source.top + (drawn.top - target.top),
             blend, alpha);
}

// Mode 1, into a bitmap of the visible part: the source stretched over the whole destination,
// laid out around the visible part at its offset.
void FillStretched(HDC temp, HDC imageDC, const CRect& target, const CPoint& offset, const CRect& source)
{
    ::SetStretchBltMode(temp, COLORONCOLOR);
    ::StretchBlt(temp, -offset.x, -offset.y, target.Width(), target.Height(), imageDC, source.left, source.top,
                 source.Width(), source.Height(), SRCCOPY);
}

// Mode 2, into a bitmap of the visible part: the whole image repeated over the destination.
// The pattern starts at the destination's top-left at phase within the image: the source's
// top-left for an image without alpha, the image's origin for one with it.
void FillTiled(HDC temp, HDC imageDC, const TUIImageInfo& image, const CPoint& offset, const CPoint& phase,
               const CSize& size)
{
    const int startX = ((offset.x + phase.x) % image.nX + image.nX) % image.nX;
    const int startY = ((offset.y + phase.y) % image.nY + image.nY) % image.nY;
    // The first image's worth of the pattern at the top-left, then what is laid so far copied
    // beside and below itself: whole images each time, so the pattern is the one an image per
    // tile gives, in a few copies where a thin image across a row took hundreds.
    const int blockX = image.nX < size.cx ? image.nX : size.cx;
    const int blockY = image.nY < size.cy ? image.nY : size.cy;
    for (int y = -startY; y < blockY; y += image.nY)
        for (int x = -startX; x < blockX; x += image.nX) ::BitBlt(temp, x, y, image.nX, image.nY, imageDC, 0, 0, SRCCOPY);
    for (int laid = blockX; laid < size.cx; laid *= 2)
        ::BitBlt(temp, laid, 0, laid < size.cx - laid ? laid : size.cx - laid, blockY, temp, 0, 0, SRCCOPY);
    for (int laid = blockY; laid < size.cy; laid *= 2)
        ::BitBlt(temp, 0, laid, size.cx, laid < size.cy - laid ? laid : size.cy - laid, temp, 0, 0, SRCCOPY);
}

}  // namespace

bool CDrawUtilUI::DrawImage(HDC dc, CHostManagerUI* manager, const RECT& paint, const char* name, const char* type,
                            const RECT& dest, const RECT& sourceIn, DWORD mask, HINSTANCE module, BYTE alpha, int mode)
{
    if (!manager) return false;
    TUIImageInfo* image = manager->GetImage(name, type, mask, module);
    if (!image) return false;
    CRect visible;
    if (!visible.IntersectRect(dest, paint)) return true;

    CRect source(sourceIn);
    if (source.IsRectNull()) source.SetRect(0, 0, image->nX, image->nY);
    if (source.right > image->nX) source.right = image->nX;
    if (source.bottom > image->nY) source.bottom = image->nY;
    if (source.IsRectEmpty()) return true;
    const bool blend = image->alphaChannel || alpha < 255;

    CDrawCacheUI* cache = manager->GetDrawCache();
    HDC imageDC = cache ? cache->SelectImage(image->hBitmap, dc) : nullptr;
    if (!imageDC) return true;
    const CRect target(dest);
    if (mode == UIDRAW_NATURAL) {
        DrawNatural(dc, imageDC, target, visible, source, blend, alpha);
        return true;
    }
    const CPoint offset(visible.left - target.left, visible.top - target.top);
    if (mode == UIDRAW_STRETCH) {
        if (HDC stretched = cache->Stretched(image->hBitmap, source, target.Width(), target.Height(), dc)) {
            Transfer(dc, visible, stretched, offset.x, offset.y, blend, alpha);
            return true;
        }
    }
    // Only the visible part is rendered: the temporary bitmap covers it, and the whole
    // stretched or tiled destination is laid out around it at its offset.
    CBitmapDC large;
    CBitmapDC* temp = cache->Temp(visible.Width(), visible.Height(), dc);
    if (!temp && large.Create(visible.Width(), visible.Height(), dc)) temp = &large;
    if (!temp) return true;
    if (mode == UIDRAW_STRETCH) {
        FillStretched(*temp, imageDC, target, offset, source);
    } else {
        const CPoint phase = image->alphaChannel ? CPoint(0, 0) : CPoint(source.left, source.top);
        FillTiled(*temp, imageDC, *image, offset, phase, CSize(visible.Width(), visible.Height()));
    }
    Transfer(dc, visible, *temp, 0, 0, blend, alpha);
    return true;
}

void CDrawUtilUI::DrawText(HDC dc, CHostManagerUI* manager, TUIFontInfo* font, COLORREF colour, RECT& rect,
                           const char* text, UINT flags, bool measureFirst)
{
    if (!font || !text) return;
    // Texts come from servers, room names and tabs: "&" is drawn as it is, never as a prefix.
    flags |= DT_NOPREFIX;
    if (!manager || !manager->IsLayered()) {
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, colour);
        CSelectObject selected(dc, font->hFont);
        if (measureFirst) {
            RECT measured = rect;
            ::DrawTextA(dc, text, -1, &measured, flags | DT_CALCRECT);
            rect.right = rect.left + (measured.right - measured.left);
            rect.bottom = rect.top + (measured.bottom - measured.top);
        }
        ::DrawTextA(dc, text, -1, &rect, flags);
        return;
    }

    // Layered: white text on black gives the coverage in every channel; it becomes the alpha
    // of the colour, and the result is blended at the rectangle's top-left.
    RECT extent{0, 0, 0, 0};
    {
        CMemoryDC measure(nullptr);
        CSelectObject measureFont(measure, font->hFont);
        ::DrawTextA(measure, text, -1, &extent, flags | DT_CALCRECT);
    }
    const int cx = extent.right, cy = extent.bottom;
    CBitmapDC glyphs;
    if (cx > 0 && cy > 0 && glyphs.Create(cx, cy, nullptr)) {
        {
            CSelectObject glyphFont(glyphs, font->hFont);
            ::SetBkMode(glyphs, OPAQUE);
            ::SetBkColor(glyphs, RGB(0, 0, 0));
            ::SetTextColor(glyphs, RGB(255, 255, 255));
            ::DrawTextA(glyphs, text, -1, &extent, flags);
        }
        ::GdiFlush();
        uint32_t* pixels = glyphs.Pixels();
        const uint32_t r = GetRValue(colour), g = GetGValue(colour), b = GetBValue(colour);
        for (int i = 0; i < cx * cy; ++i) {
            const uint32_t a = pixels[i] & 0xFF;
            pixels[i] = (a << 24) | ((r * a / 256) << 16) | ((g * a / 256) << 8) | (b * a / 256);
        }
        AlphaBlendBitmap(dc, rect.left, rect.top, cx, cy, glyphs, 0, 0, 255);
        if (measureFirst) {
            rect.right = rect.left + cx;
            rect.bottom = rect.top + cy;
        }
    }
}

void CDrawUtilUI::DrawColor(HDC dc, const RECT& paint, const RECT& rect, COLORREF colour)
{
    CRect part;
    if (!part.IntersectRect(paint, rect)) return;
    ::SetBkColor(dc, colour);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &part, nullptr, 0, nullptr);
}

void CDrawUtilUI::DrawIcon(HDC dc, HICON icon, const RECT& rect)
{
    ::DrawIconEx(dc, rect.left, rect.top, icon, rect.right - rect.left, rect.bottom - rect.top, 0, nullptr, DI_NORMAL);
}
