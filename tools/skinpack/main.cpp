// skinpack pack <bmp folder> <pack file>: writes a skin bitmap pack of the folder's bitmaps.
// skinpack list <pack file>: prints each record (name, data bytes, picture size) and whether
// the pack ends cleanly; exit code 1 for a pack that cannot be opened or is damaged.
#include "platform/image/xImage.h"
#include "skin/SkinPackFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

// Writes the new pack to a ".tmp" file beside the target and swaps it in only once it is complete,
// so a failed write leaves an earlier pack as it was.
int Pack(const QString& folder, const QString& packPath)
{
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "skinpack: %s is not a folder\n", qPrintable(folder));
        return 1;
    }
    QStringList names;
    ScanSkinBitmapFolder(folder, names);
    const QString temporary = packPath + QStringLiteral(".tmp");
    if (!WriteSkinPack(temporary, folder, names)) {
        std::fprintf(stderr, "skinpack: cannot write %s\n", qPrintable(temporary));
        QFile::remove(temporary);
        return 1;
    }
    // QFile::rename does not overwrite, so the old pack has to go first. With no old pack the
    // removal fails harmlessly.
    QFile::remove(packPath);
    if (!QFile::rename(temporary, packPath)) {
        std::fprintf(stderr, "skinpack: cannot replace %s\n", qPrintable(packPath));
        return 1;
    }
    std::printf("skinpack: %lld bitmaps into %s\n", qlonglong(names.size()), qPrintable(packPath));
    return 0;
}

// ReadEntry returns false both at the end and at a broken record, so the loop cannot tell them
// apart; Damaged() decides afterwards.
int List(const QString& packPath)
{
    SkinPackFile pack;
    if (!pack.Open(packPath, TRUE)) {
        std::fprintf(stderr, "skinpack: %s cannot be opened or has no signature\n", qPrintable(packPath));
        return 1;
    }
    int nameLen = 0;
    int dataLen = 0;
    const BYTE* name = nullptr;
    const BYTE* data = nullptr;
    int records = 0;
    while (pack.ReadEntry(&nameLen, &name, &dataLen, &data)) {
        ++records;
        // The shown name ends at its first zero byte: 8 name bytes holding "a.bmp" and three zeros
        // print as 5 characters. Without a zero the full length is used, and an empty name skips
        // memchr.
        const auto* zero = static_cast<const BYTE*>(nameLen > 0 ? std::memchr(name, 0, std::size_t(nameLen)) : nullptr);
        const QByteArray text(reinterpret_cast<const char*>(name), zero ? int(zero - name) : nameLen);
        const CxImage image(data, DWORD(dataLen), CXIMAGE_FORMAT_BMP);
        if (image.IsValid())
            std::printf("%s\t%d\t%ux%u\n", text.constData(), dataLen, image.GetWidth(), image.GetHeight());
        else
            std::printf("%s\t%d\tnot a bitmap\n", text.constData(), dataLen);
    }
    if (pack.Damaged()) {
        std::fprintf(stderr, "skinpack: damaged record at offset %u after %d records\n", pack.Position(), records);
        return 1;
    }
    // Leftover bytes are only reported; the exit code stays 0.
    if (pack.Remaining())
        std::fprintf(stderr, "skinpack: %u trailing bytes ignored\n", pack.Remaining());
    return 0;
}

}  // namespace

// The argument count includes the program name. Wrong usage exits with 2, a failed command with 1.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("pack"))
        return Pack(args[2], args[3]);
    if (args.size() == 3 && args[1] == QLatin1String("list"))
        return List(args[2]);
    std::fprintf(stderr, "usage: skinpack pack <bmp folder> <pack file>\n       skinpack list <pack file>\n");
    return 2;
}
