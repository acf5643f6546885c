/*
 * Fills the table from which the workspace's buttons take their images, and finds a button's row
 * by its control id. The three builders are tied together by position alone: a row refers to
 * bitmaps and source rectangles by index, so names and rectangles must be appended in the order in
 * which ManageBitmap and Source number them. ManageSkinTable runs the builders on its first call
 * and keeps the result; ManageRowOfControl goes through it, so a lookup needs no earlier setup.
 */
#include "live/ManageSkin.h"

#include "live/ManageIds.h"

namespace {

std::vector<QString> Names()
{
    std::vector<QString> names = {
        QStringLiteral("manage_left_up.bmp"),  QStringLiteral("manage_left_down.bmp"),
        QStringLiteral("manage_right_up.bmp"), QStringLiteral("manage_right_down.bmp"),
        QStringLiteral("manage_mid_left.bmp"), QStringLiteral("manage_mid_right.bmp"),
        QStringLiteral("manage_mid_up.bmp"),   QStringLiteral("manage_mid_down.bmp"),
        QStringLiteral("manage_mid.bmp"),
    };
    // Appends normal, down, over, disable in that order, because Row reaches the last three by
    // adding 1, 2 and 3 to the first index. After the nine frame names, ManageQuit takes 9 to 12
    // and ManageList 13 to 16.
    const auto four = [&names](const char* stem) {
        for (const char* ending : {"_normal.bmp", "_down.bmp", "_over.bmp", "_disable.bmp"})
            names.push_back(QLatin1String(stem) + QLatin1String(ending));
    };
    four("ManageQuit");
    four("ManageList");
    four("ManageBottom");
    names.push_back(QStringLiteral("manage_light_on.bmp"));
    names.push_back(QStringLiteral("manage_light_off.bmp"));
    four("Screen");
    four("Manageclose");
    four("Managelastrelate");
    return names;
}

// Source rectangles: 0..2 frame buttons, 3 tab, 4 wide and 5 narrow page button, 6 lamp,
// 7..19 division icons, 20 close all, 21 "LastRelate".
enum Source : int { kMin = 0, kTab = 3, kWide = 4, kNarrow = 5, kLamp = 6, kScreenCell = 7, kCloseAll = 20, kRelate = 21 };

std::vector<CRect> SourceRects()
{
    std::vector<CRect> rects;
    for (int i = 0; i < 3; ++i)
        rects.emplace_back(56 * i, 0, 56 * i + 56, 21);
    rects.emplace_back(0, 0, 170, 29);
    rects.emplace_back(0, 0, 120, 38);
    rects.emplace_back(120, 0, 228, 38);
    rects.emplace_back(0, 0, 23, 27);
    for (int k = 0; k < 13; ++k) {
        // The first cell is 21 wide and the rest 26, so k = 1 spans 21 to 47 and k = 12 spans 307
        // to 333, which is kScreenSpriteWidth.
        const int x = k == 0 ? 0 : 21 + 26 * (k - 1);
        rects.emplace_back(x, 0, x + (k == 0 ? 21 : 26), 22);
    }
    rects.emplace_back(0, 0, 22, 22);
    rects.emplace_back(0, 0, 66, 67);
    return rects;
}

// A row whose four states are the four images of one group, cut at one source rectangle.
SkinLayoutRow Row(int id, int group, int source)
{
    return {id, group, source, group + 1, source, group + 2, source, group + 3, source, 0, 0, 0, 0};
}

// A row showing one bitmap in every state.
SkinLayoutRow Lamp(int id, int bitmap)
{
    return {id, bitmap, kLamp, bitmap, kLamp, bitmap, kLamp, bitmap, kLamp, 0, 0, 0, 0};
}

// The pushes add up to 3 + 4 + 5 + 2 + 13 + 1 + 2 + 1 = 31, the value of kManageRowCount; a new
// row has to change both.
std::vector<SkinLayoutRow> Rows()
{
    std::vector<SkinLayoutRow> rows;
    rows.push_back(Row(IDC_FRAME_MINIMIZE, kManageQuit, kMin));
    rows.push_back(Row(IDC_FRAME_MAXIMIZE, kManageQuit, kMin + 1));
    rows.push_back(Row(IDC_FRAME_QUIT, kManageQuit, kMin + 2));
    for (int t = 0; t < 4; ++t)
        rows.push_back(Row(IDC_TAB_CHANNEL_LIST + t, kManageList, kTab));
    const int pages[] = {IDC_PAGE_ALARM_CONFIG, IDC_PAGE_PLAYBACK, IDC_PAGE_EMAP, IDC_PAGE_DEV_STATE, IDC_PAGE_TV_WALL};
    for (int i = 0; i < 5; ++i)
        rows.push_back(Row(pages[i], kManageBottom, i == 0 || i == 4 ? kWide : kNarrow));
    rows.push_back(Lamp(IDC_ALARM_LIGHT_ON, kManageLightOn));
    rows.push_back(Lamp(IDC_ALARM_LIGHT_OFF, kManageLightOff));
    for (int k = 0; k < 13; ++k)
        rows.push_back(Row(IDC_FIRST_SCREEN + k, kManageScreen, kScreenCell + k));
    rows.push_back(Row(IDC_CLOSE_ALL_WINDOW, kManageClose, kCloseAll));
    // The last two tabs become rows 28 and 29, apart from the first four at 3 to 6, so a tab's row
    // cannot be computed from its id.
    rows.push_back(Row(IDC_TAB_CHANNEL_LIST + 4, kManageList, kTab));
    rows.push_back(Row(IDC_TAB_CHANNEL_LIST + 5, kManageList, kTab));
    rows.push_back(Row(IDC_LAST_RELATE, kManageLastRelate, kRelate));
    return rows;
}

}  // namespace

SkinRowTable& ManageSkinTable()
{
    static SkinRowTable table = [] {
        SkinRowTable t;
        t.names = Names();
        t.sourceRects = SourceRects();
        t.rows = Rows();
        t.rowLimit = kManageRowCount;
        return t;
    }();
    return table;
}

int ManageRowOfControl(int id)
{
    const std::vector<SkinLayoutRow>& rows = ManageSkinTable().rows;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id)
            return int(i);
    return -1;
}
