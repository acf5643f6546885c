/*
 * Drives a tab control through a top-level host window and checks which notifications reach the
 * parent, in what order and with what selection. The host creates the control with three tabs,
 * notes the selection as each tab notification arrives, and can refuse a change. The tests then
 * cover user against program selection, sizes and item data, and drawing by the parent. Each test
 * builds its own host, and Make must succeed before the tab is used.
 */
#include "platform/win/DC.h"
#include "platform/win/Dialog.h"
#include "platform/win/TabCtrl.h"
#include "tests/platform/CtlTestHost.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"

#include <gtest/gtest.h>

#include <QTabBar>

using namespace testsupport;

namespace {

class CTabHost : public CNotifyHost {
public:
    CTabCtrl tab;
    std::vector<int> selAtNotify;  // GetCurSel as each tab notification arrived
    // Read at each notification, so a test can switch it between two clicks without installing a
    // new handler.
    bool refuse = false;

    BOOL Make(DWORD extraStyle = 0)
    {
        // The host window has to exist first because the tab is created as its child; the || stops
        // at the first failure.
        if (!Open() || !tab.Create(WS_CHILD | WS_VISIBLE | extraStyle, CRect(10, 10, 490, 210), this, 1215))
            return FALSE;
        // Installed before the items are inserted, so a notification caused by inserting would be
        // recorded as well.
        onNotify = [this](NMHDR* hdr) -> LRESULT {
            // The selection is read inside the handler since it differs between the two codes;
            // after the click only the final value would be left.
            if (hdr->code == TCN_SELCHANGING || hdr->code == TCN_SELCHANGE)
                selAtNotify.push_back(tab.GetCurSel());
            // Gives 1 only for TCN_SELCHANGING while refuse is set; all other notifications are
            // answered with 0.
            return hdr->code == TCN_SELCHANGING && refuse;
        };
        // The current count serves as the insert position, so the items are appended at 0, 1 and
        // 2.
        for (const char* text : {"RecordConfig", "DisplayConfig", "SystemConfig"})
            tab.InsertItem(tab.GetItemCount(), QString::fromLatin1(text));
        return TRUE;
    }
    QPoint CentreOf(int item) const
    {
        CRect r;
        tab.GetItemRect(item, &r);
        return r.CenterPoint().ToQPoint();
    }
    std::vector<UINT> TabCodes() const
    {
        // Drops other codes such as NM_CLICK but keeps the order of arrival, so tests can compare
        // the exact sequence.
        std::vector<UINT> codes;
        for (UINT c : notifyCodes)
            if (c == TCN_SELCHANGING || c == TCN_SELCHANGE)
                codes.push_back(c);
        return codes;
    }
};

}  // namespace

TEST(CtlTab, UserSelectionAsksThenTellsTheParent)
{
    CTabHost host;
    ASSERT_TRUE(host.Make());
    EXPECT_EQ(host.tab.GetItemCount(), 3);
    EXPECT_EQ(host.tab.GetCurSel(), 0);  // the first item is selected on insertion

    // The program's own selection notifies nobody.
    EXPECT_EQ(host.tab.SetCurSel(2), 0);
    // Index 7 lies outside 0 to 2: the call answers -1 and the selection stays at 2.
    EXPECT_EQ(host.tab.SetCurSel(7), -1);
    EXPECT_EQ(host.tab.GetCurSel(), 2);
    EXPECT_TRUE(host.notifyCodes.empty());

    // A click: SELCHANGING with the old selection, SELCHANGE with the new one.
    MouseClick(host.tab.GetQWidget(), Qt::LeftButton, Qt::NoModifier, host.CentreOf(1));
    EXPECT_EQ(host.tab.GetCurSel(), 1);
    EXPECT_EQ(host.TabCodes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    // The selection changes between the two notifications: 2 is still current at SELCHANGING, 1
    // already at SELCHANGE.
    EXPECT_EQ(host.selAtNotify, (std::vector<int>{2, 1}));
    EXPECT_EQ(host.CountNotify(NM_CLICK), 1);

    // Clicking the selected tab changes nothing.
    MouseClick(host.tab.GetQWidget(), Qt::LeftButton, Qt::NoModifier, host.CentreOf(1));
    EXPECT_EQ(host.TabCodes().size(), 2u);

    // A parent that refuses keeps the page.
    host.refuse = true;
    MouseClick(host.tab.GetQWidget(), Qt::LeftButton, Qt::NoModifier, host.CentreOf(0));
    EXPECT_EQ(host.tab.GetCurSel(), 1);
    // The refused click adds a SELCHANGING but no SELCHANGE after it.
    EXPECT_EQ(host.TabCodes(), (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, TCN_SELCHANGING}));
    // Without this reset the arrow key below would be refused too.
    host.refuse = false;

    // Arrow keys go the same way; the wheel does not change the tab.
    KeyClick(host.tab.GetQWidget(), Qt::Key_Right);
    EXPECT_EQ(host.tab.GetCurSel(), 2);
    EXPECT_EQ(host.TabCodes().back(), TCN_SELCHANGE);
    KeyClick(host.tab.GetQWidget(), Qt::Key_Right);  // already the last
    Wheel(host.tab.GetQWidget(), host.CentreOf(0), 120);
    EXPECT_EQ(host.tab.GetCurSel(), 2);
    // Three codes so far plus two from the first Right make five; the second Right and the wheel
    // add none.
    EXPECT_EQ(host.TabCodes().size(), 5u);
}

TEST(CtlTab, ItemsSizesAndHitTest)
{
    CTabHost host;
    ASSERT_TRUE(host.Make(TCS_FIXEDWIDTH));
    // The call returns the previous size, which is empty as none was set before.
    EXPECT_EQ(host.tab.SetItemSize(CSize(69, 39)), CSize());
    CRect r0, r1;
    ASSERT_TRUE(host.tab.GetItemRect(0, &r0));
    ASSERT_TRUE(host.tab.GetItemRect(1, &r1));
    EXPECT_EQ(r0.Size(), CSize(69, 39));
    EXPECT_EQ(r1.left, r0.right);
    EXPECT_FALSE(host.tab.GetItemRect(3, &r1));
    EXPECT_FALSE(SaveScreenshot(&host, QStringLiteral("platform_tab_fixed_width")).isEmpty());

    TCHITTESTINFO hit;
    // With tabs 69 wide, an offset of 75 falls 6 pixels into the second tab.
    hit.pt = CPoint(r0.left + 75, r0.top + 5);
    EXPECT_EQ(host.tab.HitTest(&hit), 1);
    EXPECT_EQ(hit.flags, TCHT_ONITEM);
    // Inside the 480 by 200 control, but beyond the tabs, which end at about 3 * 69 = 207 across
    // and 39 down.
    hit.pt = CPoint(470, 150);
    EXPECT_EQ(host.tab.HitTest(&hit), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);

    // The display area lies below the tabs, and AdjustRect goes both ways.
    CRect area(0, 0, 480, 200);
    host.tab.AdjustRect(FALSE, &area);
    EXPECT_GE(area.top, 39);
    host.tab.AdjustRect(TRUE, &area);
    EXPECT_EQ(area, CRect(0, 0, 480, 200));

    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = QStringLiteral("Others");
    item.lParam = 42;
    EXPECT_EQ(host.tab.InsertItem(1, &item), 1);
    TCITEM got;
    got.mask = TCIF_TEXT | TCIF_PARAM;
    // The limit counts the terminating null, so 4 leaves room for three characters: "Others" comes
    // back as "Oth".
    got.cchTextMax = 4;
    ASSERT_TRUE(host.tab.GetItem(1, &got));
    EXPECT_EQ(got.pszText, QStringLiteral("Oth"));
    EXPECT_EQ(got.lParam, 42);
    // Removing the first tab, which is also the selected one, moves "Others" from index 1 to 0.
    ASSERT_TRUE(host.tab.DeleteItem(0));
    got.cchTextMax = 0;
    ASSERT_TRUE(host.tab.GetItem(0, &got));
    EXPECT_EQ(got.lParam, 42) << "the value moves with its tab";
    EXPECT_TRUE(host.tab.DeleteAllItems());
    EXPECT_EQ(host.tab.GetCurSel(), -1);
    // Inserting, deleting and clearing by the program stay silent, even when the selected tab
    // goes.
    EXPECT_TRUE(host.notifyCodes.empty());

    // Dialog templates name the control by its class.
    auto made = CreateControlObject(QStringLiteral("SysTabControl32"));
    EXPECT_NE(dynamic_cast<CTabCtrl*>(made.get()), nullptr);
}

TEST(CtlTab, OwnerDrawnTabsAreDrawnByTheParent)
{
    // Takes WM_DRAWITEM before the base class sees it and passes every other message on, so the
    // recording of notifications still works.
    class COwnerHost : public CTabHost {
    public:
        std::vector<DRAWITEMSTRUCT> drawn;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_DRAWITEM) {
                auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
                // Stores a copy, because the structure belongs to the sender and lives only as
                // long as the message; the hDC in the copy must not be used later.
                drawn.push_back(*dis);
                // Two plain colours make the selected state readable from a single pixel.
                const COLORREF c = (dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 0, 255);
                dis->hDC->FillSolidRect(CRect(dis->rcItem), c);
                return TRUE;
            }
            return CTabHost::WindowProc(message, wParam, lParam);
        }
    };
    COwnerHost host;
    ASSERT_TRUE(host.Make(TCS_OWNERDRAWFIXED));
    host.tab.SetItemSize(CSize(80, 30));
    TCITEM item;
    item.mask = TCIF_PARAM;
    item.lParam = 7;
    host.tab.SetItem(2, &item);
    host.tab.SetCurSel(1);

    const QImage shot = RenderWindow(&host.tab);
    ASSERT_FALSE(shot.isNull());
    // At least three, not exactly three, since the visible window may have painted before the
    // rendering.
    ASSERT_GE(host.drawn.size(), 3u);
    // The tabs are drawn in index order, so the last entry is item 2, the one given the value 7.
    // The reference holds only while nothing more is drawn, as a push may move the vector.
    const DRAWITEMSTRUCT& last = host.drawn.back();
    EXPECT_EQ(last.CtlType, ODT_TAB);
    EXPECT_EQ(last.CtlID, 1215u);
    EXPECT_EQ(last.itemID, 2u);
    EXPECT_EQ(last.itemData, 7u);
    CRect r0, r1;
    host.tab.GetItemRect(0, &r0);
    host.tab.GetItemRect(1, &r1);
    EXPECT_EQ(r1.Width(), 80);
    EXPECT_EQ(shot.pixelColor(r0.CenterPoint().ToQPoint()), QColor(0, 0, 255));
    EXPECT_EQ(shot.pixelColor(r1.CenterPoint().ToQPoint()), QColor(255, 0, 0)) << "the selected tab";
}
