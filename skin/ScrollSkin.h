#pragma once
// CScrollSkin: the client's scroll-bar scheme for the skin library: the bitmaps of the
// scroll-bar parts by identifier, from the skin bitmap store, with "DEFAULT.bmp" as fallback.

#include "platform/skinlib/SkinScheme.h"

#include <QString>

#include <map>

class CScrollSkin : public CSkinScheme {
public:
    COLORREF GetColor(int sysColorIndex) override;
    HBRUSH GetColorBrush(int sysColorIndex) override;
    HBITMAP GetBitmap(int partId) override;
    const QBrush* GetPatternBrush(int partId) override;
    int Reserved() override { return 0; }

    // The bitmap name of a part identifier (111..146), empty outside.
    static QString PartBitmapName(int partId);

private:
    std::map<int, QBrush> m_brushes;
};
