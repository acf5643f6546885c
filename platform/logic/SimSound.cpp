/*
 * Plays an endless sine tone on the default output and collects samples from the default input,
 * both on one sound thread that starts at first use. Public operations run one at a time under
 * m_operationMutex, hand their device work to that thread and wait for it, then publish the
 * outcome under m_mutex, where the getters read it. Captured bytes gather in a bounded buffer
 * until they are taken. ToneSamples stands apart and computes the same kind of tone as plain
 * bytes.
 */
#include "platform/logic/SimSound.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QObject>
#include <QThread>

#include <cmath>
#include <condition_variable>
#include <cstring>

// The phase comes from the absolute sample number, so a caller continues a tone by passing the
// number after its last sample. The amplitude must stay within 0..1 to fit 16 bits: 0.25 peaks at
// 8192. A rate of zero or less is taken as 8000.
QByteArray ToneSamples(int frequencyHz, int sampleRate, std::int64_t firstSample, int count, double amplitude)
{
    QByteArray out(count * 2, '\0');
    const double step = 2.0 * M_PI * double(frequencyHz) / double(sampleRate > 0 ? sampleRate : 8000);
    for (int i = 0; i < count; ++i) {
        const auto v = std::int16_t(std::lround(amplitude * 32767.0 * std::sin(step * double(firstSample + i))));
        // Written byte by byte, low byte first, so the order does not depend on the machine.
        out[2 * i] = char(v & 0xFF);
        out[2 * i + 1] = char((v >> 8) & 0xFF);
    }
    return out;
}

namespace {

// An endless tone in the sink's own format, pulled by the sink.
class CToneDevice : public QIODevice {
public:
    CToneDevice(const QAudioFormat& format, int frequencyHz) : m_format(format), m_frequency(frequencyHz)
    {
        // The sink reads from a device that is already open, so it is opened here and not by the
        // user of the class.
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    // A constant amount, since the tone has no end and the sink should find data whenever it asks.
    qint64 bytesAvailable() const override { return 1 << 16; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const int channels = std::max(m_format.channelCount(), 1);
        const int frameBytes = m_format.bytesPerFrame();
        if (frameBytes <= 0)
            return 0;
        // Only whole frames are written and counted: with 4-byte frames a request for 4098 bytes
        // yields 1024 frames and returns 4096. m_sample runs on across calls, which keeps the wave
        // free of jumps.
        const qint64 frames = maxSize / frameBytes;
        const double step = 2.0 * M_PI * m_frequency / std::max(m_format.sampleRate(), 1);
        for (qint64 f = 0; f < frames; ++f, ++m_sample) {
            const double v = 0.2 * std::sin(step * double(m_sample));
            for (int c = 0; c < channels; ++c) {
                char* out = data + f * frameBytes + c * m_format.bytesPerSample();
                switch (m_format.sampleFormat()) {
                // Unsigned samples have their silence at 128; at a volume of 0.2 the values stay
                // within 102..153.
                case QAudioFormat::UInt8: *reinterpret_cast<quint8*>(out) = quint8(128 + v * 127); break;
                case QAudioFormat::Int16: {
                    // Copied as bytes, as out is a plain char pointer with no promised alignment.
                    const qint16 s = qint16(v * 32767);
                    std::memcpy(out, &s, 2);
                    break;
                }
                case QAudioFormat::Int32: {
                    const qint32 s = qint32(v * 2147483647.0);
                    std::memcpy(out, &s, 4);
                    break;
                }
                case QAudioFormat::Float: {
                    const float s = float(v);
                    std::memcpy(out, &s, 4);
                    break;
                }
                default: std::memset(out, 0, std::size_t(m_format.bytesPerSample())); break;
                }
            }
        }
        return frames * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QAudioFormat m_format;
    int m_frequency;
    qint64 m_sample = 0;
};

// Used both to ask the device and to open it, so the two cannot differ. One second is 16000 bytes.
QAudioFormat CaptureFormat()
{
    QAudioFormat format;
    format.setSampleRate(CSimSound::kCaptureRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

}  // namespace

struct CSimSound::Devices {
    std::unique_ptr<QAudioSink> sink;
    std::unique_ptr<CToneDevice> tone;
    std::unique_ptr<QAudioSource> source;
};

CSimSound::CSimSound() = default;

CSimSound::~CSimSound()
{
    std::lock_guard<std::mutex> operation(m_operationMutex);
    // The Qt audio objects are destroyed on the thread that made them, so this must come before
    // the thread stops.
    m_thread.Run([this] { m_devices.reset(); });
    m_thread.Stop();
}

// Called with m_operationMutex held. m_devices is created together with the thread, so work run on
// a started thread may use it without a null check.
bool CSimSound::EnsureThread()
{
    if (m_thread.IsStarted())
        return true;
    if (!m_thread.Start(QStringLiteral("SimSound")))
        return false;
    m_devices = std::make_unique<Devices>();
    return true;
}

bool CSimSound::PlayTone(int frequencyHz)
{
    std::lock_guard<std::mutex> operation(m_operationMutex);
    if (!EnsureThread()) {
        Report(&m_outputProblem, QStringLiteral("no Qt application"));
        return false;
    }
    QString problem;
    bool playing = false;
    m_thread.Run([&] {
        // The sink goes first because it pulls from the tone device.
        m_devices->sink.reset();
        m_devices->tone.reset();
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            problem = QStringLiteral("no audio output device");
            return;
        }
        // The tone is produced in the device's preferred format, so nothing has to be converted.
        QAudioFormat format = device.preferredFormat();
        m_devices->tone = std::make_unique<CToneDevice>(format, frequencyHz);
        m_devices->sink = std::make_unique<QAudioSink>(device, format);
        m_devices->sink->start(m_devices->tone.get());
        playing = m_devices->sink->error() == QAudio::NoError;
        if (!playing) {
            problem = QStringLiteral("the audio output refused the tone");
            m_devices->sink.reset();
            m_devices->tone.reset();
        }
    });
    // Also called on success: the empty text clears the message of an earlier failure. Report
    // locks m_mutex itself, so the lock for m_tonePlaying is taken only afterwards.
    Report(&m_outputProblem, problem);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tonePlaying = playing;
    return playing;
}

void CSimSound::StopTone()
{
    std::lock_guard<std::mutex> operation(m_operationMutex);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Cleared even when the thread was never started, and before the wait for the sound
        // thread.
        m_tonePlaying = false;
    }
    if (!m_thread.IsStarted())
        return;
    m_thread.Run([this] {
        if (m_devices->sink)
            m_devices->sink->stop();
        m_devices->sink.reset();
        m_devices->tone.reset();
    });
}

bool CSimSound::TonePlaying() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_tonePlaying;
}

QString CSimSound::OutputProblem() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_outputProblem;
}

QString CSimSound::InputProblem() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_inputProblem;
}

bool CSimSound::StartCapture()
{
    std::lock_guard<std::mutex> operation(m_operationMutex);
    if (!EnsureThread()) {
        Report(&m_inputProblem, QStringLiteral("no Qt application"));
        return false;
    }
    QString problem;
    m_thread.Run([&] {
        // A capture already running is kept, and the call succeeds with the problem text still
        // empty.
        if (m_devices->source)
            return;
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            problem = QStringLiteral("no audio input device");
            return;
        }
        if (!device.isFormatSupported(CaptureFormat())) {
            problem = QStringLiteral("the audio input does not take 8 kHz 16-bit mono");
            return;
        }
        m_devices->source = std::make_unique<QAudioSource>(device, CaptureFormat());
        QIODevice* io = m_devices->source->start();
        if (!io) {
            problem = QStringLiteral("the audio input could not be started");
            m_devices->source.reset();
            return;
        }
        // With the thread's host object as context the handler runs on the sound thread, where it
        // needs m_mutex to share the buffer with TakeCaptured.
        QObject::connect(io, &QIODevice::readyRead, m_thread.Host(), [this, io] {
            const QByteArray data = io->readAll();
            std::lock_guard<std::mutex> guard(m_mutex);
            // Keep at most ten seconds should nobody take them.
            m_captured += data;
            // 8000 samples * 2 bytes * 10 seconds = 160000 bytes; beyond that the oldest are
            // dropped.
            const int limit = kCaptureRate * 2 * 10;
            if (m_captured.size() > limit)
                m_captured.remove(0, m_captured.size() - limit);
        });
    });
    Report(&m_inputProblem, problem);
    return problem.isEmpty();
}

void CSimSound::StopCapture()
{
    std::lock_guard<std::mutex> operation(m_operationMutex);
    if (m_thread.IsStarted()) {
        m_thread.Run([this] {
            if (m_devices->source)
                m_devices->source->stop();
            m_devices->source.reset();
        });
    }
    // Cleared only once the source is gone, so no late samples remain for the next capture.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_captured.clear();
}

// Takes m_mutex, so the caller must not hold it.
void CSimSound::Report(QString* field, const QString& problem)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    *field = problem;
}

QByteArray CSimSound::TakeCaptured(int maxBytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The request is rounded down to whole 16-bit samples: 5 asks for 4, and a negative one for
    // nothing.
    const int n = std::min(int(m_captured.size()), std::max(maxBytes, 0) & ~1);
    QByteArray out = m_captured.left(n);
    m_captured.remove(0, n);
    return out;
}
