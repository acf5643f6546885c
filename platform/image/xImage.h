#pragma once
// The image library stand-in: decodes pictures (BMP, JPEG, PNG, GIF) from a file or from a
// memory buffer, and turns them into 32-bit bitmaps.

#include "platform/win/Bitmap.h"
#include "platform/win/WinTypes.h"

#include <QImage>
#include <QString>

#include <memory>

class CDC;

// Picture formats the callers name.
constexpr DWORD CXIMAGE_FORMAT_UNKNOWN = 0;
constexpr DWORD CXIMAGE_FORMAT_BMP = 1;
constexpr DWORD CXIMAGE_FORMAT_GIF = 2;
constexpr DWORD CXIMAGE_FORMAT_JPG = 3;
constexpr DWORD CXIMAGE_FORMAT_PNG = 4;

class CxImage {
public:
    CxImage() = default;
    // Decodes the buffer as the given format (CXIMAGE_FORMAT_UNKNOWN: whatever it holds).
    CxImage(const BYTE* buffer, DWORD size, DWORD type);
    explicit CxImage(const QString& file, DWORD type = CXIMAGE_FORMAT_UNKNOWN);

    bool Decode(const BYTE* buffer, DWORD size, DWORD type);
    bool Load(const QString& file, DWORD type = CXIMAGE_FORMAT_UNKNOWN);

    bool IsValid() const { return !m_image.isNull(); }
    DWORD GetWidth() const { return DWORD(m_image.width()); }
    DWORD GetHeight() const { return DWORD(m_image.height()); }
    const QImage& GetImage() const { return m_image; }

    // A new bitmap handle owned by the caller (free with DeleteObject); null when nothing is
    // decoded. The device context is not needed: bitmaps are always 32-bit.
    HBITMAP MakeBitmap(CDC* dc = nullptr) const;
    // The same as an owned bitmap object.
    std::unique_ptr<CBitmap> MakeCBitmap() const;

private:
    QImage m_image;
};
