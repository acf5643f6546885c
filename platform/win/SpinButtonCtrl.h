#pragma once
// CSpinButtonCtrl: up and down arrows with a range and position; a click asks the parent
// (UDN_DELTAPOS, a nonzero answer cancels), moves the position, updates the buddy's text with
// UDS_SETBUDDYINT and sends WM_VSCROLL (WM_HSCROLL with UDS_HORZ) with SB_THUMBPOSITION.

#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

constexpr DWORD UDS_WRAP = 0x0001;
constexpr DWORD UDS_SETBUDDYINT = 0x0002;
constexpr DWORD UDS_ALIGNRIGHT = 0x0004;
constexpr DWORD UDS_ALIGNLEFT = 0x0008;
constexpr DWORD UDS_AUTOBUDDY = 0x0010;
constexpr DWORD UDS_ARROWKEYS = 0x0020;
constexpr DWORD UDS_HORZ = 0x0040;
constexpr DWORD UDS_NOTHOUSANDS = 0x0080;

struct NMUPDOWN {
    NMHDR hdr;
    int iPos = 0;
    int iDelta = 0;
};

class CSpinButtonCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(int nLower, int nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange32(int& nLower, int& nUpper) const;
    int SetPos(int nPos);
    int GetPos() const { return m_pos; }
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const { return CWnd::FromHandle(m_buddy); }
    // One click of an arrow: +1 for up, -1 for down (in the range's direction).
    void Step(int delta);

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    void UpdateBuddy();
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
    HWND m_buddy = 0;
};
