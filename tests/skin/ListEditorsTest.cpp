/*
 * Checks the editors that open over a cell of a list control, for numbers, preset numbers, times
 * and choices from a combo. A begin message with row and column puts an editor over the cell and
 * loads its text; losing the focus or an explicit commit writes an accepted value back, and Escape
 * drops it. The fixture's host window is the parent of both list and editors and records the
 * change messages, so a test can compare what the cell holds with what was reported. Some tests
 * send these messages directly, while others use real clicks, keys and focus, which need the event
 * loop to run before the result is checked.
 */
#include "skin/ListCtrlEditBase.h"
#include "tests/support/Input.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

// Parent window that keeps a record of the change messages and still passes them on to the base
// class, so its behaviour stays that of a plain window.
class CEditorHost : public CWnd {
public:
    // One entry per reported change, with the row first and the column second.
    std::vector<std::pair<WPARAM, LPARAM>> changed;
    // The window is created visible because a child counts as visible only while its parents are
    // shown, and the tests ask the editors for just that.
    BOOL Open() { return CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LISTEDIT_CHANGED)
            changed.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class ListEditors : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Open());
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 410, 210), &host, 20));
        for (int c = 0; c < 4; ++c)
            list.InsertColumn(c, QStringLiteral("C%1").arg(c), LVCFMT_LEFT, 80);
        for (int r = 0; r < 3; ++r) {
            list.InsertItem(r, QStringLiteral("r%1").arg(r));
            // The starting texts suit the editors used on them: 100 lies within the number range
            // of 10 to 3600, Nothing is how the preset editor writes no preset, and Low is one of
            // the combo's entries.
            list.SetItemText(r, 1, "100");
            list.SetItemText(r, 2, "Nothing");
            list.SetItemText(r, 3, "Low");
        }
    }
    // Builds a click dx pixels from the left edge of a cell and 5 below its top. Column 0 takes
    // the rectangle of the row, of which only the left and top are used.
    NMITEMACTIVATE ClickAt(int row, int column, int dx = 3)
    {
        CRect cell;
        list.GetSubItemRect(row, column, int(LVIR_BOUNDS), cell);
        if (column == 0)
            list.GetItemRect(row, &cell, LVIR_BOUNDS);
        NMITEMACTIVATE click;
        click.ptAction = CPoint(cell.left + dx, cell.top + 5);
        return click;
    }
    // Opens the editor over a cell as the posted begin message does.
    static void Open(CWnd& editor, int row, int column) { editor.SendMessage(WM_LISTEDIT_BEGIN, WPARAM(row), LPARAM(column)); }

    // The host is declared before the list, so the list, its child, is destroyed first.
    CEditorHost host;
    CListCtrl list;
};

}  // namespace

TEST_F(ListEditors, NumberEditorCommitsOnlyValuesInRange)
{
    CListCtrlEdit edit;
    ASSERT_TRUE(edit.CreateEditor(&host, &list));
    // Both limits belong to the range: 10 and 3600 are written to the cell, 5 and 3601 are not.
    edit.m_nLower = 10;
    edit.m_nUpper = 3600;
    edit.RegisterColumn(&list, 1);
    struct Case {
        const char* text;
        const char* cell;
    };
    for (const Case& c : {Case{"5", "100"}, Case{"3601", "100"}, Case{"12.5", "100"}, Case{"1a", "100"},
                          Case{"", "100"}, Case{"3600", "3600"}, Case{"10", "10"}}) {
        SCOPED_TRACE(c.text);
        // The cell is set back for each case, so a refused text shows up as 100 and not as the
        // value of an earlier case.
        list.SetItemText(0, 1, "100");
        Open(edit, 0, 1);
        EXPECT_TRUE(edit.IsWindowVisible());
        edit.SetWindowText(c.text);
        // Losing the focus ends the edit: the editor hides in every case, but it writes the text
        // only when it is a whole number in range.
        edit.SendMessage(WM_KILLFOCUS, 0, 0);
        EXPECT_FALSE(edit.IsWindowVisible());
        EXPECT_EQ(list.GetItemText(0, 1), c.cell);
    }
    // Seven texts were tried and two accepted, so two messages arrived. Refused texts and the
    // test's own SetItemText calls report nothing.
    ASSERT_EQ(host.changed.size(), 2u);
    EXPECT_EQ(host.changed[0], std::make_pair(WPARAM(0), LPARAM(1)));
    // Escape hides without committing.
    Open(edit, 1, 1);
    edit.SetWindowText("500");
    // 500 is within the range, so it is Escape and not the range check that keeps the cell at 100.
    edit.SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(edit.IsWindowVisible());
    EXPECT_EQ(list.GetItemText(1, 1), "100");
}

TEST_F(ListEditors, PresetAndTimeEditors)
{
    CListCtrlEditPos pos;
    ASSERT_TRUE(pos.CreateEditor(&host, &list));
    // The order matters because the cell is not reset between cases. 129 is over the limit and
    // leaves the 128 written just before it, while an empty text and 0 both turn into Nothing.
    for (auto [text, cell] : {std::pair{"", "Nothing"}, std::pair{"0", "Nothing"}, std::pair{"128", "128"},
                              std::pair{"129", "128"}, std::pair{"Nothing", "Nothing"}}) {
        SCOPED_TRACE(text);
        Open(pos, 0, 2);
        pos.SetWindowText(text);
        pos.CommitText();
        EXPECT_EQ(list.GetItemText(0, 2), cell);
    }
    struct Time {
        const char* in;
        const char* out;
    };
    // A missing leading zero is added and missing minutes become 00, so 7:5 gives 07:05 and 7
    // gives 07:00. An empty text stays empty and does not become midnight.
    for (const Time& t : {Time{"7:5", "07:05"}, Time{"7", "07:00"}, Time{"12", "12:00"}, Time{"08:", "08:00"},
                          Time{"12:30", "12:30"}, Time{"", ""}})
        EXPECT_EQ(CListCtrlDateEdit::NormalizeTime(t.in), t.out) << t.in;
    CListCtrlDateEdit time;
    ASSERT_TRUE(time.CreateEditor(&host, &list));
    MSG space{};
    space.message = WM_KEYDOWN;
    space.wParam = VK_SPACE;
    // A TRUE result means the key was taken and goes no further. The time editor takes the space
    // bar, while the preset editor lets it through.
    EXPECT_TRUE(time.FilterMessage(&space));
    EXPECT_FALSE(pos.FilterMessage(&space));
}

// The time editor opens with the cell's text selected; typing edits it from the first key, and
// a typed ':' moves to the minutes.
TEST_F(ListEditors, TimeEditorTakesTypingAtOnce)
{
    CListCtrlDateEdit time;
    ASSERT_TRUE(time.CreateEditor(&host, &list));
    time.SetEditMode(QStringLiteral("TIMEEDIT"));
    time.RegisterColumn(&list, 1);
    // Turns a string into single key presses. Whatever is neither a backspace nor a digit is sent
    // as the colon key, so the cases may hold only digits, colons and backspaces.
    const auto type = [&](const QString& keys) {
        for (QChar c : keys) {
            if (c == QLatin1Char('\b'))
                KeyClick(time.GetQWidget(), Qt::Key_Backspace);
            else
                KeyClick(time.GetQWidget(), c.isDigit() ? Qt::Key_0 + (c.unicode() - '0') : Qt::Key_Colon,
                         Qt::NoModifier, QString(c));
        }
    };
    struct Case {
        const char* keys;
        const char* shown;
    };
    const Case cases[] = {
        {"23:30", "23:30"},   // the ':' after the stepped-over separator changes nothing
        {"\b2330", "23:30"},  // a backspace over the selection leaves it; typing still replaces
        {"1:5", "01:50"},     // ':' after one hour digit makes it the units and moves on
        {"0945", "09:45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each case starts from 18:00, so digits that were not typed come from there, such as the
        // last 0 of 01:50.
        list.SetItemText(0, 1, "18:00");
        Open(time, 0, 1);
        ASSERT_TRUE(time.IsWindowVisible());
        // The count runs on over the cases, so only its growth during this one is compared.
        const int beeps = time.BeepCount();
        type(QString::fromLatin1(c.keys));
        EXPECT_EQ(time.GetWindowText(), c.shown);
        EXPECT_LE(time.BeepCount(), beeps + 1);  // at most the backspace's
        // The text on display must also be what reaches the cell, so the edit is ended by a loss
        // of focus.
        time.SendMessage(WM_KILLFOCUS, 0, 0);
        EXPECT_EQ(list.GetItemText(0, 1), c.shown);
    }
}

TEST_F(ListEditors, ComboOpensOnTheMatchingEntry)
{
    CListCtrlComboBox combo;
    ASSERT_TRUE(combo.CreateEditor(&host, &list));
    for (const char* s : {"High", "Low", "Lowest"})
        combo.AddString(s);
    Open(combo, 0, 3);
    // Low has index 1. The whole text has to match, since Lowest at index 2 begins the same way.
    EXPECT_EQ(combo.GetCurSel(), 1);
    list.SetItemText(1, 3, "Unknown");
    Open(combo, 1, 3);
    // A text that is not in the list selects the first entry, so the combo never opens without a
    // selection here.
    EXPECT_EQ(combo.GetCurSel(), 0);
    combo.SetCurSel(2);
    combo.CommitText();
    EXPECT_EQ(list.GetItemText(1, 3), "Lowest");
}

TEST_F(ListEditors, HitTestAndBeginByRegistration)
{
    int row = -1, column = -1;
    NMITEMACTIVATE border = ClickAt(1, 1, 0);
    CRect cell1;
    list.GetSubItemRect(1, 1, int(LVIR_BOUNDS), cell1);
    border.ptAction.x = cell1.left;  // the right-hand border pixel of column 0
    // Column 1 starts at this pixel, yet the hit counts for column 0. Clicks from ClickAt land 3
    // pixels further in by default and so fall in their own column.
    ASSERT_TRUE(HitTestCell(&list, &border, &row, &column));
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 0);
    NMITEMACTIVATE below;
    // The three rows end above y = 190, so the point is inside the list but on no row.
    below.ptAction = CPoint(20, 190);
    EXPECT_FALSE(HitTestCell(&list, &below, &row, &column));

    CListCtrlEdit edit;
    ASSERT_TRUE(edit.CreateEditor(&host, &list));
    edit.RegisterColumn(&list, 1);
    NMITEMACTIVATE other = ClickAt(2, 2);
    // Only column 1 is registered for this editor, so a click in column 2 starts nothing.
    EXPECT_FALSE(BeginCellEditAt(&list, &edit, &other));
    NMITEMACTIVATE mine = ClickAt(2, 1);
    ASSERT_TRUE(BeginCellEditAt(&list, &edit, &mine));
    // The begin message is posted and not sent, so the editor appears only once the event loop has
    // run.
    ASSERT_TRUE(PumpUntil([&] { return edit.IsWindowVisible() != FALSE; }));
    EXPECT_EQ(edit.m_nRow, 2);
    EXPECT_EQ(edit.m_nColumn, 1);
    EXPECT_EQ(edit.GetWindowText(), "100");
    // The editor stands over the cell, in its parent's coordinates.
    CRect cell, at;
    list.GetSubItemRect(2, 1, int(LVIR_BOUNDS), cell);
    // The cell comes in the list's client coordinates and the editor's rectangle in screen
    // coordinates, so one is converted before they are compared.
    list.ClientToScreen(&cell);
    edit.GetWindowRect(&at);
    EXPECT_EQ(at.top, cell.top);
    EXPECT_NEAR(at.left, cell.left + 1, 1);
    // Destroying the editor drops its registration.
    edit.DestroyWindow();
    EXPECT_EQ(edit.m_registry.Find(&list, 1), nullptr);
}

TEST_F(ListEditors, CellOutOfViewScrollsFirst)
{
    CListCtrl narrow;
    // The list is 160 pixels wide and its columns are 120 each, so column 3 starts at 360 and lies
    // wholly out of view.
    ASSERT_TRUE(narrow.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 220, 170, 290), &host, 21));
    for (int c = 0; c < 4; ++c)
        narrow.InsertColumn(c, QStringLiteral("C%1").arg(c), LVCFMT_LEFT, 120);
    narrow.InsertItem(0, "r0");
    narrow.SetItemText(0, 3, "far");
    CListCtrlEdit edit;
    ASSERT_TRUE(edit.CreateEditor(&host, &narrow));
    edit.m_nLower = 0;
    edit.m_nUpper = 10;
    Open(edit, 0, 3);
    CRect bounds;
    narrow.GetItemRect(0, &bounds, LVIR_BOUNDS);
    EXPECT_LT(bounds.left, 0);  // scrolled to the right
    CRect at, client;
    edit.GetWindowRect(&at);
    narrow.GetClientRect(&client);
    narrow.ClientToScreen(&client);
    EXPECT_GE(at.left, client.left);
    EXPECT_LE(at.right, client.right);
    // The text is loaded as it stands although it is no number; the range is applied when a value
    // is committed, which does not happen here.
    EXPECT_EQ(edit.GetWindowText(), "far");
}

// With the editor really focused in the active window, Escape pressed as a key hides it and
// the focus that moves away commits nothing, for every editor kind.
TEST_F(ListEditors, EscapeWithRealFocusKeepsTheCell)
{
    // A widget gets the keyboard focus only in the active window, and activation takes effect
    // through the event loop, hence the wait.
    QApplication::setActiveWindow(host.GetQWidget()->window());
    ASSERT_TRUE(PumpUntil([this] { return host.GetQWidget()->isActiveWindow(); }));
    CListCtrlEdit number;
    ASSERT_TRUE(number.CreateEditor(&host, &list));
    number.m_nLower = 10;
    number.m_nUpper = 3600;
    CListCtrlEditPos pos;
    ASSERT_TRUE(pos.CreateEditor(&host, &list));
    CListCtrlDateEdit time;
    ASSERT_TRUE(time.CreateEditor(&host, &list));
    time.SetEditMode(QStringLiteral("TIMEEDIT"));
    CListCtrlComboBox combo;
    ASSERT_TRUE(combo.CreateEditor(&host, &list));
    for (const char* s : {"High", "Low", "Lowest"})
        combo.AddString(s);
    // What is typed in each case is a value that editor would accept, such as 60 within 10 to
    // 3600. An unchanged cell therefore shows that Escape discarded it.
    struct Case {
        CWnd* editor;
        int column;
        const char* kept;
        const char* typed;  // empty: choose the last entry instead
    } cases[] = {
        {&number, 1, "45", "60"},
        {&pos, 2, "7", "9"},
        {&time, 1, "18:00", "0945"},
        {&combo, 3, "Low", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kept);
        // The number and time editors share column 1, so the cell is filled anew and the 60
        // committed in the first case does not reach the third.
        list.SetItemText(0, c.column, c.kept);
        Open(*c.editor, 0, c.column);
        ASSERT_TRUE(c.editor->IsWindowVisible());
        ASSERT_TRUE(c.editor->GetQWidget()->hasFocus());
        if (*c.typed) {
            c.editor->SetWindowText(QString());
            KeyClicks(c.editor->GetQWidget(), QString::fromLatin1(c.typed));
        } else {
            combo.SetCurSel(2);
        }
        KeyClick(c.editor->GetQWidget(), Qt::Key_Escape);
        // The loss of focus that follows the hiding is handled here, so a wrong commit would
        // already show in the cell when it is checked.
        PumpEvents(20);
        EXPECT_FALSE(c.editor->IsWindowVisible());
        EXPECT_EQ(list.GetItemText(0, c.column), c.kept);
        // The next opening commits again as usual.
        if (c.editor == &number) {
            Open(number, 0, 1);
            number.SetWindowText("60");
            // Moving the real focus to the list ends the edit as a user would, which shows that
            // the earlier Escape does not block later commits.
            list.SetFocus();
            PumpEvents(20);
            EXPECT_EQ(list.GetItemText(0, 1), "60");
        }
    }
    EXPECT_EQ(host.changed.size(), 1u) << "only the committed value reports a change";
}
