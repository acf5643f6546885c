/*
 * Drives one local file through port 0 of the PlayM4 functions and keeps its own copy of the play
 * state, speed step and file totals for the page. Open registers the messages and the index
 * callback first, then opens the file, reads its length and starts playing. The page then polls
 * GetProgress, whose last percent also decides whether a Seek is taken. The end of the file comes
 * back as a numbered message to OnFileEnd, which stops playback once for each end and ignores late
 * messages.
 */
#include "platform/players/PlayM4FilePlayer.h"

#include "platform/players/PlayM4.h"
#include "platform/players/PlaySdk.h"
#include "platform/players/PlayerTexts.h"
#include "platform/win/Clock.h"
#include "platform/win/Paths.h"

#include <QFile>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// The same value as the engine's default background, so setting it leaves the colour around the
// picture unchanged.
constexpr COLORREF kOverlayColour = 0x1A1B1B;
// More than the 4 steps that lie between normal speed and either limit, which leaves room for
// refused calls while still ending the loop in Play.
constexpr int kSpeedRestoreSteps = 10;

// The bytes of the 24-bit BMP file of a picture of that size.
std::size_t BmpFileSize(LONG width, LONG height)
{
    // BMP rows are padded to a multiple of 4 bytes. A width of 5 needs 15 bytes, and (15 + 3) & ~3
    // gives 16; with a height of 2 the file takes 54 + 32 = 86 bytes. Negative sizes count as 0.
    const std::size_t stride = (std::size_t(std::max<LONG>(width, 0)) * 3 + 3) & ~std::size_t(3);
    return 54 + stride * std::size_t(std::max<LONG>(height, 0));
}

}  // namespace

CPlayM4FilePlayer::CPlayM4FilePlayer() = default;

// Call before Open, which takes the message window and the index callback's page from the owner. A
// null owner is accepted: messages then go to window 0.
void CPlayM4FilePlayer::Init(IFilePlayerOwner* owner)
{
    m_pOwner = owner;
    PlayM4_SetDisplayCallBack(kPort, [] {});
    PlayM4_SetAudioCallBack(kPort, [] {}, owner);
    PlayM4_InitDDrawDevice();
    PlayM4_SetDDrawDevice(kPort, 0);
}

int CPlayM4FilePlayer::Open(const QString& path, HWND window)
{
    Close();
    // Nothing of the file before stays to be shown, also when this one fails to open.
    m_nTotalTime = m_nHours = m_nMinutes = m_nSeconds = m_nTotalFrames = 0;
    m_nWidth = m_nHeight = 0;
    m_nLastPos = 0;
    m_strPath = path;
    const HWND owner = m_pOwner ? m_pOwner->PlayerOwnerWindow() : 0;
    PlayM4_SetFileEndMsg(kPort, owner, WM_PLAYM4_FILE_END);
    PlayM4_SetEncChangeMsg(kPort, owner, WM_PLAYM4_ENC_CHANGE);
    IFilePlayerOwner* page = m_pOwner;
    // Runs on the index thread, not the interface thread, and may come before PlayM4_OpenFile
    // returns. It holds the page as a plain pointer, so the page must still exist when the index
    // is read.
    PlayM4_SetFileRefCallBack(
        kPort, [page](LONG, void*) {
            if (page)
                page->SetFrameBackAllowed(true);
        },
        page);
    // End messages of the file before may still be queued. If 3 ends are counted here, a late
    // message numbered 3 is dropped and this file's first end arrives as 4.
    m_endsBefore = GetPlayM4Sdk().FileEndCount(kPort);
    if (!PlayM4_OpenFile(kPort, path)) {
        m_strPath.clear();
        return 0;
    }
    PlayM4_SetOverlayMode(kPort, TRUE, kOverlayColour);
    m_nTotalTime = PlayM4_GetFileTime(kPort);
    if (m_nTotalTime == 0)
        return 0;
    // 3725 seconds give 1 hour, 2 minutes and 5 seconds.
    m_nHours = m_nTotalTime / 3600;
    m_nMinutes = (m_nTotalTime % 3600) / 60;
    m_nSeconds = m_nTotalTime % 60;
    m_nTotalFrames = PlayM4_GetFileTotalFrames(kPort);
    Play(window);
    PlayM4_SetPicQuality(kPort, m_nPicQuality);
    PlayM4_SetDeflash(kPort, m_nDeflash);
    m_nOpen = 1;
    PlayM4_GetPictureSize(kPort, &m_nWidth, &m_nHeight);
    return 1;
}

void CPlayM4FilePlayer::Play(HWND window)
{
    if (m_nState == StatePlaying)
        return;
    if (m_nState == StatePaused) {
        // PlayM4_Play puts the engine back to normal speed, so the step held before the pause is
        // kept here and rebuilt below. For a target of -2, PlayM4_Slow has to succeed twice.
        const int target = m_nSpeed;
        m_nState = StatePlaying;
        PlayM4_Pause(kPort, 0);
        PlayM4_Play(kPort, window);
        m_nSpeed = 0;
        m_nFrameStep = 0;
        PlayM4_ThrowBFrameNum(kPort, 0);
        for (int step = 0; step < kSpeedRestoreSteps && m_nSpeed != target; ++step) {
            const bool up = m_nSpeed < target;
            // A refused call uses up a try but leaves m_nSpeed alone, so the count keeps matching
            // the engine even if the target is not reached.
            if (!(up ? PlayM4_Fast(kPort) : PlayM4_Slow(kPort)))
                continue;
            m_nSpeed += up ? 1 : -1;
            PlayM4_ThrowBFrameNum(kPort, m_nSpeed > 0 ? 2 : 0);
        }
        return;
    }
    m_nSpeed = 0;
    m_nFrameStep = 0;
    PlayM4_ThrowBFrameNum(kPort, 0);
    if (PlayM4_Play(kPort, window)) {
        m_nState = StatePlaying;
        m_nStarted = 1;
        PlayM4_RefreshPlay(kPort);
    }
    if (!m_nSoundOff)
        PlayM4_PlaySound(kPort);
}

void CPlayM4FilePlayer::Pause()
{
    if (m_nState != StatePlaying)
        return;
    PlayM4_Pause(kPort, 1);
    m_nState = StatePaused;
}

void CPlayM4FilePlayer::Restart(HWND window)
{
    // Back from frame steps to playing, so a Pause that follows pauses.
    if (PlayM4_Play(kPort, window) && m_nState == StatePaused)
        m_nState = StatePlaying;
    // Unlike resuming through Play, this gives up the speed step: the engine is back at normal
    // speed, and the count has to say so.
    m_nSpeed = 0;
    m_nFrameStep = 0;
}

void CPlayM4FilePlayer::Stop()
{
    m_nStarted = 0;
    if (PlayM4_StopSound())
        m_nSoundOff = 0;
    if (PlayM4_Stop(kPort)) {
        PlayM4_CloseFile(kPort);
        m_nFrameStep = 0;
    }
    m_nState = StateStopped;
}

void CPlayM4FilePlayer::Close()
{
    if (!m_nOpen)
        return;
    Stop();
    // Stop closes the file only when the library accepted the stop; this covers the other case and
    // merely returns FALSE if the file is already closed.
    PlayM4_CloseFile(kPort);
    m_nState = StateNone;
    m_nOpen = 0;
    // Stepping back needs the index, so it stays off until the next file's index callback allows
    // it.
    if (m_pOwner)
        m_pOwner->SetFrameBackAllowed(false);
}

// Counts only steps the engine accepted, so at the top speed the number stays where it is. Slower
// does the same downwards.
int CPlayM4FilePlayer::Faster()
{
    if (PlayM4_Fast(kPort)) {
        ++m_nSpeed;
        if (m_nSpeed > 0)
            PlayM4_ThrowBFrameNum(kPort, 2);
    }
    return m_nSpeed;
}

int CPlayM4FilePlayer::Slower()
{
    if (PlayM4_Slow(kPort)) {
        --m_nSpeed;
        if (m_nSpeed <= 0)
            PlayM4_ThrowBFrameNum(kPort, 0);
    }
    return m_nSpeed;
}

void CPlayM4FilePlayer::StepForward()
{
    PlayM4_ThrowBFrameNum(kPort, 0);
    PlayM4_OneByOne(kPort);
    // A step stops the clock, so the state becomes paused; the next Play then takes its resume
    // branch instead of returning early.
    m_nState = StatePaused;
    m_nFrameStep = 1;
}

void CPlayM4FilePlayer::StepBack(bool frameBackAllowed)
{
    if (!frameBackAllowed)
        return;
    PlayM4_OneByOneBack(kPort);
    m_nState = StatePaused;
    m_nFrameStep = -1;
}

void CPlayM4FilePlayer::SetSoundOff(bool off)
{
    m_nSoundOff = off ? 1 : 0;
    if (off)
        PlayM4_StopSound();
    else
        PlayM4_PlaySound(kPort);
}

void CPlayM4FilePlayer::SetVolume(int volume)
{
    // Clamped before the cast because WORD would wrap: 70000 would otherwise become 4464.
    PlayM4_SetVolume(kPort, WORD(std::clamp(volume, 0, 65535)));
}

void CPlayM4FilePlayer::Seek(int percent)
{
    if (!PlayM4SeekAllowed(percent, m_nLastPos))
        return;
    PlayM4_SetPlayedTimeEx(kPort, PlayM4SeekMs(percent, m_nTotalTime));
}

void CPlayM4FilePlayer::GetProgress(int* position, QString* text)
{
    if (!m_nStarted)
        return;
    PlayM4ProgressFacts f;
    f.playedSeconds = PlayM4_GetPlayedTime(kPort);
    f.totalSeconds = m_nTotalTime;
    f.currentFrame = PlayM4_GetCurrentFrameNum(kPort);
    f.totalFrames = m_nTotalFrames;
    f.speed = m_nSpeed;
    f.frameStep = m_nFrameStep;
    const int percent = PlayM4Percent(f);
    // The reported position is worked out against the percent of the previous call, so m_nLastPos
    // may only be replaced afterwards. It is replaced even when the caller passes no position
    // pointer.
    if (position)
        *position = PlayM4ReportedPosition(percent, m_nLastPos);
    m_nLastPos = percent;
    if (text) {
        IFilePlayerOwner* owner = m_pOwner;
        *text = PlayM4ProgressText(f, [owner](const QString& key) { return owner ? owner->TranslatePlayerText(key) : key; });
    }
}

bool CPlayM4FilePlayer::Snapshot(const QString& playedPath)
{
    if (!m_pOwner)
        return false;
    LONG width = 0;
    LONG height = 0;
    // The call can succeed with a picture of 0 by 0, so the sizes are tested as well.
    if (!PlayM4_GetPictureSize(kPort, &width, &height) || width <= 0 || height <= 0)
        return false;
    // The buffer holds the picture's whole BMP file, whatever its size.
    std::vector<std::uint8_t> buffer;
    try {
        buffer.resize(BmpFileSize(width, height));
    } catch (const std::bad_alloc&) {
        return false;
    }
    DWORD written = 0;
    if (!PlayM4_GetBMP(kPort, buffer.data(), DWORD(buffer.size()), &written))
        return false;
    // One time serves both folder and file name, so they agree even if midnight passes between the
    // two calls.
    const CTime now = CTime::GetCurrentTime();
    const QString folder = EnsureSnapshotFolder(m_pOwner->PlayerPictureFolder(), m_pOwner->PlayerUserName(), now);
    const QString name = SnapshotFileName(playedPath, now);
    if (folder.isEmpty() || name.isEmpty())
        return false;
    QFile file(JoinPath(folder, name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Only the bytes the library reported are written, and a short write counts as failure.
    return file.write(reinterpret_cast<const char*>(buffer.data()), qint64(written)) == qint64(written);
}

bool CPlayM4FilePlayer::OnFileEnd(WPARAM endNumber)
{
    // The first test drops ends from before this file was opened, the second an end already
    // handled. With m_endsBefore 2 and m_endsHandled 3, numbers 2 and 3 are ignored and 4 stops
    // playback.
    if (endNumber <= m_endsBefore || endNumber <= m_endsHandled)
        return false;
    m_endsHandled = endNumber;
    Stop();
    return true;
}

void CPlayM4FilePlayer::OnEncChange()
{
    // The pictures follow the new size by themselves.
}

// Acts on the port whatever m_nOpen says and, unlike Close, makes no call to the owner.
void CPlayM4FilePlayer::Shutdown()
{
    PlayM4_Stop(kPort);
    PlayM4_CloseFile(kPort);
    PlayM4_RealeseDDraw();
    m_nOpen = 0;
    m_nStarted = 0;
    m_nState = StateNone;
}

QSize CPlayM4FilePlayer::PictureSize() const
{
    return QSize(int(m_nWidth), int(m_nHeight));
}
