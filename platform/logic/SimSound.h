#pragma once
// The simulated platform's sound: the tone of the audible channel on the default audio output,
// and the operator's voice from the default audio input while a talk runs. Both live on a
// thread of their own with an event loop; without a device (or without a Qt application) they
// do nothing and say why, and a capture then yields silence.

#include "platform/win/JobThread.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>


class CSimSound {
public:
    static constexpr int kCaptureRate = 8000;   // 16-bit mono samples per second

    CSimSound();
    ~CSimSound();
    CSimSound(const CSimSound&) = delete;
    CSimSound& operator=(const CSimSound&) = delete;

    // Plays a continuous tone (replacing the one playing); false when no output takes it.
    bool PlayTone(int frequencyHz);
    void StopTone();
    bool TonePlaying() const;
    // Why nothing plays or is captured, empty when the devices work.
    QString OutputProblem() const;
    QString InputProblem() const;

    // Captures from the default input; false (and silence) when there is none.
    bool StartCapture();
    void StopCapture();
    // At most maxBytes of what was captured since the last call.
    QByteArray TakeCaptured(int maxBytes);

private:
    struct Devices;
    bool EnsureThread();
    void Report(QString* field, const QString& problem);

    std::mutex m_operationMutex;        // one operation at a time
    mutable std::mutex m_mutex;         // the fields below
    QString m_outputProblem;
    QString m_inputProblem;
    bool m_tonePlaying = false;
    QByteArray m_captured;
    // The sound thread; its work is never handed over with m_mutex held, which the capture
    // takes on that thread.
    CJobThread m_thread;
    std::unique_ptr<Devices> m_devices; // used on m_thread only
};

// `count` 16-bit samples of a sine tone, little-endian, starting at sample `firstSample` (so
// pieces join without a click); the amplitude is a fraction of full scale.
QByteArray ToneSamples(int frequencyHz, int sampleRate, std::int64_t firstSample, int count, double amplitude);
