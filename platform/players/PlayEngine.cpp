/*
 * Plays one media file against a clock, showing pictures on a surface over a window and sending
 * audio to a sound output. Open starts a play thread (Run) and, for video, an index thread that
 * collects the frame times. Commands change the state under m_mutex and then call CommandLocked,
 * which wakes the play thread to look at it again. Run reads one item ahead, waits until it is due
 * and presents it; the mutex is released while it reads or writes sound. A new m_generation marks
 * what was read before a seek or stop as stale. Close joins both threads before it releases the
 * source.
 */
#include "platform/players/PlayEngine.h"

#include "platform/players/MediaSource.h"
#include "platform/players/PlaySurface.h"
#include "platform/players/SoundOutput.h"
#include "platform/win/Clock.h"
#include "platform/win/Wnd.h"

#include <QBuffer>

#include <algorithm>
#include <cmath>

namespace {

// Indexed by the distance of the speed step from normal, so kMaxSpeed must not exceed 4.
constexpr int kRateSteps[5] = {1, 2, 3, 4, 8};
// Audio is handed to the output this far ahead of its time, so it plays without gaps.
constexpr std::int64_t kAudioLeadMs = 150;
// A picture later than this (media time) moves the clock back to it: fast play slows down
// rather than skips pictures it could not decode in time.
constexpr std::int64_t kLateMs = 400;
// How long a due picture waits for the one before it to reach the screen (program clock).
constexpr DWORD kPaintWaitMs = 40;

void PutLe(QByteArray& out, std::uint32_t value, int bytes)
{
    // Lowest byte first: the value 54 in four bytes is 36 00 00 00 in hexadecimal.
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

}  // namespace

// What the play thread has read and not yet played.
struct CPlayEngine::Pending {
    CMediaSource::Item item;
    // True while item holds something read but not yet played; atEnd is set once the source has
    // given its last item.
    bool have = false;
    bool atEnd = false;
    // Differs from the engine's generation at first, so Run starts with a fresh Pending.
    std::uint64_t generation = ~std::uint64_t(0);
    // Time of the last video frame consumed, -1 before the first. Run uses it to keep the end from
    // coming before that frame.
    std::int64_t lastVideoMs = -1;
    // Invalid until a picture has played. A seek resets it with the rest, so the first picture
    // played afterwards posts no format message.
    QSize lastSize;
};

double CPlayEngine::SpeedRate(int step)
{
    // Step 3 gives 4.0 and step -3 gives 0.25; steps beyond the limits count as the limit.
    step = std::clamp(step, -kMaxSpeed, kMaxSpeed);
    return step >= 0 ? double(kRateSteps[step]) : 1.0 / double(kRateSteps[-step]);
}

CPlayEngine::CPlayEngine(COLORREF background)
    : m_background(background), m_slot(std::make_shared<CPlayFrameSlot>([this](std::uint64_t n) { OnPainted(n); }))
{
}

CPlayEngine::~CPlayEngine() { Close(); }

bool CPlayEngine::Open(const QString& path)
{
    Close();
    // The new source is opened before the engine's state is filled in; if that fails, the engine
    // stays closed.
    auto source = std::make_unique<CMediaSource>();
    if (!source->Open(path))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_path = path;
        m_open = true;
        m_hasVideo = source->HasVideo();
        m_size = source->VideoSize();
        m_fps = source->FrameRate() > 0 ? source->FrameRate() : 25.0;
        m_sampleRate = source->SampleRate();
        m_durationMs = source->DurationMs();
        m_quit = false;
        m_started = m_paused = m_stepping = m_ended = false;
        m_speed = 0;
        m_baseMedia = 0;
        m_baseTick = GetClock().TickMs();
        m_seekTarget = -1;
        m_stepRequest = 0;
        m_index.clear();
        // An audio-only file has no frames to index, so it counts as indexed at once.
        m_indexed = !m_hasVideo;
        m_shownMs = -1;
        m_framesPlayed = 0;
        m_current.reset();
        ++m_generation;
        ++m_changes;
    }
    // Created before the play thread starts, because WriteSound reads m_sound without the lock.
    // The object is kept for the next file.
    if (source->AudioTracks() > 0 && !m_sound)
        m_sound = std::make_unique<CSoundOutput>();
    m_soundTried = false;
    // Called on the play thread from inside Next, while the mutex is free. The callback is copied
    // and run outside the lock, so it may use methods that take the mutex, but it must not call
    // Close, which would join the thread it runs on.
    source->SetPacketObserver([this](const std::uint8_t* data, int size) {
        std::function<void(const std::uint8_t*, int)> callback;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            callback = m_dataCallback;
        }
        if (callback)
            callback(data, size);
    });
    // The source must be in place before the play thread starts; from then on that thread does the
    // reading and seeking.
    m_source = std::move(source);
    m_indexCancel = false;
    if (m_hasVideo)
        m_indexer = std::thread([this, path] { RunIndex(path); });
    m_worker = std::thread([this] { Run(); });
    return true;
}

void CPlayEngine::JoinThreads()
{
    {
        // The caller must not hold m_mutex, since the threads need it to finish. Raising m_changes
        // ends the waits that compare it, so Run gets to see m_quit.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_quit = true;
        ++m_changes;
    }
    m_cv.notify_all();
    // The index thread does not wait on the condition variable; it polls this flag between
    // packets.
    m_indexCancel = true;
    if (m_worker.joinable())
        m_worker.join();
    if (m_indexer.joinable())
        m_indexer.join();
}

void CPlayEngine::Close()
{
    // The threads go first, because the play thread uses the source and the sound output without
    // the lock.
    JoinThreads();
    DropSurface();
    if (m_sound)
        m_sound->Stop();
    m_source.reset();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_open = false;
    m_path.clear();
    m_started = m_paused = m_stepping = m_ended = false;
    m_speed = 0;
    m_baseMedia = 0;
    m_shownMs = -1;
    m_current.reset();
    m_index.clear();
    m_indexed = false;
    m_durationMs = 0;
}

bool CPlayEngine::IsOpen() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

QString CPlayEngine::Path() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_path;
}

bool CPlayEngine::HasVideo() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open && m_hasVideo;
}

void CPlayEngine::DropSurface()
{
    {
        // Cleared first, so the play thread no longer waits for paints that will not come. The
        // lock is released before the window is destroyed, as OnPainted takes the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_hasSurface = false;
    }
    m_slot->SetWindow(0);
    if (m_surface && m_surface->GetSafeHwnd())
        m_surface->DestroyWindow();
    m_surface.reset();
    m_window = 0;
}

// ---- the clock

std::int64_t CPlayEngine::MediaNowLocked() const
{
    // While stopped, paused, stepping or ended the clock stands still at m_baseMedia.
    if (!m_started || m_paused || m_stepping || m_ended)
        return m_baseMedia;
    const std::uint64_t tick = GetClock().TickMs();
    // The comparison keeps the unsigned difference from wrapping when the tick is not past the
    // base.
    const double elapsed = tick > m_baseTick ? double(tick - m_baseTick) : 0.0;
    // From base 2000, 500 ms of clock time give 3000 at double speed and 2250 at half speed.
    const auto now = m_baseMedia + std::int64_t(elapsed * SpeedRate(m_speed));
    // A known duration limits the time, but a frame already shown beyond it still counts. With
    // duration 0 there is no limit.
    return m_durationMs > 0 ? std::min(now, std::max(m_durationMs, m_shownMs)) : now;
}

void CPlayEngine::RebaseLocked()
{
    // Must run before speed, pause or stepping change; otherwise the time already elapsed would be
    // counted at the new rate. After 1000 ms at normal speed, a bare switch to double speed would
    // jump the clock to 2000. The media time is taken first because it depends on the old tick.
    m_baseMedia = MediaNowLocked();
    m_baseTick = GetClock().TickMs();
}

void CPlayEngine::CommandLocked()
{
    // Waits compare this counter, not the wake-up itself, so a command is noticed even when a
    // spurious wake comes between.
    ++m_changes;
    m_cv.notify_all();
}

// ---- commands

bool CPlayEngine::Play(HWND window)
{
    if (!IsOpen())
        return false;
    // Done before taking the lock, since DropSurface locks it too. m_window is set only when the
    // surface was created, so a later Play with the same window tries again. A null window plays
    // without a surface.
    if (window != m_window || (window && !m_surface)) {
        DropSurface();
        if (CWnd* target = window ? CWnd::FromHandle(window) : nullptr) {
            m_surface = std::make_unique<CPlaySurface>(m_slot, m_background);
            if (m_surface->CreateOver(target))
                m_window = window;
            else
                m_surface.reset();
        }
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasSurface = m_surface != nullptr;
    // Play after the end starts over: the new generation discards the end mark held by the play
    // thread, and the seek shows the first frame.
    if (m_ended) {
        m_ended = false;
        m_baseMedia = 0;
        m_seekTarget = 0;
        m_seekShows = true;
        ++m_generation;
    } else {
        // Keeps the current position at the old speed before the speed goes back to normal below.
        RebaseLocked();
    }
    m_started = true;
    m_paused = false;
    m_stepping = false;
    m_speed = 0;
    m_baseTick = GetClock().TickMs();
    CommandLocked();
    return true;
}

bool CPlayEngine::Pause(bool pause)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || !m_started)
        return false;
    // Needed both ways: pausing freezes the time reached, and resuming restarts the tick so that
    // the pause itself is not counted.
    RebaseLocked();
    m_paused = pause;
    CommandLocked();
    return true;
}

bool CPlayEngine::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return false;
        m_started = m_paused = m_stepping = m_ended = false;
        m_speed = 0;
        m_baseMedia = 0;
        m_seekTarget = 0;     // back to the start, shown by the next Play
        m_seekShows = false;
        m_stepRequest = 0;
        m_shownMs = -1;
        m_current.reset();
        // Makes the play thread throw away what it has read, including a read that is under way at
        // this moment.
        ++m_generation;
        CommandLocked();
    }
    // Outside the lock, because DropSurface takes the mutex itself.
    DropSurface();
    if (m_sound)
        m_sound->Stop();
    m_soundTried = false;
    return true;
}

bool CPlayEngine::IsStarted() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open && m_started;
}

bool CPlayEngine::Fast()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || m_speed >= kMaxSpeed)
        return false;
    // Moves one step at a time, so from -2 the next is -1. Leaving step mode lets the clock run
    // again, but a pause stays in force.
    RebaseLocked();
    ++m_speed;
    m_stepping = false;
    CommandLocked();
    return true;
}

bool CPlayEngine::Slow()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || m_speed <= -kMaxSpeed)
        return false;
    RebaseLocked();
    --m_speed;
    m_stepping = false;
    CommandLocked();
    return true;
}

int CPlayEngine::Speed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_speed;
}

bool CPlayEngine::StepForward()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || !m_hasVideo)
        return false;
    RebaseLocked();
    m_started = true;
    m_stepping = true;
    // Carried out by the play thread in StepLocked, so true means requested, not shown. Calls made
    // before it gets there merge into one step.
    m_stepRequest = 1;
    CommandLocked();
    return true;
}

bool CPlayEngine::StepBack()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || !m_hasVideo || !m_indexed || m_shownMs < 0)
        return false;
    // upper_bound finds the entry after the shown frame, so the frame before it is two back. With
    // times 0, 40, 80, 120 and 80 shown, it points at 120 and shown - 2 is 40. At time 0 just one
    // entry lies before it, and there is nothing to step back to.
    const auto shown = std::upper_bound(m_index.begin(), m_index.end(), m_shownMs);
    if (shown - m_index.begin() < 2)
        return false;   // at the first frame
    RebaseLocked();
    m_started = true;
    m_stepping = true;
    m_ended = false;
    m_seekTarget = *(shown - 2);
    m_seekShows = true;
    m_baseMedia = m_seekTarget;
    ++m_generation;
    CommandLocked();
    return true;
}

bool CPlayEngine::SetPosition(double fraction)
{
    std::int64_t duration = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        duration = m_durationMs;
    }
    // The lock is already released here, since SetPlayedTime takes it again. A fraction of 0.25 of
    // 8000 ms seeks to 2000.
    return SetPlayedTime(std::int64_t(std::clamp(fraction, 0.0, 1.0) * double(duration)));
}

bool CPlayEngine::SetPlayedTime(std::int64_t ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open)
        return false;
    ms = std::clamp<std::int64_t>(ms, 0, std::max<std::int64_t>(m_durationMs, 0));
    m_ended = false;
    // Started and paused are left alone: Run serves a seek before it checks them, so the new
    // picture is presented even while paused.
    m_seekTarget = ms;
    m_seekShows = true;
    m_baseMedia = ms;
    m_baseTick = GetClock().TickMs();
    ++m_generation;
    CommandLocked();
    return true;
}

double CPlayEngine::Position() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_open || m_durationMs <= 0)
        return 0.0;
    return std::clamp(double(MediaNowLocked()) / double(m_durationMs), 0.0, 1.0);
}

std::int64_t CPlayEngine::PlayedMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open ? MediaNowLocked() : 0;
}

std::int64_t CPlayEngine::DurationMs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_durationMs;
}

std::uint32_t CPlayEngine::FramesPlayed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_framesPlayed;
}

std::int64_t CPlayEngine::CurrentFrameIndex() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_shownMs < 0)
        return 0;
    // With the index the number is exact and counts from 0. Before that it is estimated from the
    // frame rate: 2000 ms at 25 frames per second is frame 50.
    if (m_indexed && !m_index.empty()) {
        const auto shown = std::upper_bound(m_index.begin(), m_index.end(), m_shownMs);
        return std::max<std::int64_t>(shown - m_index.begin() - 1, 0);
    }
    return std::int64_t(std::llround(double(m_shownMs) * m_fps / 1000.0));
}

std::uint32_t CPlayEngine::TotalFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_indexed && m_hasVideo)
        return std::uint32_t(m_index.size());
    // An estimate until the index is ready: 10000 ms at 25 frames per second gives 250.
    return m_hasVideo ? std::uint32_t(std::llround(double(m_durationMs) * m_fps / 1000.0)) : 0;
}

bool CPlayEngine::IsIndexed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open && m_indexed;
}

QSize CPlayEngine::PictureSize() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_open ? m_size : QSize();
}

std::shared_ptr<const QImage> CPlayEngine::CurrentPicture() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The caller shares ownership, so the picture stays valid after playback moves on to the next
    // one.
    return m_current;
}

QByteArray CPlayEngine::CurrentPictureBmp() const
{
    const std::shared_ptr<const QImage> picture = CurrentPicture();
    if (!picture || picture->isNull())
        return QByteArray();
    const QImage image = picture->convertToFormat(QImage::Format_RGB888);
    const int w = image.width();
    const int h = image.height();
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and a stride of 16.
    const int stride = (w * 3 + 3) & ~3;
    QByteArray out;
    out.reserve(54 + stride * h);
    out.append("BM", 2);
    PutLe(out, std::uint32_t(54 + stride * h), 4);
    PutLe(out, 0, 4);
    // The pixels start after the 14-byte file header and the 40-byte info header.
    PutLe(out, 54, 4);
    PutLe(out, 40, 4);
    PutLe(out, std::uint32_t(w), 4);
    PutLe(out, std::uint32_t(h), 4);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, std::uint32_t(stride * h), 4);
    // The resolution in pixels per metre, about 72 dots per inch.
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // Reused for each row; the padding bytes at its end are never written and stay zero.
    QByteArray row(stride, '\0');
    // A positive height in the header means the bottom row comes first.
    for (int y = h - 1; y >= 0; --y) {
        const uchar* src = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // BMP stores blue, green, red, while the source row holds red, green, blue.
            row[3 * x] = char(src[3 * x + 2]);
            row[3 * x + 1] = char(src[3 * x + 1]);
            row[3 * x + 2] = char(src[3 * x]);
        }
        out.append(row);
    }
    return out;
}

void CPlayEngine::SetFileEndMessage(HWND hWnd, UINT message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_endWnd = hWnd;
    m_endMessage = message;
}

void CPlayEngine::SetFormatChangeMessage(HWND hWnd, UINT message)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_formatWnd = hWnd;
    m_formatMessage = message;
}

void CPlayEngine::SetIndexCallback(std::function<void()> callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Read once, when the index is finished, so it has to be set before then to be called for that
    // file. It runs on the index thread.
    m_indexCallback = std::move(callback);
}

void CPlayEngine::SetDataCallback(std::function<void(const std::uint8_t*, int)> callback)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dataCallback = std::move(callback);
}

void CPlayEngine::SetBackground(COLORREF colour)
{
    m_background = colour;
}

void CPlayEngine::SetSoundOn(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_soundOn = on;
}

bool CPlayEngine::SoundOn() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_soundOn;
}

void CPlayEngine::SetVolume(int volume)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_volume = std::clamp(volume, 0, 65535);
    }
    if (m_sound)
        m_sound->SetVolume(volume);
}

int CPlayEngine::Volume() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volume;
}

QString CPlayEngine::SoundProblem() const
{
    return m_sound ? m_sound->Problem() : QString();
}

CPlayEngine::Stats CPlayEngine::GetStats() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stats;
}

void CPlayEngine::OnPainted(std::uint64_t number)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Numbers grow with each presented picture, so a repaint of the same picture is not counted
    // again.
    if (number > m_paintedNumber) {
        m_paintedNumber = number;
        ++m_stats.painted;
        m_cv.notify_all();
    }
}

// ---- the play thread

void CPlayEngine::PresentLocked(const std::shared_ptr<const QImage>& image, std::int64_t ms)
{
    m_current = image;
    m_shownMs = ms;
    ++m_framesPlayed;
    // This number travels with the picture and comes back through OnPainted, which is how Run
    // learns that it reached the screen.
    ++m_presentNumber;
    ++m_stats.presented;
    m_slot->Publish(image, m_presentNumber);
}

void CPlayEngine::PostEndLocked()
{
    ++m_endNumber;
    ++m_stats.fileEnds;
    // PostMessage queues the message and does not wait for the window, so it can be called with
    // the mutex held. The first parameter carries the running count of file ends.
    if (m_endWnd && m_endMessage)
        ::PostMessage(m_endWnd, m_endMessage, WPARAM(m_endNumber), 0);
}

bool CPlayEngine::WaitMediaLocked(std::unique_lock<std::mutex>& lock, std::int64_t mediaMs, std::uint64_t seen)
{
    const double rate = SpeedRate(m_speed);
    // Converts media time to clock time: 100 ms take 25 at four times the speed and 200 at half
    // speed. Rounding up and the minimum of 1 avoid a busy loop; long waits are cut at a minute,
    // after which Run checks the clock again.
    const auto realMs = DWORD(std::clamp(std::ceil(double(std::max<std::int64_t>(mediaMs, 1)) / rate), 1.0, 60000.0));
    ++m_stats.clockWaits;
    return GetClock().WaitFor(m_cv, lock, realMs, [&] { return m_changes != seen; });
}

void CPlayEngine::SeekLocked(std::unique_lock<std::mutex>& lock, Pending& pending)
{
    const std::int64_t target = m_seekTarget;
    const bool shows = m_seekShows;
    const std::uint64_t generation = m_generation;
    // Taken and cleared before unlocking, so a target found after relocking must come from a newer
    // command.
    m_seekTarget = -1;
    lock.unlock();
    m_source->SeekMs(target);
    // After Stop the source just moves back; nothing is read or shown until Play.
    if (!shows) {
        lock.lock();
        if (generation == m_generation)
            pending.generation = m_generation;   // nothing read: the next frame is the target's
        return;
    }
    // The last frame at or before the target is shown; the one after it plays next.
    CMediaSource::Item shown;
    bool haveShown = false;
    CMediaSource::Item next;
    bool haveNext = false;
    bool end = false;
    while (!haveNext) {
        CMediaSource::Item item;
        if (!m_source->Next(&item, m_hasVideo)) {
            end = true;
            break;
        }
        if (item.kind != CMediaSource::ItemKind::Video) {
            // Two bytes per sample: 1600 bytes at 8000 samples per second are 800 samples, or 100
            // ms. In a file with video, audio passed on the way to the target is dropped.
            const std::int64_t blockMs = std::int64_t(item.samples.size() / 2) * 1000 / std::max(m_sampleRate, 1);
            if (!m_hasVideo && item.ms + blockMs >= target) {
                next = item;      // audio: from the block that holds the target
                haveNext = true;
            }
            continue;
        }
        // For frames at 0, 40 and 80 and target 50, shown becomes 0, then 40, and 80 is kept as
        // next. If even the first frame lies after the target, it is shown anyway and the search
        // stops.
        if (item.ms <= target || !haveShown) {
            shown = item;
            haveShown = true;
            if (item.ms > target)
                break;
        } else {
            next = item;
            haveNext = true;
        }
    }
    lock.lock();
    // What was read belongs to an outdated position, so it is dropped and Run starts again from
    // the current state.
    if (generation != m_generation || m_seekTarget >= 0)
        return;   // another seek or a stop came meanwhile
    pending.generation = m_generation;
    pending.have = haveNext;
    pending.item = next;
    pending.atEnd = end && !haveNext;
    if (haveShown && shown.image)
        PresentLocked(shown.image, shown.ms);
    if (haveShown)
        pending.lastVideoMs = shown.ms;
}

void CPlayEngine::StepLocked(std::unique_lock<std::mutex>& lock, Pending& pending)
{
    m_stepRequest = 0;
    const std::uint64_t generation = m_generation;
    // The frame after the shown one, reading past audio.
    while (!pending.have || pending.item.kind != CMediaSource::ItemKind::Video) {
        // No frame is left, so the shown one stays.
        if (pending.atEnd)
            return;
        lock.unlock();
        CMediaSource::Item item;
        const bool got = m_source->Next(&item, true);
        lock.lock();
        // A seek or stop came during the read; the item no longer fits the position.
        if (generation != m_generation)
            return;
        pending.have = got;
        pending.atEnd = !got;
        if (got)
            pending.item = item;
    }
    if (pending.item.image)
        PresentLocked(pending.item.image, pending.item.ms);
    pending.lastVideoMs = pending.item.ms;
    // The clock stands at the stepped frame, so normal play continues from there.
    m_baseMedia = pending.item.ms;
    pending.have = false;
}

void CPlayEngine::Run()
{
    Pending pending;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        // Items, end mark and last size from before a seek or stop must not be played afterwards.
        if (pending.generation != m_generation) {
            pending = Pending {};
            pending.generation = m_generation;
        }
        if (m_seekTarget >= 0) {
            SeekLocked(lock, pending);
            // Both requests release the lock while they work, so the loop starts over and looks at
            // the whole state again.
            continue;
        }
        if (m_stepRequest > 0) {
            StepLocked(lock, pending);
            continue;
        }
        // Taken under the lock before the state is examined. A command that arrives during a later
        // wait changes the counter and ends that wait.
        const std::uint64_t seen = m_changes;
        if (!m_started || m_paused || m_stepping || m_ended) {
            m_cv.wait(lock, [&] { return m_changes != seen; });
            continue;
        }
        if (!pending.have && !pending.atEnd) {
            const std::uint64_t generation = m_generation;
            // Reading and decoding can take long, so commands and queries are let in meanwhile.
            // The generation check below catches a seek made during the read.
            lock.unlock();
            CMediaSource::Item item;
            const bool got = m_source->Next(&item, m_hasVideo);
            lock.lock();
            if (generation != m_generation)
                continue;
            pending.have = got;
            pending.atEnd = !got;
            if (got)
                pending.item = std::move(item);
            continue;
        }
        const std::int64_t now = MediaNowLocked();
        if (pending.atEnd) {
            // The file ends when the clock reaches its duration, not when the last item is read,
            // so the last picture gets its time on screen. The index may raise the duration
            // meanwhile, which is why endMs is worked out anew in each round.
            const std::int64_t endMs = std::max(m_durationMs, pending.lastVideoMs);
            if (now < endMs && WaitMediaLocked(lock, endMs - now, seen))
                continue;
            if (MediaNowLocked() < endMs)
                continue;
            // Freezes the clock at the end; the thread then sleeps until a command such as Play or
            // a seek arrives.
            m_ended = true;
            m_baseMedia = endMs;
            PostEndLocked();
            continue;
        }
        CMediaSource::Item& item = pending.item;
        const bool video = item.kind == CMediaSource::ItemKind::Video;
        // An audio block stamped 1000 is due at 850, a picture stamped 1000 at 1000.
        const std::int64_t due = video ? item.ms : item.ms - kAudioLeadMs;
        if (now < due) {
            WaitMediaLocked(lock, due - now, seen);
            continue;
        }
        if (!video) {
            // At other speeds, with sound off or on further tracks, blocks are used up in silence,
            // so they do not hold back the pictures behind them.
            const bool audible = m_soundOn && m_speed == 0 && item.track == 0;
            const QByteArray samples = item.samples;
            pending.have = false;
            if (audible) {
                // The lock must be free here, because WriteSound calls Volume, which takes the
                // same mutex.
                lock.unlock();
                WriteSound(samples);
                lock.lock();
            }
            continue;
        }
        if (now - item.ms > kLateMs) {
            // With the clock at 10500 and the picture at 10000 the delay is 500, over the limit of
            // 400, so the clock goes back to 10000.
            m_baseMedia = item.ms;    // behind: the clock waits for the pictures
            m_baseTick = GetClock().TickMs();
        }
        // The picture before this one first reaches the screen, for a little while at most.
        if (m_hasSurface && m_paintedNumber < m_presentNumber) {
            GetClock().WaitFor(m_cv, lock, kPaintWaitMs,
                               [&] { return m_changes != seen || m_paintedNumber >= m_presentNumber; });
            // The picture stays in pending, so the command is served first and the picture is
            // considered again afterwards unless a seek discards it.
            if (m_changes != seen)
                continue;
        }
        const QSize size = item.image ? item.image->size() : QSize();
        // Posted just before the first picture of the new size is presented.
        if (pending.lastSize.isValid() && size.isValid() && size != pending.lastSize && m_formatWnd && m_formatMessage)
            ::PostMessage(m_formatWnd, m_formatMessage, 0, 0);
        if (size.isValid())
            pending.lastSize = size;
        if (item.image)
            PresentLocked(item.image, item.ms);
        pending.lastVideoMs = item.ms;
        pending.have = false;
    }
}

void CPlayEngine::WriteSound(const QByteArray& samples)
{
    if (!m_sound)
        return;
    // The output is started with the first audible block, and once per file or Stop: a failed
    // start is not repeated for each block.
    if (!m_soundTried) {
        m_soundTried = true;
        m_sound->SetVolume(Volume());
        m_sound->Start(m_sampleRate);
    }
    m_sound->Write(samples);
}

void CPlayEngine::RunIndex(QString path)
{
    std::vector<std::int64_t> frames;
    // Runs on its own thread with its own view of the file. When cancelled or unreadable, the
    // engine keeps its estimated frame numbers.
    if (!ReadMediaFrameTimes(path, &frames, &m_indexCancel))
        return;
    std::function<void()> callback;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!frames.empty()) {
            // The last frame lasts one interval: at 25 frames per second that is 40 ms, so a last
            // frame at 9960 makes the duration at least 10000.
            const auto interval = std::int64_t(std::llround(1000.0 / m_fps));
            m_durationMs = std::max(m_durationMs, frames.back() + interval);
        }
        m_index = std::move(frames);
        m_indexed = true;
        callback = m_indexCallback;
        m_cv.notify_all();
    }
    // Called without the lock so that it may query the engine. It must not call Close, which would
    // join this very thread.
    if (callback)
        callback();
}
