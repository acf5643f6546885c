/*
 * Builds and reads the fixed-size block at the end of a local file: a four-byte mark at 0 tells
 * video from talk, and bytes 8 to 11 hold the vendor code, low byte first. Reading gives 0 for
 * video, 1 for talk and a negative number on failure.
 */
#include "platform/players/LocalFileTail.h"

#include <QFile>

#include <cstdint>
#include <cstring>

namespace {

constexpr char kVideoMagic[4] = {'D', 'C', 'R', '\0'};
constexpr char kTalkMagic[4] = {'S', 'Z', '\0', '\0'};
constexpr char kTalkMagic2[4] = {'D', 'Z', '\0', '\0'};

}  // namespace

QByteArray BuildLocalFileTail(LocalFileKind kind, int vendorCode)
{
    QByteArray tail(kLocalFileTailSize, '\0');
    std::memcpy(tail.data(), kind == LocalFileKind::Video ? kVideoMagic : kTalkMagic, 4);
    const std::uint32_t v = std::uint32_t(vendorCode);
    // Code 258 is stored as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        tail[8 + i] = char((v >> (8 * i)) & 0xFF);
    return tail;
}

int ReadLocalFileTail(const QString& path, int* vendorCode)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -3;
    // Size is tested first, as a shorter file would give a negative seek position.
    if (file.size() < kLocalFileTailSize || !file.seek(file.size() - kLocalFileTailSize))
        return -1;
    const QByteArray tail = file.read(kLocalFileTailSize);
    if (tail.size() != kLocalFileTailSize)
        return -1;
    if (std::memcmp(tail.constData(), kVideoMagic, 4) == 0) {
        if (vendorCode) {
            std::uint32_t v = 0;
            // Without the uint8_t step a byte such as 0x80 could be sign-extended over the higher
            // bytes.
            for (int i = 0; i < 4; ++i)
                v |= std::uint32_t(std::uint8_t(tail[8 + i])) << (8 * i);
            *vendorCode = int(v);
        }
        return 0;
    }
    if (std::memcmp(tail.constData(), kTalkMagic, 4) == 0 || std::memcmp(tail.constData(), kTalkMagic2, 4) == 0)
        return 1;
    return -2;
}
