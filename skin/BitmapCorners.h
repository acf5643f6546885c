#pragma once
// The rounded corners of the skinned side panels: the opaque pixels of a bitmap's 10 x 10 corner
// square (all but pure magenta), moved to where the bitmap is painted.

#include <QRegion>

class CBitmap;

enum BitmapCorner : int { CornerTopLeft = 0, CornerTopRight = 1, CornerBottomLeft = 2, CornerBottomRight = 3 };

// The corner square of the bitmap without its magenta pixels, in bitmap coordinates moved by
// (x, y); empty for a missing bitmap. Squares reaching past a small bitmap keep only its pixels.
QRegion RegionFromBitmapCorners(int corner, const CBitmap* bitmap, int x, int y);
