#pragma once
// Small builders shared by the skin tests: BMP bytes, pack bytes, layout files.

#include "platform/win/Bitmap.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace skintest {

inline QByteArray BmpBytes(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

inline void AppendLe32(QByteArray& out, std::int32_t value)
{
    const auto v = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

// A pack of the given (name, data) records; names get their zero byte.
inline QByteArray PackBytes(const std::vector<std::pair<QByteArray, QByteArray>>& records)
{
    QByteArray out("sd..");
    for (const auto& [name, data] : records) {
        AppendLe32(out, std::int32_t(name.size() + 1));
        out.append(name);
        out.append('\0');
        AppendLe32(out, std::int32_t(data.size()));
        out.append(data);
    }
    return out;
}

// A bitmap of one colour.
inline std::unique_ptr<CBitmap> SolidBitmap(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    auto bitmap = std::make_unique<CBitmap>();
    bitmap->CreateFromImage(image);
    return bitmap;
}

}  // namespace skintest
