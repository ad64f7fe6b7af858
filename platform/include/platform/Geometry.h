// Geometry: RECT, POINT and SIZE (from windows.h on Windows, defined here natively) and the
// MFC-shaped value classes over them.
//   CPoint, CSize, CRect
#pragma once

#include "platform/Types.h"

#if !defined(_WIN32)
// The constructors below fill these structs by position, as in RECT{l, t, r, b}, so the member
// order has to stay that of the Win32 structs; two swapped members would still compile and
// misplace the edges.
struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef POINT* LPPOINT;
typedef SIZE* LPSIZE;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
#endif

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int x, int y) : SIZE{x, y} {}
    CSize(const SIZE& size) : SIZE(size) {}
    bool operator==(const SIZE& other) const { return cx == other.cx && cy == other.cy; }
    bool operator!=(const SIZE& other) const { return !(*this == other); }
};

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x0, int y0) : POINT{x0, y0} {}
    CPoint(const POINT& point) : POINT(point) {}
    void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    bool operator==(const POINT& other) const { return x == other.x && y == other.y; }
    bool operator!=(const POINT& other) const { return !(*this == other); }
    CPoint operator+(const SIZE& size) const { return CPoint(x + size.cx, y + size.cy); }
    CPoint operator-(const SIZE& size) const { return CPoint(x - size.cx, y - size.cy); }
};

// A rectangle whose right and bottom edges lie outside it, as in Win32.
class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT& rect) : RECT(rect) {}
    // The far edges are the corner plus the extent: corner (10, 20) with size (30, 40) gives right
    // 40 and bottom 60, and Width() then gives 30 back.
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}

    // Edges in the wrong order give a negative width, which IsRectEmpty also counts as empty.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division rounds toward zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // Wider than IsRectNull: (5, 5, 5, 9) is empty because it has no width, yet it is not null.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // With left 0 and right 10, x = 0 and x = 9 are inside and x = 10 is not, so of two rectangles
    // side by side just one holds a point on the shared edge.
    bool PtInRect(POINT point) const
    {
        return point.x >= left && point.x < right && point.y >= top && point.y < bottom;
    }
    void SetRect(int l, int t, int r, int b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
    }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Both opposite edges move, so the width grows by twice dx: left 10 and right 20 with dx 3
    // become 7 and 23.
    void InflateRect(int dx, int dy)
    {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    // Shifts by the distance from the present corner, which keeps the size.
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    // The common part of a and b; false (and an empty rectangle) when they do not meet.
    bool IntersectRect(const RECT& a, const RECT& b)
    {
        // Takes the inner edges: (0, 0, 10, 10) and (5, 5, 20, 20) give (5, 5, 10, 10). The values
        // are worked out before SetRect stores any, so a or b may be this very rectangle.
        SetRect(a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
                a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom);
        if (IsRectEmpty()) {
            SetRectEmpty();
            return false;
        }
        return true;
    }
    // The smallest rectangle holding a and b; an empty one does not count.
    bool UnionRect(const RECT& a, const RECT& b)
    {
        // The copies let a or b be this very rectangle. When both are empty, the result keeps b's
        // edges and is not zeroed as in IntersectRect.
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty()) {
            *this = rb;
        } else if (rb.IsRectEmpty()) {
            *this = ra;
        } else {
            SetRect(a.left < b.left ? a.left : b.left, a.top < b.top ? a.top : b.top,
                    a.right > b.right ? a.right : b.right, a.bottom > b.bottom ? a.bottom : b.bottom);
        }
        return !IsRectEmpty();
    }
    bool operator==(const RECT& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    bool operator!=(const RECT& other) const { return !(*this == other); }
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }
};

// True when the two rectangles share at least one pixel.
inline bool RectsMeet(const RECT& a, const RECT& b)
{
    // Rectangles that merely touch, one ending at 10 where the other begins at 10, have an empty
    // common part and do not meet.
    CRect common;
    return common.IntersectRect(a, b);
}
