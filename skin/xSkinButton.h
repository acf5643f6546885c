#pragma once
// CxSkinButton: the owner-drawn push button of the skinned dialogs, showing one of four state
// images (normal, pressed, hover, disabled) with an optional caption and tooltip; and
// CutBitmap, which cuts a control's state image out of a full-size background.

#include "platform/win/Bitmap.h"
#include "platform/win/Button.h"
#include "platform/win/DC.h"

#include <QString>


// Makes dst a bitmap of the rectangle's size holding that part of src (pixels outside src
// are black). dst's previous bitmap is released. FALSE without a source bitmap or destination.
BOOL CutBitmap(const CBitmap* src, CBitmap* dst, const RECT& rect);
// A whole copy of src into dst (CutBitmap with src's own size); dst is emptied without src.
BOOL CopySkinBitmap(const CBitmap* src, CBitmap* dst);

// The text colour of a disabled button's caption, and of the label that names a disabled
// button: dim on the dark skin.
constexpr COLORREF kSkinDisabledText = RGB(96, 96, 98);

class CFont;

class CxSkinButton : public CButton {
public:
    CxSkinButton() = default;
    ~CxSkinButton() override = default;

    // Copies of the images; a missing disabled image becomes a copy of the normal one.
    void SetSkinBitmaps(const CBitmap* normal, const CBitmap* pressed, const CBitmap* hover, const CBitmap* disabled);
    // One tooltip for the button; later calls replace its text.
    void SetToolTipText(const QString& text);
    QString GetToolTipText() const { return m_toolTip; }
    // A non-empty text becomes the caption; an empty one keeps the caption. No repaint.
    void SetButtonText(const QString& text);
    QString GetButtonText() const { return m_caption; }
    // Repainting setters of the flags the dialogs set (the fields stay public as well).
    void SetPressedLook(BOOL on);
    void SetHoverLook(BOOL on);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Which image the next paint shows, for the owner and for tests.
    enum class Face { None, Normal, Pressed, Hover, Disabled };
    Face CurrentFace(UINT itemState) const;
    bool IsHovering() const { return m_bHovering; }
    bool IsPressed() const { return m_bPressed; }

    BOOL m_bHoverLook = FALSE;
    bool m_bShowPressedWhenSelected = true;
    HCURSOR m_hCursor = 0;
    UINT m_uTextAlign = TA_CENTER | TA_TOP;
    BOOL m_bPressedLook = FALSE;
    COLORREF m_crCaption = GetSysColor(COLOR_BTNTEXT);
    // The caption's font (not owned); the default GUI font when null.
    CFont* m_pCaptionFont = nullptr;

protected:
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKillFocus(CWnd* pNewWnd) override;
    BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
    bool PointerOverButton() const;
    void DrawFace(CDC* dc, const CRect& rect, const CBitmap& image);

    QString m_caption;
    QString m_toolTip;
    bool m_bHovering = false;
    bool m_bPressed = false;
    CPoint m_lastPoint{-1, -1};
    CBitmap m_normal;
    CBitmap m_pressedImage;
    CBitmap m_disabled;
    CBitmap m_hover;
};
