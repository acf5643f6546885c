/*
 * Free functions in the shape of a C play library, forwarding to one CPlaySdk instance that
 * belongs to this set alone. The port number passes through unchanged and picks the engine inside
 * that instance, so a port here shares nothing with the same port of another instance. Calls for
 * effects the engine has no use for drop their arguments and report only whether the port exists.
 * The index callback has to be set before the file is opened, because opening takes a copy of it.
 */
#include "platform/players/PlayM4.h"

#include "platform/players/PlaySdk.h"

// The instance is made on the first call and never deleted, so no engine is torn down during
// static destruction at exit.
CPlaySdk& GetPlayM4Sdk()
{
    static CPlaySdk* const sdk = new CPlaySdk;   // lives as long as the process
    return *sdk;
}

// The callback is dropped and never called; TRUE says only that the port number is in range.
BOOL PlayM4_SetDisplayCallBack(LONG port, PlayM4EmptyCallBack) { return GetPlayM4Sdk().SetOption(port); }
BOOL PlayM4_SetAudioCallBack(LONG port, PlayM4EmptyCallBack, void*) { return GetPlayM4Sdk().SetOption(port); }
// No port and no state are involved, so this succeeds even before the instance exists.
BOOL PlayM4_InitDDrawDevice() { return TRUE; }
BOOL PlayM4_SetDDrawDevice(LONG port, DWORD) { return GetPlayM4Sdk().SetOption(port); }
BOOL PlayM4_RealeseDDraw() { return TRUE; }

BOOL PlayM4_SetFileEndMsg(LONG port, HWND window, UINT message)
{
    return GetPlayM4Sdk().SetFileEndMsg(port, window, message);
}

BOOL PlayM4_SetEncChangeMsg(LONG port, HWND window, UINT message)
{
    return GetPlayM4Sdk().SetEncChangeMsg(port, window, message);
}

BOOL PlayM4_SetFileRefCallBack(LONG port, PlayM4FileRefCallBack callback, void* user)
{
    // The user pointer is bound here, since the inner callback carries only the port. An empty
    // callback goes on as nullptr and so clears one set earlier.
    return GetPlayM4Sdk().SetFileRefCallBack(
        port, callback ? CPlaySdk::PortCallback([callback, user](LONG p) { callback(p, user); }) : nullptr);
}

BOOL PlayM4_OpenFile(LONG port, const QString& path) { return GetPlayM4Sdk().OpenFile(port, path); }
BOOL PlayM4_CloseFile(LONG port) { return GetPlayM4Sdk().CloseFile(port); }

BOOL PlayM4_SetOverlayMode(LONG port, BOOL overlay, COLORREF colourKey)
{
    return GetPlayM4Sdk().SetDisplayColour(port, overlay, colourKey);
}

DWORD PlayM4_GetFileTime(LONG port) { return GetPlayM4Sdk().GetFileTime(port); }
DWORD PlayM4_GetFileTotalFrames(LONG port) { return GetPlayM4Sdk().GetFileTotalFrames(port); }
BOOL PlayM4_SetPicQuality(LONG port, BOOL) { return GetPlayM4Sdk().SetOption(port); }
BOOL PlayM4_SetDeflash(LONG port, BOOL) { return GetPlayM4Sdk().SetOption(port); }
BOOL PlayM4_GetPictureSize(LONG port, LONG* width, LONG* height)
{
    return GetPlayM4Sdk().GetPictureSize(port, width, height);
}
BOOL PlayM4_Play(LONG port, HWND window) { return GetPlayM4Sdk().Play(port, window); }
// A nonzero value of any size pauses and 0 resumes.
BOOL PlayM4_Pause(LONG port, DWORD pause) { return GetPlayM4Sdk().Pause(port, pause != 0); }
BOOL PlayM4_Stop(LONG port) { return GetPlayM4Sdk().Stop(port); }
BOOL PlayM4_RefreshPlay(LONG port) { return GetPlayM4Sdk().SetOption(port); }
BOOL PlayM4_ThrowBFrameNum(LONG port, DWORD) { return GetPlayM4Sdk().SetOption(port); }   // no B frames in these files
BOOL PlayM4_PlaySound(LONG port) { return GetPlayM4Sdk().PlaySound(port); }
// Takes no port: it silences every engine this instance has made.
BOOL PlayM4_StopSound() { return GetPlayM4Sdk().StopSound(); }
BOOL PlayM4_SetVolume(LONG port, WORD volume) { return GetPlayM4Sdk().SetVolume(port, volume); }
BOOL PlayM4_Fast(LONG port) { return GetPlayM4Sdk().Fast(port); }
BOOL PlayM4_Slow(LONG port) { return GetPlayM4Sdk().Slow(port); }
BOOL PlayM4_OneByOne(LONG port) { return GetPlayM4Sdk().OneByOne(port); }
BOOL PlayM4_OneByOneBack(LONG port) { return GetPlayM4Sdk().OneByOneBack(port); }
DWORD PlayM4_GetPlayedTime(LONG port) { return GetPlayM4Sdk().GetPlayedTime(port); }
DWORD PlayM4_GetCurrentFrameNum(LONG port) { return GetPlayM4Sdk().GetCurrentFrameNum(port); }
BOOL PlayM4_SetPlayedTimeEx(LONG port, DWORD ms) { return GetPlayM4Sdk().SetPlayedTimeEx(port, ms); }
BOOL PlayM4_GetBMP(LONG port, std::uint8_t* buffer, DWORD size, DWORD* written)
{
    return GetPlayM4Sdk().GetBMP(port, buffer, size, written);
}
