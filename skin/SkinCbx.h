#pragma once
// CSkinCbx: a combo box whose closed face is one of four state images, with the selected
// item's text drawn on it.

#include "platform/win/Bitmap.h"
#include "platform/win/ComboBox.h"
#include "platform/win/GdiObject.h"

class CSkinCbx : public CComboBox {
public:
    enum { StateNormal = 0, StatePressed = 1, StateHover = 2, StateDisabled = 3 };

    CSkinCbx() = default;

    void SetSkinBitmaps(const CBitmap* normal, const CBitmap* pressed, const CBitmap* hover, const CBitmap* disabled);
    // Inserts before the first item of greater decimal value (leading digits), else at the end.
    int InsertStringByNumber(const QString& text);
    int GetSkinState() const { return m_state; }
    // The font applied when the window is created (not owned).
    void SetSkinFont(CFont* font) { m_pFont = font; }
    const CBitmap& StateImage(int state) const { return m_images[state & 3]; }
    // The window is created taller than its face (room for the drop-down list, as the
    // system's combo boxes are). Here the list is a pop-up of its own, so the window keeps only
    // the face's height and controls below it stay reachable; the created rectangle is kept.
    void SetFaceHeight(const CRect& created, int height);
    CRect GetCreatedRect() const { return m_createdRect; }

    // The text colour when the owner's control-colour message gives none.
    COLORREF m_crText = GetSysColor(COLOR_WINDOWTEXT);
    // The colour the face's text was last drawn in: the owner's choice, else m_crText.
    COLORREF GetFaceTextColor() const { return m_crFaceText; }

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    void OnEnable(BOOL bEnable) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

private:
    void SetSkinState(int state);
    void PaintFace(CDC* dc, const CRect& rect);
    // Asks the owner for its colours (WM_CTLCOLOREDIT for an editable box, else
    // WM_CTLCOLORLISTBOX) and gives them to the face, the typed text and the drop-down list.
    void ApplyOwnerColors();

    CBitmap m_images[4];
    CFont* m_pFont = nullptr;
    int m_state = StateNormal;
    bool m_tracking = false;
    CRect m_createdRect;
    COLORREF m_crFaceText = m_crText;
    QString m_editStyle;
};
