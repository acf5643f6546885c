#pragma once
// CBitmap: a 32-bit device-dependent bitmap held as a QImage (Format_RGB32).

#include "platform/win/GdiObject.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class CDC;

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};

// The size description of an image as GetBitmap reports it.
BITMAP BitmapInfoOf(const QImage& image);

class CBitmap : public CGdiObject {
public:
    CBitmap() = default;

    // Decodes a Windows bitmap file's bytes (BITMAPFILEHEADER first). FALSE for anything else.
    BOOL LoadBitmapFromMemory(const QByteArray& bmpBytes);
    // Reads and decodes a .bmp file. FALSE when it cannot be read or is not a bitmap.
    BOOL LoadBitmapFromFile(const QString& path);
    // A black bitmap of the given size, like a screen-compatible one.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // A bitmap from 32-bit rows (BGRX, top-down, width * 4 bytes each), or black when bits is
    // null. Other depths are accepted only without bits.
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // A bitmap holding a copy of the image converted to 32 bits.
    BOOL CreateFromImage(const QImage& image);

    int GetBitmap(BITMAP* info) const;
    CSize GetBitmapDimension() const;
    // Copies up to byteCount bytes of the pixel rows (BGRX, top-down); returns the bytes copied.
    DWORD GetBitmapBits(DWORD byteCount, void* bits) const;

    // The pixels. Take a copy with QImage::copy() while the bitmap is selected into a DC that
    // is still drawing.
    const QImage& GetImage() const;

    HBITMAP GetHandle() const { return static_cast<HBITMAP>(m_hObject); }
    operator HBITMAP() const { return GetHandle(); }
    static CBitmap* FromHandle(HBITMAP handle) { return static_cast<CBitmap*>(CGdiObject::FromHandle(handle)); }
};

// A new bitmap handle owned by the caller (free with DeleteObject); null for an invalid image.
HBITMAP CreateBitmapFromImage(const QImage& image);
