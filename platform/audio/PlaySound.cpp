/*
 * Turns PlaySoundW calls into Play or Stop on the current sound output, which is an installed one
 * or else the Qt player. The Qt output moves its work to the application object's thread, so a
 * caller on another thread returns before the sound has started. One media player is kept and
 * reused, so a new file replaces the one playing.
 */
#include "platform/audio/PlaySound.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <mutex>

namespace {

// Plays on the thread of the application object; created there on first use.
class QtSoundOutput : public ISoundOutput {
public:
    bool Play(const QString& path, bool loop) override
    {
        if (!QCoreApplication::instance())
            return false;
        // Qt Multimedia is used on the interface thread only, its device list included.
        RunOnUiThread([this, path, loop] {
            // This may run after Play has returned, which is why path and loop are captured by
            // value.
            if (QMediaDevices::audioOutputs().isEmpty()) {
                ReportSilentOnce();
                return;
            }
            Player()->setLoops(loop ? QMediaPlayer::Infinite : 1);
            Player()->setSource(QUrl::fromLocalFile(path));
            Player()->play();
        });
        return true;
    }

    void Stop() override
    {
        if (!QCoreApplication::instance())
            return;
        RunOnUiThread([this] {
            if (m_player)
                m_player->stop();
        });
    }

private:
    template <typename Fn>
    static void RunOnUiThread(Fn fn)
    {
        QObject* app = QCoreApplication::instance();
        // A call already on the interface thread runs at once; others are queued in the
        // application's event loop and don't wait.
        if (QThread::currentThread() == app->thread())
            fn();
        else
            QMetaObject::invokeMethod(app, fn, Qt::QueuedConnection);
    }

    QMediaPlayer* Player()
    {
        if (!m_player) {
            m_player = new QMediaPlayer(QCoreApplication::instance());
            auto* output = new QAudioOutput(m_player);
            m_player->setAudioOutput(output);
        }
        return m_player;
    }

    static void ReportSilentOnce()
    {
        static std::once_flag once;
        std::call_once(once, [] { qWarning("alarm sound: no audio output device, the sound stays silent"); });
    }

    // The player is a child of the application object and dies with it; QPointer then turns null
    // instead of dangling.
    QPointer<QMediaPlayer> m_player;
};

QtSoundOutput& DefaultOutput()
{
    static QtSoundOutput output;
    return output;
}

std::atomic<ISoundOutput*> g_output {nullptr};

// The pointer is loaded once, so the test and the use see the same output even if another thread
// installs a different one in between.
ISoundOutput& Output()
{
    ISoundOutput* installed = g_output.load();
    return installed ? *installed : DefaultOutput();
}

}  // namespace

void SetSoundOutput(ISoundOutput* output) { g_output = output; }

BOOL PlaySoundW(const QString& sound, HMODULE, DWORD fdwSound)
{
    if (sound.isEmpty() || fdwSound == 0) {
        Output().Stop();
        return TRUE;
    }
    // A name without SND_FILENAME is refused before the output is touched, so a sound already
    // playing goes on.
    if (!(fdwSound & SND_FILENAME))
        return FALSE;
    return Output().Play(sound, (fdwSound & SND_LOOP) != 0) ? TRUE : FALSE;
}

BOOL PlaySoundW(const char16_t* pszSound, HMODULE hmod, DWORD fdwSound)
{
    return PlaySoundW(pszSound ? QString::fromUtf16(pszSound) : QString(), hmod, fdwSound);
}
