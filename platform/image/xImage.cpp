/*
 * Decodes picture bytes into one 32-bit image and makes bitmaps from it. Load reads the whole file
 * and hands it to Decode; a failure in either leaves no picture, so the bitmap makers return null.
 * The constructors drop the result, so their callers learn it from IsValid.
 */
#include "platform/image/xImage.h"

#include <QFile>

#include <climits>

namespace {

const char* FormatName(DWORD type)
{
    switch (type) {
    case CXIMAGE_FORMAT_BMP: return "BMP";
    case CXIMAGE_FORMAT_GIF: return "GIF";
    case CXIMAGE_FORMAT_JPG: return "JPG";
    case CXIMAGE_FORMAT_PNG: return "PNG";
    // A null name makes Qt detect the format from the data.
    default: return nullptr;
    }
}

}  // namespace

CxImage::CxImage(const BYTE* buffer, DWORD size, DWORD type)
{
    Decode(buffer, size, type);
}

CxImage::CxImage(const QString& file, DWORD type)
{
    Load(file, type);
}

bool CxImage::Decode(const BYTE* buffer, DWORD size, DWORD type)
{
    m_image = QImage();
    // loadFromData takes an int length, so a larger size would turn negative.
    if (!buffer || size == 0 || size > DWORD(INT_MAX))
        return false;
    QImage image;
    if (!image.loadFromData(buffer, int(size), FormatName(type)))
        return false;
    m_image = image.convertToFormat(QImage::Format_RGB32);
    return IsValid();
}

bool CxImage::Load(const QString& file, DWORD type)
{
    // Cleared here too, because a file that does not open returns before Decode.
    m_image = QImage();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    return Decode(reinterpret_cast<const BYTE*>(bytes.constData()), DWORD(bytes.size()), type);
}

HBITMAP CxImage::MakeBitmap(CDC*) const
{
    return IsValid() ? CreateBitmapFromImage(m_image) : nullptr;
}

std::unique_ptr<CBitmap> CxImage::MakeCBitmap() const
{
    if (!IsValid())
        return nullptr;
    auto bitmap = std::make_unique<CBitmap>();
    if (!bitmap->CreateFromImage(m_image))
        return nullptr;
    return bitmap;
}
