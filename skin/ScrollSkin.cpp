/*
 * Maps scroll-bar part identifiers to bitmaps in the application's skin store and, for tiled
 * areas, to brushes made from them. An identifier becomes a name, the name a bitmap handle, and
 * the first brush made for a part is kept and returned from then on.
 */
#include "skin/ScrollSkin.h"

#include "skin/SkinBitmapStore.h"

namespace {

// Indexed by identifier minus skinpart::First, so the order matters: the fourth name,
// V_BT_TOP_NORMAL.bmp, belongs to First + 3. The assertion below checks the count, not the order.
const char* const kPartNames[] = {
    "V_BG_TOP.bmp", "V_BG_MID.bmp", "V_BG_BOTTOM.bmp",
    "V_BT_TOP_NORMAL.bmp", "V_BT_TOP_OVER.bmp", "V_BT_TOP_DOWN.bmp",
    "V_BT_BOTTOM_NORMAL.bmp", "V_BT_BOTTOM_OVER.bmp", "V_BT_BOTTOM_DOWN.bmp",
    "V_TM_TOP_NORMAL.bmp", "V_TM_TOP_OVER.bmp", "V_TM_TOP_DOWN.bmp",
    "V_TM_MID_NORMAL.bmp", "V_TM_MID_OVER.bmp", "V_TM_MID_DOWN.bmp",
    "V_TM_BOTTOM_NORMAL.bmp", "V_TM_BOTTOM_OVER.bmp", "V_TM_BOTTOM_DOWN.bmp",
    "H_BG_LEFT.bmp", "H_BG_MID.bmp", "H_BG_RIGHT.bmp",
    "H_BT_LEFT_NORMAL.bmp", "H_BT_LEFT_OVER.bmp", "H_BT_LEFT_DOWN.bmp",
    "H_BT_RIGHT_NORMAL.bmp", "H_BT_RIGHT_OVER.bmp", "H_BT_RIGHT_DOWN.bmp",
    "H_TM_LEFT_NORMAL.bmp", "H_TM_LEFT_OVER.bmp", "H_TM_LEFT_DOWN.bmp",
    "H_TM_MID_NORMAL.bmp", "H_TM_MID_OVER.bmp", "H_TM_MID_DOWN.bmp",
    "H_TM_RIGHT_NORMAL.bmp", "H_TM_RIGHT_OVER.bmp", "H_TM_RIGHT_DOWN.bmp",
};
static_assert(sizeof(kPartNames) / sizeof(kPartNames[0]) == skinpart::Last - skinpart::First + 1);

}  // namespace

QString CScrollSkin::PartBitmapName(int partId)
{
    if (partId < skinpart::First || partId > skinpart::Last)
        return QString();
    return QLatin1String(kPartNames[partId - skinpart::First]);
}

COLORREF CScrollSkin::GetColor(int sysColorIndex)
{
    return sysColorIndex == 50 ? 1 : GetSysColor(sysColorIndex);
}

HBRUSH CScrollSkin::GetColorBrush(int sysColorIndex)
{
    return GetSysColorBrush(sysColorIndex);
}

HBITMAP CScrollSkin::GetBitmap(int partId)
{
    SkinBitmapStore& store = GetSkinBitmapStore();
    const QString name = PartBitmapName(partId);
    // The default bitmap serves both an identifier outside the range and a part whose bitmap is
    // absent.
    if (!name.isEmpty())
        if (HBITMAP bitmap = store.LookupHandle(name))
            return bitmap;
    return store.LookupHandle(QStringLiteral("DEFAULT.bmp"));
}

const QBrush* CScrollSkin::GetPatternBrush(int partId)
{
    const auto it = m_brushes.find(partId);
    if (it != m_brushes.end())
        return &it->second;
    HBITMAP bitmap = GetBitmap(partId);
    if (!bitmap)
        return nullptr;
    // Map nodes don't move, so pointers handed out earlier stay valid as other parts are added.
    return &m_brushes.emplace(partId, QBrush(bitmap->image)).first->second;
}
