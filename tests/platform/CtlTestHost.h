/*
 * Stores the commands and notifications of child controls in order of arrival and lets a test
 * supply the answers through function objects. Open creates the window, which must exist before a
 * control is made its child. Nothing here clears the lists, so the counts add up over a whole
 * test.
 */
#pragma once
// A top-level parent for control tests: records the WM_COMMAND and WM_NOTIFY its controls send.

#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

#include <functional>
#include <vector>

class CNotifyHost : public CWnd {
public:
    struct Command {
        int id;
        WORD code;
        HWND from;
    };
    std::vector<Command> commands;
    std::vector<UINT> notifyCodes;
    // Called for every WM_NOTIFY; its result is the answer.
    std::function<LRESULT(NMHDR*)> onNotify;
    std::function<HBRUSH(CDC*, CWnd*, UINT)> onCtlColor;

    BOOL Open(const CRect& r = CRect(40, 40, 640, 520))
    {
        return CreateEx(0, QStringLiteral("host"), QStringLiteral("host"), WS_POPUP | WS_VISIBLE, r, nullptr, 0);
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        commands.push_back({LOWORD(wParam), HIWORD(wParam), HWND(lParam)});
        return TRUE;
    }
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Recorded before the callback runs, so a handler already finds its own code at the end of
        // the list.
        notifyCodes.push_back(hdr->code);
        *pResult = onNotify ? onNotify(hdr) : 0;
        return TRUE;
    }
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override
    {
        // Without a callback the base class chooses the brush as usual.
        return onCtlColor ? onCtlColor(pDC, pWnd, nCtlColor) : CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
    }
    int Count(int id, WORD code) const
    {
        int n = 0;
        for (const Command& c : commands)
            n += (c.id == id && c.code == code) ? 1 : 0;
        return n;
    }
    int CountNotify(UINT code) const
    {
        int n = 0;
        for (UINT c : notifyCodes)
            n += c == code ? 1 : 0;
        return n;
    }
};
