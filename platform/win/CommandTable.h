#pragma once
// Command and notification tables: a window class lists its WM_COMMAND and WM_NOTIFY handlers
// in one place, and its OnCommand / OnNotify asks the table before its base class:
//
//     BOOL CLocalSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
//     {
//         static const CCommandTable<CLocalSetDlg> commands = {
//             {IDC_SAVE, &CLocalSetDlg::OnSave},                     // a click or a menu command
//             {IDC_NAME, EN_CHANGE, &CLocalSetDlg::OnNameChange},    // one notification code
//             {4717, 4738, &CLocalSetDlg::OnDivision},               // a range: the id is passed
//         };
//         return commands.Dispatch(this, wParam) || CDialog::OnCommand(wParam, lParam);
//     }
//
//     BOOL CLocalSetDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
//     {
//         static const CNotifyTable<CLocalSetDlg> notifications = {
//             {1215, TCN_SELCHANGE, &CLocalSetDlg::OnTabSelChange},  // (NMHDR*, LRESULT*)
//         };
//         return notifications.Dispatch(this, lParam, pResult) || CDialog::OnNotify(wParam, lParam, pResult);
//     }
//
// The first matching entry handles the message. A plain entry takes notification code 0 (a
// menu command or BN_CLICKED) and 1 (an accelerator), as the system's command maps do.

#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

#include <initializer_list>
#include <vector>

template <class T>
class CCommandTable {
public:
    struct Entry {
        Entry(UINT id, void (T::*handler)()) : first(id), last(id), plain(handler) {}
        Entry(UINT id, WORD notifyCode, void (T::*handler)())
            : first(id), last(id), code(notifyCode), anyCommand(false), plain(handler)
        {
        }
        Entry(UINT firstId, UINT lastId, void (T::*handler)(UINT)) : first(firstId), last(lastId), ranged(handler) {}

        UINT first;
        UINT last;
        WORD code = 0;
        bool anyCommand = true;  // codes 0 and 1
        void (T::*plain)() = nullptr;
        void (T::*ranged)(UINT) = nullptr;
    };

    CCommandTable(std::initializer_list<Entry> entries) : m_entries(entries) {}

    // TRUE when an entry took the command (wParam of WM_COMMAND).
    BOOL Dispatch(T* wnd, WPARAM wParam) const
    {
        const UINT id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        for (const Entry& e : m_entries) {
            if (id < e.first || id > e.last || (e.anyCommand ? code > 1 : code != e.code))
                continue;
            if (e.plain)
                (wnd->*e.plain)();
            else
                (wnd->*e.ranged)(id);
            return TRUE;
        }
        return FALSE;
    }

private:
    std::vector<Entry> m_entries;
};

template <class T>
class CNotifyTable {
public:
    struct Entry {
        UINT id;
        UINT code;
        void (T::*handler)(NMHDR*, LRESULT*);
    };

    CNotifyTable(std::initializer_list<Entry> entries) : m_entries(entries) {}

    // TRUE when an entry took the notification (lParam of WM_NOTIFY); *pResult is its answer
    // (0 unless the handler sets it).
    BOOL Dispatch(T* wnd, LPARAM lParam, LRESULT* pResult) const
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (!hdr)
            return FALSE;
        for (const Entry& e : m_entries) {
            if (UINT(hdr->idFrom) != e.id || hdr->code != e.code)
                continue;
            LRESULT result = 0;
            (wnd->*e.handler)(hdr, &result);
            if (pResult)
                *pResult = result;
            return TRUE;
        }
        return FALSE;
    }

private:
    std::vector<Entry> m_entries;
};
