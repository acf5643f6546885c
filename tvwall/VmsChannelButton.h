#pragma once
// The owner-drawn button over one screen of a TV-wall picture: the screen's name, a mark while
// the screen is chosen, a hover highlight and, for the global alarm options, the screen's value.
// A left press toggles the mark; every click is reported to the parent picture window. A
// disabled button takes no clicks.

#include "platform/win/Button.h"
#include "platform/win/ImageList.h"
#include "platform/win/ToolTipCtrl.h"

#include <memory>

// Sent to the parent with wParam = wall key, lParam = channel key.
constexpr UINT WM_VMSCHANNEL_LBUTTONDOWN = 0x61C;
constexpr UINT WM_VMSCHANNEL_RBUTTONDOWN = 0x61D;
constexpr UINT WM_VMSCHANNEL_LBUTTONUP = 0x61E;

// The mark icon (resource 210), 16 x 16.
constexpr UINT IDI_VMS_MARK = 210;
// The marked and hovered name's colour.
constexpr COLORREF kVmsChannelMarkColour = RGB(21, 167, 252);

// Where the screen value is drawn: the lower band of the item from just under its middle.
CRect VmsValueRect(const CRect& item);

class CVmsChannelButton : public CButton {
public:
    CVmsChannelButton();
    ~CVmsChannelButton() override;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void SetToolTipText(QString text);
    void SetMarked(bool marked);
    void SetValue(int value);
    bool IsMarked() const { return m_bMarked; }
    bool IsHovered() const { return m_bHover; }
    int GetValue() const { return m_nValue; }
    QString GetToolTipText() const;

    int m_nWallKey = -1;
    int m_nChannelKey = -1;
    bool m_bPressed = false;
    bool m_bHover = false;
    bool m_bMarked = false;
    int m_nValue = -1;
    bool m_bShowValue = false;

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    void Report(UINT message);
    void InvalidateParent();

    std::unique_ptr<CToolTipCtrl> m_toolTip;
    CImageList m_markImages;
};

// Whether some channel button has been repainted for the cursor entering it (one flag for all).
bool VmsChannelHoverPainted();
