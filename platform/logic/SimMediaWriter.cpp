/*
 * Encodes pictures as Motion-JPEG and stores them with PCM audio in a Matroska file through
 * FFmpeg. Open builds a Muxer on the caller's thread and then starts Run; the push methods queue
 * Items under m_mutex and wake it through m_cv. Run takes one Item at a time and writes it with
 * the mutex released, so until Close has joined the thread only Run may touch the muxer. Close
 * then finishes the container and appends the tail. m_open and m_closing stay set afterwards, so
 * one writer serves one file.
 */
#include "platform/logic/SimMediaWriter.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace {

constexpr AVRational kMillis {1, 1000};

// The static initialiser runs once even when several writers open together. The log level applies
// to FFmpeg in the whole process.
void QuietLibraries()
{
    static const bool once = [] {
        av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)once;
}

QString AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

}  // namespace

// Everything of FFmpeg for one file; used on the writer's thread once opened.
struct CSimMediaWriter::Muxer {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVStream* videoStream = nullptr;
    std::vector<AVStream*> audioStreams;
    // Samples written so far, one entry per entry of audioStreams. This count is the only clock of
    // an audio track, as its items carry no time.
    std::vector<std::int64_t> audioSamples;
    SwsContext* scaler = nullptr;
    // The source size the scaler was built for; another image size forces a new one.
    int scalerWidth = 0;
    int scalerHeight = 0;
    AVFrame* picture = nullptr;
    AVPacket* packet = nullptr;
    // Starts at -1 so that the first frame may have time 0.
    std::int64_t lastMs = -1;
    bool created = false;        // the file was made by this writer
    bool headerWritten = false;

    // Has to cope with an Open that stopped halfway, so each member may still be null. The file
    // handle is closed first because avformat_free_context does not close it; after Finish it is
    // already null.
    ~Muxer()
    {
        sws_freeContext(scaler);
        av_frame_free(&picture);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // All streams are added before the header is written, since the header describes them. On
    // failure the parts made so far are left to the destructor, and `created` tells the caller
    // whether a file has to be removed.
    bool Open(const MediaWriterOptions& o, QString* error)
    {
        const auto fail = [error](const QString& why) {
            if (error)
                *error = why;
            return false;
        };
        const QByteArray name = QFile::encodeName(o.path);
        if (avformat_alloc_output_context2(&format, nullptr, "matroska", name.constData()) < 0 || !format)
            return fail(QStringLiteral("no Matroska muxer"));
        packet = av_packet_alloc();
        if (!packet)
            return fail(QStringLiteral("out of memory"));
        if (o.width > 0 && o.height > 0 && !OpenVideo(o, error))
            return false;
        for (int t = 0; t < o.audioTracks; ++t) {
            AVStream* s = avformat_new_stream(format, nullptr);
            if (!s)
                return fail(QStringLiteral("no audio stream"));
            // Only a proposal: the muxer may replace it when the header is written, so later code
            // reads it back from the stream.
            s->time_base = AVRational {1, o.sampleRate};
            AVCodecParameters* p = s->codecpar;
            p->codec_type = AVMEDIA_TYPE_AUDIO;
            p->codec_id = AV_CODEC_ID_PCM_S16LE;
            p->format = AV_SAMPLE_FMT_S16;
            p->sample_rate = o.sampleRate;
            av_channel_layout_default(&p->ch_layout, 1);
            p->bits_per_coded_sample = 16;
            p->block_align = 2;
            // One mono channel of 16 bits: a rate of 8000 gives 128000 bits per second.
            p->bit_rate = std::int64_t(o.sampleRate) * 16;
            audioStreams.push_back(s);
            audioSamples.push_back(0);
        }
        // Tested before the file is created, so options without any track leave nothing on disk.
        if (format->nb_streams == 0)
            return fail(QStringLiteral("no track"));
        const int opened = avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE);
        if (opened < 0)
            return fail(AvError(opened));
        // Set before the header is tried, so that a failed header still gets its file removed.
        created = true;
        const int head = avformat_write_header(format, nullptr);
        if (head < 0)
            return fail(AvError(head));
        headerWritten = true;
        return true;
    }

    bool OpenVideo(const MediaWriterOptions& o, QString* error)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
        videoStream = avformat_new_stream(format, nullptr);
        video = codec ? avcodec_alloc_context3(codec) : nullptr;
        picture = av_frame_alloc();
        if (!codec || !videoStream || !video || !picture) {
            if (error)
                *error = QStringLiteral("no Motion-JPEG encoder");
            return false;
        }
        // The 4:2:0 format shares one colour sample among 2 by 2 pixels, so both sizes are rounded
        // down to even: 641 becomes 640.
        video->width = o.width & ~1;
        video->height = o.height & ~1;
        video->pix_fmt = AV_PIX_FMT_YUVJ420P;
        video->time_base = kMillis;
        // At least 1, as a rate of 0 would make no valid frame rate.
        video->framerate = AVRational {std::max(o.fps, 1), 1};
        video->flags |= AV_CODEC_FLAG_QSCALE;
        // The quality is limited to 2..31 before it is scaled to FFmpeg's lambda units: 1 is taken
        // as 2, and 40 as 31.
        video->global_quality = FF_QP2LAMBDA * std::clamp(o.quality, 2, 31);
        video->thread_count = 1;
        // Has to be set before avcodec_open2, which is when the encoder reads its flags.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int opened = avcodec_open2(video, codec, nullptr);
        if (opened < 0) {
            if (error)
                *error = AvError(opened);
            return false;
        }
        // Copied only after the encoder is open, so that the stream gets the settings it really
        // uses.
        avcodec_parameters_from_context(videoStream->codecpar, video);
        videoStream->time_base = kMillis;
        videoStream->avg_frame_rate = video->framerate;
        picture->format = video->pix_fmt;
        picture->width = video->width;
        picture->height = video->height;
        return av_frame_get_buffer(picture, 0) >= 0;
    }

    // Drains the encoder. EAGAIN means it wants another frame and EOF that it is flushed; both are
    // normal ends. av_interleaved_write_frame takes over the packet's data and leaves the packet
    // blank, so the same one serves again.
    bool WritePackets(AVCodecContext* codec, AVStream* stream)
    {
        for (;;) {
            const int got = avcodec_receive_packet(codec, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            // The encoder counts in milliseconds, the stream in whatever base the muxer chose.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }

    bool EncodeFrame(const QImage& source, std::int64_t ms)
    {
        if (!video)
            return true;
        // Both 32-bit formats have the memory layout of AV_PIX_FMT_RGB32 and are used without
        // copying; others are converted first.
        const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                                 ? source
                                 : source.convertToFormat(QImage::Format_RGB32);
        // Kept between frames and rebuilt only when the source size changes. An image of any size
        // is stretched to the track's size, whatever its proportions.
        if (!scaler || scalerWidth != image.width() || scalerHeight != image.height()) {
            sws_freeContext(scaler);
            scaler = sws_getContext(image.width(), image.height(), AV_PIX_FMT_RGB32, video->width, video->height,
                                    video->pix_fmt, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
            scalerWidth = image.width();
            scalerHeight = image.height();
        }
        // The encoder may still hold the previous picture's buffer; this gives the frame a fresh
        // one in that case.
        if (!scaler || av_frame_make_writable(picture) < 0)
            return false;
        const std::uint8_t* planes[1] = {image.constBits()};
        const int strides[1] = {int(image.bytesPerLine())};
        sws_scale(scaler, planes, strides, 0, image.height(), picture->data, picture->linesize);
        // Keeps times strictly rising: after a frame at 40, one given as 40 or 30 is stored at 41.
        lastMs = std::max(ms, lastMs + 1);
        picture->pts = lastMs;
        picture->quality = video->global_quality;
        return avcodec_send_frame(video, picture) >= 0 && WritePackets(video, videoStream);
    }

    // An unknown track or less than one whole sample counts as success and writes nothing.
    bool WriteSamples(int track, const QByteArray& samples)
    {
        if (track < 0 || track >= int(audioStreams.size()) || samples.size() < 2)
            return true;
        // An odd last byte is dropped: 321 bytes give 160 samples.
        const int count = int(samples.size() / 2);
        AVStream* stream = audioStreams[std::size_t(track)];
        av_packet_unref(packet);
        if (av_new_packet(packet, count * 2) < 0)
            return false;
        std::memcpy(packet->data, samples.constData(), std::size_t(count) * 2);
        // The muxer chose the stream's time base in its header; the samples count in 1/rate.
        const AVRational rate {1, stream->codecpar->sample_rate};
        // The start comes from the running total, not from adding up durations, so rounding errors
        // do not pile up. At rate 8000 with a base of 1/1000, a packet after 8000 samples starts
        // at 1000, and 160 samples last 20.
        packet->pts = packet->dts = av_rescale_q(audioSamples[std::size_t(track)], rate, stream->time_base);
        packet->duration = av_rescale_q(count, rate, stream->time_base);
        packet->stream_index = stream->index;
        packet->flags |= AV_PKT_FLAG_KEY;
        audioSamples[std::size_t(track)] += count;
        return av_interleaved_write_frame(format, packet) >= 0;
    }

    // The order matters: the null frame flushes the encoder, the trailer follows the last packet,
    // and the file closes last. `ok` stands on the right of each later test so that an earlier
    // failure does not skip the remaining steps.
    bool Finish()
    {
        bool ok = true;
        if (video) {
            ok = avcodec_send_frame(video, nullptr) >= 0 && WritePackets(video, videoStream);
        }
        if (headerWritten)
            ok = av_write_trailer(format) >= 0 && ok;
        if (format && format->pb)
            ok = avio_closep(&format->pb) >= 0 && ok;
        return ok;
    }
};

CSimMediaWriter::CSimMediaWriter(MediaWriterOptions options) : m_options(std::move(options)) {}

// Closing here also joins the thread; destroying a std::thread that is still joinable would end
// the process.
CSimMediaWriter::~CSimMediaWriter() { Close(); }

// A repeated call makes no second file. The thread is started last, when m_muxer is in place, and
// waits for the mutex held here before it looks at the queue.
bool CSimMediaWriter::Open(QString* error)
{
    QuietLibraries();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_open || m_closing)
        return m_open;
    auto muxer = std::make_unique<Muxer>();
    if (!muxer->Open(m_options, error)) {
        const bool created = muxer->created;
        // Destroying the muxer closes the file, which Windows needs before the file can be
        // removed.
        muxer.reset();
        if (created)
            QFile::remove(m_options.path);   // a head that could not be written
        return false;
    }
    m_muxer = std::move(muxer);
    m_open = true;
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool CSimMediaWriter::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open && !m_closing;
}

void CSimMediaWriter::PushFrame(std::shared_ptr<const QImage> image, std::int64_t ms)
{
    if (!image || !m_options.width)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_closing)
            return;
        Item item;
        item.image = std::move(image);
        item.ms = ms;
        m_queue.push_back(std::move(item));
        ++m_stats.framesQueued;
    }
    m_cv.notify_one();
}

// `make` runs later without the mutex, so whatever it captures has to stay valid until then. It
// may also never run, if DropQueued discards it.
void CSimMediaWriter::PushFrameLater(FrameMaker make, std::int64_t ms)
{
    if (!make || !m_options.width)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_closing)
            return;
        Item item;
        item.make = std::move(make);
        item.ms = ms;
        m_queue.push_back(std::move(item));
        ++m_stats.framesQueued;
    }
    m_cv.notify_one();
}

// Takes the dropped frames out of framesQueued again; audio items were not counted there. An item
// Run has already taken is still written.
void CSimMediaWriter::DropQueued()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Item& item : m_queue)
        if (item.track < 0)
            --m_stats.framesQueued;
    m_queue.clear();
}

void CSimMediaWriter::PushAudio(int track, const QByteArray& samples)
{
    if (track < 0 || track >= m_options.audioTracks || samples.isEmpty())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_closing)
            return;
        Item item;
        item.track = track;
        item.samples = samples;
        m_queue.push_back(std::move(item));
    }
    m_cv.notify_one();
}

void CSimMediaWriter::Run()
{
    for (;;) {
        Item item;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Closing alone does not end the loop: it returns only when the queue is empty too, so
            // what was queued before Close is written.
            m_cv.wait(lock, [this] { return m_closing || !m_queue.empty(); });
            if (m_queue.empty())
                return;  // closing, all written
            item = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // Drawn with the mutex released, so producers can go on queuing meanwhile. A null result
        // makes WriteItem fail.
        if (item.make)
            item.image = item.make();
        // A failure is remembered in m_failed, but the loop goes on with the next item.
        const bool ok = WriteItem(*m_muxer, item);
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!ok)
            m_failed = true;
        else if (item.track < 0)
            ++m_stats.framesWritten;
        else
            m_stats.samplesWritten += std::uint64_t(item.samples.size() / 2);
    }
}

bool CSimMediaWriter::WriteItem(Muxer& muxer, const Item& item)
{
    if (item.track < 0)
        return item.image && muxer.EncodeFrame(*item.image, item.ms);
    return muxer.WriteSamples(item.track, item.samples);
}

// A second call does no work and repeats the outcome so far; a writer that was not opened gives
// false.
bool CSimMediaWriter::Close()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open || m_closing)
            return m_open && !m_failed;
        // Set under the mutex, so Run cannot miss it between testing its condition and going to
        // sleep.
        m_closing = true;
    }
    m_cv.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    // The thread has ended, so the muxer can be used here without the lock.
    bool ok = m_muxer->Finish();
    m_muxer.reset();
    // Appended after Finish has closed the container, so it forms the very end of the file. It is
    // written even if the container failed, and the result still reports that failure.
    if (!m_options.tail.isEmpty()) {
        QFile file(m_options.path);
        ok = file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(m_options.tail) == m_options.tail.size() &&
             ok;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failed = m_failed || !ok;
    return !m_failed;
}

CSimMediaWriter::Stats CSimMediaWriter::GetStats() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Stats stats = m_stats;
    stats.failed = m_failed;
    return stats;
}
