#pragma once
// The players' sound: 16-bit mono samples handed in as they are played, on the default audio
// output through Qt Multimedia, from a thread of its own with an event loop. Without an output
// device (or without a Qt application) the samples are dropped and Problem() says why.

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class QObject;
class QThread;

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
    void RunOnThread(const std::function<void()>& work);
    void RunJob();

    std::mutex m_operationMutex;   // one operation at a time
    mutable std::mutex m_mutex;    // the fields below
    QString m_problem;
    bool m_started = false;
    int m_volume = 65535;
    std::shared_ptr<Feed> m_feed;
    std::unique_ptr<QThread> m_thread;
    QObject* m_host = nullptr;     // lives on m_thread
    std::unique_ptr<Device> m_device;   // used on m_thread only
    std::mutex m_jobMutex;              // the work handed to the sound thread
    std::condition_variable m_jobCv;
    const std::function<void()>* m_job = nullptr;
    bool m_jobDone = false;
};
