// Reading a skin bitmap pack into the store (the start-up step), against the baseline of only
// reading the file's bytes. Target: a pack of 60 dialog-sized bitmaps loads in well under
// 100 ms, within a small multiple of the raw read plus the decoding.
#include "bench/BenchProgram.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString MakePack(QTemporaryDir& dir, int count)
{
    QDir(dir.path()).mkpath(QStringLiteral("bmp"));
    for (int i = 0; i < count; ++i) {
        QImage image(356, 233, QImage::Format_RGB32);
        image.fill(QColor(45, 45, 46 + i % 50));
        image.save(dir.filePath(QStringLiteral("bmp/b%1.bmp").arg(i)), "BMP");
    }
    QStringList names;
    ScanSkinBitmapFolder(dir.filePath(QStringLiteral("bmp")), names);
    const QString pack = dir.filePath(QStringLiteral("Bmp.ini"));
    WriteSkinPack(pack, dir.filePath(QStringLiteral("bmp")), names);
    return pack;
}

void BM_ReadFileOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString pack = MakePack(dir, int(state.range(0)));
    for (auto _ : state) {
        QFile f(pack);
        f.open(QIODevice::ReadOnly);
        if (!bench::Done(state, !f.readAll().isEmpty(), "the pack was not written"))
            break;
    }
}
BENCHMARK(BM_ReadFileOnly)->Arg(60)->Unit(benchmark::kMillisecond);

void BM_LoadSkinPack(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString pack = MakePack(dir, int(state.range(0)));
    for (auto _ : state) {
        SkinBitmapStore store;
        LoadSkinPack(pack, store);
        if (!bench::Done(state, int(store.Size()) == int(state.range(0)), "bitmaps of the pack were not loaded"))
            break;
    }
}
BENCHMARK(BM_LoadSkinPack)->Arg(60)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
