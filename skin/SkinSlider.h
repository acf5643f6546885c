#pragma once
// CSkinSlider: a horizontal slider on a plain window: a channel image, a thumb drawn through
// the mask of its own image (magenta is transparent), a value range, and WM_SKINSLIDER_POS to
// the parent when the user chose a value (released the button) or the pointer left it.

#include "platform/win/Bitmap.h"
#include "platform/win/Wnd.h"

#include <QRegion>

// lParam: low word the value; high word 0 = released on the slider, 1 = the pointer left.
// wParam: the slider object.
constexpr UINT WM_SKINSLIDER_POS = 0x52C;

class CSkinSlider : public CWnd {
public:
    enum { ThumbNormal = 0, ThumbPressed = 1, ThumbHover = 2, ThumbDisabled = 3 };
    static constexpr DWORD StyleThumb = 0x1;      // thumb shown, clicks taken
    static constexpr DWORD StyleClickMoves = 0x8;  // a click away from the thumb moves the value

    CSkinSlider() = default;

    // The window as the layout loader makes it: class with default settings, text "StepLen".
    BOOL CreateSlider(const RECT& rect, CWnd* parent, UINT id);
    void SetSkinBitmaps(const CBitmap* normal, const CBitmap* pressed, const CBitmap* hover, const CBitmap* disabled,
                        const CBitmap* channel);
    // Ignored outside the range, for the current value, or while the user drags the thumb.
    void SetPos(int value);
    int GetPos() const { return m_nPos; }
    int GetThumbState() const { return m_nThumbState; }

    // Geometry, for a client width and a thumb of the given size.
    CPoint ThumbPosition(int value, int clientWidth, int clientHeight) const;
    int ValueFromThumbLeft(int x, int clientWidth) const;

    DWORD m_nStyle = StyleThumb | StyleClickMoves;
    int m_nMin = 0;
    int m_nMax = 100;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnEnable(BOOL bEnable) override;

private:
    QSize ThumbSize() const;
    QRegion MovedThumbRegion() const;
    void BuildThumbRegion();
    void MoveThumbTo(int x);
    void PostPos(int highWord);

    CBitmap m_channel;
    CBitmap m_thumbs[4];
    int m_nPos = 0;
    int m_nThumbState = ThumbNormal;
    QRegion m_thumbRegion;
    bool m_bHovering = false;
    bool m_bButtonDown = false;
    bool m_bButtonUp = false;
    CPoint m_lastMove{-1, -1};
};
