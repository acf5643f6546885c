// Decodes arbitrary bytes as a BMP file.
#include "platform/win/Bitmap.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CBitmap bitmap;
    // Input that fails to load ends here; a loaded bitmap is also queried, and the values it
    // reports are ignored.
    if (bitmap.LoadBitmapFromMemory(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)))) {
        BITMAP info{};
        bitmap.GetBitmap(&info);
    }
    return 0;
}
