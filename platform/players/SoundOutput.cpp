/*
 * Plays samples by letting an audio sink pull them from a buffer. Write appends to the current
 * Feed from the caller's thread, and the sink, created and destroyed on the sound thread, reads
 * that Feed converted to the device's format. Start, Stop and SetVolume take turns under the
 * operation mutex and run their device work as jobs on the sound thread. Write takes just the
 * field mutex, so it need not wait for them, and its samples are dropped while there is no Feed.
 */
#include "platform/players/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QObject>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <cstring>

// Reads the waiting 16-bit mono samples in the sink's format (nearest sample for another rate,
// the sample copied to every channel), silence when none wait, so the sink never runs dry.
class CSoundOutput::Feed : public QIODevice {
public:
    Feed(const QAudioFormat& format, int sourceRate) : m_format(format), m_sourceRate(std::max(sourceRate, 1))
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // A constant, even when nothing waits, because readData fills any gap with silence and the
    // sink should keep asking.
    qint64 bytesAvailable() const override { return 1 << 14; }

    void Append(const QByteArray& samples)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting += samples;
        // Two bytes a sample for two seconds: 32000 bytes at 8000 Hz. Beyond that the oldest
        // samples go, which bounds the delay when the sink falls behind.
        const int limit = m_sourceRate * 2 * 2;
        if (m_waiting.size() > limit)
            m_waiting.remove(0, m_waiting.size() - limit);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int frameBytes = m_format.bytesPerFrame();
        if (frameBytes <= 0)
            return 0;
        const qint64 frames = maxSize / frameBytes;
        std::lock_guard<std::mutex> lock(m_mutex);
        // Source samples per output frame: 8000 Hz into 48000 Hz steps by 1/6, so each sample is
        // repeated about six times.
        const double step = double(m_sourceRate) / std::max(m_format.sampleRate(), 1);
        const qint64 available = m_waiting.size() / 2;
        qint64 used = 0;
        for (qint64 f = 0; f < frames; ++f) {
            const qint64 index = qint64(m_phase);
            std::int16_t v = 0;
            // Past the last waiting sample the phase stands still and the frame stays silent, so
            // samples that arrive later are not skipped.
            if (index < available) {
                std::memcpy(&v, m_waiting.constData() + 2 * index, 2);
                m_phase += step;
                used = qint64(m_phase);
            }
            for (int c = 0; c < m_format.channelCount(); ++c)
                WriteSample(data + f * frameBytes + c * m_format.bytesPerSample(), v);
        }
        // A step above 1 can carry the phase past the end of the buffer, so no more than what was
        // there is removed.
        used = std::min(used, available);
        m_waiting.remove(0, int(used * 2));
        // Keeps the fraction for the next read: at a step of 1/6, seven frames use up one sample
        // and leave a phase of 1/6.
        m_phase -= double(used);
        if (m_phase < 0 || m_waiting.isEmpty())
            m_phase = 0;
        return frames * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void WriteSample(char* out, std::int16_t v) const
    {
        switch (m_format.sampleFormat()) {
        // 8-bit samples are unsigned around 128: -32768 gives 0, 0 gives 128 and 32767 gives 255.
        case QAudioFormat::UInt8: *reinterpret_cast<quint8*>(out) = quint8(128 + (v >> 8)); break;
        case QAudioFormat::Int16: std::memcpy(out, &v, 2); break;
        case QAudioFormat::Int32: {
            const qint32 s = qint32(v) << 16;
            std::memcpy(out, &s, 4);
            break;
        }
        case QAudioFormat::Float: {
            const float s = float(v) / 32768.0f;
            std::memcpy(out, &s, 4);
            break;
        }
        default: std::memset(out, 0, std::size_t(m_format.bytesPerSample())); break;
        }
    }

    const QAudioFormat m_format;
    const int m_sourceRate;
    // Guards m_waiting and m_phase, which the writer and the sink's reads share.
    std::mutex m_mutex;
    QByteArray m_waiting;
    // The read position in source samples, counted from the start of m_waiting.
    double m_phase = 0;
};

struct CSoundOutput::Device {
    std::unique_ptr<QAudioSink> sink;
};

CSoundOutput::CSoundOutput() = default;

CSoundOutput::~CSoundOutput()
{
    std::lock_guard<std::mutex> operation(m_operationMutex);
    // The sink has to go on the thread that made it, so this comes before the thread is stopped.
    m_thread.Run([this] { m_device.reset(); });
    m_thread.Stop();
}

bool CSoundOutput::Start(int sampleRate)
{
    std::lock_guard<std::mutex> operation(m_operationMutex);
    if (!m_thread.IsStarted()) {
        if (!m_thread.Start(QStringLiteral("PlayerSound"))) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_problem = QStringLiteral("no Qt application");
            return false;
        }
        // Made as soon as the thread runs and kept across Stop, which is why the other operations
        // may use m_device once IsStarted is true.
        m_device = std::make_unique<Device>();
    }
    int volume = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        volume = m_volume;
    }
    QString problem;
    std::shared_ptr<Feed> feed;
    // The job fills locals by reference that are read right after it, so this relies on Run
    // returning once the job is done.
    m_thread.Run([&] {
        // An earlier sink goes first, while m_feed still holds the Feed it reads through a bare
        // pointer.
        m_device->sink.reset();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            problem = QStringLiteral("no audio output device");
            return;
        }
        const QAudioFormat format = device.preferredFormat();
        feed = std::make_shared<Feed>(format, sampleRate);
        m_device->sink = std::make_unique<QAudioSink>(device, format);
        m_device->sink->setVolume(double(volume) / 65535.0);
        m_device->sink->start(feed.get());
        if (m_device->sink->error() != QAudio::NoError) {
            problem = QStringLiteral("the audio output refused the samples");
            m_device->sink.reset();
            feed.reset();
        }
    });
    // Success stores an empty problem and so clears an older one; failure stores a null Feed, and
    // later writes are dropped.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_problem = problem;
    m_feed = feed;
    m_started = feed != nullptr;
    return m_started;
}

void CSoundOutput::Write(const QByteArray& samples)
{
    std::shared_ptr<Feed> feed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The copy keeps the Feed alive through Append even if Stop lets go of it meanwhile.
        feed = m_feed;
    }
    if (feed)
        feed->Append(samples);
}

void CSoundOutput::Stop()
{
    std::lock_guard<std::mutex> operation(m_operationMutex);
    std::shared_ptr<Feed> feed;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_started = false;
        // Writes find no Feed from here on, while the local pointer keeps it alive until the sink
        // that reads it is gone.
        feed.swap(m_feed);
    }
    if (m_thread.IsStarted())
        m_thread.Run([this] {
            if (m_device->sink)
                m_device->sink->stop();
            m_device->sink.reset();
        });
}

void CSoundOutput::SetVolume(int volume)
{
    std::lock_guard<std::mutex> operation(m_operationMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Kept even when nothing plays, for the next Start to apply. 65535 becomes the sink's 1.0.
        m_volume = std::clamp(volume, 0, 65535);
        volume = m_volume;
    }
    if (m_thread.IsStarted())
        m_thread.Run([this, volume] {
            if (m_device->sink)
                m_device->sink->setVolume(double(volume) / 65535.0);
        });
}

bool CSoundOutput::IsStarted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_started;
}

QString CSoundOutput::Problem() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_problem;
}
