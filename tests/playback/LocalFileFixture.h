#pragma once
// Files of the local file page for tests: media files as the simulated platform writes them
// (Motion-JPEG in Matroska with the tail record after it), plain files of a given size and
// last-write time, and a worker-driven search run to its end on the fake clock.

#include "playback/LocalFileSearch.h"
#include "platform/logic/SimMediaWriter.h"
#include "platform/win/Clock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <memory>

namespace localfiles {

// A file of `size` bytes, last written at the time given (local).
inline void WriteSized(const QString& path, qint64 size, const QDateTime& lastWrite = QDateTime())
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(QByteArray(int(size), 'x'));
    file.close();
    if (lastWrite.isValid()) {
        file.open(QIODevice::ReadWrite);
        file.setFileTime(lastWrite, QFileDevice::FileModificationTime);
    }
}

// A video file of `frames` pictures at `fps`, the frame number drawn big in each; a tail of
// the vendor code, none when vendor is -1.
inline bool WriteVideo(const QString& path, int frames, int fps, int vendor, QSize size = QSize(176, 144))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    MediaWriterOptions options;
    options.path = path;
    options.width = size.width();
    options.height = size.height();
    options.fps = fps;
    if (vendor >= 0)
        options.tail = BuildLocalFileTail(LocalFileKind::Video, vendor);
    CSimMediaWriter writer(options);
    if (!writer.Open())
        return false;
    for (int i = 0; i < frames; ++i) {
        auto image = std::make_shared<QImage>(size, QImage::Format_RGB32);
        image->fill(QColor::fromHsv((i * 37) % 360, 200, 220));
        QPainter p(image.get());
        p.setPen(Qt::black);
        QFont font = p.font();
        font.setPixelSize(size.height() / 3);
        p.setFont(font);
        p.drawText(image->rect(), Qt::AlignCenter, QString::number(i));
        p.end();
        writer.PushFrame(image, std::int64_t(i) * 1000 / fps);
    }
    return writer.Close();
}

// A video file of small pictures whose frame headers claim `side` x `side` pixels, from picture
// `firstLarge` on, and with trackToo so does the container's video track: what a hostile file
// holds to make a player decode huge pictures. Returns how many headers were changed.
inline int WriteOversizedVideo(const QString& path, int vendor, int side, bool trackToo, int firstLarge = 0,
                               int frames = 3)
{
    if (!WriteVideo(path, frames, 10, vendor, QSize(320, 256)))
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    QByteArray bytes = file.readAll();
    QByteArray big(2, '\0');
    big[0] = char(side >> 8);
    big[1] = char(side & 0xFF);
    // Baseline frame header: length 17, precision 8, height 256, width 320.
    const QByteArray header("\xFF\xC0\x00\x11\x08\x01\x00\x01\x40", 9);
    int changed = 0;
    int picture = 0;
    for (qsizetype at = bytes.indexOf(header); at >= 0; at = bytes.indexOf(header, at + 1), ++picture) {
        if (picture < firstLarge)
            continue;
        bytes.replace(at + 5, 4, big + big);
        ++changed;
    }
    if (trackToo) {
        // The track's PixelWidth (0xB0) and PixelHeight (0xBA), two-byte values in its head.
        for (const QByteArray& element : {QByteArray("\xB0\x82\x01\x40", 4), QByteArray("\xBA\x82\x01\x00", 4)}) {
            const qsizetype at = bytes.indexOf(element);
            if (at < 0 || at > 4096)
                return 0;
            bytes.replace(at + 2, 2, big);
        }
    }
    file.seek(0);
    file.write(bytes);
    return changed;
}

// One side of a talk recording: `ms` of a tone with the talk tail.
inline bool WriteTalkAudio(const QString& path, int ms)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    MediaWriterOptions options;
    options.path = path;
    options.audioTracks = 1;
    options.sampleRate = 8000;
    options.tail = BuildLocalFileTail(LocalFileKind::Talk, 1);
    CSimMediaWriter writer(options);
    if (!writer.Open())
        return false;
    QByteArray samples(8 * ms * 2, '\0');
    for (int i = 0; i < samples.size() / 2; ++i) {
        const qint16 v = qint16((i % 40 < 20) ? 3000 : -3000);
        samples[2 * i] = char(v & 0xFF);
        samples[2 * i + 1] = char((v >> 8) & 0xFF);
    }
    writer.PushAudio(0, samples);
    return writer.Close();
}

// Runs the worker to its end, moving the fake clock over each day's pause.
inline std::vector<LocalFileRow> RunSearch(CFakeClock& clock, const QString& base, const LocalSearchCriteria& criteria)
{
    CLocalFileSearch search;
    search.Start(base, criteria, 0, 0);
    while (search.IsRunning())
        if (clock.AwaitWaiters(1, 50))
            clock.Advance(10);
    search.Join();
    return search.TakeRows();
}

}  // namespace localfiles
