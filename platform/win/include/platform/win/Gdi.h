// Drawing helpers: scoped painting, owning GDI handles, scoped selections and memory DCs, and
// the 32-bit memory bitmap that double-buffering and pixel readback use.
//   CPaintDC, CGdiHandle, CSelectObject, CMemoryDC, CBitmapDC
#pragma once

#include <windows.h>

#include <cstdint>
#include <utility>

#include "platform/Geometry.h"

// BeginPaint in the constructor, EndPaint in the destructor.
class CPaintDC {
public:
    explicit CPaintDC(HWND hWnd) : m_hWnd(hWnd) { m_dc = ::BeginPaint(hWnd, &m_ps); }
    ~CPaintDC() { ::EndPaint(m_hWnd, &m_ps); }
    CPaintDC(const CPaintDC&) = delete;
    CPaintDC& operator=(const CPaintDC&) = delete;
    HDC GetSafeHdc() const { return m_dc; }
    operator HDC() const { return m_dc; }
    const RECT& PaintRect() const { return m_ps.rcPaint; }

private:
    HWND m_hWnd;
    HDC m_dc;
    PAINTSTRUCT m_ps{};
};

// An owned GDI object (pen, brush, font, bitmap, region), deleted with DeleteObject; moves,
// never copies.
template <typename Handle>
class CGdiHandle {
public:
    CGdiHandle() = default;
    explicit CGdiHandle(Handle handle) : m_handle(handle) {}
    ~CGdiHandle() { Reset(); }
    CGdiHandle(CGdiHandle&& other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) {}
    CGdiHandle& operator=(CGdiHandle&& other) noexcept
    {
        if (this != &other) Reset(std::exchange(other.m_handle, nullptr));
        return *this;
    }
    CGdiHandle(const CGdiHandle&) = delete;
    CGdiHandle& operator=(const CGdiHandle&) = delete;

    Handle Get() const { return m_handle; }
    operator Handle() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }
    Handle Release() { return std::exchange(m_handle, nullptr); }
    void Reset(Handle handle = nullptr)
    {
        if (m_handle) ::DeleteObject(m_handle);
        m_handle = handle;
    }

private:
    Handle m_handle = nullptr;
};

// An object (font, bitmap, brush) selected into a DC for a scope; the object it replaced is
// selected again when the scope ends. The object stays its owner's.
class CSelectObject {
public:
    CSelectObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(::SelectObject(dc, object)) {}
    ~CSelectObject()
    {
        if (m_old) ::SelectObject(m_dc, m_old);
    }
    CSelectObject(const CSelectObject&) = delete;
    CSelectObject& operator=(const CSelectObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// A memory DC compatible with a reference DC (null: the screen), deleted when the scope ends;
// a borrowed bitmap may be selected into it for that time.
class CMemoryDC {
public:
    explicit CMemoryDC(HDC reference, HBITMAP borrowed = nullptr) : m_dc(::CreateCompatibleDC(reference))
    {
        if (m_dc && borrowed) m_old = ::SelectObject(m_dc, borrowed);
    }
    ~CMemoryDC()
    {
        if (!m_dc) return;
        if (m_old) ::SelectObject(m_dc, m_old);
        ::DeleteDC(m_dc);
    }
    CMemoryDC(const CMemoryDC&) = delete;
    CMemoryDC& operator=(const CMemoryDC&) = delete;

    HDC GetSafeHdc() const { return m_dc; }
    operator HDC() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_old = nullptr;
};

// A 32-bit top-down DIB section (BGRA, alpha in the high byte); bits receives its pixels.
HBITMAP CreateDib32(int width, int height, HDC reference, void** bits);

// A memory DC with a 32-bit top-down DIB section selected (blue in the low byte, alpha in the
// high byte); the pixels stay reachable for per-pixel work and readback.
class CBitmapDC {
public:
    CBitmapDC() = default;
    ~CBitmapDC() { Destroy(); }
    CBitmapDC(const CBitmapDC&) = delete;
    CBitmapDC& operator=(const CBitmapDC&) = delete;

    // Makes (or remakes) the bitmap at this size; false when GDI refuses. Pixels start at 0.
    bool Create(int width, int height, HDC reference = nullptr);
    void Destroy();

    HDC GetSafeHdc() const { return m_dc; }
    operator HDC() const { return m_dc; }
    HBITMAP Bitmap() const { return m_bitmap; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    uint32_t* Pixels() const { return m_bits; }
    uint32_t PixelAt(int x, int y) const { return m_bits[static_cast<size_t>(y) * m_width + x]; }

private:
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    uint32_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
};
