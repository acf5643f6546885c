#pragma once
// CSliderCtrl over QSlider. The user's moves reach the parent as WM_HSCROLL (WM_VSCROLL for
// TBS_VERT) with the TB_ code and position, lParam the slider's handle; the program's SetPos
// sends nothing.

#include "platform/win/Wnd.h"

class QSlider;

constexpr DWORD TBS_HORZ = 0x0000;
constexpr DWORD TBS_VERT = 0x0002;
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_NOTICKS = 0x0010;
constexpr DWORD TBS_BOTH = 0x0008;

constexpr WORD TB_LINEUP = 0;
constexpr WORD TB_LINEDOWN = 1;
constexpr WORD TB_PAGEUP = 2;
constexpr WORD TB_PAGEDOWN = 3;
constexpr WORD TB_THUMBPOSITION = 4;
constexpr WORD TB_THUMBTRACK = 5;
constexpr WORD TB_TOP = 6;
constexpr WORD TB_BOTTOM = 7;
constexpr WORD TB_ENDTRACK = 8;

class CSliderCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(int nMin, int nMax, BOOL bRedraw = FALSE);
    void SetRangeMin(int nMin, BOOL bRedraw = FALSE);
    void SetRangeMax(int nMax, BOOL bRedraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void GetRange(int& nMin, int& nMax) const;
    void SetPos(int nPos);
    int GetPos() const;
    int SetPageSize(int nSize);
    int SetLineSize(int nSize);
    void SetTicFreq(int nFreq);
    QSlider* GetSlider() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    void NotifyParentScroll(WORD code);
    int m_pendingCode = -1;
};
