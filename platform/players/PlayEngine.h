#pragma once
// The one engine behind every local-file player: plays a local media file (CMediaSource) on a
// thread of its own by the program clock, paints its pictures into a play window, plays its
// first audio track at normal speed, and answers position, time and frame questions. Speed
// steps run from -4 to 4 at the rates 1/8, 1/4, 1/3, 1/2, 1, 2, 3, 4 and 8; frame steps pause
// the clock. The end of the file is posted to a window once per end. Everything but the
// callbacks is called from the interface thread.

#include "platform/win/WinTypes.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CMediaSource;
class CPlayFrameSlot;
class CPlaySurface;
class CSoundOutput;

class CPlayEngine {
public:
    static constexpr int kMaxSpeed = 4;
    // The rate of a speed step.
    static double SpeedRate(int step);

    explicit CPlayEngine(COLORREF background = 0x1A1B1B);
    ~CPlayEngine();
    CPlayEngine(const CPlayEngine&) = delete;
    CPlayEngine& operator=(const CPlayEngine&) = delete;

    // Opens the file (ready to play from its start) and starts reading its index; false when
    // it is no media file the engine plays.
    bool Open(const QString& path);
    void Close();
    bool IsOpen() const;
    QString Path() const;
    bool HasVideo() const;

    // Starts playing into the window (0: no picture), or goes back to normal play from where
    // it stands: not paused, normal speed, no frame steps. After the end it starts again.
    bool Play(HWND window);
    bool Pause(bool pause);
    // Ends playing: the picture goes and the next Play starts from the beginning.
    bool Stop();
    bool IsStarted() const;
    bool Fast();
    bool Slow();
    int Speed() const;
    // One frame forward or back (back needs the index); the clock stays until Play.
    bool StepForward();
    bool StepBack();
    bool SetPosition(double fraction);
    double Position() const;
    bool SetPlayedTime(std::int64_t ms);
    std::int64_t PlayedMs() const;
    std::int64_t DurationMs() const;
    std::uint32_t FramesPlayed() const;
    // The shown frame's number from 0 (by the index, else estimated from its time).
    std::int64_t CurrentFrameIndex() const;
    std::uint32_t TotalFrames() const;
    bool IsIndexed() const;
    QSize PictureSize() const;
    std::shared_ptr<const QImage> CurrentPicture() const;
    // The shown picture as a 24-bit BMP file's bytes; empty without one.
    QByteArray CurrentPictureBmp() const;

    // Posted (wParam: the number of the end, counted by the engine) when the file ends.
    void SetFileEndMessage(HWND hWnd, UINT message);
    // Posted when the picture's size changes within a file.
    void SetFormatChangeMessage(HWND hWnd, UINT message);
    // Called on the index thread once the index is read.
    void SetIndexCallback(std::function<void()> callback);
    // Every data block read from the file, on the play thread.
    void SetDataCallback(std::function<void(const std::uint8_t*, int)> callback);
    void SetBackground(COLORREF colour);
    void SetSoundOn(bool on);
    bool SoundOn() const;
    void SetVolume(int volume);
    int Volume() const;
    // Why nothing is heard (empty when the output works or nothing was played).
    QString SoundProblem() const;

    struct Stats {
        std::uint64_t presented = 0;   // pictures handed to the window
        std::uint64_t painted = 0;     // of those, pictures that reached the screen
        std::uint64_t fileEnds = 0;
        std::uint64_t clockWaits = 0;  // times the play thread waited for the clock to reach a picture
    };
    Stats GetStats() const;

private:
    struct Pending;
    void Run();
    void RunIndex(QString path);
    std::int64_t MediaNowLocked() const;
    void RebaseLocked();
    void CommandLocked();
    void PresentLocked(const std::shared_ptr<const QImage>& image, std::int64_t ms);
    void PostEndLocked();
    bool WaitMediaLocked(std::unique_lock<std::mutex>& lock, std::int64_t mediaMs, std::uint64_t seen);
    void SeekLocked(std::unique_lock<std::mutex>& lock, Pending& pending);
    void StepLocked(std::unique_lock<std::mutex>& lock, Pending& pending);
    void WriteSound(const QByteArray& samples);
    void OnPainted(std::uint64_t number);
    void DropSurface();
    void JoinThreads();

    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    COLORREF m_background;

    // Fixed while open.
    QString m_path;
    bool m_open = false;
    bool m_hasVideo = false;
    QSize m_size;
    double m_fps = 25.0;
    int m_sampleRate = 8000;
    std::int64_t m_durationMs = 0;
    std::unique_ptr<CMediaSource> m_source;   // the play thread's once open
    std::thread m_worker;
    std::thread m_indexer;
    std::atomic<bool> m_indexCancel {false};

    // Under m_mutex.
    bool m_quit = false;
    std::uint64_t m_changes = 0;       // every command counts, so the play thread wakes
    std::uint64_t m_generation = 0;    // seeks and stops: what the play thread read is void
    bool m_started = false;
    bool m_paused = false;
    bool m_stepping = false;
    bool m_ended = false;
    int m_speed = 0;
    std::int64_t m_baseMedia = 0;
    std::uint64_t m_baseTick = 0;
    std::int64_t m_seekTarget = -1;
    bool m_seekShows = true;
    int m_stepRequest = 0;
    std::vector<std::int64_t> m_index;
    bool m_indexed = false;
    std::int64_t m_shownMs = -1;
    std::uint32_t m_framesPlayed = 0;
    std::shared_ptr<const QImage> m_current;
    std::uint64_t m_presentNumber = 0;
    std::uint64_t m_paintedNumber = 0;
    std::uint64_t m_endNumber = 0;
    HWND m_endWnd = 0;
    UINT m_endMessage = 0;
    HWND m_formatWnd = 0;
    UINT m_formatMessage = 0;
    std::function<void()> m_indexCallback;
    std::function<void(const std::uint8_t*, int)> m_dataCallback;
    bool m_soundOn = true;
    int m_volume = 65535;
    bool m_hasSurface = false;
    Stats m_stats;

    const std::shared_ptr<CPlayFrameSlot> m_slot;   // the pictures for the surface
    // Interface thread.
    std::unique_ptr<CPlaySurface> m_surface;
    HWND m_window = 0;
    std::unique_ptr<CSoundOutput> m_sound;   // made on the play thread at the first samples
    bool m_soundTried = false;               // play thread
};
