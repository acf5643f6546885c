/*
 * Builds the tables that tell the playback window and its tool bar which piece of which bitmap to
 * draw where, and sets up the record list's colours and columns. Each table pairs a list of bitmap
 * names with layout rows that refer to those names by index. RowBuilder adds the rows and their
 * source rectangles, and rowLimit is taken once the last row is in. Both tables are built on first
 * use and returned by reference, so all callers share one copy.
 */
#include "playback/PlaybackSkin.h"

#include "core/InitLanguage.h"
#include "playback/PlaybackIds.h"
#include "platform/win/LangKey.h"
#include "skin/ProcessListCtrl.h"

#include <QStringList>

namespace {

// The position of a name is its identity: the two backgrounds take 0 and 1, the videoimp_head
// states 2 to 5, the videoimp_exit states 6 to 9. A name inserted in the middle shifts all later
// groups, so the group constants would have to move with it.
std::vector<QString> Names()
{
    std::vector<QString> names = {QStringLiteral("blackplay_bg_01.bmp"), QStringLiteral("videoimp_head_01.bmp")};
    // Adds one group of four consecutive names, in the order RowBuilder counts on when it steps
    // from a group's first index to its other states.
    const auto four = [&names](const char* stem, const char* const (&endings)[4]) {
        for (const char* ending : endings)
            names.push_back(QLatin1String(stem) + QLatin1String(ending));
    };
    // The four sets differ in the spelling and letter case of their endings, so a stem has to be
    // paired with the set its bitmaps use.
    static const char* const updown[4] = {"_up.bmp", "_down.bmp", "_over.bmp", "_disable.bmp"};
    static const char* const normal[4] = {"_normal.bmp", "_down.bmp", "_over.bmp", "_disable.bmp"};
    static const char* const diable[4] = {"_normal.bmp", "_down.bmp", "_over.bmp", "_diable.bmp"};
    static const char* const capital[4] = {"_Normal.bmp", "_Down.bmp", "_Over.bmp", "_Disable.bmp"};
    four("videoimp_head", updown);
    four("videoimp_exit", updown);
    four("blackplay_tab", updown);
    four("Pb_Full", normal);
    four("blackplay_play", updown);
    names.push_back(QStringLiteral("videoimp_volume_normal.bmp"));
    names.push_back(QStringLiteral("videoimp_volume_mute.bmp"));
    four("videoimp_combo", diable);
    four("Pb_combo", diable);
    names.push_back(QStringLiteral("day_01.bmp"));
    four("PreMonth", capital);
    four("NextMonth", capital);
    names.push_back(QStringLiteral("Pb_Slice.bmp"));
    four("Pb_SlicePos", normal);
    return names;
}

// Rows cut one source rectangle out of the four state bitmaps of a group (or one bitmap).
class RowBuilder {
public:
    explicit RowBuilder(SkinRowTable& table) : m_table(table) {}

    // The group is the index of the first bitmap name. With group 7 the four states use names 7,
    // 8, 9 and 10, all cut by the same source rectangle s; with single set the step is 0 and all
    // four states use name 7.
    void Add(int row, int id, int group, const CRect& source, const CRect& place, bool single = false)
    {
        // The index is taken before the push, so it points at the rectangle about to be added.
        const int s = int(m_table.sourceRects.size());
        m_table.sourceRects.push_back(source);
        const int step = single ? 0 : 1;
        Set(row, {id, group, s, group + step, s, group + 2 * step, s, group + 3 * step, s, place.left, place.top,
                  place.right, place.bottom});
    }

private:
    void Set(int row, const SkinLayoutRow& value)
    {
        // Rows may be added in any order. Adding row 5 to an empty table creates rows 0 to 5, the
        // skipped ones holding id 0 and indexes of -1 until they are set; adding a row again
        // replaces it.
        if (int(m_table.rows.size()) <= row)
            m_table.rows.resize(std::size_t(row) + 1, SkinLayoutRow{0, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0});
        // The reference is taken after the resize, which may move the rows in memory.
        m_table.rows[std::size_t(row)] = value;
    }

    SkinRowTable& m_table;
};

void AddWindowRows(RowBuilder& b)
{
    const int tabs[] = {IDC_TAB_PLAYBACK, IDC_TAB_DOWNLOAD, IDC_TAB_LOCAL_FILE, IDC_TAB_ALARM_SEARCH};
    const int lefts[] = {15, 128, 238, 349, 461};
    // Five edges describe four tabs, each tab ending where the next begins: tab 1 is cut from 112
    // to 224 and placed from 128 to 238. The loop adds i to the first row number, so the four tab
    // rows must be numbered consecutively.
    const int sources[] = {0, 112, 224, 332, 445};
    for (int i = 0; i < 4; ++i)
        b.Add(kRowTabPlayback + i, tabs[i], kPbHeadTabs, CRect(sources[i], 0, sources[i + 1], 30),
              CRect(lefts[i], 2, lefts[i + 1], 32));
    b.Add(kRowHide, IDC_WND_HIDE, kPbExit, CRect(2, 0, 59, 21), CRect(900, 2, 957, 23));
    b.Add(kRowClose, IDC_WND_CLOSE, kPbExit, CRect(59, 0, 116, 21), CRect(957, 2, 1014, 23));
}

// Coordinates are pixels of the 1024 by 734 page. Buttons in one strip share a bitmap group and
// differ only in the source rectangle.
void AddPageRows(RowBuilder& b)
{
    b.Add(kRowOrganize, IDC_PB_ORGANIZE, kPbLeftTabs, CRect(0, 0, 111, 22), CRect(37, 13, 148, 34));
    b.Add(kRowRecordList, IDC_PB_RECORD_LIST_TAB, kPbLeftTabs, CRect(111, 0, 222, 22), CRect(148, 13, 259, 34));
    b.Add(kRowFullScreen, IDC_PB_FULL_SCREEN, kPbFull, CRect(0, 0, 22, 22), CRect(305, 588, 327, 610));
    struct Button {
        int row, id, srcLeft, srcRight, left, right;
    } const buttons[] = {
        {kRowCapture, IDC_PB_CAPTURE, 27, 51, 330, 354},      {kRowRecord, IDC_PB_RECORD, 55, 78, 358, 381},
        {kRowPause, IDC_PB_PAUSE, 81, 106, 385, 410},         {kRowPlay, IDC_PB_PLAY, 110, 135, 414, 439},
        {kRowQuick, IDC_PB_QUICK, 138, 163, 443, 468},        {kRowSlow, IDC_PB_SLOW, 165, 190, 471, 496},
        {kRowNextFrame, IDC_PB_NEXT_FRAME, 194, 218, 499, 523}, {kRowStop, IDC_PB_STOP, 222, 247, 525, 550},
        {kRowAllStop, IDC_PB_ALL_STOP, 252, 274, 555, 577},   {kRowSynPlay, IDC_PB_SYN_PLAY, 280, 302, 583, 605},
    };
    // These ten buttons sit in one line, 22 high from 588 to 610, each placed at the width it is
    // cut: Capture is 51 - 27 = 24 wide and lands on 330 to 354.
    for (const Button& x : buttons)
        b.Add(x.row, x.id, kPbPlayButtons, CRect(x.srcLeft, 0, x.srcRight, 22), CRect(x.left, 588, x.right, 610));
    b.Add(kRowSlice, IDC_PB_SLICE, kPbPlayButtons, CRect(308, 2, 362, 21), CRect(611, 588, 665, 610));
    // The volume icon has no hover or pressed bitmaps, only a normal and a mute one, so it is
    // added as single and all its states show the normal bitmap.
    b.Add(kRowVolume, IDC_PB_VOLUME, kPbVolume, CRect(0, 0, 15, 13), CRect(687, 594, 702, 607), true);
    b.Add(kRowSource, IDC_PB_SOURCE, kPbCombo, CRect(0, 0, 132, 18), CRect(106, 453, 239, 473));
    b.Add(kRowType, IDC_PB_TYPE, kPbCombo, CRect(0, 0, 132, 18), CRect(106, 483, 239, 603));
    b.Add(kRowTreeSearch, IDC_PB_TREE_SEARCH, kPbSearchCombo, CRect(5, 2, 193, 25), CRect(47, 387, 235, 410));
    b.Add(kRowTreeFind, IDC_PB_TREE_FIND, kPbSearchCombo, CRect(197, 0, 227, 28), CRect(239, 385, 269, 413));
    // Channel and thumb share one control id and one place. The channel is a single bitmap across
    // the full 249 pixels, while the thumb is an 11 by 9 piece with four states.
    b.Add(kRowSliderChannel, IDC_PB_POSITION, kPbSliderChannel, CRect(0, 0, 249, 23), CRect(27, 392, 276, 415), true);
    b.Add(kRowSliderThumb, IDC_PB_POSITION, kPbSliderThumb, CRect(0, 0, 11, 9), CRect(27, 392, 276, 415));
}

void AddCalendarRows(RowBuilder& b)
{
    // The two buttons share a column from 7 to 26, the previous month above and the next month
    // below; their places are relative to the calendar, not the page.
    b.Add(kRowPrevMonth, IDC_CAL_PREV_MONTH, kPbPrevMonth, CRect(0, 0, 19, 18), CRect(7, 8, 26, 26));
    b.Add(kRowNextMonth, IDC_CAL_NEXT_MONTH, kPbNextMonth, CRect(0, 0, 19, 18), CRect(7, 125, 26, 143));
}

// The download page's rows, at the places it reads them from.
void AddDownloadRows(RowBuilder& b)
{
    // The two combos repeat the sources and places of the playback page's combos, so moving those
    // does not move these.
    b.Add(kRowDownloadSource, 1026, kPbCombo, CRect(0, 0, 132, 18), CRect(106, 453, 239, 473));
    b.Add(kRowDownloadType, 1027, kPbCombo, CRect(0, 0, 132, 18), CRect(106, 483, 239, 603));
    b.Add(kRowDownloadStart, 1050, kPbLeftTabs, CRect(0, 0, 75, 22), CRect(620, 588, 695, 610));
    b.Add(kRowDownloadEnd, 1196, kPbLeftTabs, CRect(111, 0, 186, 22), CRect(705, 588, 780, 610));
    b.Add(kRowDownloadSearch, 4709, kPbSearchCombo, CRect(5, 2, 192, 25), CRect(47, 387, 234, 410));
    b.Add(kRowDownloadFind, 4710, kPbSearchCombo, CRect(197, 0, 227, 28), CRect(239, 385, 269, 413));
}

}  // namespace

SkinRowTable& PlaybackSkinTable()
{
    static SkinRowTable table = [] {
        SkinRowTable t;
        t.names = Names();
        RowBuilder b(t);
        AddWindowRows(b);
        AddPageRows(b);
        AddCalendarRows(b);
        AddDownloadRows(b);
        // Taken after all rows are in, this is the highest row number plus one, gaps included.
        t.rowLimit = int(t.rows.size());
        return t;
    }();
    return table;
}

SkinRowTable& PbToolSkinTable()
{
    static SkinRowTable table = [] {
        SkinRowTable t;
        // The group numbers used below index this list: 1 starts the four play bitmaps, 5 is the
        // normal volume icon and 7 starts the four full-screen bitmaps. Another order needs other
        // numbers.
        t.names = {QStringLiteral("PbTool_bg.bmp"),          QStringLiteral("blackplay_play_up.bmp"),
                   QStringLiteral("blackplay_play_down.bmp"), QStringLiteral("blackplay_play_over.bmp"),
                   QStringLiteral("blackplay_play_disable.bmp"), QStringLiteral("videoimp_volume_normal.bmp"),
                   QStringLiteral("videoimp_volume_mute.bmp"), QStringLiteral("Pb_Full_normal.bmp"),
                   QStringLiteral("Pb_Full_down.bmp"),        QStringLiteral("Pb_Full_over.bmp"),
                   QStringLiteral("Pb_Full_disable.bmp")};
        RowBuilder b(t);
        b.Add(kToolRowFullScreen, IDC_PBT_FULL_SCREEN, 7, CRect(0, 0, 22, 22), CRect(2, 5, 24, 27));
        const int ids[] = {IDC_PBT_CAPTURE, IDC_PBT_RECORD, IDC_PBT_PAUSE,      IDC_PBT_PLAY,
                           IDC_PBT_QUICK,   IDC_PBT_SLOW,   IDC_PBT_NEXT_FRAME, IDC_PBT_STOP};
        // Source and place both advance by 28 for a 22 wide button: i = 0 cuts 28 to 50 and lands
        // on 30 to 52, i = 7 cuts 224 to 246 and lands on 226 to 248. The order of ids must follow
        // the pictures in the strip, and the rows from kToolRowCapture must be consecutive.
        for (int i = 0; i < 8; ++i)
            b.Add(kToolRowCapture + i, ids[i], 1, CRect(28 + 28 * i, 0, 50 + 28 * i, 22),
                  CRect(30 + 28 * i, 5, 52 + 28 * i, 27));
        b.Add(kToolRowVolume, IDC_PBT_VOLUME, 5, CRect(0, 0, 15, 13), CRect(386, 11, 401, 24), true);
        t.rowLimit = int(t.rows.size());
        return t;
    }();
    return table;
}

// Returns the number of columns added, 6, which is also the next free index for a caller that
// appends its own. The list is expected to have no columns yet, as the indexes start at 0.
int InitRecordListColumns(CProcessListCtrl& list, COLORREF back, COLORREF headerText, DWORD extraStyle)
{
    // The present styles are read and kept, so only full-row selection and the caller's extras are
    // added.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_FULLROWSELECT | extraStyle);
    list.SetBkColor(back);
    list.m_crRowBack = RGB(46, 45, 45);
    list.m_crText = RGB(160, 160, 160);
    list.m_crSelectedText = GetSysColor(COLOR_HIGHLIGHTTEXT);  // the grey is faint on the highlight
    list.m_crGrid = RGB(0, 0, 0);
    list.m_header.m_crBack = RGB(46, 45, 45);
    list.m_header.m_crText = headerText;
    const struct {
        const char* key;
        int width;
    } columns[] = {{LANG_KEY("NO."), 40},    {LANG_KEY("begintime"), 80}, {LANG_KEY("endtime"), 80},
                   {LANG_KEY("source"), 60}, {LANG_KEY("type"), 60},      {LANG_KEY("filelength"), 70}};
    int index = 0;
    // Titles are translated at this moment and stored in the list, so a later change of language
    // does not reach them by itself. The widths add up to 390 pixels.
    for (const auto& c : columns)
        list.InsertColumn(index++, TranslateText(QLatin1String(c.key)), LVCFMT_CENTER, c.width);
    return index;
}
