#pragma once
// The one writer of local media files of the simulated platform: local recordings, talk
// recordings and downloads. A file is a Matroska container with an optional Motion-JPEG video
// track and any number of 16-bit mono PCM audio tracks, followed by the 32-byte tail record the
// local-file players read first (platform/players/LocalFileTail.h; common players stop at the
// container's end and ignore it).
// Frames and samples are queued and written on the writer's own thread, so the producer never
// waits for the encoder.

#include "platform/players/LocalFileTail.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct MediaWriterOptions {
    QString path;
    int width = 0;          // 0: no video track
    int height = 0;
    int fps = 25;           // the video track's nominal rate
    int audioTracks = 0;    // 16-bit mono PCM tracks
    int sampleRate = 8000;
    int quality = 4;        // JPEG quantiser, 2 (best) .. 31
    QByteArray tail;        // written after the container; empty for none
};

class CSimMediaWriter {
public:
    using FrameMaker = std::function<std::shared_ptr<const QImage>()>;

    explicit CSimMediaWriter(MediaWriterOptions options);
    ~CSimMediaWriter();
    CSimMediaWriter(const CSimMediaWriter&) = delete;
    CSimMediaWriter& operator=(const CSimMediaWriter&) = delete;

    // Creates the file and writes the container's head; false (and nothing left on disk) when
    // the file cannot be made. The folder must exist.
    bool Open(QString* error = nullptr);
    // A frame shown `ms` milliseconds after the recording began; times that do not advance
    // are moved on by one millisecond. The image is shared, never changed.
    void PushFrame(std::shared_ptr<const QImage> image, std::int64_t ms);
    // A frame drawn on the writer's thread when its turn comes: the producer queues what to
    // draw, never a picture, however far the encoder lags behind it.
    void PushFrameLater(FrameMaker make, std::int64_t ms);
    // Forgets what is queued and not yet written, so Close only finishes the file.
    void DropQueued();
    // Samples for one audio track, in order; they follow one another without gaps.
    void PushAudio(int track, const QByteArray& samples);
    // Writes what is queued, the container's end and the tail; true when all of it was written.
    // Pushes after Close are dropped.
    bool Close();
    bool IsOpen() const;

    struct Stats {
        std::uint64_t framesQueued = 0;
        std::uint64_t framesWritten = 0;
        std::uint64_t samplesWritten = 0;
        bool failed = false;    // something could not be written
    };
    Stats GetStats() const;
    const MediaWriterOptions& Options() const { return m_options; }

private:
    struct Item {
        std::shared_ptr<const QImage> image;
        FrameMaker make;        // draws the image on the writer's thread
        std::int64_t ms = 0;
        int track = -1;         // audio track, -1 for a frame
        QByteArray samples;
    };
    struct Muxer;

    void Run();
    bool WriteItem(Muxer& muxer, const Item& item);

    const MediaWriterOptions m_options;
    std::unique_ptr<Muxer> m_muxer;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Item> m_queue;
    bool m_open = false;
    bool m_closing = false;
    bool m_failed = false;
    Stats m_stats;
    std::thread m_thread;
};
