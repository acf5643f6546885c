/*
 * Holds the alarm centre's skin data and the arithmetic that places its window, frame and buttons.
 * The name list and the button rows are constant tables tied together by position: a row names its
 * four bitmaps by index into the list, and callers name a button by its row. On first use
 * MakeTable turns the rows into a SkinRowTable, which CreateAlarmSkinButtons hands to the general
 * skin code. The size and placement functions are pure: they work only on the rectangles passed
 * in. Bitmaps come from the shared skin store at the time of each lookup.
 */
#include "alarm/AlarmSkin.h"

#include "platform/win/DC.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinLayout.h"
#include "skin/xSkinButton.h"

namespace {

// The position of a name is its index in kRows and LoadAlarmSkinBitmap, so names may be replaced
// but not inserted or dropped. Entries 0 to 14 are frame pieces, in the order of the rectangles
// from AlarmFramePlaces. From 15 on come groups of four for normal, down, over and disabled. A
// repeated name fills a slot without a picture of its own, such as 25 and 26, which reuse the
// normal tab.
std::vector<QString> MakeNames()
{
    const char* names[] = {
        "alarm_left1.bmp", "alarm_left2.bmp", "alarm_left3.bmp", "alarm_right1.bmp", "alarm_right2.bmp",
        "alarm_right3.bmp", "alarm_row1.bmp", "alarm_row2.bmp", "alarm_row1.bmp", "alarm_row2.bmp",
        "alarm_column1.bmp", "alarm_column2.bmp", "alarm_column3.bmp", "alarm_node.bmp", "alarm_node.bmp",
        "alarm_close_normal.bmp", "alarm_close_down.bmp", "alarm_close_over.bmp", "alarm_close_disable.bmp",
        "alarm_btn_normal.bmp", "alarm_btn_down.bmp", "alarm_btn_over.bmp", "alarm_btn_disable.bmp",
        "alarm_tab_normal.bmp", "alarm_tab_down.bmp", "alarm_tab_normal.bmp", "alarm_tab_normal.bmp",
        "alarm_confirm_normal.bmp", "alarm_confirm_down.bmp", "alarm_confirm_over.bmp", "alarm_confirm_disable.bmp",
        "alarm_topbtn_normal.bmp", "alarm_topbtn_down.bmp", "alarm_topbtn_over.bmp", "alarm_topbtn_disable.bmp",
        "Alarm_Treetab_up.bmp", "Alarm_Treetab_down.bmp", "Alarm_Treetab_over.bmp", "Alarm_Treetab_up.bmp",
        "Alarm_Switch_over.bmp", "Alarm_Switch_down.bmp", "Alarm_Switch_over.bmp", "Alarm_Switch_over.bmp",
        "Alarm_ExVideo_normal.bmp", "Alarm_ExVideo_normal.bmp", "Alarm_ExVideo_over.bmp", "Alarm_ExVideo_normal.bmp",
        "Alarm_ExList_normal.bmp", "Alarm_ExList_normal.bmp", "Alarm_ExList_over.bmp", "Alarm_ExList_normal.bmp",
        "Alarm_InfoLarge_normal.bmp", "Alarm_InfoLarge_down.bmp", "Alarm_InfoLarge_over.bmp", "Alarm_InfoLarge_normal.bmp",
        "Alarm_InfoNormal_normal.bmp", "Alarm_InfoNormal_down.bmp", "Alarm_InfoNormal_over.bmp",
        "Alarm_InfoNormal_normal.bmp", "Alarm_SmallBtn_normal.bmp", "Alarm_SmallBtn_down.bmp", "Alarm_SmallBtn_over.bmp",
        "Alarm_SmallBtn_disable.bmp", "Alarm_ShowBtn_normal.bmp", "Alarm_ShowBtn_down.bmp", "Alarm_ShowBtn_over.bmp",
        "Alarm_ShowBtn_disable.bmp", "Alarm_ShowBorder_normal.bmp", "Alarm_ShowBorder_down.bmp",
        "Alarm_ShowBorder_over.bmp", "Alarm_ShowBorder_disable.bmp", "Alarm_ShowList_normal.bmp",
        "Alarm_ShowList_down.bmp", "Alarm_ShowList_over.bmp", "Alarm_ShowList_disable.bmp", "Redio_normal.bmp",
        "Redio_down.bmp", "Redio_over.bmp", "Redio_disable.bmp",
    };
    std::vector<QString> out;
    for (const char* n : names)
        out.push_back(QString::fromLatin1(n));
    return out;
}

struct ButtonRow {
    int id;
    // Indices into MakeNames for normal, down, over and disabled, in that order.
    int bitmaps[4];
    // The part cut out of the bitmap, the same for all four states. Several buttons can share one
    // wide strip: ids 1101 and 1102 take x 118 to 142 and 150 to 174 of bitmaps 31 to 34.
    CRect source;
    // The place in the 1024 x 768 layout; all zero in rows that carry no fixed place here.
    CRect place;
    // Language keys, not display text; null means the button has none.
    const char* caption;
    const char* tip;
};

// Rows are addressed by number, and kAlarmRowNeverCreated counts on id 1200 being row 30, so a new
// row belongs at the end, together with a higher kAlarmSkinRows. Rows that repeat bitmap 31 four
// times look the same in every state.
const ButtonRow kRows[kAlarmSkinRows] = {
    {1099, {15, 16, 17, 18}, {2, 0, 59, 21}, {842, 2, 899, 23}, nullptr, nullptr},
    {1100, {15, 16, 17, 18}, {59, 0, 115, 21}, {899, 2, 955, 23}, nullptr, nullptr},
    {1098, {15, 16, 17, 18}, {115, 0, 172, 21}, {955, 2, 1012, 23}, nullptr, nullptr},
    {1182, {31, 31, 31, 31}, {0, 0, 111, 28}, {7, 31, 118, 59}, "AlarmConfig", nullptr},
    {1101, {31, 32, 33, 34}, {118, 0, 142, 28}, {125, 31, 149, 59}, nullptr, "AlarmTask"},
    {1102, {31, 32, 33, 34}, {150, 0, 174, 28}, {157, 31, 181, 59}, nullptr, "AlarmPlan"},
    {1186, {31, 32, 33, 34}, {183, 0, 209, 28}, {190, 31, 216, 59}, nullptr, "SaveToConfig"},
    {1183, {31, 31, 31, 31}, {220, 0, 331, 28}, {227, 31, 338, 59}, "RelateConfig", nullptr},
    {1104, {31, 32, 33, 34}, {339, 0, 363, 28}, {346, 31, 370, 59}, nullptr, "AlarmGlobal"},
    {1103, {31, 32, 33, 34}, {372, 0, 396, 28}, {379, 31, 403, 59}, nullptr, "AlarmRelate"},
    {1105, {31, 32, 33, 34}, {404, 0, 428, 28}, {411, 31, 435, 59}, nullptr, "AlarmStopAll"},
    {1184, {31, 31, 31, 31}, {440, 0, 551, 28}, {447, 31, 558, 59}, "View", nullptr},
    {1187, {31, 32, 33, 34}, {562, 0, 581, 28}, {569, 31, 588, 59}, nullptr, "ByTree"},
    {1188, {31, 32, 33, 34}, {591, 0, 617, 28}, {598, 31, 624, 59}, nullptr, "ByName"},
    {1189, {31, 32, 33, 34}, {627, 0, 648, 28}, {634, 31, 654, 59}, nullptr, "ByState"},
    {1185, {31, 31, 31, 31}, {660, 0, 771, 28}, {667, 31, 778, 59}, "ConfigManage", nullptr},
    {1106, {31, 32, 33, 34}, {779, 0, 800, 28}, {786, 31, 807, 59}, nullptr, "Import"},
    {1107, {31, 32, 33, 34}, {811, 0, 839, 28}, {818, 31, 846, 59}, nullptr, "Export"},
    {1173, {23, 24, 25, 26}, {0, 0, 59, 19}, {287, 640, 346, 659}, "AllInfo", nullptr},
    {1180, {23, 24, 25, 26}, {59, 0, 118, 19}, {346, 640, 405, 659}, "RelateInfo", nullptr},
    {1174, {23, 24, 25, 26}, {118, 0, 177, 19}, {405, 640, 464, 659}, "Detect", nullptr},
    {1177, {23, 24, 25, 26}, {177, 0, 236, 19}, {464, 640, 523, 659}, "Cover", nullptr},
    {1175, {23, 24, 25, 26}, {236, 0, 295, 19}, {523, 640, 582, 659}, "Lose", nullptr},
    {1176, {23, 24, 25, 26}, {295, 0, 354, 19}, {582, 640, 641, 659}, "External", nullptr},
    {1179, {23, 24, 25, 26}, {354, 0, 413, 19}, {641, 640, 700, 659}, "Host", nullptr},
    {1178, {23, 24, 25, 26}, {414, 0, 473, 19}, {701, 640, 760, 659}, "Disconnect", nullptr},
    {1108, {59, 60, 61, 62}, {0, 0, 74, 28}, {865, 631, 939, 659}, "AlarmOK", nullptr},
    {1166, {59, 60, 61, 62}, {0, 0, 74, 28}, {939, 631, 1013, 659}, "AllAlarmOK", nullptr},
    {1181, {39, 40, 41, 42}, {0, 0, 69, 16}, {0, 0, 0, 0}, nullptr, nullptr},
    {1199, {19, 20, 21, 22}, {0, 0, 256, 26}, {10, 440, 266, 466}, "DeviceList", nullptr},
    {1200, {19, 20, 21, 22}, {0, 0, 256, 26}, {10, 466, 266, 492}, nullptr, nullptr},
    {1201, {19, 20, 21, 22}, {0, 0, 256, 26}, {10, 492, 266, 518}, "AlarmConfigList", nullptr},
    {1202, {19, 20, 21, 22}, {0, 0, 256, 26}, {10, 518, 266, 546}, "AlarmPlanList", nullptr},
    {1197, {35, 36, 37, 38}, {0, 0, 105, 23}, {0, 91, 105, 114}, nullptr, "NormalDevice"},
    {1198, {35, 36, 37, 38}, {105, 0, 185, 23}, {74, 91, 138, 114}, nullptr, "HostDevice"},
    {1203, {43, 44, 45, 46}, {0, 0, 25, 28}, {894, 31, 919, 59}, nullptr, "ExVideo"},
    {1204, {47, 48, 49, 50}, {0, 0, 25, 28}, {894, 31, 919, 59}, nullptr, "ExVideo"},
    {1205, {55, 56, 57, 58}, {0, 0, 733, 9}, {0, 0, 0, 0}, nullptr, "InfoNormal"},
    {1206, {51, 52, 53, 54}, {0, 0, 733, 9}, {0, 0, 0, 0}, nullptr, "InfoLarge"},
    {4711, {59, 60, 61, 62}, {0, 0, 74, 28}, {791, 631, 865, 659}, "SendCDS", nullptr},
    {5065, {63, 64, 65, 66}, {0, 0, 40, 23}, {394, 66, 434, 89}, "FirstPage", nullptr},
    {5066, {63, 64, 65, 66}, {42, 0, 96, 23}, {436, 66, 490, 89}, "UpPage", nullptr},
    {5067, {63, 64, 65, 66}, {98, 0, 152, 23}, {492, 66, 546, 89}, "DownPage", nullptr},
    {5068, {63, 64, 65, 66}, {154, 0, 193, 23}, {548, 66, 587, 89}, "LastPage", nullptr},
    {5069, {67, 68, 69, 70}, {195, 0, 225, 23}, {352, 66, 382, 89}, nullptr, "ExVideo"},
    {5070, {71, 72, 73, 74}, {195, 0, 225, 23}, {352, 66, 382, 89}, nullptr, "ExVideo"},
    {5071, {35, 36, 37, 38}, {185, 0, 256, 23}, {0, 0, 0, 0}, nullptr, "TelvDev"},
    {5376, {75, 76, 77, 78}, {0, 0, 15, 15}, {245, 69, 260, 84}, nullptr, "Show Switch"},
};

SkinRowTable MakeTable()
{
    SkinRowTable table;
    table.names = AlarmBitmapNames();
    table.rowLimit = kAlarmSkinRows;
    table.cacheHandles = false;  // the store is refilled at a change of user
    for (int i = 0; i < kAlarmSkinRows; ++i) {
        const ButtonRow& r = kRows[i];
        // Taken before the push, so it is the index the rectangle is about to get. All four states
        // refer to it, and as each row adds one rectangle it equals the row number.
        const int rect = int(table.sourceRects.size());
        table.sourceRects.push_back(r.source);
        table.rows.push_back({r.id, r.bitmaps[0], rect, r.bitmaps[1], rect, r.bitmaps[2], rect, r.bitmaps[3], rect,
                              r.place.left, r.place.top, r.place.right, r.place.bottom});
    }
    return table;
}

}  // namespace

const std::vector<QString>& AlarmBitmapNames()
{
    static const std::vector<QString> names = MakeNames();
    return names;
}

SkinRowTable& AlarmSkinTable()
{
    // One table for the whole program, handed out by non-const reference, so a change made through
    // it is seen by every later caller.
    static SkinRowTable table = MakeTable();
    return table;
}

// Gives null for an index out of range, a name the store does not have, or a bitmap without a
// handle. The store is refilled at a change of user, so look the bitmap up again instead of
// keeping the pointer.
CBitmap* LoadAlarmSkinBitmap(int index)
{
    const auto& names = AlarmBitmapNames();
    if (index < 0 || index >= int(names.size()))
        return nullptr;
    CBitmap* bitmap = GetSkinBitmapStore().Lookup(names[std::size_t(index)]);
    return bitmap && bitmap->GetSafeHandle() ? bitmap : nullptr;
}

AlarmExtra AlarmExtraSize(int width, int height)
{
    // For 1280 x 1024, x = 2940 / 4 - 543 = 192 and y = 1024 - 192 - 767 = 65.
    AlarmExtra e{(3 * width - 900) / 4 - 543, 0};
    e.y = height - e.x - 767;
    // A wide, low window leaves too little height: 1920 x 1080 first gives x = 672 and y = -359,
    // so x becomes 1080 - 767 = 313 and y 0. Either way x + y is height - 767.
    if (e.y < 0) {
        e.x = height - 767;
        e.y = 0;
    }
    return e;
}

// The order is fixed: three left panels, three right panels, four horizontal seams, three vertical
// seams, two crossings. Panels keep their size and only seams and crossings stretch. Only the
// frame's width and height are used, so the results are relative to its top left corner.
std::array<CRect, kAlarmFramePieces> AlarmFramePlaces(BOOL stretched, const RECT& frame)
{
    auto at = [](int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); };
    // The unstretched layout is exactly 1024 x 768 with 1-pixel seams: 894 + 1 + 129 across and
    // 288 + 1 + 409 + 1 + 69 down.
    if (!stretched) {
        return {at(0, 0, 894, 288),   at(0, 289, 894, 409), at(0, 699, 894, 69),  at(895, 0, 129, 288),
                at(895, 289, 129, 409), at(895, 699, 129, 69), at(0, 288, 894, 1),  at(895, 288, 129, 1),
                at(0, 698, 894, 1),   at(895, 698, 129, 1), at(894, 0, 1, 288),   at(894, 289, 1, 409),
                at(894, 699, 1, 69),  at(894, 288, 1, 1),   at(894, 698, 1, 1)};
    }
    const int W = frame.right - frame.left;
    const int H = frame.bottom - frame.top;
    // The same rule as AlarmExtraSize. Change both together, or the frame's seams no longer match
    // the room the panels are given.
    int A = (3 * W - 900) / 4 - 543;
    int D = H - A - 767;
    if (D < 0) {
        A = H - 767;
        D = 0;
    }
    // What the fixed 894 and 129 pixel columns leave over: 257 for a width of 1280, which puts the
    // right column at 1151.
    const int seam = W - 1023;
    return {at(0, 0, 894, 288),          at(0, A + 289, 894, 409),      at(0, H - 69, 894, 69),
            at(W - 129, 0, 129, 288),    at(W - 129, A + 289, 129, 409), at(W - 129, H - 69, 129, 69),
            at(0, 288, 894, A + 1),      at(W - 129, 288, 129, A + 1),  at(0, H - D - 70, 894, D + 1),
            at(W - 129, H - D - 70, 129, D + 1), at(894, 0, seam, 288), at(894, A + 289, seam, 409),
            at(894, H - 69, seam, 69),   at(894, 288, seam, A + 1),     at(894, H - D - 70, seam, D + 1)};
}

void CreateAlarmSkinButtons(int row, CWnd* parent, CDC* dc, CxSkinButton* button, const QString* caption,
                            COLORREF textColour)
{
    // Row kAlarmRowNeverCreated passes this check, so leaving that button out is up to the caller.
    if (!button || row < 0 || row >= kAlarmSkinRows)
        return;
    CreateSkinButtonFromRow(AlarmSkinTable(), row, parent, dc, button, caption, textColour);
}

bool FitAlarmCaptionFont(CDC* dc, const QString& caption, int width, CFont* font)
{
    if (!dc || !font || caption.isEmpty())
        return false;
    // The caption has to be measured in the font it would be drawn with. The previous font goes
    // back in before the first return that follows, so the caller's DC is left as it came.
    CGdiObject* old = dc->SelectStockObject(DEFAULT_GUI_FONT);
    const int room = width - 4;
    const bool fits = dc->GetTextExtent(caption).cx <= room;
    LOGFONT base {};
    CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)))->GetLogFont(&base);
    dc->SelectObject(old);
    if (fits)
        return false;
    // A negative lfHeight is a character height, a positive one a cell height, and 0 asks for the
    // default, for which 12 is assumed. Only the magnitude is kept, as the trials below set the
    // sign themselves.
    int height = base.lfHeight < 0 ? -base.lfHeight : (base.lfHeight > 0 ? base.lfHeight : 12);
    // Starts one below the current size, which is known not to fit, and takes the first that does.
    // From 11 it tries 10, 9, 8 and 7, then gives up.
    for (--height; height >= 7; --height) {
        LOGFONT smaller = base;
        smaller.lfHeight = -height;
        CFont trial;
        if (!trial.CreateFontIndirect(&smaller))
            return false;
        CGdiObject* previous = dc->SelectObject(&trial);
        const bool ok = dc->GetTextExtent(caption).cx <= room;
        // The trial font must be out of the DC before it is destroyed at the end of this pass,
        // since GDI does not delete a font that is still selected.
        dc->SelectObject(previous);
        // The trial dies with the loop pass, so the caller's font is made anew from the same
        // description.
        if (ok)
            return font->CreateFontIndirect(&smaller) != FALSE;
    }
    return false;
}

QString AlarmButtonCaptionKey(int row)
{
    // A row out of range and a row with no caption both give an empty string: row 3 gives
    // AlarmConfig, row 4 nothing.
    return row >= 0 && row < kAlarmSkinRows && kRows[row].caption ? QString::fromLatin1(kRows[row].caption) : QString();
}

QString AlarmButtonTipKey(int row)
{
    return row >= 0 && row < kAlarmSkinRows && kRows[row].tip ? QString::fromLatin1(kRows[row].tip) : QString();
}

CRect AlarmCentrePlacement(const std::vector<CRect>& monitors, int monitorSetting, bool workspaceFullScreen,
                           const CRect& primary, const CRect& workspace)
{
    auto centred = [](const CRect& on) {
        // On a 1920 x 1080 monitor at the origin this gives (448, 156) to (1472, 924). A smaller
        // monitor makes the offset negative, and the window sticks out equally on both sides.
        const int x = on.left + (on.Width() - 1024) / 2;
        const int y = on.top + (on.Height() - 768) / 2;
        return CRect(x, y, x + 1024, y + 768);
    };
    // A setting of 0 becomes -1 and, like a number above the monitor count, falls through to the
    // next rule.
    const int index = monitorSetting - 1;
    if (index >= 0 && index < int(monitors.size()))
        return centred(monitors[std::size_t(index)]);
    if (workspaceFullScreen)
        return centred(primary);
    return workspace;
}

CRect AlarmMaximiseTarget(const std::vector<CRect>& monitors, const CRect& window, const CRect& primary)
{
    const CPoint centre((window.left + window.right) / 2, (window.top + window.bottom) / 2);
    for (const CRect& m : monitors)
        if (m.PtInRect(centre))
            return m;
    return primary;
}

CRect AlarmRestoreRect(const CRect& area)
{
    // Each axis is decided on its own. An area of 1280 x 720 at the origin gives x = 128, centred,
    // and y = 720 - 768 = -48, which puts the bottom edge at 720 and the top above the area.
    const int x = area.Width() > 1024 ? area.left + (area.Width() - 1024) / 2 : area.left + (area.Width() - 1024);
    const int y = area.Height() > 768 ? area.top + (area.Height() - 768) / 2 : area.top + (area.Height() - 768);
    return CRect(x, y, x + 1024, y + 768);
}
