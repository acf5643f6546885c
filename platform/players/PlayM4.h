#pragma once
// The PlayM4_ functions of the third play library, over a library instance of their own
// (CPlaySdk). The display device functions only keep their effects' shape: pictures always go
// into the window handed to PlayM4_Play.

#include "platform/win/WinTypes.h"

#include <QString>

#include <cstdint>
#include <functional>

class CPlaySdk;

using PlayM4FileRefCallBack = std::function<void(LONG port, void* user)>;
using PlayM4EmptyCallBack = std::function<void()>;

BOOL PlayM4_SetDisplayCallBack(LONG port, PlayM4EmptyCallBack callback);
BOOL PlayM4_SetAudioCallBack(LONG port, PlayM4EmptyCallBack callback, void* user);
BOOL PlayM4_InitDDrawDevice();
BOOL PlayM4_SetDDrawDevice(LONG port, DWORD device);
BOOL PlayM4_RealeseDDraw();
BOOL PlayM4_SetFileEndMsg(LONG port, HWND window, UINT message);
BOOL PlayM4_SetEncChangeMsg(LONG port, HWND window, UINT message);
BOOL PlayM4_SetFileRefCallBack(LONG port, PlayM4FileRefCallBack callback, void* user);
BOOL PlayM4_OpenFile(LONG port, const QString& path);
BOOL PlayM4_CloseFile(LONG port);
BOOL PlayM4_SetOverlayMode(LONG port, BOOL overlay, COLORREF colourKey);
DWORD PlayM4_GetFileTime(LONG port);
DWORD PlayM4_GetFileTotalFrames(LONG port);
BOOL PlayM4_SetPicQuality(LONG port, BOOL highQuality);
BOOL PlayM4_SetDeflash(LONG port, BOOL deflash);
BOOL PlayM4_GetPictureSize(LONG port, LONG* width, LONG* height);
BOOL PlayM4_Play(LONG port, HWND window);
BOOL PlayM4_Pause(LONG port, DWORD pause);
BOOL PlayM4_Stop(LONG port);
BOOL PlayM4_RefreshPlay(LONG port);
BOOL PlayM4_ThrowBFrameNum(LONG port, DWORD count);
BOOL PlayM4_PlaySound(LONG port);
BOOL PlayM4_StopSound();
BOOL PlayM4_SetVolume(LONG port, WORD volume);
BOOL PlayM4_Fast(LONG port);
BOOL PlayM4_Slow(LONG port);
BOOL PlayM4_OneByOne(LONG port);
BOOL PlayM4_OneByOneBack(LONG port);
DWORD PlayM4_GetPlayedTime(LONG port);
DWORD PlayM4_GetCurrentFrameNum(LONG port);
BOOL PlayM4_SetPlayedTimeEx(LONG port, DWORD ms);
BOOL PlayM4_GetBMP(LONG port, std::uint8_t* buffer, DWORD size, DWORD* written);

// The library instance behind the functions, for tests and benchmarks.
CPlaySdk& GetPlayM4Sdk();
