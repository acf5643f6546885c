#pragma once
// CRgn: a GDI region over QRegion. Rectangles exclude their right and bottom edges.

#include "platform/win/Geometry.h"

#include <QImage>
#include <QRegion>

// CombineRgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

// Region complexity results.
constexpr int RGN_ERROR = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

class CRgn {
public:
    CRgn() = default;

    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(const RECT& rect);
    BOOL CreateFromRegion(const QRegion& region);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    BOOL CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    // Every pixel of the image whose colour differs from the key (e.g. magenta), at x, y.
    BOOL CreateFromImageKey(const QImage& image, COLORREF key, int x = 0, int y = 0);
    // Combines src1 and src2 into this region; returns NULLREGION, SIMPLEREGION,
    // COMPLEXREGION, or RGN_ERROR for an unknown mode. src2 is ignored for RGN_COPY.
    int CombineRgn(const CRgn* src1, const CRgn* src2, int mode);
    int CopyRgn(const CRgn* src) { return CombineRgn(src, nullptr, RGN_COPY); }
    void SetRectRgn(int left, int top, int right, int bottom);
    void SetRectRgn(const RECT& rect) { SetRectRgn(rect.left, rect.top, rect.right, rect.bottom); }
    int OffsetRgn(int dx, int dy);
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(const POINT& p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(const RECT& rect) const;
    // Bounding box; returns the region's complexity.
    int GetRgnBox(RECT* rect) const;
    BOOL EqualRgn(const CRgn* other) const;
    BOOL DeleteObject();
    bool IsNull() const { return !m_created; }

    const QRegion& GetRegion() const { return m_region; }

private:
    int Complexity() const;

    QRegion m_region;
    bool m_created = false;
};
