/*
 * Gives integer points, sizes and rectangles their arithmetic, their conversions to and from Qt,
 * and the rectangle set operations. CPoint, CSize and CRect derive from the plain structs and add
 * no data, so a wrapper can be copied to or from its struct without losing anything. CRect holds
 * the rectangle logic, and the free functions at the end are null-checking fronts for it. An
 * inverted rectangle is allowed and counts as empty until NormalizeRect() swaps its edges.
 */
#pragma once
// POINT/SIZE/RECT and their MFC wrappers. Rectangles exclude their right and bottom edges.

#include "platform/win/WinTypes.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

using LPPOINT = POINT*;
using LPSIZE = SIZE*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int px, int py) { x = px; y = py; }
    // Implicit, so a plain POINT can be passed where a CPoint is expected; the Qt and LPARAM
    // constructors must be called by name.
    CPoint(const POINT& p) : POINT(p) {}
    explicit CPoint(const QPoint& p) { x = p.x(); y = p.y(); }
    explicit CPoint(LPARAM lParam) { x = GET_X_LPARAM(lParam); y = GET_Y_LPARAM(lParam); }

    void Offset(int dx, int dy) { x += dx; y += dy; }
    void Offset(const POINT& p) { Offset(p.x, p.y); }
    void Offset(const SIZE& s) { Offset(s.cx, s.cy); }
    QPoint ToQPoint() const { return QPoint(x, y); }
    bool operator==(const CPoint& o) const { return x == o.x && y == o.y; }
    bool operator!=(const CPoint& o) const { return !(*this == o); }
    CPoint operator+(const CPoint& o) const { return CPoint(x + o.x, y + o.y); }
    CPoint operator-(const CPoint& o) const { return CPoint(x - o.x, y - o.y); }
    CPoint operator+(const SIZE& s) const { return CPoint(x + s.cx, y + s.cy); }
    CPoint operator-(const SIZE& s) const { return CPoint(x - s.cx, y - s.cy); }
    CPoint operator-() const { return CPoint(-x, -y); }
    CPoint& operator+=(const POINT& p) { Offset(p); return *this; }
    // Offset() adds, so both coordinates are negated first: (5, 5) -= (2, 7) calls Offset(-2, -7)
    // and leaves (3, -2).
    CPoint& operator-=(const POINT& p) { Offset(-p.x, -p.y); return *this; }
    CPoint& operator+=(const SIZE& s) { Offset(s); return *this; }
    CPoint& operator-=(const SIZE& s) { Offset(-s.cx, -s.cy); return *this; }
};

class CSize : public SIZE {
public:
    CSize() = default;
    CSize(int w, int h) { cx = w; cy = h; }
    CSize(const SIZE& s) : SIZE(s) {}
    explicit CSize(const QSize& s) { cx = s.width(); cy = s.height(); }
    QSize ToQSize() const { return QSize(cx, cy); }
    bool operator==(const CSize& o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(const CSize& o) const { return !(*this == o); }
    CSize operator+(const SIZE& o) const { return CSize(cx + o.cx, cy + o.cy); }
    CSize operator-(const SIZE& o) const { return CSize(cx - o.cx, cy - o.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    CSize& operator+=(const SIZE& o) { cx += o.cx; cy += o.cy; return *this; }
    CSize& operator-=(const SIZE& o) { cx -= o.cx; cy -= o.cy; return *this; }
};

class CRect : public RECT {
public:
    CRect() = default;
    CRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    CRect(const RECT& r) : RECT(r) {}
    CRect(const CPoint& topLeft, const CSize& size)
    {
        // Right and bottom are the first column and row outside: (10, 20) with a size of 5 x 6
        // gives right 15 and bottom 26. Left and top are set first because both sums read them.
        left = topLeft.x; top = topLeft.y; right = left + size.cx; bottom = top + size.cy;
    }
    CRect(const POINT& topLeft, const POINT& bottomRight)
    {
        left = topLeft.x; top = topLeft.y; right = bottomRight.x; bottom = bottomRight.y;
    }
    // From a Qt rectangle (whose right() is inclusive).
    explicit CRect(const QRect& r) { left = r.x(); top = r.y(); right = r.x() + r.width(); bottom = r.y() + r.height(); }

    // No + 1 is needed as the right edge is excluded: left 10 and right 15 hold the five columns
    // 10 to 14. An inverted rectangle gives a negative width.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    CPoint TopLeft() const { return CPoint(left, top); }
    CPoint BottomRight() const { return CPoint(right, bottom); }
    // Integer division rounds towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }
    // No extent in one direction is enough, so (5, 5, 5, 9) is empty although IsRectNull() is
    // false for it.
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // (0, 0, 10, 10) holds (0, 0) and (9, 9) but not (10, 5). An empty or inverted rectangle holds
    // no point.
    bool PtInRect(const POINT& p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }

    void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(const RECT& r) { *static_cast<RECT*>(this) = r; }
    void OffsetRect(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void OffsetRect(const POINT& p) { OffsetRect(p.x, p.y); }
    void OffsetRect(const SIZE& d) { OffsetRect(d.cx, d.cy); }
    // Shifts by the distance from the present corner, which keeps the size: (2, 3, 6, 9) moved to
    // (10, 10) becomes (10, 10, 14, 16).
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    void MoveToY(int y) { OffsetRect(0, y - top); }
    void InflateRect(int dx, int dy) { left -= dx; top -= dy; right += dx; bottom += dy; }
    void InflateRect(int l, int t, int r, int b) { left -= l; top -= t; right += r; bottom += b; }
    // Nothing stops the sides from crossing: (0, 0, 10, 10) deflated by 6 becomes (6, 6, 4, 4),
    // which IsRectEmpty() reports as empty.
    void DeflateRect(int dx, int dy) { InflateRect(-dx, -dy); }
    void DeflateRect(int l, int t, int r, int b) { InflateRect(-l, -t, -r, -b); }
    void InflateRect(const SIZE& d) { InflateRect(d.cx, d.cy); }
    // Each side moves out by the matching member of the margins.
    void InflateRect(const RECT* margins) { InflateRect(margins->left, margins->top, margins->right, margins->bottom); }
    void DeflateRect(const SIZE& d) { InflateRect(-d.cx, -d.cy); }
    void DeflateRect(const RECT* margins) { DeflateRect(margins->left, margins->top, margins->right, margins->bottom); }
    void NormalizeRect()
    {
        if (left > right) std::swap(left, right);
        if (top > bottom) std::swap(top, bottom);
    }
    // Intersection; empty (all zero) when the rectangles do not overlap.
    bool IntersectRect(const RECT& a, const RECT& b)
    {
        // The larger near edges and the smaller far edges bound the overlap: (0, 0, 10, 10) and
        // (6, 4, 20, 8) give (6, 4, 10, 8). It is built in a local, so a or b may be this
        // rectangle itself. Rectangles that merely touch have no width or height in common and
        // count as not overlapping.
        CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom));
        if (r.IsRectEmpty()) { SetRectEmpty(); return false; }
        *this = r;
        return true;
    }
    // Smallest rectangle holding both; an empty one does not count, two empty ones give all zero.
    bool UnionRect(const RECT& a, const RECT& b)
    {
        const CRect ra(a), rb(b);
        if (ra.IsRectEmpty() && rb.IsRectEmpty()) { SetRectEmpty(); return false; }
        // An empty operand must be left out or its corner would stretch the result: all zero with
        // (5, 5, 8, 8) gives (5, 5, 8, 8), not (0, 0, 8, 8).
        if (ra.IsRectEmpty()) { *this = rb; }
        else if (rb.IsRectEmpty()) { *this = ra; }
        else { SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)); }
        return true;
    }
    // The pointer forms dereference at once, so both pointers must be non-null.
    bool IntersectRect(const RECT* a, const RECT* b) { return IntersectRect(*a, *b); }
    bool UnionRect(const RECT* a, const RECT* b) { return UnionRect(*a, *b); }
    // What is left of a once b is taken away, when that is a rectangle: b must span a's full
    // height or width and cover one of its ends; otherwise a itself. All zero (false) when b
    // covers a or a is empty.
    bool SubtractRect(const RECT& a, const RECT& b)
    {
        // Copies are needed because this rectangle is overwritten before the overlap is computed,
        // and a or b may refer to it.
        const CRect src(a), sub(b);
        if (src.IsRectEmpty()) { SetRectEmpty(); return false; }
        CRect cut;
        *this = src;
        if (!cut.IntersectRect(src, sub))
            return true;
        if (cut == src) { SetRectEmpty(); return false; }
        // The cut spans the full height, so a strip of columns may go: (0, 0, 10, 10) less (6, -5,
        // 20, 20) has the cut (6, 0, 10, 10), which ends at the right edge, so right becomes 6. A
        // cut such as (3, 0, 6, 10) touches neither end and changes nothing. The next branch does
        // the same with rows.
        if (cut.top == top && cut.bottom == bottom) {
            if (cut.left == left) left = cut.right;
            else if (cut.right == right) right = cut.left;
        } else if (cut.left == left && cut.right == right) {
            if (cut.top == top) top = cut.bottom;
            else if (cut.bottom == bottom) bottom = cut.top;
        }
        return true;
    }
    bool SubtractRect(const RECT* a, const RECT* b) { return SubtractRect(*a, *b); }
    bool EqualRect(const RECT* r) const { return *this == CRect(*r); }

    CRect& operator&=(const RECT& r) { IntersectRect(CRect(*this), r); return *this; }
    // A default CRect can start a bounding box, since the first non-empty r is taken over as it
    // is.
    CRect& operator|=(const RECT& r) { UnionRect(CRect(*this), r); return *this; }
    CRect operator&(const RECT& r) const { CRect o; o.IntersectRect(*this, r); return o; }
    CRect operator|(const RECT& r) const { CRect o; o.UnionRect(*this, r); return o; }
    // A point or size moves the rectangle; a rectangle of margins inflates (+) or deflates (-) it.
    CRect& operator+=(const POINT& p) { OffsetRect(p); return *this; }
    CRect& operator+=(const SIZE& d) { OffsetRect(d); return *this; }
    CRect& operator+=(const RECT* margins) { InflateRect(margins); return *this; }
    CRect& operator-=(const POINT& p) { OffsetRect(-p.x, -p.y); return *this; }
    CRect& operator-=(const SIZE& d) { OffsetRect(-d.cx, -d.cy); return *this; }
    CRect& operator-=(const RECT* margins) { DeflateRect(margins); return *this; }
    CRect operator+(const POINT& p) const { CRect o(*this); o += p; return o; }
    CRect operator-(const POINT& p) const { CRect o(*this); o -= p; return o; }
    CRect operator+(const SIZE& d) const { CRect o(*this); o += d; return o; }
    CRect operator-(const SIZE& d) const { CRect o(*this); o -= d; return o; }

    // The pointer refers to this object, so writes through it change the rectangle, and it is
    // valid only while the rectangle lives.
    operator RECT*() { return this; }
    operator const RECT*() const { return this; }

    // Qt rectangle covering the same pixels.
    QRect ToQRect() const { return QRect(left, top, Width(), Height()); }
    bool operator==(const CRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    bool operator!=(const CRect& o) const { return !(*this == o); }
};

// The rectangle functions of the window system, over RECT; null pointers fail.
namespace geometry_detail {
// Runs op on a CRect copy of *r and stores the copy afterwards, also when op returns false, so a
// failed intersection leaves *r all zero. As *r is untouched while op runs, the source rectangles
// may be the same object as the destination.
template <class Op>
BOOL Update(RECT* r, Op op)
{
    if (!r) return 0;
    CRect c(*r);
    const bool ok = op(c);
    *r = c;
    return ok ? 1 : 0;
}
}  // namespace geometry_detail

inline BOOL SetRect(RECT* r, int l, int t, int rr, int b)
{
    return geometry_detail::Update(r, [&](CRect& c) { c.SetRect(l, t, rr, b); return true; });
}
inline BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }
inline BOOL CopyRect(RECT* dst, const RECT* src)
{
    if (!dst || !src) return 0;
    *dst = *src;
    return 1;
}
// Null counts as empty, so the answer is true here where the other functions return 0.
inline BOOL IsRectEmpty(const RECT* r) { return !r || CRect(*r).IsRectEmpty(); }
// Two null pointers do not compare equal; either one being null gives 0.
inline BOOL EqualRect(const RECT* a, const RECT* b) { return a && b && CRect(*a) == CRect(*b); }
inline BOOL PtInRect(const RECT* r, POINT p) { return r && CRect(*r).PtInRect(p); }
inline BOOL OffsetRect(RECT* r, int dx, int dy)
{
    return geometry_detail::Update(r, [&](CRect& c) { c.OffsetRect(dx, dy); return true; });
}
inline BOOL InflateRect(RECT* r, int dx, int dy)
{
    return geometry_detail::Update(r, [&](CRect& c) { c.InflateRect(dx, dy); return true; });
}
inline BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b)
{
    // A null source returns before dst is touched, whereas sources that do not overlap set dst to
    // all zero; both return 0.
    if (!a || !b) return 0;
    return geometry_detail::Update(dst, [&](CRect& c) { return c.IntersectRect(*a, *b); });
}
inline BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!a || !b) return 0;
    return geometry_detail::Update(dst, [&](CRect& c) { return c.UnionRect(*a, *b); });
}
inline BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b)
{
    if (!a || !b) return 0;
    return geometry_detail::Update(dst, [&](CRect& c) { return c.SubtractRect(*a, *b); });
}
