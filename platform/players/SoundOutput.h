#pragma once
// The players' sound: 16-bit mono samples handed in as they are played, on the default audio
// output through Qt Multimedia, from a thread of its own with an event loop. Without an output
// device (or without a Qt application) the samples are dropped and Problem() says why.

#include "platform/win/JobThread.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>

class CSoundOutput {
public:
    CSoundOutput();
    ~CSoundOutput();
    CSoundOutput(const CSoundOutput&) = delete;
    CSoundOutput& operator=(const CSoundOutput&) = delete;

    // Opens the output for samples at that rate; false (and silence) without a device.
    bool Start(int sampleRate);
    // Samples to be played after those handed in before; at most two seconds wait.
    void Write(const QByteArray& samples);
    // Drops what waits and closes the output.
    void Stop();
    // 0..65535, applied at once and to later starts.
    void SetVolume(int volume);
    bool IsStarted() const;
    QString Problem() const;

    class Feed;   // the pull device the sink reads (sound thread)

private:
    struct Device;

    std::mutex m_operationMutex;   // one operation at a time
    mutable std::mutex m_mutex;    // the fields below
    QString m_problem;
    bool m_started = false;
    int m_volume = 65535;
    std::shared_ptr<Feed> m_feed;
    CJobThread m_thread;                // the sound thread
    std::unique_ptr<Device> m_device;   // used on m_thread only
};
