#pragma once
// The dark look of a plain dialog of standard controls, as the skinned windows around it wear
// it: the background 0x404040, labels, edits, list boxes and check boxes in 0xB3B3B3 on it,
// and (through the skin library) its lists, trees and scroll bars in the dark palette. Push
// buttons keep their faces. The dialog holds one and hands it its messages:
//
//     BOOL OnEraseBkgnd(CDC* pDC) override { return m_look.EraseBackground(this, pDC); }
//     HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT n) override
//     { HBRUSH b = m_look.CtlColor(pDC, n); return b ? b : CDialog::OnCtlColor(pDC, pWnd, n); }
//
// with Attach in OnInitDialog and Detach in OnDestroy.

#include "skin/SkinCtlColor.h"

class CDC;
class CWnd;

class CDarkDialogLook {
public:
    static constexpr COLORREF kBack = 0x404040;
    static constexpr COLORREF kText = 0xB3B3B3;

    void Attach(CWnd* dialog);
    void Detach(CWnd* dialog);
    BOOL EraseBackground(CWnd* dialog, CDC* dc) const;
    // The dialog's, its labels', edits', list boxes' and check boxes' colours; null for the
    // push buttons, which keep their own.
    HBRUSH CtlColor(CDC* dc, UINT ctlColor) const;

private:
    CSkinCtlColor m_colors {kText, kBack};
};
