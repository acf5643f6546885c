#pragma once
// CStatic: a label, picture or frame that paints itself through a CDC, with the colours its
// parent gives in OnCtlColor (WM_CTLCOLORSTATIC). SS_NOTIFY labels send STN_CLICKED/STN_DBLCLK.

#include "platform/win/Controls.h"
#include "platform/win/Resource.h"
#include "platform/win/Wnd.h"

class CStatic : public CWnd {
public:
    CStatic() = default;

    using CWnd::Create;
    BOOL Create(const QString& text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);

    // The picture shown with SS_BITMAP (not owned; the previous one is returned).
    HBITMAP SetBitmap(HBITMAP bitmap);
    HBITMAP GetBitmap() const { return m_bitmap; }
    HICON SetIcon(HICON icon);
    HICON GetIcon() const { return m_icon; }

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);

    void SetWindowText(const QString& text) override;
    QString GetWindowText() const override { return m_text; }
    using CWnd::GetWindowText;

    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The default look: background brush, picture or text, drawn on dc in client coordinates.
    void PaintDefault(CDC* dc);

protected:
    QWidget* CreateWidget(QWidget* parent) override;

private:
    QString m_text;
    HBITMAP m_bitmap = nullptr;
    HICON m_icon = nullptr;
};
