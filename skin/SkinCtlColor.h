#pragma once
// The control colours of a skinned dialog: its edits, list boxes and skinned combo boxes (the
// face's text, the typed text and the drop-down list) draw one text colour on one background.
// The dialog keeps one and answers its control-colour message with it:
//
//     HBRUSH OnCtlColor(CDC* pDC, CWnd*, UINT) override { return m_ctlColor.Apply(pDC); }

#include "platform/win/GdiObject.h"

class CDC;

class CSkinCtlColor {
public:
    CSkinCtlColor(COLORREF text, COLORREF back);

    // Sets the text and background colours on the control's device context and gives the
    // background brush, which the dialog keeps.
    HBRUSH Apply(CDC* pDC) const;

    COLORREF TextColor() const { return m_crText; }
    COLORREF BackColor() const { return m_crBack; }
    HBRUSH Brush() const { return m_brush; }

private:
    COLORREF m_crText;
    COLORREF m_crBack;
    CBrush m_brush;
};
