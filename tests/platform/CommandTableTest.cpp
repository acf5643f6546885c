/*
 * Checks how a window routes control messages through static dispatch tables. A sent message
 * reaches OnCommand or OnNotify, which offers it to a table first; the first matching entry calls
 * a member function, and anything unmatched goes on to the base class. Handlers leave marks in the
 * window's fields, which the test clears before each command and compares afterwards.
 */
#include "platform/win/CommandTable.h"
#include "platform/win/TabCtrl.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CTableWnd : public CWnd {
public:
    std::vector<int> calls;  // what each handler saw
    int baseCommands = 0;

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The table is built once and shared by all windows of the class, so Dispatch needs the
        // object passed in. A pair of numbers is an id and a code for a handler without arguments,
        // and an inclusive id range for one that takes the id.
        static const CCommandTable<CTableWnd> commands = {
            {1001, &CTableWnd::OnSave},
            {1002, EN_CHANGE, &CTableWnd::OnNameChange},
            {4717, 4738, &CTableWnd::OnDivision},
            {4720, &CTableWnd::OnSave},  // behind the range: never reached
        };
        if (commands.Dispatch(this, wParam))
            return TRUE;
        ++baseCommands;
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override
    {
        static const CNotifyTable<CTableWnd> notifications = {
            {1215, TCN_SELCHANGING, &CTableWnd::OnTabChanging},
        };
        // The base is asked only when no entry matched, so it cannot overwrite a handler's answer.
        return notifications.Dispatch(this, lParam, pResult) || CWnd::OnNotify(wParam, lParam, pResult);
    }

    void OnSave() { calls.push_back(1); }
    void OnNameChange() { calls.push_back(2); }
    void OnDivision(UINT id) { calls.push_back(int(id)); }
    void OnTabChanging(NMHDR* hdr, LRESULT* result)
    {
        calls.push_back(int(hdr->code == TCN_SELCHANGING));
        *result = TRUE;
    }
};

}  // namespace

TEST(CommandTable, EntriesTakeTheirCommandsInOrder)
{
    CTableWnd w;
    ASSERT_TRUE(w.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    struct Case {
        WORD id;
        WORD code;
        std::vector<int> calls;
        int baseCommands;
    };
    const Case cases[] = {
        {1001, BN_CLICKED, {1}, 0},   // a click
        {1001, 1, {1}, 0},            // an accelerator
        {1001, EN_CHANGE, {}, 1},     // another code goes to the base
        {1002, EN_CHANGE, {2}, 0},
        {1002, BN_CLICKED, {}, 1},
        {4717, 0, {4717}, 0},
        {4720, 0, {4720}, 0},         // the range comes first
        {4738, 0, {4738}, 0},
        {4739, 0, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        w.calls.clear();
        w.baseCommands = 0;
        // The id travels in the low word and the notification code in the high word.
        w.SendMessage(WM_COMMAND, MAKEWPARAM(c.id, c.code), 0);
        EXPECT_EQ(w.calls, c.calls);
        EXPECT_EQ(w.baseCommands, c.baseCommands);
    }

    w.calls.clear();
    NMHDR hdr;
    hdr.idFrom = 1215;
    hdr.code = TCN_SELCHANGING;
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 1215, reinterpret_cast<LPARAM>(&hdr)), TRUE) << "the handler's answer";
    hdr.code = TCN_SELCHANGE;
    EXPECT_EQ(w.SendMessage(WM_NOTIFY, 1215, reinterpret_cast<LPARAM>(&hdr)), 0);
    // Still one call: TCN_SELCHANGE from the same control has no entry.
    EXPECT_EQ(w.calls, std::vector<int>{1});
}
