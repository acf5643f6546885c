/*
 * Plays one local file through port 0 of a play library, written once as a template and built for
 * two libraries. Init comes first, since it names the window for the end message and makes the
 * dump files; Open then starts decoding and playing, and the other operations act on that file.
 * The library's callbacks use no player object: they set the shared index flag or hand blocks to
 * OnData. The number in the end message goes to OnFileEnd, which closes the file.
 */
#include "platform/players/DhFilePlayer.h"

#include "platform/players/PlaySdk.h"
#include "platform/players/PlayerTexts.h"
#include "platform/win/Clock.h"
#include "platform/win/Paths.h"

#include <algorithm>

namespace {

constexpr COLORREF kDisplayColour = 0x1A1B1B;
constexpr int kMaxSpeed = 4;

}  // namespace

// The dump names stand in the order audio, video, complex, while the modes count video 1, audio 2,
// complex 3.
const SdkPlayerKind kDhPlayerKind {&GetDhPlaySdk, WM_DH_FILE_END, "sys_audio.pcm", "sys_video.264",
                                   "sys_complex.data"};
const SdkPlayerKind kQvPlayerKind {&GetQvPlaySdk, WM_QV_FILE_END, "qv_audio.pcm", "qv_video.264", "qv_complex.data"};

template <const SdkPlayerKind& Kind>
typename TSdkFilePlayer<Kind>::SharedState& TSdkFilePlayer<Kind>::Shared()
{
    // Never deleted, so a callback arriving during process exit still finds a valid flag and
    // mutex.
    static SharedState* const state = new SharedState;   // one per library, as long as the process
    return *state;
}

template <const SdkPlayerKind& Kind>
QString TSdkFilePlayer<Kind>::DumpFileName(int mode)
{
    switch (mode) {
    case DumpVideo: return QString::fromLatin1(Kind.videoDump);
    case DumpAudio: return QString::fromLatin1(Kind.audioDump);
    case DumpComplex: return QString::fromLatin1(Kind.complexDump);
    default: return QString();
    }
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::Init(IFilePlayerOwner* owner)
{
    m_pOwner = owner;
    m_bPortOpened = false;
    Shared().dumpMode = DumpNone;
    CPlaySdk& sdk = Library();
    sdk.SetFileEndMsg(kPort, owner ? owner->PlayerOwnerWindow() : 0, Kind.fileEndMessage);
    sdk.SetOption(kPort);   // stream mode
    sdk.SetOption(kPort);   // display callback
    OpenDumpFiles(owner ? owner->PlayerDataFolder() : QString());
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::OpenDumpFiles(const QString& folder)
{
    // Made (or emptied) now, for each dump mode; with the shipped mode 0 they stay empty.
    SharedState& s = Shared();
    std::lock_guard<std::mutex> lock(s.dumpMutex);
    for (int mode : {DumpVideo, DumpAudio, DumpComplex}) {
        std::unique_ptr<QFile>& file = s.dumps[std::size_t(mode)];
        // An older file is closed before its name is opened again; an empty slot, after a failed
        // open too, makes OnData drop the block.
        file.reset();
        if (folder.isEmpty())
            continue;
        file = std::make_unique<QFile>(JoinPath(folder, DumpFileName(mode)));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.reset();
    }
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::OnData(const std::uint8_t* block, int length)
{
    SharedState& s = Shared();
    // Read once, so the value checked is the one used as index even if SetDumpMode runs in
    // between.
    const int mode = s.dumpMode.load();
    if (mode < DumpVideo || mode > DumpComplex || !block || length <= 0)
        return;
    std::lock_guard<std::mutex> lock(s.dumpMutex);
    std::unique_ptr<QFile>& file = s.dumps[std::size_t(mode)];
    if (!file)
        return;
    file->write(reinterpret_cast<const char*>(block), length);
    file->flush();
}

template <const SdkPlayerKind& Kind>
BOOL TSdkFilePlayer<Kind>::Open(const QString& path, HWND window)
{
    if (m_bOpen)
        Close();
    CPlaySdk& sdk = Library();
    if (m_bPortOpened)
        sdk.CloseFile(kPort);
    // Cleared before the callback is set; clearing it later could wipe out the new file's report,
    // and Seek would go on using fractions.
    Shared().indexed = false;
    m_bOpen = false;
    m_bPaused = false;
    m_nSoundOff = 0;
    sdk.SetFileRefCallBack(kPort, [](LONG) { Shared().indexed = true; });
    sdk.SetOption(kPort);   // drawing callback
    m_strPath = path;
    // Taken before OpenFile, so ends of earlier files have numbers up to this count and the new
    // file's lie above it.
    m_endsBefore = sdk.FileEndCount(kPort);
    if (!sdk.OpenFile(kPort, path))
        return FALSE;
    m_nSoundOff = 0;
    sdk.SetDecCallBack(kPort, [](LONG, const std::uint8_t* block, int length) { OnData(block, length); });
    sdk.SetOption(kPort);   // dump mode
    sdk.SetDisplayColour(kPort, TRUE, kDisplayColour);
    sdk.PlaySound(kPort);
    const BOOL played = sdk.Play(kPort, window);
    sdk.SetOption(kPort);   // picture settings
    Shared().speed = 0;
    m_nFrameStep = 0;
    // Set even when Play failed: the file is open in the library, and Close releases it only with
    // this flag.
    m_bOpen = true;
    m_bPortOpened = true;
    return played;
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::Close()
{
    if (m_bOpen) {
        Library().Stop(kPort);
        Library().CloseFile(kPort);
    }
    m_bOpen = false;
    m_bPaused = false;
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::TogglePause()
{
    if (!m_bOpen)
        return;
    m_bPaused = !m_bPaused;
    Library().Pause(kPort, m_bPaused ? TRUE : FALSE);
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::Restart(HWND window)
{
    Library().Play(kPort, window);
    m_bOpen = true;
    Shared().speed = 0;
    m_nFrameStep = 0;
    m_bPortOpened = true;
}

template <const SdkPlayerKind& Kind>
int TSdkFilePlayer<Kind>::Faster()
{
    if (m_bOpen) {
        Library().Fast(kPort);
        Shared().speed = std::min(Shared().speed.load() + 1, kMaxSpeed);   // raised also when refused
    }
    return Shared().speed;
}

template <const SdkPlayerKind& Kind>
int TSdkFilePlayer<Kind>::Slower()
{
    // Counted only when the library accepts, down to -4; an accepted call at step 1 gives 0.
    if (m_bOpen && Library().Slow(kPort))
        Shared().speed = std::max(Shared().speed.load() - 1, -kMaxSpeed);
    return Shared().speed;
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::StepForward()
{
    if (!m_bOpen)
        return;
    Library().OneByOne(kPort);
    m_nFrameStep = 1;
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::StepBack()
{
    if (!m_bOpen)
        return;
    Library().OneByOneBack(kPort);
    m_nFrameStep = -1;
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::SetSoundOff(bool off)
{
    m_nSoundOff = off ? 1 : 0;
    if (off)
        Library().StopSound();
    else
        Library().PlaySound(kPort);
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::SetVolume(int volume)
{
    // Clamped before the cast, which would turn 65536 into 0.
    Library().SetVolume(kPort, WORD(std::clamp(volume, 0, 65535)));
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::Seek(int position)
{
    if (!m_bOpen)
        return;
    CPlaySdk& sdk = Library();
    // With an index the target is a time in milliseconds: seconds * 1000 / 200 is seconds * 5 per
    // step, so position 50 of a 600-second file gives 150000. Without one it is a fraction of the
    // file, here 0.25.
    if (Shared().indexed)
        sdk.SetPlayedTimeEx(kPort, DWORD(std::uint64_t(sdk.GetFileTime(kPort)) * std::uint64_t(std::max(position, 0)) * 5));
    else
        sdk.SetPlayPos(kPort, float(position) / 200.0f);
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::GetProgress(int* position, QString* text)
{
    if (!m_bOpen) {
        if (position)
            *position = 0;
        return;
    }
    CPlaySdk& sdk = Library();
    SdkProgressFacts f;
    f.indexed = Shared().indexed;
    f.playedSeconds = sdk.GetPlayedTime(kPort);
    f.totalSeconds = sdk.GetFileTime(kPort);
    f.relative = sdk.GetPlayPos(kPort);
    f.currentFrameNum = sdk.GetCurrentFrameNum(kPort);
    f.totalFrames = sdk.GetFileTotalFrames(kPort);
    f.framesPlayed = sdk.GetPlayedFrames(kPort);
    f.currentFrame = sdk.GetCurrentFrame(kPort);
    f.speed = Shared().speed;
    f.frameStep = m_nFrameStep;
    if (position)
        *position = SdkProgressPosition(f);
    if (text) {
        IFilePlayerOwner* owner = m_pOwner;
        *text = SdkProgressText(f, [owner](const QString& key) { return owner ? owner->TranslatePlayerText(key) : key; });
    }
}

template <const SdkPlayerKind& Kind>
bool TSdkFilePlayer<Kind>::Snapshot()
{
    if (!m_bOpen || !m_pOwner)
        return false;
    // One time serves both folder and file name, so a snapshot at midnight doesn't get the folder
    // of one day and the name of the next.
    const CTime now = CTime::GetCurrentTime();
    const QString folder = EnsureSnapshotFolder(m_pOwner->PlayerPictureFolder(), m_pOwner->PlayerUserName(), now);
    const QString name = SnapshotFileName(m_strPath, now);
    if (folder.isEmpty() || name.isEmpty())
        return false;
    return Library().CatchPic(kPort, JoinPath(folder, name)) != FALSE;
}

template <const SdkPlayerKind& Kind>
bool TSdkFilePlayer<Kind>::OnFileEnd(WPARAM endNumber)
{
    // Only the first report of an end of the file now open counts; the library may repeat it.
    if (endNumber <= m_endsBefore || endNumber <= m_endsHandled)
        return false;
    // With m_endsBefore at 3, a late message numbered 3 is refused, 4 closes the file, and a
    // second 4 is refused because it is remembered here.
    m_endsHandled = endNumber;
    Close();
    return true;
}

template <const SdkPlayerKind& Kind>
void TSdkFilePlayer<Kind>::Shutdown()
{
    Library().Stop(kPort);
    Library().CloseFile(kPort);
    m_bOpen = false;
    SharedState& s = Shared();
    // Taken after Stop and CloseFile: were it held during them, a callback waiting for it could
    // block a library that waits for its callback. A block arriving later finds an empty slot and
    // is dropped.
    std::lock_guard<std::mutex> lock(s.dumpMutex);
    for (auto& file : s.dumps)
        file.reset();
}

// The member bodies exist only in this source file, so other sources link to these two instances;
// a further kind needs its own line here.
template class TSdkFilePlayer<kDhPlayerKind>;
template class TSdkFilePlayer<kQvPlayerKind>;
