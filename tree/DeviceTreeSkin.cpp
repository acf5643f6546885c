/*
 * Draws the tree pane's frame from store bitmaps and computes its geometry in two forms, compact
 * and full. ComputeDeviceTreeLayout gives the size, the child rectangles and the corner bitmaps,
 * DeviceTreeRegion turns that layout into the window shape, and PaintDeviceTreeSkin paints the
 * matching pieces. Layout and painter repeat the same edges as plain numbers, so moving one means
 * changing both. The layout's h is added to base sizes, while the painter's H is the whole height.
 */
#include "tree/DeviceTreeSkin.h"

#include "core/InitLanguage.h"
#include "platform/win/DC.h"
#include "skin/SkinBitmapStore.h"

#include <QImage>

namespace {

CBitmap* StoreBitmap(const char* name)
{
    return GetSkinBitmapStore().Lookup(QString::fromLatin1(name));
}

}  // namespace

namespace treeskin {

// A bitmap missing from the store leaves its area unpainted. The memory DC gets its old bitmap
// back before it is destroyed, so the store's bitmap does not stay selected in it.
void PutBitmap(CDC* dc, const char* name, const CRect& to, bool stretch)
{
    CBitmap* bitmap = StoreBitmap(name);
    if (!bitmap || !bitmap->GetSafeHandle())
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(bitmap);
    const CSize size = bitmap->GetBitmapDimension();
    if (stretch)
        dc->StretchBlt(to.left, to.top, to.Width(), to.Height(), &memory, 0, 0, size.cx, size.cy, SRCCOPY);
    else
        dc->BitBlt(to.left, to.top, to.Width(), to.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(old);
}

// Both indexes wrap at 3: set 2 with state 1 gives "DeviceTreeQuit_down.bmp", and state 3 is
// normal again. Neither may be negative, since % keeps the sign.
QString StateBitmapName(int set, int state)
{
    static const char* const kSets[] = {"DeviceTreeHead", "DeviceTree", "DeviceTreeQuit"};
    static const char* const kStates[] = {"_normal.bmp", "_down.bmp", "_over.bmp"};
    return QString::fromLatin1(kSets[set % 3]) + QString::fromLatin1(kStates[state % 3]);
}

}  // namespace treeskin

// The two rectangles of a row differ only for 1097 and 1096, where the second lies 461 pixels
// higher, at 15 instead of 476.
const TreeSkinControl kTreeSkinControls[9] = {
    {1228, {88, 6, 105, 22}, {88, 6, 105, 22}, treeskin::SetHead, LANG_KEY("DeviceTree")},
    {145, {114, 6, 130, 22}, {114, 6, 130, 22}, treeskin::SetHead, LANG_KEY("Favorite")},
    {1245, {140, 6, 157, 22}, {140, 6, 157, 22}, treeskin::SetHead, LANG_KEY("History")},
    {5011, {81, 4, 98, 20}, {81, 4, 98, 20}, treeskin::SetQuit, LANG_KEY("DeviceTree")},
    {5012, {107, 4, 123, 20}, {107, 4, 123, 20}, treeskin::SetQuit, LANG_KEY("Favorite")},
    {5013, {133, 4, 150, 20}, {133, 4, 150, 20}, treeskin::SetQuit, LANG_KEY("History")},
    {1097, {2, 476, 144, 495}, {2, 15, 144, 34}, treeskin::SetTree, nullptr},
    {1096, {146, 476, 166, 495}, {146, 15, 166, 34}, treeskin::SetTree, nullptr},
    {1095, {162, 4, 176, 18}, {162, 4, 176, 18}, treeskin::SetQuit, LANG_KEY("Close")},
};

// In the full form h = 0 gives a height of 500, with the tree from 34 to 461 and the bottom
// corners at 461, which is the H - 39 where the painter puts kBack. In the compact form the size
// stays 182 by 509 and h changes only the child rectangles.
DeviceTreeLayout ComputeDeviceTreeLayout(bool compact, int h)
{
    DeviceTreeLayout l;
    if (compact) {
        l.size = CSize(182, 509);
        l.regionRects[0] = CRect(0, 10, 182, 499);
        l.regionRects[1] = CRect(10, 0, 172, 509);
        l.topCorners = treeskin::kHeadCompact;
        l.bottomCorners = treeskin::kBottom;
        l.bottomCornersY = 496;
        l.tree = CRect(CPoint(9, 32), CSize(167, h + 425));
        l.findButton = CRect(CPoint(155, h + 475), CSize(20, 19));
        l.searchCombo = CRect(CPoint(11, h + 475), CSize(142, 19));
        l.panes = CRect(CPoint(9, 32), CSize(167, h + 464));
        return l;
    }
    l.size = CSize(167, h + 500);
    l.regionRects[0] = CRect(0, 10, 167, h + 490);
    l.regionRects[1] = CRect(10, 0, 157, h + 500);
    l.topCorners = treeskin::kHead;
    l.bottomCorners = treeskin::kBack;
    l.bottomCornersY = h + 461;
    l.tree = CRect(CPoint(0, 34), CSize(167, h + 427));
    l.findButton = CRect(CPoint(146, h + 476), CSize(20, 19));
    l.searchCombo = CRect(CPoint(2, h + 476), CSize(142, 19));
    l.panes = CRect(CPoint(0, 34), CSize(167, h + 466));
    return l;
}

// The two rectangles overlap as a cross that leaves out a 10 by 10 square at each corner; the
// corner bitmaps add their part of those squares.
CRgn DeviceTreeRegion(const DeviceTreeLayout& l)
{
    QRegion all = QRegion(l.regionRects[0].ToQRect()) + QRegion(l.regionRects[1].ToQRect());
    const CBitmap* top = StoreBitmap(l.topCorners);
    const CBitmap* bottom = StoreBitmap(l.bottomCorners);
    all += RegionFromBitmapCorners(CornerTopLeft, top, 0, 0);
    all += RegionFromBitmapCorners(CornerTopRight, top, 0, 0);
    all += RegionFromBitmapCorners(CornerBottomLeft, bottom, 0, l.bottomCornersY);
    all += RegionFromBitmapCorners(CornerBottomRight, bottom, 0, l.bottomCornersY);
    CRgn region;
    region.CreateFromRegion(all);
    return region;
}

void PaintDeviceTreeSkin(CDC* dc, bool compact, int H)
{
    using namespace treeskin;
    if (!compact) {
        PutBitmap(dc, kHead, CRect(0, 0, 167, 34), false);
        PutBitmap(dc, kMid, CRect(0, 34, 167, H - 39), true);
        PutBitmap(dc, kBack, CRect(0, H - 39, 167, H), false);
        return;
    }
    // kMid has to come before kBack, which lies on top of it: with H = 509 kBack covers 457 to
    // 496, the lower end of kMid.
    PutBitmap(dc, kMid, CRect(9, 32, 176, 496), true);
    PutBitmap(dc, kBack, CRect(9, H - 52, 176, H - 13), false);
    PutBitmap(dc, kHeadCompact, CRect(0, 0, 182, 32), false);
    PutBitmap(dc, kBottom, CRect(0, H - 13, 182, H), false);
    PutBitmap(dc, kLeft, CRect(0, 32, 9, 496), false);
    PutBitmap(dc, kRight, CRect(176, 32, 182, 496), false);
}
