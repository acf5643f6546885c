#pragma once
// Reading one local media file with FFmpeg's libraries: the Matroska container the simulated
// platform writes (a Motion-JPEG video track, 16-bit mono PCM audio tracks) with the tail
// record after it, which the demuxer never reaches. Video frames come out as RGB pictures at
// their own size, audio as the track's samples. Used by one thread at a time.

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CMediaSource {
public:
    // No picture wider or higher than this is decoded: a file whose track or first picture
    // claims more is no file the players open, and a later picture that does is skipped.
    static constexpr int kMaxPictureSide = 8192;

    enum class ItemKind { Video, Audio };
    struct Item {
        ItemKind kind = ItemKind::Video;
        std::int64_t ms = 0;                   // from the start of the file
        std::shared_ptr<const QImage> image;   // video: null when not decoded
        QByteArray samples;                    // audio: 16-bit little-endian
        int track = 0;                         // audio: 0 for the first audio track
    };

    CMediaSource();
    ~CMediaSource();
    CMediaSource(const CMediaSource&) = delete;
    CMediaSource& operator=(const CMediaSource&) = delete;

    // Opens the container and the video decoder; false (with a reason) when it is not a media
    // file this source plays, or its pictures are larger than kMaxPictureSide.
    bool Open(const QString& path, QString* error = nullptr);
    void Close();
    bool IsOpen() const { return m_format != nullptr; }

    std::int64_t DurationMs() const { return m_durationMs; }
    bool HasVideo() const { return m_videoStream >= 0; }
    QSize VideoSize() const { return m_videoSize; }
    double FrameRate() const { return m_frameRate; }
    int AudioTracks() const { return int(m_audioStreams.size()); }
    int SampleRate() const { return m_sampleRate; }

    // The next frame or audio block in file order; false at the end or on a read error.
    // decodeVideo false skips the picture (the item still carries its time); a picture that
    // cannot be decoded, or is too large, is passed over, so a decoded item always has one.
    bool Next(Item* item, bool decodeVideo = true);
    // Moves to the last video frame at or before ms (the start for an audio-only file); the
    // next Next gives that frame.
    bool SeekMs(std::int64_t ms);
    // Every packet read, as the libraries hand their data blocks on (the players' dump files).
    void SetPacketObserver(std::function<void(const std::uint8_t*, int)> observer) { m_observer = std::move(observer); }

private:
    struct Codec;
    std::int64_t ToMs(std::int64_t ts, int stream) const;
    bool Decode(const void* packet, Item* item, bool convert);

    void* m_format = nullptr;   // AVFormatContext
    std::unique_ptr<Codec> m_codec;
    int m_videoStream = -1;
    std::vector<int> m_audioStreams;
    QSize m_videoSize;
    double m_frameRate = 25.0;
    int m_sampleRate = 8000;
    std::int64_t m_durationMs = 0;
    std::function<void(const std::uint8_t*, int)> m_observer;
};

// The times of every video frame of a file in file order, read without decoding. Stops early
// (false) when cancel is set or the file cannot be read.
bool ReadMediaFrameTimes(const QString& path, std::vector<std::int64_t>* frameMs, const std::atomic<bool>* cancel);
