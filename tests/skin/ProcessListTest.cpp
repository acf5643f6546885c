/*
 * Drives a list control through clicks, typing, row deletion and painting, and checks the messages
 * it sends, the records it keeps per row and the pixels it draws. The fixture opens a recording
 * parent window, puts a five-row, five-column list in it and fills in predictable texts and item
 * data. Most tests then set up special cells, act on them, and compare the parent's log or the
 * list's lookup results with exact values. The log keeps growing until a test clears it, so a
 * clear comes before a step whose messages are checked by index from the front.
 */
#include "platform/skinlib/SkinScheme.h"
#include "skin/ProcessListCtrl.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <QPaintEvent>
#include <QTreeWidget>

#include <cstring>

#include <gtest/gtest.h>

#include <vector>

using namespace testsupport;

namespace {

// Parent window that stands in for the list's owner. Messages in two number ranges are logged and
// answered here, and the rest go to CWnd, so the log holds nothing but the list's own
// notifications in the order of arrival.
class CListHost : public CWnd {
public:
    struct Heard {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Heard> heard;
    // Returned for WM_LISTCELL_BUTTON2. Zero lets a check box click go on, while a nonzero answer
    // makes the list leave the box as it was.
    LRESULT button2Answer = 0;
    BOOL Open() { return CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 260), nullptr, 0); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A logged message ends here and is not passed to CWnd. A list message numbered outside
        // both ranges would be missing from the log, so widen them when adding one.
        if ((message >= 0x534 && message <= 0x542) || (message >= 0x619 && message <= 0x629)) {
            heard.push_back({message, wParam, lParam});
            return message == WM_LISTCELL_BUTTON2 ? button2Answer : 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Drops the parameters so that a whole click sequence can be compared with one vector. That
    // comparison checks order and count together and fails on any extra message.
    std::vector<UINT> Messages() const
    {
        std::vector<UINT> out;
        for (const Heard& h : heard)
            out.push_back(h.message);
        return out;
    }
};

class ProcessList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The list needs this window as its parent, and a fatal assertion in SetUp keeps the test
        // body from running on a half-built fixture.
        ASSERT_TRUE(host.Open());
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 400, 240), &host, 10));
        for (int c = 0; c < 5; ++c)
            list.InsertColumn(c, QStringLiteral("C%1").arg(c), LVCFMT_CENTER, 70);
        SetHeaderOwnerDraw(list.GetHeaderCtrl());
        for (int r = 0; r < 5; ++r) {
            list.InsertItem(r, QStringLiteral("row %1").arg(r));
            for (int c = 1; c < 5; ++c)
                list.SetItemText(r, c, QStringLiteral("%1.%2").arg(r).arg(c));
            // Row r carries 100 + r, so a value read back names its row: 101 can only have come
            // from row 1.
            list.SetItemData(r, DWORD_PTR(100 + r));
        }
    }
    // A point inside the check square of a cell (right of its centre).
    CPoint CheckPoint(int row, int column)
    {
        // For column 0 the bounds rectangle covers the whole row, as in the Win32 list view, so
        // the label rectangle is used there. For a cell from 140 to 210 the result is x = 350 / 2
        // + 5 = 180, eight pixels below the row's top.
        CRect r;
        list.GetSubItemRect(row, column, column == 0 ? int(LVIR_LABEL) : int(LVIR_BOUNDS), r);
        return CPoint((r.left + r.right) / 2 + 5, r.top + 8);
    }
    // Gives null both for a row without an editor record and for a column without an editor in
    // that record. The list keeps ownership, so the pointer must not be deleted or used after its
    // row's editor is gone.
    CListEdit* EditAt(int row, int column)
    {
        const ListEditorRecord* r = list.FindEditor(row);
        return r ? static_cast<CListEdit*>(r->cell[column].get()) : nullptr;
    }

    // Members are destroyed in reverse order, so the list goes before its parent window, and the
    // clock outlives both.
    FakeClock clock;
    CListHost host;
    CProcessListCtrl list;
};

}  // namespace

TEST_F(ProcessList, ClickMessagesComeInOrder)
{
    // The third argument of AddCheckRow is the initial checked state, and SetCellCheck then
    // enables the box. Both are needed here, because a box that is not enabled sends no
    // WM_LISTCELL_CHECK.
    list.AddCheckRow(1, 2, FALSE);
    list.SetCellCheck(1, 2, TRUE);
    // The row is appended as index 5 after the fixture's rows 0 to 4. As a text row it adds
    // WM_SYSTEXT_ADD to the click sequence.
    list.InsertTextRow(5, "text row", RGB(255, 0, 0), TRUE);
    list.AddCheckRow(5, 2, FALSE);
    list.SetCellCheck(5, 2, TRUE);
    list.HandleClick(CheckPoint(5, 2));
    EXPECT_EQ(host.Messages(), (std::vector<UINT>{WM_LISTCELL_CLICK, WM_LISTCELL_BUTTON2, WM_LISTCELL_CHECK,
                                                  WM_SYSTEXT_ADD, WM_LISTCELL_BUTTON}));
    // The row is in the low word and the column in the high word.
    EXPECT_EQ(host.heard[0].wParam, WPARAM(MAKELONG(5, 2)));
    // The message carries the state after the click: the box started unchecked, so it reports 1.
    EXPECT_EQ(host.heard[2].lParam, 1);
    // Below the last row: only the first and the last message, item 0xFFFF.
    host.heard.clear();
    list.HandleClick(CPoint(100, 230));
    EXPECT_EQ(host.Messages(), (std::vector<UINT>{WM_LISTCELL_CLICK, WM_LISTCELL_BUTTON}));
    // A miss gives item -1, which becomes 0xFFFF when cut down to the 16-bit low word.
    EXPECT_EQ(LOWORD(host.heard[0].wParam), 0xFFFF);
    // A real click reaches the same path through the list's click notification.
    host.heard.clear();
    const CPoint p = CheckPoint(1, 2);
    QTreeWidget* tree = list.GetTreeWidget();
    // CheckPoint works in the list's coordinates, but Qt mouse events on the viewport count from
    // the viewport's own corner, so its offset is taken off.
    const QPoint vp = QPoint(p.x, p.y) - tree->viewport()->pos();
    MouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, vp);
    // Fatal on purpose, since the lines below read index 2.
    ASSERT_GE(host.heard.size(), 3u);
    EXPECT_EQ(host.heard[0].message, WM_LISTCELL_CLICK);
    EXPECT_EQ(host.heard[2].message, WM_LISTCELL_CHECK);
    EXPECT_EQ(host.heard[2].lParam, 1);
}

// Follows one box through its states: disabled, enabled but vetoed by the parent, then toggled
// under two list styles. The parent is asked through WM_LISTCELL_BUTTON2 before the box changes,
// so a veto needs no undo.
TEST_F(ProcessList, CheckBoxRules)
{
    list.AddCheckRow(0, 1, TRUE);  // not enabled
    list.HandleClick(CheckPoint(0, 1));
    EXPECT_EQ(host.Messages(), (std::vector<UINT>{WM_LISTCELL_CLICK, WM_LISTCELL_BUTTON2, WM_LISTCELL_BUTTON}));
    list.SetCellCheck(0, 1, TRUE);
    host.button2Answer = 1;  // the parent cancels
    host.heard.clear();
    list.HandleClick(CheckPoint(0, 1));
    // checkedColumns is a bit mask with one bit per column. Column 1 is bit 1, value 2, and it is
    // still set after the vetoed click.
    EXPECT_TRUE(list.FindCheck(0)->checkedColumns & (1u << 1));
    host.button2Answer = 0;
    // Under style 6 the toggle is reported as WM_MONITOR_RUN_TASK in the place where
    // WM_LISTCELL_CHECK would stand; style 7 below uses WM_MONITOR_RUN_PLAN.
    list.ListStyle = 6;
    host.heard.clear();
    list.HandleClick(CheckPoint(0, 1));
    EXPECT_EQ(host.Messages(), (std::vector<UINT>{WM_LISTCELL_CLICK, WM_LISTCELL_BUTTON2, WM_MONITOR_RUN_TASK,
                                                  WM_LISTCELL_BUTTON}));
    // The veto left the box checked, so this first accepted click clears it and reports 0.
    EXPECT_EQ(host.heard[2].lParam, 0);
    list.HandleClick(CheckPoint(0, 1));
    EXPECT_EQ(host.heard.back().message, WM_LISTCELL_BUTTON);
    // The log was not cleared between the two clicks, so the second toggle is found by counting
    // from the end: the closing WM_LISTCELL_BUTTON is last and the toggle is just before it, now
    // reporting 1.
    EXPECT_EQ(host.heard[host.heard.size() - 2].lParam, 1);
    list.ListStyle = 7;
    host.heard.clear();
    list.HandleClick(CheckPoint(0, 1));
    EXPECT_EQ(host.heard[2].message, WM_MONITOR_RUN_PLAN);
}

// Time comes from the fake clock, which makes the speeds exact. A speed is the growth since the
// previous update divided by the time between them, and the percentage is done over total.
TEST_F(ProcessList, ProgressTextAndSpeed)
{
    list.StartRowProgress(0, 1024);
    EXPECT_EQ(list.ProgressText(0), "0%  0");
    clock.Advance(500);
    list.UpdateRowSpeed(0, 300);
    // 300 units in 500 ms is 600 per second.
    EXPECT_EQ(list.FindProgress(0)->speed, "600.00KB/s");
    list.UpdateRowSpeed(0, 512);  // the same millisecond: done moves, the speed stays
    // 512 of 1024 is 50%. No time has passed since the last update, so there is no interval to
    // divide by and the previous speed text stays.
    EXPECT_EQ(list.ProgressText(0), "50%  600.00KB/s");
    list.UpdateRowSpeed(0, 2000);  // beyond the total: ignored
    EXPECT_EQ(list.FindProgress(0)->done, 512);
    list.UpdateRowSpeed2(0);
    EXPECT_EQ(list.ProgressText(0), "Finish");
    list.StartRowProgress(1, 100000);
    struct Step {
        int grow;
        const char* speed;
    };
    int done = 0;
    // The unit changes to MB/s from 1024 KB/s up: 1200 / 1024 = 1.17. The second step brings the
    // running total to 2224 but grows by just 1024, so 1.00MB/s shows that the growth counts and
    // not the total.
    for (const Step& s : {Step{1200, "1.17MB/s"}, Step{1024, "1.00MB/s"}}) {
        clock.Advance(1000);
        done += s.grow;
        list.UpdateRowSpeed(1, done);
        EXPECT_EQ(list.FindProgress(1)->speed, s.speed);
    }
    list.StopRowProgress(1);
    EXPECT_EQ(list.FindProgress(1), nullptr);
    // The fixture has rows 0 to 4, so starting progress on row 9 must leave no record behind.
    list.StartRowProgress(9, 10);  // out of range
    EXPECT_EQ(list.FindProgress(9), nullptr);
}

// The last argument of SetCellEdit picks the digit rule. Under 3600 and 128 a digit is judged by
// the number the text would become, so the caret is set before each question put to AcceptsDigit.
TEST_F(ProcessList, EditCellDigitModes)
{
    list.SetCellEdit(0, 1, "360", 3600);
    list.SetCellEdit(1, 1, "", 3600);
    list.SetCellEdit(2, 1, "", 128);
    CListEdit* e3600 = EditAt(0, 1);
    ASSERT_NE(e3600, nullptr);
    e3600->SetSel(3, 3);
    EXPECT_FALSE(e3600->AcceptsDigit('1'));  // 3601
    EXPECT_TRUE(e3600->AcceptsDigit('0'));   // 3600
    // In an empty 3600 editor a leading zero is refused, although a zero is welcome after 360.
    EXPECT_FALSE(EditAt(1, 1)->AcceptsDigit('0'));
    e3600->SetWindowText("1000");
    e3600->SetSel(4, 4);
    EXPECT_FALSE(e3600->AcceptsDigit('0'));  // a fifth digit
    CListEdit* e128 = EditAt(2, 1);
    KeyClicks(e128->GetQWidget(), "128");
    EXPECT_EQ(e128->GetWindowText(), "128");
    // A further digit would make 1281, above the limit of 128, so the text stays.
    KeyClicks(e128->GetQWidget(), "1");
    EXPECT_EQ(e128->GetWindowText(), "128");
    e128->SetWindowText("12");
    e128->SetSel(2, 2);
    // 9 would make 129, which is over the limit, and the letter is no digit. Neither key changes
    // the text.
    KeyClicks(e128->GetQWidget(), "9a");
    EXPECT_EQ(e128->GetWindowText(), "12");
    // Leaving a 3600 editor holding 7 empties it and still reports 7.
    list.HandleClick(CheckPoint(0, 1));
    e3600->SetWindowText("7");
    host.heard.clear();
    // SendMessage delivers the focus loss at once, so the emptied text, the commit message and the
    // hidden editor can be checked without pumping events.
    e3600->SendMessage(WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(e3600->GetWindowText(), "");
    ASSERT_EQ(host.heard.size(), 1u);
    EXPECT_EQ(host.heard[0].message, WM_LISTEDIT_COMMIT);
    EXPECT_EQ(host.heard[0].lParam, 7);
    // The commit names its cell as the click messages do, with the row in the low word and the
    // column in the high word.
    EXPECT_EQ(host.heard[0].wParam, WPARAM(MAKELONG(0, 1)));
    EXPECT_FALSE(e3600->IsWindowVisible());
    // An occupied cell keeps its editor and text.
    list.SetCellEdit(2, 1, "99", 0);
    EXPECT_EQ(EditAt(2, 1), e128);
}

TEST_F(ProcessList, RowValuesByCellKind)
{
    list.AddCheckRow(1, 1, TRUE);  // checked but disabled: plain text
    list.AddCheckRow(1, 2, TRUE);
    list.SetCellCheck(1, 2, TRUE);
    const QString texts[2] = {"On", "Off"};
    const int values[2] = {7, 9};
    // The call takes no column. The last argument selects by value and not by index: 9 is the
    // second entry, "Off", and 9 is what GetRowCellValues reports.
    list.SetCellCombo(1, texts, values, 9);
    list.SetCellButton(1, 4, QString(40, QLatin1Char('x')), "Set");
    ListRowValues v;
    ASSERT_TRUE(list.GetRowCellValues(1, &v));
    EXPECT_EQ(v.kind[0], ListCellText);
    EXPECT_STREQ(v.text[0], "row 1");
    EXPECT_EQ(v.kind[1], ListCellText);
    EXPECT_STREQ(v.text[1], "1.1");
    EXPECT_EQ(v.kind[2], ListCellCheck);
    EXPECT_EQ(v.value[2], 1);
    EXPECT_EQ(v.kind[3], ListCellCombo);  // always column 3
    EXPECT_EQ(v.value[3], 9);
    EXPECT_EQ(v.kind[4], ListCellButton);
    EXPECT_EQ(std::strlen(v.text[4]), 31u);  // button texts keep 31 bytes
    // The list's columns end at index 4, so the entry after them has kind 0.
    EXPECT_EQ(v.kind[5], 0);
    EXPECT_EQ(v.itemData, 101u);
    // Row 5 is one past the last row and is refused.
    EXPECT_FALSE(list.GetRowCellValues(5, &v));
    // A button cell click.
    host.heard.clear();
    CRect cell;
    list.GetSubItemRect(1, 4, int(LVIR_BOUNDS), cell);
    list.HandleClick(CPoint(cell.left + 3, cell.top + 8));
    // A button cell sends WM_LISTROW_CLICK between the opening and closing messages, where a check
    // cell sends WM_LISTCELL_BUTTON2.
    EXPECT_EQ(host.Messages(), (std::vector<UINT>{WM_LISTCELL_CLICK, WM_LISTROW_CLICK, WM_LISTCELL_BUTTON}));
}

// Check boxes, editors and text rows are looked up by row number, so removing an item must shift
// each record above it down by one. Here check 4 becomes 3, editor 3 becomes 2, and text rows 5
// and 6 become 4 and 5.
TEST_F(ProcessList, DeleteRowRenumbersEveryTable)
{
    list.AddCheckRow(4, 1, TRUE);
    list.AddCheckRow(2, 1, TRUE);
    list.SetCellEdit(3, 1, "5", 0);
    list.InsertTextRow(5, "five", RGB(1, 2, 3), FALSE);
    list.InsertTextRow(6, "six", RGB(4, 5, 6), TRUE);
    // With FALSE just the row's records go. The five fixture rows and two text rows still make
    // seven items, so nothing may be renumbered.
    list.DeleteRow(2, FALSE);  // the item stays, the others keep their numbers
    EXPECT_EQ(list.FindCheck(2), nullptr);
    EXPECT_NE(list.FindCheck(4), nullptr);
    EXPECT_EQ(list.GetItemCount(), 7);
    list.DeleteRow(2, TRUE);
    EXPECT_EQ(list.GetItemCount(), 6);
    EXPECT_EQ(list.FindCheck(4), nullptr);
    ASSERT_NE(list.FindCheck(3), nullptr);
    EXPECT_NE(list.FindEditor(2), nullptr);
    // Text rows move to their new keys.
    ASSERT_NE(list.FindTextRow(4), nullptr);
    // The record stores its row number as well as being found by it, and the two must agree after
    // the shift.
    EXPECT_EQ(list.FindTextRow(4)->row, 4);
    EXPECT_EQ(list.FindTextRow(4)->colour[0], RGB(1, 2, 3));
    ASSERT_NE(list.FindTextRow(5), nullptr);
    EXPECT_EQ(list.FindTextRow(5)->bold, 1);
    EXPECT_EQ(list.FindTextRow(6), nullptr);
    list.ClearTextRowFlag(5);
    EXPECT_EQ(list.FindTextRow(5)->bold, 0);
    list.DeleteAllRows();
    EXPECT_EQ(list.GetItemCount(), 0);
    EXPECT_TRUE(list.TextRows().empty());
}

TEST_F(ProcessList, DrawsRowsAndCells)
{
    // Each special cell in a column of its own, as the owners lay them out: progress in column 1,
    // a check box in column 2, a button cell in column 3; their item texts are empty.
    list.m_nProgressColumn = 1;
    list.SetItemText(0, 1, QString());
    list.StartRowProgress(0, 100);
    list.UpdateRowSpeed(0, 50);
    list.SetItemText(1, 2, QString());
    list.AddCheckRow(1, 2, TRUE);
    list.SetCellCheck(1, 2, TRUE);
    list.SetItemText(2, 3, QString());
    list.SetCellButton(2, 3, "Out", "Set");
    list.InsertTextRow(5, "unread", RGB(200, 0, 0), TRUE);
    EXPECT_EQ(list.GetHeaderCtrl(), &list.m_header);  // the owner-drawn header took the list's place
    CRect row3;
    list.GetItemRect(3, &row3, LVIR_BOUNDS);
    CRect progress;
    list.GetSubItemRect(0, 1, int(LVIR_BOUNDS), progress);
    CRect name;
    list.GetSubItemRect(0, 0, int(LVIR_LABEL), name);
    const QImage light = RenderWindow(&list);
    // The sample lies near the cell's top left corner, inside the filled half and away from the
    // centred text. The mask removes the alpha byte.
    EXPECT_EQ(light.pixel(progress.left + 3, progress.top + 4) & 0xFFFFFF, 0x00FF00u);  // the green bar
    EXPECT_EQ(light.pixel(row3.right - 3, row3.top + 10) & 0xFFFFFF, 0xDBDBDBu);      // the row background
    for (int x = name.left; x < name.right; ++x)
        EXPECT_NE(light.pixel(x, name.top + 4) & 0xFFFFFF, 0x00FF00u) << "the bar stays in its column";

    // The look of the skinned dialogs' lists: the owner's dark rows, and the dark list area of
    // a window registered with the skin library.
    list.m_crRowBack = RGB(30, 30, 30);
    list.m_crGrid = RGB(60, 60, 64);
    list.m_crText = RGB(255, 255, 255);
    list.m_header.m_crBack = RGB(45, 45, 46);
    list.m_header.m_crText = RGB(179, 179, 179);
    // The registration is made on the parent window, and the list picks up its dark area from
    // there.
    ASSERT_TRUE(SetSwndProp(host.GetSafeHwnd(), 1, 0));
    const QImage dark = RenderWindow(&list);
    SaveScreenshot(&list, "skin_process_list");
    EXPECT_EQ(dark.pixel(row3.right - 3, row3.top + 10) & 0xFFFFFF, 0x1E1E1Eu);
    EXPECT_EQ(dark.pixel(10, dark.height() - 5) & 0xFFFFFF, 0x1E1E1Eu) << "below the rows";
    RemoveSwndProp(host.GetSafeHwnd());
    // Rendered again after the registration is removed, because the area below the rows must lose
    // the dark colour and not keep it from the earlier paint.
    EXPECT_NE(RenderWindow(&list).pixel(10, dark.height() - 5) & 0xFFFFFF, 0x1E1E1Eu) << "given back";
}

TEST_F(ProcessList, ProgressTextIsDarkOverTheBarAndLightBeyondIt)
{
    // Light row text, as on the dark pages: over the green part it would vanish.
    list.m_crText = RGB(255, 255, 255);
    list.m_crRowBack = RGB(30, 30, 30);
    list.m_nProgressColumn = 1;
    // At 50 of 100 the bar ends in the middle of the cell, so the centred text lies across its
    // edge and both text colours appear in one image.
    list.SetColumnWidth(1, 200);
    list.SetItemText(0, 1, QString());
    list.StartRowProgress(0, 100);
    list.UpdateRowSpeed(0, 50);
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(0, 1, int(LVIR_LABEL), cell));
    const QImage image = RenderWindow(&list);
    const int middle = cell.left + cell.Width() / 2;
    int darkOnGreen = 0, lightOnGreen = 0, lightBeyond = 0;
    for (int y = cell.top + 2; y < cell.bottom - 2; ++y) {
        for (int x = cell.left + 2; x < cell.right - 2; ++x) {
            const QColor c(image.pixel(x, y));
            // Red and blue are tested because the bar is pure green: its green channel is as
            // bright as white text, but its red and blue are zero.
            const bool light = c.red() > 200 && c.blue() > 200;
            // The columns next to the bar's edge are left out, as pixels there could belong to
            // either side.
            if (x < middle - 1) {
                darkOnGreen += c.green() < 120;
                lightOnGreen += light;
            } else if (x > middle + 1) {
                lightBeyond += light;
            }
        }
    }
    EXPECT_GT(darkOnGreen, 0) << "the text over the filled part is dark";
    EXPECT_EQ(lightOnGreen, 0);
    EXPECT_GT(lightBeyond, 0) << "beyond the bar the row's colour";
}

// The download page's rows: a running download's progress repaints its cell as it grows, on a
// selected row too, with its figure readable over the highlight.
TEST_F(ProcessList, ARunningDownloadShowsItsProgressOnASelectedRow)
{
    list.m_crText = RGB(160, 160, 160);
    list.m_crRowBack = RGB(46, 45, 45);
    list.m_nProgressColumn = 1;
    list.SetColumnWidth(1, 200);
    list.SetItemText(0, 1, QString());
    list.StartRowProgress(0, 100);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    auto* tree = qobject_cast<QTreeWidget*>(list.GetQWidget());
    ASSERT_NE(tree, nullptr);
    struct PaintWatch : QObject {
        QRegion painted;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(e)->region();
            // Returning false lets the viewport still handle the paint, so watching does not alter
            // what is drawn.
            return false;
        }
    } watch;
    // Paints left over from the setup are flushed before the filter goes in. Otherwise they could
    // be taken for the repaint that UpdateRowSpeed must cause.
    PumpEvents();
    tree->viewport()->installEventFilter(&watch);
    list.UpdateRowSpeed(0, 30);
    PumpEvents();
    tree->viewport()->removeEventFilter(&watch);
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(0, 1, int(LVIR_LABEL), cell));
    // Paint regions are in viewport coordinates while the cell rectangle is in the list's, hence
    // the shift by the viewport's position.
    EXPECT_TRUE(watch.painted.contains(cell.ToQRect().translated(-tree->viewport()->pos())))
        << "the growing bar reaches the screen";

    const QImage image = RenderWindow(&list);
    EXPECT_EQ(image.pixel(cell.left + 3, cell.top + 4) & 0xFFFFFF, 0x00FF00u);
    // The bar fills the cell less one pixel on each side. In a 200-pixel cell, 198 * 30 / 100 =
    // 59, so it ends 60 pixels from the left edge.
    const int barEnd = cell.left + 1 + (cell.Width() - 2) * 30 / 100;
    int light = 0, grey = 0;
    for (int y = cell.top + 2; y < cell.bottom - 2; ++y)
        for (int x = barEnd + 2; x < cell.right - 2; ++x) {
            const QColor c(image.pixel(x, y));
            light += c.red() > 220 && c.green() > 220 && c.blue() > 220;
            // Counts pixels within 12 of the row's text colour, RGB(160, 160, 160). Any hit would
            // mean the figure ignored the selection.
            grey += std::abs(c.red() - 160) < 12 && std::abs(c.blue() - 160) < 12;
        }
    EXPECT_GT(light, 10) << "the figure beyond the bar in the highlight's text colour";
    EXPECT_EQ(grey, 0) << "not the row's grey, which is faint on the highlight";
}
