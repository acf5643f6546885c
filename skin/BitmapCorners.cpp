/*
 * Collects a corner's visible pixels one by one into a region.
 */
#include "skin/BitmapCorners.h"

#include "platform/win/Bitmap.h"

#include <QImage>

QRegion RegionFromBitmapCorners(int corner, const CBitmap* bitmap, int x, int y)
{
    QRegion region;
    if (!bitmap || !bitmap->GetSafeHandle())
        return region;
    const QImage image = bitmap->GetImage();
    // Right and bottom corners start 10 pixels before the edge: at width 50 the columns are 40 to
    // 49. A width of 6 gives -4, so the loop skips positions outside the image.
    const int left = corner == CornerTopRight || corner == CornerBottomRight ? image.width() - 10 : 0;
    const int top = corner == CornerBottomLeft || corner == CornerBottomRight ? image.height() - 10 : 0;
    for (int dy = 0; dy < 10; ++dy) {
        for (int dx = 0; dx < 10; ++dx) {
            const int sx = left + dx;
            const int sy = top + dy;
            if (sx < 0 || sy < 0 || sx >= image.width() || sy >= image.height())
                continue;
            // The mask drops the alpha byte, so only the colour decides.
            if ((image.pixel(sx, sy) & 0xFFFFFF) != 0xFF00FF)
                region += QRect(x + sx, y + sy, 1, 1);
        }
    }
    return region;
}
