/*
 * Maps a play library's numbered ports onto CPlayEngine objects, one engine for each port, made
 * when the port is first used. Calls look up their engine, pass the request on and turn the result
 * into the library's BOOL and DWORD values, with FALSE or 0 for a port out of range. Settings made
 * before a file is opened are kept in the engine, except the index callback, which waits in
 * m_fileRef until OpenFile hands it over. At the end stand two further library instances, each
 * with ports of its own.
 */
#include "platform/players/PlaySdk.h"

#include "platform/players/PlayEngine.h"

#include <QFile>

#include <algorithm>
#include <cstring>

// Constructor and destructor are defined here because deleting the engines through unique_ptr
// needs the complete CPlayEngine type.
CPlaySdk::CPlaySdk() = default;

CPlaySdk::~CPlaySdk() = default;

// Returns null only for a port out of range; otherwise the engine is made on demand, so even a
// query on an unused port creates one. There is no lock around m_ports, so calls belong on the one
// interface thread.
CPlayEngine* CPlaySdk::Engine(LONG port)
{
    if (port < 0 || port >= kPorts)
        return nullptr;
    auto& engine = m_ports[std::size_t(port)];
    if (!engine)
        engine = std::make_unique<CPlayEngine>();
    return engine.get();
}

BOOL CPlaySdk::OpenFile(LONG port, const QString& path)
{
    CPlayEngine* engine = Engine(port);
    if (!engine)
        return FALSE;
    // Set before the open: the index may be read before Open returns.
    PortCallback fileRef = m_fileRef[std::size_t(port)];
    // The lambda owns a copy of the callback, so the index thread never reads m_fileRef. An empty
    // callback is passed on too, which removes the one left from the file before.
    engine->SetIndexCallback(fileRef ? std::function<void()>([fileRef, port] { fileRef(port); }) : nullptr);
    return engine->Open(path) ? TRUE : FALSE;
}

BOOL CPlaySdk::CloseFile(LONG port)
{
    CPlayEngine* engine = Engine(port);
    // Closing a port without an open file is reported as FALSE, so a second close does no harm but
    // does not count as success.
    if (!engine || !engine->IsOpen())
        return FALSE;
    engine->Close();
    return TRUE;
}

BOOL CPlaySdk::Play(LONG port, HWND window)
{
    CPlayEngine* engine = Engine(port);
    return engine && engine->Play(window);
}

BOOL CPlaySdk::Stop(LONG port)
{
    CPlayEngine* engine = Engine(port);
    return engine && engine->Stop();
}

BOOL CPlaySdk::Pause(LONG port, BOOL pause)
{
    CPlayEngine* engine = Engine(port);
    return engine && engine->Pause(pause != FALSE);
}

BOOL CPlaySdk::Fast(LONG port)
{
    CPlayEngine* engine = Engine(port);
    return engine && engine->Fast();
}

BOOL CPlaySdk::Slow(LONG port)
{
    CPlayEngine* engine = Engine(port);
    return engine && engine->Slow();
}

BOOL CPlaySdk::OneByOne(LONG port)
{
    CPlayEngine* engine = Engine(port);
    return engine && engine->StepForward();
}

BOOL CPlaySdk::OneByOneBack(LONG port)
{
    CPlayEngine* engine = Engine(port);
    return engine && engine->StepBack();
}

BOOL CPlaySdk::SetPlayPos(LONG port, float relative)
{
    CPlayEngine* engine = Engine(port);
    return engine && engine->SetPosition(double(relative));
}

float CPlaySdk::GetPlayPos(LONG port)
{
    CPlayEngine* engine = Engine(port);
    return engine ? float(engine->Position()) : 0.0f;
}

BOOL CPlaySdk::SetPlayedTimeEx(LONG port, DWORD ms)
{
    CPlayEngine* engine = Engine(port);
    // Widening from the unsigned DWORD keeps large times positive.
    return engine && engine->SetPlayedTime(std::int64_t(ms));
}

BOOL CPlaySdk::SetFileEndMsg(LONG port, HWND window, UINT message)
{
    CPlayEngine* engine = Engine(port);
    if (!engine)
        return FALSE;
    engine->SetFileEndMessage(window, message);
    return TRUE;
}

BOOL CPlaySdk::SetEncChangeMsg(LONG port, HWND window, UINT message)
{
    CPlayEngine* engine = Engine(port);
    if (!engine)
        return FALSE;
    engine->SetFormatChangeMessage(window, message);
    return TRUE;
}

BOOL CPlaySdk::SetVolume(LONG port, WORD volume)
{
    CPlayEngine* engine = Engine(port);
    if (!engine)
        return FALSE;
    engine->SetVolume(volume);
    return TRUE;
}

BOOL CPlaySdk::PlaySound(LONG port)
{
    CPlayEngine* engine = Engine(port);
    if (!engine)
        return FALSE;
    engine->SetSoundOn(true);
    return TRUE;
}

BOOL CPlaySdk::StopSound()
{
    // Looks at m_ports directly rather than through Engine, which would create an engine for every
    // unused port just to mute it.
    for (LONG port = 0; port < kPorts; ++port)
        if (m_ports[std::size_t(port)])
            m_ports[std::size_t(port)]->SetSoundOn(false);
    return TRUE;
}

DWORD CPlaySdk::GetFileTime(LONG port)
{
    CPlayEngine* engine = Engine(port);
    const std::int64_t ms = engine && engine->IsOpen() ? engine->DurationMs() : 0;
    // Rounded to the nearest second but never down to 0 for a file that has a length: 1499 ms
    // gives 1, 1500 ms gives 2 and 300 ms gives 1. So 0 means that no file is open or its length
    // is unknown.
    return ms > 0 ? DWORD(std::max<std::int64_t>((ms + 500) / 1000, 1)) : 0;
}

DWORD CPlaySdk::GetPlayedTime(LONG port)
{
    CPlayEngine* engine = Engine(port);
    // Cut down to whole seconds, not rounded as in GetFileTime: 1999 ms gives 1. A file of 1500 ms
    // therefore has a total of 2 while its played time reaches 1.
    return engine ? DWORD(engine->PlayedMs() / 1000) : 0;
}

DWORD CPlaySdk::GetPlayedFrames(LONG port)
{
    CPlayEngine* engine = Engine(port);
    return engine ? engine->FramesPlayed() : 0;
}

DWORD CPlaySdk::GetFileTotalFrames(LONG port)
{
    CPlayEngine* engine = Engine(port);
    return engine ? engine->TotalFrames() : 0;
}

DWORD CPlaySdk::GetCurrentFrameNum(LONG port)
{
    CPlayEngine* engine = Engine(port);
    return engine ? DWORD(engine->CurrentFrameIndex()) : 0;
}

// The same value as GetCurrentFrameNum under a second name.
DWORD CPlaySdk::GetCurrentFrame(LONG port)
{
    CPlayEngine* engine = Engine(port);
    return engine ? DWORD(engine->CurrentFrameIndex()) : 0;
}

BOOL CPlaySdk::GetPictureSize(LONG port, LONG* width, LONG* height)
{
    CPlayEngine* engine = Engine(port);
    if (!engine || !engine->IsOpen())
        return FALSE;
    const QSize size = engine->PictureSize();
    if (width)
        *width = size.width();
    if (height)
        *height = size.height();
    // QSize counts 0 by 0 as valid and only negative sizes as invalid, so TRUE does not promise a
    // picture with an area. Both outputs have been written by then, even when the answer is FALSE.
    return size.isValid();
}

BOOL CPlaySdk::SetDecCallBack(LONG port, DataCallback callback)
{
    CPlayEngine* engine = Engine(port);
    if (!engine)
        return FALSE;
    // Adds the port to what the engine reports. The callback runs on the play thread, so a slow
    // one holds up playback.
    engine->SetDataCallback(callback ? std::function<void(const std::uint8_t*, int)>(
                                           [callback, port](const std::uint8_t* block, int length) {
                                               callback(port, block, length);
                                           })
                                     : nullptr);
    return TRUE;
}

BOOL CPlaySdk::SetFileRefCallBack(LONG port, PortCallback callback)
{
    if (!Engine(port))
        return FALSE;
    // Only stored: a file already open keeps the callback it was opened with, and the new one
    // counts from the next OpenFile.
    m_fileRef[std::size_t(port)] = std::move(callback);
    return TRUE;
}

// The overlay flag is ignored; the colour key becomes the background colour of the play window.
BOOL CPlaySdk::SetDisplayColour(LONG port, BOOL, COLORREF colour)
{
    CPlayEngine* engine = Engine(port);
    if (!engine)
        return FALSE;
    engine->SetBackground(colour);
    return TRUE;
}

BOOL CPlaySdk::CatchPic(LONG port, const QString& path)
{
    CPlayEngine* engine = Engine(port);
    const QByteArray bmp = engine ? engine->CurrentPictureBmp() : QByteArray();
    // Tested before the file is opened, since Truncate would empty an existing file even with no
    // picture to save.
    if (bmp.isEmpty())
        return FALSE;
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bmp) == bmp.size();
}

BOOL CPlaySdk::GetBMP(LONG port, std::uint8_t* buffer, DWORD size, DWORD* written)
{
    CPlayEngine* engine = Engine(port);
    const QByteArray bmp = engine ? engine->CurrentPictureBmp() : QByteArray();
    // A buffer that is too small gets nothing, not a part of the picture, and *written stays
    // untouched, so the caller must size the buffer beforehand.
    if (bmp.isEmpty() || !buffer || DWORD(bmp.size()) > size)
        return FALSE;
    std::memcpy(buffer, bmp.constData(), std::size_t(bmp.size()));
    if (written)
        *written = DWORD(bmp.size());
    return TRUE;
}

std::uint64_t CPlaySdk::FileEndCount(LONG port)
{
    CPlayEngine* engine = Engine(port);
    // The engine's running count of ends, which lets a caller tell queued end messages of an
    // earlier file from new ones.
    return engine ? engine->GetStats().fileEnds : 0;
}

BOOL CPlaySdk::SetOption(LONG port)
{
    // Stands in for settings without effect here: the answer tells only whether the port is in
    // range, though the port's engine is made on the way.
    return Engine(port) != nullptr;
}

CPlaySdk& GetDhPlaySdk()
{
    // A library lives as long as the process, as a loaded one does.
    static CPlaySdk* const sdk = new CPlaySdk;
    return *sdk;
}

// Separate from the instance above, so StopSound on one leaves the other's ports playing.
CPlaySdk& GetQvPlaySdk()
{
    static CPlaySdk* const sdk = new CPlaySdk;
    return *sdk;
}
