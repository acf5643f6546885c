// skingen <description folder> <output folder>: draws the default skin into <output>/bmp (and
// the folders the descriptions name) and writes the layout files into <output>/Interface.
#include "tools/skingen/SkinGen.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: skingen <description folder> <output folder>\n");
        return 2;
    }
    const QDir descriptions(QString::fromLocal8Bit(argv[1]));
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    skingen::Output out;
    const QStringList files = descriptions.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files)
        skingen::GenerateDescription(descriptions.filePath(name), outDir, out);
    for (const QString& error : out.errors)
        std::fprintf(stderr, "skingen: %s\n", qPrintable(error));
    std::printf("skingen: %lld bitmaps, %lld layout files from %lld descriptions\n", qlonglong(out.bitmaps.size()),
                qlonglong(out.layouts.size()), qlonglong(files.size()));
    return out.errors.isEmpty() && !files.isEmpty() ? 0 : 1;
}
