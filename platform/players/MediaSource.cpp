/*
 * Reads a local media file through FFmpeg and hands out its video pictures and audio blocks one at
 * a time. Open finds the streams, refuses oversized pictures and sets up the decoder; Next then
 * pulls packets, copies audio out directly and sends video through Decode, which converts it to
 * RGB. ToMs turns stream time units into milliseconds from the stream's start, and SeekMs does the
 * reverse. The FFmpeg objects live in m_format and m_codec, which Close releases, also after a
 * failed Open. ReadMediaFrameTimes opens the file by itself, so it does not disturb the read
 * position of an open source.
 */
#include "platform/players/MediaSource.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace {

constexpr AVRational kMillis {1, 1000};

void QuietLibraries()
{
    // The log level is global to the process; the static initialiser sets it once, even when two
    // threads open files at the same moment.
    static const bool once = [] {
        av_log_set_level(AV_LOG_FATAL);
        return true;
    }();
    (void)once;
}

constexpr std::int64_t kMaxPicturePixels = std::int64_t(CMediaSource::kMaxPictureSide) * CMediaSource::kMaxPictureSide;

bool SideTooLarge(int width, int height)
{
    // The sides are tested one by one because a limit on the area alone would let long, thin
    // pictures through: 16384 x 4096 has just as many pixels as 8192 x 8192.
    return width > CMediaSource::kMaxPictureSide || height > CMediaSource::kMaxPictureSide;
}

// The size a Motion-JPEG picture declares in its frame header (SOFn), read without decoding;
// false when the header is not found.
bool JpegPictureSize(const std::uint8_t* data, int size, int* width, int* height)
{
    int i = 0;
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    // Walks the segments after the two-byte start marker. The loop condition guarantees the four
    // bytes read in each round: 0xFF, the marker and a two-byte length.
    i = 2;
    while (i + 4 <= size) {
        if (data[i] != 0xFF)
            return false;
        const std::uint8_t marker = data[i + 1];
        if (marker == 0xFF) {   // fill byte
            ++i;
            continue;
        }
        // These markers stand alone without a length field, so just their two bytes are skipped.
        if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const int length = (data[i + 2] << 8) | data[i + 3];
        // Start-of-frame markers fill C0 to CF except C4 (Huffman tables), C8 (reserved) and CC
        // (arithmetic coding conditions), which carry no picture size.
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            // Counted from the marker, the length is at 2, the sample precision at 4, the height
            // at 5 and the width at 7, so nine bytes must be present. Height bytes 04 38 give 4 *
            // 256 + 56 = 1080.
            if (length < 7 || i + 9 > size)
                return false;
            *height = (data[i + 5] << 8) | data[i + 6];
            *width = (data[i + 7] << 8) | data[i + 8];
            return true;
        }
        if (marker == 0xDA || length < 2)
            return false;   // the picture data begins: no frame header before it
        // The length counts its own two bytes but not the marker's: a segment of length 16 moves i
        // by 18. Lengths below 2 were refused above.
        i += 2 + length;
    }
    return false;
}

// Whether a video packet holds a picture larger than the players decode.
bool PacketTooLarge(const AVPacket* packet, AVCodecID codec)
{
    int width = 0;
    int height = 0;
    // Other codecs, and Motion-JPEG packets without a readable header, count as not too large
    // here; Decode checks the size of the decoded frame as well.
    return codec == AV_CODEC_ID_MJPEG && JpegPictureSize(packet->data, packet->size, &width, &height) &&
           SideTooLarge(width, height);
}

AVFormatContext* OpenContainer(const QString& path, QString* error)
{
    // On success the caller owns the returned context and must release it with
    // avformat_close_input.
    QuietLibraries();
    AVFormatContext* format = nullptr;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&format, name.constData(), nullptr, nullptr) < 0) {
        if (error)
            *error = QStringLiteral("not a media file");
        return nullptr;
    }
    // Reading the stream information may decode a picture: never a huge one.
    std::vector<AVDictionary*> options(format->nb_streams, nullptr);
    // FFmpeg takes one option dictionary per stream. Entries it does not use stay in the
    // dictionaries, so they are freed below whether or not the call succeeds.
    for (AVDictionary*& o : options)
        av_dict_set_int(&o, "max_pixels", kMaxPicturePixels, 0);
    const int found = avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
    for (AVDictionary*& o : options)
        av_dict_free(&o);
    if (found < 0) {
        avformat_close_input(&format);
        if (error)
            *error = QStringLiteral("no stream information");
        return nullptr;
    }
    return format;
}

int FindVideoStream(const AVFormatContext* format)
{
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            return int(i);
    return -1;
}

// Whether the first video picture of the file is larger than the players decode.
bool FirstPictureTooLarge(const QString& path)
{
    // Opens the file a second time, so that looking at the first picture does not use up packets
    // of the caller's context. False also covers a file that cannot be opened here or has no video
    // packet.
    AVFormatContext* format = OpenContainer(path, nullptr);
    if (!format)
        return false;
    const int video = FindVideoStream(format);
    bool tooLarge = false;
    AVPacket* packet = video >= 0 ? av_packet_alloc() : nullptr;
    while (packet && av_read_frame(format, packet) >= 0) {
        // Remembered before the unref, which resets the packet's fields including its stream
        // index.
        const bool mine = packet->stream_index == video;
        if (mine)
            tooLarge = PacketTooLarge(packet, format->streams[video]->codecpar->codec_id);
        av_packet_unref(packet);
        if (mine)
            break;
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return tooLarge;
}

}  // namespace

struct CMediaSource::Codec {
    AVCodecContext* video = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    int scalerWidth = 0;
    int scalerHeight = 0;
    int scalerFormat = -1;

    ~Codec()
    {
        // The FFmpeg free functions accept null, so a Codec that Open filled only in part is
        // released correctly too.
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
    }
};

CMediaSource::CMediaSource() = default;

CMediaSource::~CMediaSource() { Close(); }

bool CMediaSource::Open(const QString& path, QString* error)
{
    Close();
    AVFormatContext* format = OpenContainer(path, error);
    if (!format)
        return false;
    // The context is stored before the checks that follow, so each later failure can clean up
    // simply by calling Close.
    m_format = format;
    m_codec = std::make_unique<Codec>();
    m_codec->packet = av_packet_alloc();
    m_codec->frame = av_frame_alloc();
    m_videoStream = FindVideoStream(format);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVCodecParameters* p = format->streams[i]->codecpar;
        // Audio in another sample format or with more channels is left out of m_audioStreams, and
        // Next then passes over its packets.
        if (p->codec_type == AVMEDIA_TYPE_AUDIO && p->codec_id == AV_CODEC_ID_PCM_S16LE &&
            p->ch_layout.nb_channels == 1) {
            // The first accepted track sets the rate for the source. The lower bound of 1 keeps a
            // missing rate from becoming a divisor of zero.
            if (m_audioStreams.empty())
                m_sampleRate = std::max(p->sample_rate, 1);
            m_audioStreams.push_back(int(i));
        }
    }
    if (m_videoStream >= 0) {
        const AVStream* s = format->streams[m_videoStream];
        const AVCodec* decoder = avcodec_find_decoder(s->codecpar->codec_id);
        // The size in the track header and the size in the first picture may differ, so both are
        // checked before a decoder is opened.
        if (s->codecpar->width < 0 || s->codecpar->height < 0 || SideTooLarge(s->codecpar->width, s->codecpar->height) ||
            FirstPictureTooLarge(path)) {
            if (error)
                *error = QStringLiteral("pictures larger than %1 pixels").arg(kMaxPictureSide);
            Close();
            return false;
        }
        m_codec->video = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (m_codec->video) {
            // Threaded decoding can hold pictures back for several packets, while Decode expects
            // the picture of a packet right after sending it.
            m_codec->video->thread_count = 1;
            m_codec->video->max_pixels = kMaxPicturePixels;
        }
        if (!m_codec->video || avcodec_parameters_to_context(m_codec->video, s->codecpar) < 0 ||
            avcodec_open2(m_codec->video, decoder, nullptr) < 0) {
            if (error)
                *error = QStringLiteral("no decoder for the video track");
            Close();
            return false;
        }
        m_videoSize = QSize(s->codecpar->width, s->codecpar->height);
        // The average rate is preferred; the stream's base rate stands in when no average is
        // known.
        const AVRational rate = s->avg_frame_rate.num > 0 ? s->avg_frame_rate : s->r_frame_rate;
        if (rate.num > 0 && rate.den > 0)
            m_frameRate = av_q2d(rate);
    }
    if (m_videoStream < 0 && m_audioStreams.empty()) {
        if (error)
            *error = QStringLiteral("no track to play");
        Close();
        return false;
    }
    if (!m_codec->packet || !m_codec->frame) {
        Close();
        return false;
    }
    // The container duration is in microseconds: 2500000 becomes 2500 ms. An unknown duration is
    // negative in FFmpeg and becomes 0.
    m_durationMs = format->duration > 0 ? av_rescale_q(format->duration, AV_TIME_BASE_Q, kMillis) : 0;
    return true;
}

void CMediaSource::Close()
{
    // Can be called repeatedly or on a source that was never opened. avformat_close_input clears
    // just the local pointer it is given, so m_format is reset separately.
    m_codec.reset();
    if (m_format) {
        auto* format = static_cast<AVFormatContext*>(m_format);
        avformat_close_input(&format);
        m_format = nullptr;
    }
    m_videoStream = -1;
    m_audioStreams.clear();
    m_videoSize = QSize();
    m_durationMs = 0;
}

std::int64_t CMediaSource::ToMs(std::int64_t ts, int stream) const
{
    const auto* format = static_cast<const AVFormatContext*>(m_format);
    const AVStream* s = format->streams[stream];
    if (ts == AV_NOPTS_VALUE)
        return 0;
    // With a time base of 1/90000 and a start of 9000, the time stamp 99000 gives 90000 units, or
    // 1000 ms. Stamps before the start become 0.
    const std::int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    return std::max<std::int64_t>(av_rescale_q(ts - start, s->time_base, kMillis), 0);
}

bool CMediaSource::Next(Item* item, bool decodeVideo)
{
    if (!m_format)
        return false;
    auto* format = static_cast<AVFormatContext*>(m_format);
    AVPacket* packet = m_codec->packet;
    for (;;) {
        // The packet is reused from call to call, so its previous data is released here. Pointers
        // the observer received are therefore valid only during its call.
        av_packet_unref(packet);
        if (av_read_frame(format, packet) < 0)
            return false;   // the end, or the tail record where the container ends
        if (m_observer)
            m_observer(packet->data, packet->size);
        const auto audio = std::find(m_audioStreams.begin(), m_audioStreams.end(), packet->stream_index);
        if (audio != m_audioStreams.end()) {
            item->kind = ItemKind::Audio;
            // The track number is the position among the accepted audio streams, not the stream's
            // index in the container.
            item->track = int(audio - m_audioStreams.begin());
            item->ms = ToMs(packet->pts, packet->stream_index);
            // Copies the samples out of the packet and drops an odd last byte, so 321 bytes become
            // 320 and the block holds whole 16-bit samples.
            item->samples = QByteArray(reinterpret_cast<const char*>(packet->data), packet->size & ~1);
            item->image.reset();
            return true;
        }
        if (packet->stream_index != m_videoStream)
            continue;
        // A picture that fails to decode does not end the reading; the loop goes on to the next
        // packet.
        if (Decode(packet, item, decodeVideo))
            return true;
    }
}

bool CMediaSource::Decode(const void* packetPtr, Item* item, bool convert)
{
    const auto* packet = static_cast<const AVPacket*>(packetPtr);
    AVCodecContext* video = m_codec->video;
    AVFrame* frame = m_codec->frame;
    item->kind = ItemKind::Video;
    item->samples.clear();
    item->track = 0;
    item->ms = ToMs(packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts, m_videoStream);
    item->image.reset();
    // Without conversion the decoder is not fed at all; the item carries just its time.
    if (!convert)
        return true;
    // Tested before the packet reaches the decoder, so a huge picture costs no decoding work.
    if (PacketTooLarge(packet, video->codec_id))
        return false;
    if (avcodec_send_packet(video, packet) < 0)
        return false;
    if (avcodec_receive_frame(video, frame) < 0)
        return false;
    if (frame->width <= 0 || frame->height <= 0 || SideTooLarge(frame->width, frame->height)) {
        av_frame_unref(frame);
        return false;
    }
    // The scaler is kept between frames and rebuilt when size or pixel format changes. Source and
    // target sizes are equal, so it only converts the pixel format. After a failed creation it is
    // null, and the next frame tries again.
    if (!m_codec->scaler || m_codec->scalerWidth != frame->width || m_codec->scalerHeight != frame->height ||
        m_codec->scalerFormat != frame->format) {
        sws_freeContext(m_codec->scaler);
        m_codec->scaler = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                         frame->height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
        m_codec->scalerWidth = frame->width;
        m_codec->scalerHeight = frame->height;
        m_codec->scalerFormat = frame->format;
    }
    if (!m_codec->scaler) {
        av_frame_unref(frame);
        return false;
    }
    auto image = std::make_shared<QImage>(frame->width, frame->height, QImage::Format_RGB32);
    if (image->isNull()) {   // no memory for it: no picture rather than a null one
        av_frame_unref(frame);
        return false;
    }
    std::uint8_t* planes[1] = {image->bits()};
    // QImage may pad its rows, so the stride comes from the image and not from the width.
    const int strides[1] = {int(image->bytesPerLine())};
    sws_scale(m_codec->scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    av_frame_unref(frame);
    item->image = std::move(image);
    return true;
}

bool CMediaSource::SeekMs(std::int64_t ms)
{
    if (!m_format)
        return false;
    auto* format = static_cast<AVFormatContext*>(m_format);
    const int stream = m_videoStream >= 0 ? m_videoStream : (m_audioStreams.empty() ? -1 : m_audioStreams[0]);
    if (stream < 0)
        return false;
    const AVStream* s = format->streams[stream];
    const std::int64_t start = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    // The reverse of ToMs: 1000 ms with a time base of 1/90000 and a start of 9000 gives 99000.
    // Negative times mean the start.
    const std::int64_t ts = av_rescale_q(std::max<std::int64_t>(ms, 0), kMillis, s->time_base) + start;
    // Clears what the decoder still holds from the old position, so it cannot come out after the
    // seek.
    if (m_codec->video)
        avcodec_flush_buffers(m_codec->video);
    if (av_seek_frame(format, stream, ts, AVSEEK_FLAG_BACKWARD) >= 0)
        return true;
    // When no seek point is found for the wanted time, go to the start of the stream instead,
    // accepting a packet that is not a key frame.
    return av_seek_frame(format, stream, start, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) >= 0;
}

bool ReadMediaFrameTimes(const QString& path, std::vector<std::int64_t>* frameMs, const std::atomic<bool>* cancel)
{
    AVFormatContext* format = OpenContainer(path, nullptr);
    if (!format)
        return false;
    const int video = FindVideoStream(format);
    // The demuxer drops packets of the other streams itself, so the loop is spared most of the
    // audio.
    for (unsigned i = 0; i < format->nb_streams; ++i)
        if (int(i) != video)
            format->streams[i]->discard = AVDISCARD_ALL;
    AVPacket* packet = av_packet_alloc();
    bool complete = packet != nullptr;
    const AVStream* s = video >= 0 ? format->streams[video] : nullptr;
    const std::int64_t start = s && s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    // A file without video skips the loop and returns true with no times added.
    while (complete && s) {
        if (cancel && cancel->load()) {
            complete = false;
            break;
        }
        if (av_read_frame(format, packet) < 0)
            break;
        if (packet->stream_index == video) {
            const std::int64_t ts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            // The same conversion as ToMs, with the same fallback to the decoding time, so these
            // values match Item::ms and can be compared with the time of a shown frame.
            frameMs->push_back(ts == AV_NOPTS_VALUE ? 0 : std::max<std::int64_t>(av_rescale_q(ts - start, s->time_base, kMillis), 0));
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    // Packets may be stored in decoding order; sorting gives the ascending list that a binary
    // search needs.
    std::sort(frameMs->begin(), frameMs->end());
    return complete;
}
