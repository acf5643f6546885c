#include "platform/win/Dialog.h"
#include "tests/platform/CtlTestHost.h"
#include "tests/support/Input.h"
#include "tests/support/Screenshot.h"
#include "platform/win/GdiObject.h"
#include "tvwall/WindowTabCtrl.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class CTabsHost : public CNotifyHost {
public:
    CWindowTabCtrl tabs;
    std::vector<int> selAtNotify;  // GetCurSel as each tab notification arrived
    bool refuse = false;

    // Tabs "1" .. "n" in a control `width` pixels wide.
    BOOL Make(int n, int width)
    {
        if (!Open() || !tabs.Create(WS_CHILD | WS_VISIBLE | TCS_MULTILINE | TCS_FIXEDWIDTH,
                                    CRect(10, 10, 10 + width, 210), this, 1211))
            return FALSE;
        onNotify = [this](NMHDR* hdr) -> LRESULT {
            if (hdr->code == TCN_SELCHANGING || hdr->code == TCN_SELCHANGE)
                selAtNotify.push_back(tabs.GetCurSel());
            return hdr->code == TCN_SELCHANGING && refuse;
        };
        for (int i = 1; i <= n; ++i)
            tabs.InsertItem(i - 1, QString::number(i));
        return TRUE;
    }
    QPoint CentreOf(int item) const
    {
        CRect r;
        tabs.GetItemRect(item, &r);
        return r.CenterPoint().ToQPoint();
    }
};

}  // namespace

TEST(WindowTabs, ThirtySixFixedTabsWrapOntoRows)
{
    CTabsHost host;
    ASSERT_TRUE(host.Make(36, 400));  // ten 39-pixel tabs a row
    EXPECT_EQ(host.tabs.GetItemCount(), 36);
    EXPECT_EQ(host.tabs.GetRowCount(), 4);
    CRect r;
    ASSERT_TRUE(host.tabs.GetItemRect(0, &r));
    EXPECT_EQ(r, CRect(0, 0, 39, 19));
    ASSERT_TRUE(host.tabs.GetItemRect(10, &r));
    EXPECT_EQ(r, CRect(0, 19, 39, 38));  // the eleventh starts the second row
    ASSERT_TRUE(host.tabs.GetItemRect(35, &r));
    EXPECT_EQ(r, CRect(195, 57, 234, 76));
    EXPECT_EQ(host.tabs.GetItemsBottom(), 76);
    EXPECT_FALSE(host.tabs.GetItemRect(36, &r));

    // The selected tab stands out from the others on every row.
    host.tabs.SetCurSel(35);
    const QImage image = RenderWindow(&host.tabs);
    SaveScreenshot(&host.tabs, QStringLiteral("window_tabs_36"));
    EXPECT_EQ(image.pixelColor(197, 60).rgb() & 0xFFFFFF, QColor(GetRValue(GetSysColor(COLOR_WINDOW)),
              GetGValue(GetSysColor(COLOR_WINDOW)), GetBValue(GetSysColor(COLOR_WINDOW))).rgb() & 0xFFFFFF);
    EXPECT_NE(image.pixelColor(2, 2).rgb(), image.pixelColor(197, 60).rgb());

    // A narrower control than one tab still shows one tab a row; no items, no rows.
    EXPECT_EQ(WindowTabRect(2, CSize(39, 19), 20), CRect(0, 38, 39, 57));
    EXPECT_EQ(WindowTabRows(0, CSize(39, 19), 400), 0);
    host.tabs.DeleteAllItems();
    EXPECT_EQ(host.tabs.GetItemsBottom(), 0);
    EXPECT_EQ(host.tabs.GetCurSel(), -1);
}

TEST(WindowTabs, OperatorsChoiceAsksThenTellsTheParent)
{
    CTabsHost host;
    ASSERT_TRUE(host.Make(12, 400));
    EXPECT_EQ(host.tabs.GetCurSel(), 0);  // the first item is selected on insertion

    // The program's own selection notifies nobody; tab 1 ends selected when set from the last.
    for (int i = 11; i >= 0; --i)
        host.tabs.SetCurSel(i);
    EXPECT_EQ(host.tabs.SetCurSel(12), -1);
    EXPECT_EQ(host.tabs.GetCurSel(), 0);
    EXPECT_TRUE(host.notifyCodes.empty());

    // A click on the second row: SELCHANGING with the old selection, SELCHANGE with the new.
    MouseClick(host.tabs.GetQWidget(), Qt::LeftButton, Qt::NoModifier, host.CentreOf(11));
    EXPECT_EQ(host.tabs.GetCurSel(), 11);
    EXPECT_EQ(host.tabs.GetItemText(11), QStringLiteral("12"));
    EXPECT_EQ(host.notifyCodes, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));
    EXPECT_EQ(host.selAtNotify, (std::vector<int>{0, 11}));

    // The selected tab again changes nothing; a parent that refuses keeps its page.
    host.notifyCodes.clear();
    MouseClick(host.tabs.GetQWidget(), Qt::LeftButton, Qt::NoModifier, host.CentreOf(11));
    host.refuse = true;
    MouseClick(host.tabs.GetQWidget(), Qt::LeftButton, Qt::NoModifier, host.CentreOf(3));
    EXPECT_EQ(host.tabs.GetCurSel(), 11);
    EXPECT_EQ(host.notifyCodes, (std::vector<UINT>{NM_CLICK, TCN_SELCHANGING, NM_CLICK}));

    // A click below the rows is no tab.
    TCHITTESTINFO hit;
    hit.pt = CPoint(5, 60);
    EXPECT_EQ(host.tabs.HitTest(&hit), -1);
    EXPECT_EQ(hit.flags, TCHT_NOWHERE);
}

TEST(WindowTabs, TemplateItemBecomesTheWrappingRow)
{
    DlgTemplate t;
    t.rect = CRect(0, 0, 300, 200);
    t.style = WS_POPUP;
    t.items.push_back({QStringLiteral("SysTabControl32"), 1210, CRect(0, 0, 200, 60),
                       WS_CHILD | WS_VISIBLE | TCS_MULTILINE | TCS_FIXEDWIDTH, QString()});
    CDialog dialog(t);
    ASSERT_TRUE(dialog.CreateIndirect(t));
    CWindowTabCtrl tabs;
    CDataExchange dx(&dialog, FALSE);
    DDX_Control(&dx, 1210, tabs);
    ASSERT_TRUE(tabs.GetSafeHwnd());
    EXPECT_EQ(dialog.GetDlgItem(1210), &tabs);
    for (int i = 1; i <= 9; ++i)
        tabs.InsertItem(i - 1, QString::number(i));
    EXPECT_EQ(tabs.GetRowCount(), 2);  // five tabs a row in 200 pixels
}
