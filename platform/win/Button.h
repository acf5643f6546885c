#pragma once
// CButton over QPushButton, QCheckBox, QRadioButton or QGroupBox by its BS_ type. Clicks reach
// the parent as WM_COMMAND/BN_CLICKED; BS_OWNERDRAW buttons paint through DrawItem with a
// DRAWITEMSTRUCT (sent to the parent as WM_DRAWITEM and reflected back to the button).

#include "platform/win/Controls.h"
#include "platform/win/Wnd.h"

class CButton : public CWnd {
public:
    CButton() = default;

    using CWnd::Create;
    BOOL Create(const QString& caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int GetCheck() const;
    void SetCheck(int nCheck);
    // BST_PUSHED while held down (or set with SetState), plus the check state and BST_FOCUS.
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const { return GetStyle() & 0xFFFF; }
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const { return m_bitmap; }

    // The owner-draw operation of BS_OWNERDRAW buttons; draws nothing by default.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // The button's own colours (reflected WM_CTLCOLOR*); null leaves them to the parent.
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override;
    using CWnd::GetWindowText;

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    bool IsOwnerDraw() const { return (m_dwStyle & BS_TYPEMASK) == BS_OWNERDRAW; }
    // The DRAWITEMSTRUCT state bits of the button as it is now.
    UINT OwnerDrawState() const;

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    HBITMAP m_bitmap = nullptr;
};
