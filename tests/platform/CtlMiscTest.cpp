/*
 * Checks slider, progress bar, spin button, date-time picker, list box, rich edit pane and
 * tooltips, each created in a freshly opened host. Return values are compared with the control's
 * state, with the state of the Qt widget behind it, and with the messages that reached the host.
 * Who causes a change matters: the slider, date and list box tests expect the program's own
 * changes to be silent. The tests that depend on the current time install a FakeClock before
 * creating the picker, because a new picker starts at the clock's time.
 */
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Edit.h"
#include "platform/win/ListBox.h"
#include "platform/win/ProgressCtrl.h"
#include "platform/win/RichEditCtrl.h"
#include "platform/win/SliderCtrl.h"
#include "platform/win/SpinButtonCtrl.h"
#include "platform/win/ToolTipCtrl.h"
#include "tests/platform/CtlTestHost.h"

#include <QListWidget>
#include "tests/support/FakeClock.h"

#include <QDateTimeEdit>
#include "tests/support/Input.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QSlider>

using namespace testsupport;

namespace {

// A host that also records scroll messages, through which the slider and the spin button report
// movement.
class CScrollHost : public CNotifyHost {
public:
    // Scroll code and position of each message, in order of arrival.
    std::vector<std::pair<WORD, int>> scrolls;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The low word holds the scroll code and the high word the position. The cast to short
        // keeps negative positions: 0xFFFF becomes -1.
        if (message == WM_HSCROLL || message == WM_VSCROLL)
            scrolls.emplace_back(LOWORD(wParam), short(HIWORD(wParam)));
        // Passed on in any case, so that the host's own recording and callbacks keep working.
        return CNotifyHost::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

TEST(CtlMisc, SliderUserMovesNotifyProgramDoesNot)
{
    CScrollHost host;
    ASSERT_TRUE(host.Open());
    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 40), &host, 1));
    slider.SetRange(1, 8);
    slider.SetPos(20);
    EXPECT_EQ(slider.GetPos(), 8);  // clamped
    EXPECT_TRUE(host.scrolls.empty());
    slider.SetFocus();
    // The key moves the slider from 8 to 7. The step is reported first and TB_ENDTRACK last; how
    // many messages come in between is left open.
    KeyClick(slider.GetQWidget(), Qt::Key_Left);
    ASSERT_FALSE(host.scrolls.empty());
    EXPECT_EQ(host.scrolls.front().first, TB_LINEUP);
    EXPECT_EQ(host.scrolls.front().second, 7);
    EXPECT_EQ(host.scrolls.back().first, TB_ENDTRACK);
}

TEST(CtlMisc, ProgressRangeStepAndClamp)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &host, 1));
    progress.SetRange32(0, 50);
    // SetPos returns the previous position, 0, while the new one is cut to the upper limit of 50.
    EXPECT_EQ(progress.SetPos(60), 0);
    EXPECT_EQ(progress.GetPos(), 50);
    progress.SetPos(45);
    progress.SetStep(10);
    // StepIt also returns the old position. 45 + 10 is 55, which is 5 past the end of the range
    // and so becomes 5.
    EXPECT_EQ(progress.StepIt(), 45);
    EXPECT_EQ(progress.GetPos(), 5);  // wrapped past the end
    // OffsetPos stops at the limits where StepIt wraps: 5 - 20 gives 0.
    EXPECT_EQ(progress.OffsetPos(-20), 5);
    EXPECT_EQ(progress.GetPos(), 0);
}

TEST(CtlMisc, SpinWithBuddyAndVeto)
{
    CScrollHost host;
    ASSERT_TRUE(host.Open());
    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 30), &host, 1));
    CSpinButtonCtrl spin;
    // UDS_SETBUDDYINT makes the spin button write its position into the buddy's text.
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, CRect(60, 10, 76, 30), &host, 2));
    spin.SetBuddy(&buddy);
    spin.SetRange32(0, 2);
    spin.SetPos(1);
    EXPECT_EQ(buddy.GetWindowText(), QStringLiteral("1"));
    spin.Step(+1);
    // The position does not change, so no second scroll message is sent and the count below stays
    // at 1.
    spin.Step(+1);  // stays at the upper end
    EXPECT_EQ(spin.GetPos(), 2);
    EXPECT_EQ(buddy.GetWindowText(), QStringLiteral("2"));
    EXPECT_EQ(host.scrolls.size(), 1u);
    // A nonzero answer to UDN_DELTAPOS forbids the step. The step from 2 to 1 is within the range,
    // so only this answer can keep the position at 2.
    host.onNotify = [](NMHDR* h) -> LRESULT { return h->code == UDN_DELTAPOS ? 1 : 0; };
    spin.Step(-1);
    EXPECT_EQ(spin.GetPos(), 2);
}

TEST(CtlMisc, DateTimeShowNoneAndChangeNotify)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CDateTimeCtrl dt;
    ASSERT_TRUE(dt.Create(WS_CHILD | WS_VISIBLE | DTS_SHOWNONE, CRect(10, 10, 210, 34), &host, 1));
    // The time of day is part of the comparison below, although the control shows a date.
    const CTime when(2024, 2, 29, 13, 45, 10);
    EXPECT_TRUE(dt.SetTime(&when));
    CTime got;
    ASSERT_EQ(dt.GetTime(got), GDT_VALID);
    EXPECT_EQ(got.GetTime(), when.GetTime());
    EXPECT_EQ(host.CountNotify(DTN_DATETIMECHANGE), 0);  // the program's change is silent
    // With DTS_SHOWNONE a null time clears the check box, and GetTime then reports GDT_NONE.
    EXPECT_TRUE(dt.SetTime(nullptr));
    EXPECT_EQ(dt.GetTime(got), GDT_NONE);
    // Going through the Qt check box and the Qt edit stands for the user. Ticking and changing the
    // day notify once each, which makes the 2 below.
    dt.GetCheckBox()->click();  // the user ticks the box again
    EXPECT_EQ(dt.GetTime(got), GDT_VALID);
    dt.GetEdit()->setDateTime(dt.GetEdit()->dateTime().addDays(1));
    EXPECT_EQ(host.CountNotify(DTN_DATETIMECHANGE), 2);

    CDateTimeCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT, CRect(10, 40, 210, 64), &host, 2));
    EXPECT_FALSE(plain.SetTime(nullptr));  // no check box: there is always a value
    EXPECT_EQ(plain.GetTime(got), GDT_VALID);
}

TEST(CtlMisc, ATimePickerKeepsTheWholeValueItWasGiven)
{
    // Fixes the creation day as 5 November, so a date taken from the clock could not be mistaken
    // for the 30 October set below.
    const CTime now(2023, 11, 5, 7, 30, 0);
    testsupport::FakeClock clock(std::time_t(now.GetTime()));
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.Create(WS_CHILD | WS_VISIBLE | DTS_TIMEFORMAT | DTS_UPDOWN, CRect(10, 10, 210, 34), &host, 1));
    // Another day than the one it was made on: the time shows, the date stays its value's.
    const CTime other(2023, 10, 30, 22, 15, 40);
    ASSERT_TRUE(picker.SetTime(&other));
    EXPECT_EQ(picker.GetEdit()->time(), QTime(22, 15, 40));
    CTime got;
    ASSERT_EQ(picker.GetTime(got), GDT_VALID);
    EXPECT_EQ(got.GetTime(), other.GetTime());
    picker.GetEdit()->setTime(QTime(6, 0, 0));  // the user's change keeps the date
    ASSERT_EQ(picker.GetTime(got), GDT_VALID);
    EXPECT_EQ(got.GetTime(), CTime(2023, 10, 30, 6, 0, 0).GetTime());
}

TEST(CtlMisc, DateTimeStartsAtTheClocksTime)
{
    const CTime now(2023, 11, 5, 7, 30, 0);
    // Must be in place before Create, which reads the time.
    testsupport::FakeClock clock(std::time_t(now.GetTime()));
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CDateTimeCtrl dt;
    ASSERT_TRUE(dt.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 34), &host, 1));
    CTime got;
    ASSERT_EQ(dt.GetTime(got), GDT_VALID);
    EXPECT_EQ(got.GetYear(), 2023);  // a date control shows the date part
    EXPECT_EQ(got.GetMonth(), 11);
    EXPECT_EQ(got.GetDay(), 5);
}

TEST(CtlMisc, ListBoxItemsAndNotify)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_SORT, CRect(10, 10, 210, 200), &host, 7));
    box.AddString("pear");
    box.AddString("apple");
    // The box sorts, so "apple" goes before "pear" although it was added later; pear is item 1
    // from here on.
    EXPECT_EQ(box.GetText(0), QStringLiteral("apple"));
    EXPECT_EQ(box.SetItemData(1, 42), LB_OKAY);
    EXPECT_EQ(box.GetItemData(1), DWORD_PTR(42));
    EXPECT_EQ(box.GetCurSel(), LB_ERR);
    EXPECT_EQ(box.SetCurSel(1), 1);
    // A bad index fails and also removes the current selection.
    EXPECT_EQ(box.SetCurSel(5), LB_ERR);
    EXPECT_EQ(box.GetCurSel(), LB_ERR);
    // LBS_NOTIFY is set, so the zero is due to the program making the selection and not to a
    // missing style.
    EXPECT_EQ(host.Count(7, LBN_SELCHANGE), 0);
    // The search matches beginnings and ignores case, so "PE" finds "pear".
    EXPECT_EQ(box.SelectString(-1, "PE"), 1);
    EXPECT_EQ(box.GetSelCount(), LB_ERR);  // single selection
    // Returns the number of items left.
    EXPECT_EQ(box.DeleteString(0), 1);
    EXPECT_EQ(box.DeleteString(3), LB_ERR);
}

TEST(CtlMisc, ListBoxScrollsSidewaysOnlyWithHScroll)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    // Far wider than the 100 pixel boxes, so both have something to scroll to and only the style
    // decides about the bar.
    const QString wide(80, QLatin1Char('W'));
    CListBox plain, scrolling;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 110, 100), &host, 1));
    ASSERT_TRUE(scrolling.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, CRect(120, 10, 220, 100), &host, 2));
    for (CListBox* box : {&plain, &scrolling}) {
        box->SetHorizontalExtent(400);
        box->AddString(wide);
        box->ModifyStyleEx(0, WS_EX_LEFTSCROLLBAR);
    }
    // Without WS_HSCROLL the extent is still remembered, but no bar appears.
    EXPECT_EQ(plain.GetHorizontalExtent(), 400);
    EXPECT_EQ(plain.GetListWidget()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(scrolling.GetListWidget()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    EXPECT_TRUE(plain.GetExStyle() & WS_EX_LEFTSCROLLBAR);
}

TEST(CtlMisc, RichEditPaneAndToolTips)
{
    CNotifyHost host;
    ASSERT_TRUE(host.Open());
    CRichEditCtrl pane;
    ASSERT_TRUE(pane.Create(WS_CHILD | WS_VISIBLE | ES_READONLY | ES_MULTILINE, CRect(10, 10, 210, 110), &host, 1));
    // The limit also applies to text set by the program: of 12 characters the first 2 are dropped.
    // ES_READONLY does not stop these calls.
    pane.LimitText(10);
    pane.SetWindowText(QStringLiteral("0123456789AB"));
    EXPECT_EQ(pane.GetWindowText(), QStringLiteral("23456789AB"));  // the oldest text goes first
    pane.SetSel(-1, -1);
    // Places the caret at the end so that ReplaceSel appends.
    pane.SetSel(pane.GetTextLength(), -1);
    // 10 + 3 characters are 3 too many, so "234" goes from the front. The line break counts as one
    // character.
    pane.ReplaceSel(QStringLiteral("\nXY"));
    EXPECT_EQ(pane.GetWindowText(), QStringLiteral("56789AB\nXY"));
    EXPECT_EQ(pane.GetLineCount(), 2);

    CEdit tool;
    ASSERT_TRUE(tool.Create(WS_CHILD | WS_VISIBLE, CRect(10, 120, 110, 140), &host, 2));
    CToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&host));
    EXPECT_TRUE(tips.AddTool(&tool, QStringLiteral("first")));
    // The message takes the kind of delay in wParam and its length in lParam, and GetDelayTime
    // must see the result.
    tips.SendMessage(TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    EXPECT_EQ(tips.GetDelayTime(TTDT_INITIAL), 0);
    // Changes the entry already held for this tool, so the count stays at 1.
    tips.UpdateTipText(QStringLiteral("second"), &tool);
    EXPECT_EQ(tips.GetToolCount(), 1);
    EXPECT_EQ(tool.GetQWidget()->toolTip(), QStringLiteral("second"));
    // Switching off empties the Qt widget's tooltip, but the control keeps the text, which GetText
    // still returns after switching on again.
    tips.Activate(FALSE);
    EXPECT_TRUE(tool.GetQWidget()->toolTip().isEmpty());
    tips.Activate(TRUE);
    EXPECT_EQ(tips.GetText(&tool), QStringLiteral("second"));
}
