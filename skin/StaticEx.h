#pragma once
// CStaticEx: a label drawn transparently over the dialog's skin in a colour of its own, or, in
// filled mode, on its own background colour; it can also show a picture loaded from a file.

#include "platform/win/Bitmap.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Static.h"

#include <QString>

class CStaticEx : public CStatic {
public:
    CStaticEx() = default;

    // Stores the text, leaves picture mode and repaints.
    void SetStaticText(const QString& text);
    // Text and colour at once, repainted.
    void SetTextAndColor(const QString& text, COLORREF color);
    // Loads the picture file; on success shows it (filled mode) and returns TRUE.
    BOOL SetStaticBitmap(const QString& path);
    // How a picture that differs from the label's size is shown: stretched (the default) or
    // copied 1:1 from the top-left corner.
    void SetStretchPicture(bool stretch);
    QString GetStaticText() const { return m_text; }
    bool HasPicture() const { return m_picture.GetSafeHandle() != nullptr; }
    // The pixel height of the font of the next paint.
    int FontHeight() const;
    // The size the text takes in the font it is painted with (one line per line break), so an
    // owner or a test can tell whether it fits the label.
    CSize GetTextExtent();

    COLORREF m_crText = RGB(0, 255, 0);
    COLORREF m_crBack = RGB(0, 0, 0);
    BOOL m_bFilled = FALSE;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;

private:
    void EnsureFont(int clientHeight);

    QString m_text;
    CFont m_font;
    int m_fontHeight = 0;
    CBitmap m_picture;
    BOOL m_bPictureMode = FALSE;
    bool m_stretchPicture = true;
};
