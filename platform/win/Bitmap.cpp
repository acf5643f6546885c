/*
 * Builds bitmaps from files, BMP bytes, raw pixels or images, and copies their pixels out again.
 * The loading and creating methods end in CreateFromImage, which has CreateBitmapFromImage convert
 * the picture to RGB32 and then adopts the new handle. The readers rely on that format when they
 * treat a row as QRgb values. Failed input travels as a null image and becomes FALSE at the end.
 */
#include "platform/win/Bitmap.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <cstring>

namespace {

// Largest side accepted from a file; guards against absurd headers.
constexpr int kMaxSide = 32768;

QImage To32(const QImage& image)
{
    if (image.isNull())
        return QImage();
    // An image already in this format is returned as it is and shares its pixels with the source
    // until one of them is changed.
    if (image.format() == QImage::Format_RGB32)
        return image;
    if (image.hasAlphaChannel()) {
        // Like a bitmap without alpha: composite over black.
        QImage result(image.size(), QImage::Format_RGB32);
        result.fill(Qt::black);
        QPainter painter(&result);
        painter.drawImage(0, 0, image);
        return result;
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage DecodeBmp(const QByteArray& bytes)
{
    if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M')
        return QImage();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    const QSize size = reader.size();
    // The size is checked from the header before read() decodes, so a huge claimed size does not
    // lead to a huge allocation.
    if (!size.isValid() || size.width() > kMaxSide || size.height() > kMaxSide)
        return QImage();
    return reader.read();
}

}  // namespace

BITMAP BitmapInfoOf(const QImage& image)
{
    BITMAP info;
    info.bmWidth = image.width();
    info.bmHeight = image.height();
    // Four bytes a pixel need no row padding: a width of 5 gives 20 bytes.
    info.bmWidthBytes = image.width() * 4;
    return info;
}

HBITMAP CreateBitmapFromImage(const QImage& image)
{
    QImage converted = To32(image);
    if (converted.isNull())
        return nullptr;
    // The caller takes over the new handle; CreateFromImage passes it to AdoptNew.
    auto* bitmap = new GdiBitmapData;
    bitmap->image = std::move(converted);
    return bitmap;
}

BOOL CBitmap::LoadBitmapFromMemory(const QByteArray& bmpBytes)
{
    return CreateFromImage(DecodeBmp(bmpBytes));
}

BOOL CBitmap::LoadBitmapFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FALSE;
    return LoadBitmapFromMemory(file.readAll());
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* /*dc*/, int width, int height)
{
    return CreateBitmap(width, height, 1, 32, nullptr);
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || planes != 1)
        return FALSE;
    // Source pixels are accepted only at 32 bits. Without them another depth passes too, but the
    // bitmap is still stored as RGB32.
    if (bits && bitsPerPixel != 32)
        return FALSE;
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return FALSE;
    if (bits) {
        const auto* source = static_cast<const uchar*>(bits);
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                // Rows are read top first and without gaps, each pixel as blue, green, red and an
                // ignored byte. At width 10, pixel x=2 of row 1 starts at byte 48. The cast keeps
                // the offset from overflowing int.
                const uchar* p = source + (std::size_t(y) * width + x) * 4;
                row[x] = qRgb(p[2], p[1], p[0]);
            }
        }
    } else {
        image.fill(Qt::black);
    }
    return CreateFromImage(image);
}

BOOL CBitmap::CreateFromImage(const QImage& image)
{
    HBITMAP bitmap = CreateBitmapFromImage(image);
    if (!bitmap)
        return FALSE;
    return AdoptNew(bitmap);
}

int CBitmap::GetBitmap(BITMAP* info) const
{
    return GetObject(sizeof(BITMAP), info);
}

CSize CBitmap::GetBitmapDimension() const
{
    const QImage& image = GetImage();
    return CSize(image.width(), image.height());
}

DWORD CBitmap::GetBitmapBits(DWORD byteCount, void* bits) const
{
    const QImage& image = GetImage();
    if (!bits || image.isNull())
        return 0;
    auto* out = static_cast<uchar*>(bits);
    DWORD written = 0;
    for (int y = 0; y < image.height() && written < byteCount; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // Only whole pixels are written, so a byteCount of 10 yields 8 bytes. The layout matches
        // what CreateBitmap reads, with the fourth byte zero.
        for (int x = 0; x < image.width() && written + 4 <= byteCount; ++x) {
            const uchar px[4] = {uchar(qBlue(row[x])), uchar(qGreen(row[x])), uchar(qRed(row[x])), 0};
            std::memcpy(out + written, px, 4);
            written += 4;
        }
    }
    return written;
}

const QImage& CBitmap::GetImage() const
{
    // The static image gives the returned reference something to refer to when there is no handle.
    // Otherwise it points into the bitmap's data and must not be used after that is gone.
    static const QImage empty;
    const HBITMAP bitmap = GetHandle();
    return bitmap ? bitmap->image : empty;
}
