#pragma once
// CMenuButton: an item of the skinned window menus. It draws its caption itself, left-aligned
// 45 pixels from its left edge, and tells its parent of every mouse move and left press over
// it, so the menu knows where the mouse is even over its items.

#include "skin/xSkinButton.h"

#include <QString>

class CMenuButton : public CxSkinButton {
public:
    CMenuButton() = default;
    ~CMenuButton() override = default;

    // The caption (the window's text), repainted.
    void SetCaption(const QString& text);
    QString Caption() const { return GetWindowText(); }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    static constexpr int kCaptionLeft = 45;

protected:
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
    void TellParent(UINT message, UINT nFlags, CPoint point);
};
