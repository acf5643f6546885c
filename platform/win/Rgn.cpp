/*
 * Builds pixel regions from rectangles, ellipses, polygons and images on top of QRegion, and
 * combines, moves and tests them. Each successful create or combine call replaces the whole region
 * and sets m_created, which tells an existing empty region from no region at all. Calls that
 * return a region type get it from Complexity.
 */
#include "platform/win/Rgn.h"

#include <QBitmap>
#include <QPainterPath>
#include <QPolygon>

namespace {

// Corners may come in any order: (10, 10, 0, 0) is normalized to the same region as (0, 0, 10,
// 10). A rectangle with no width or height gives an empty region.
QRegion RectRegion(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return QRegion();
    return QRegion(r.ToQRect());
}

}  // namespace

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    m_region = RectRegion(left, top, right, bottom);
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreateRectRgnIndirect(const RECT& rect)
{
    return CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
}

BOOL CRgn::CreateFromRegion(const QRegion& region)
{
    m_region = region;
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    m_region = r.IsRectEmpty() ? QRegion() : QRegion(r.ToQRect(), QRegion::Ellipse);
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreateRoundRectRgn(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    CRect r(left, top, right, bottom);
    r.NormalizeRect();
    if (r.IsRectEmpty()) {
        m_region = QRegion();
    } else {
        QPainterPath path;
        // The arguments are full ellipse diameters while Qt wants radii, so 20 becomes 10.
        path.addRoundedRect(QRectF(r.ToQRect()), ellipseWidth / 2.0, ellipseHeight / 2.0);
        m_region = QRegion(path.toFillPolygon().toPolygon());
    }
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    // Checked before anything is stored, so a rejected call leaves the old region in place.
    if (!points || count < 3 || (fillMode != ALTERNATE && fillMode != WINDING))
        return FALSE;
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    m_region = QRegion(polygon, fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    m_created = true;
    return TRUE;
}

BOOL CRgn::CreateFromImageKey(const QImage& image, COLORREF key, int x, int y)
{
    if (image.isNull())
        return FALSE;
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    // RGB32 makes every pixel opaque, as qRgb does; the mask compares whole pixel values, so a
    // differing alpha would hide a match with the key.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // The region takes the bitmap's color1 pixels: here every pixel but the key's.
    const QImage mask = rgb.createMaskFromColor(keyRgb, Qt::MaskInColor);
    m_region = QRegion(QBitmap::fromImage(mask));
    m_region.translate(x, y);
    m_created = true;
    return TRUE;
}

int CRgn::CombineRgn(const CRgn* src1, const CRgn* src2, int mode)
{
    if (!src1 || (mode != RGN_COPY && !src2))
        return RGN_ERROR;
    // Kept in a local so that an unknown mode returns without touching this region.
    QRegion result;
    switch (mode) {
    case RGN_AND: result = src1->m_region.intersected(src2->m_region); break;
    case RGN_OR: result = src1->m_region.united(src2->m_region); break;
    case RGN_XOR: result = src1->m_region.xored(src2->m_region); break;
    case RGN_DIFF: result = src1->m_region.subtracted(src2->m_region); break;
    case RGN_COPY: result = src1->m_region; break;
    default: return RGN_ERROR;
    }
    m_region = result;
    m_created = true;
    return Complexity();
}

void CRgn::SetRectRgn(int left, int top, int right, int bottom)
{
    m_region = RectRegion(left, top, right, bottom);
    m_created = true;
}

int CRgn::OffsetRgn(int dx, int dy)
{
    m_region.translate(dx, dy);
    return Complexity();
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return m_region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

// Any overlap counts: the rectangle need not lie wholly inside the region.
BOOL CRgn::RectInRegion(const RECT& rect) const
{
    CRect r(rect);
    r.NormalizeRect();
    if (r.IsRectEmpty())
        return FALSE;
    return m_region.intersects(r.ToQRect()) ? TRUE : FALSE;
}

int CRgn::GetRgnBox(RECT* rect) const
{
    if (rect)
        *rect = m_region.isEmpty() ? CRect() : CRect(m_region.boundingRect());
    return Complexity();
}

BOOL CRgn::EqualRgn(const CRgn* other) const
{
    return other && m_region == other->m_region ? TRUE : FALSE;
}

// Returns FALSE when there is nothing to delete, as on a second call in a row; the object can be
// created again afterwards.
BOOL CRgn::DeleteObject()
{
    if (!m_created)
        return FALSE;
    m_region = QRegion();
    m_created = false;
    return TRUE;
}

int CRgn::Complexity() const
{
    if (m_region.isEmpty())
        return NULLREGION;
    // One rectangle is simple; an L shape needs at least two and so is complex.
    return m_region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
