/*
 * The Qt widget made by CreateWidget owns range and position, while this class stores only what
 * QProgressBar has no matching property for, the step and the COLORREF values.
 */
#pragma once
// CProgressCtrl over QProgressBar: range, position, step, bar and background colours.

#include "platform/win/Wnd.h"

class QProgressBar;

constexpr DWORD PBS_SMOOTH = 0x01;
constexpr DWORD PBS_VERTICAL = 0x04;

class CProgressCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short nLower, short nUpper) { SetRange32(nLower, nUpper); }
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int SetPos(int nPos);  // returns the previous position
    int GetPos() const;
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();
    COLORREF SetBarColor(COLORREF clr);
    COLORREF SetBkColor(COLORREF clr);
    QProgressBar* GetProgressBar() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    // Used by StepIt alone; may be negative.
    int m_step = 10;
    // Returned as the previous colour by the first SetBarColor call.
    COLORREF m_bar = 0xFF000000;
    COLORREF m_bk = 0xFF000000;
};
