#pragma once
// A play library as the local-file players import it: ports, each of which plays one file with
// the one engine, behind the library's operations. Two libraries share this operation set (the
// "dhplay" and "qvplay" kinds, one instance each); the third speaks through the PlayM4_
// functions (PlayM4.h) over an instance of its own. The callbacks run on the library's threads.

#include "platform/win/WinTypes.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CPlayEngine;

class CPlaySdk {
public:
    static constexpr LONG kPorts = 4;
    using DataCallback = std::function<void(LONG port, const std::uint8_t* block, int length)>;
    using PortCallback = std::function<void(LONG port)>;

    CPlaySdk();
    ~CPlaySdk();
    CPlaySdk(const CPlaySdk&) = delete;
    CPlaySdk& operator=(const CPlaySdk&) = delete;

    BOOL OpenFile(LONG port, const QString& path);
    BOOL CloseFile(LONG port);
    // Starts playing into the window, or goes back to normal play.
    BOOL Play(LONG port, HWND window);
    BOOL Stop(LONG port);
    BOOL Pause(LONG port, BOOL pause);
    BOOL Fast(LONG port);
    BOOL Slow(LONG port);
    BOOL OneByOne(LONG port);
    BOOL OneByOneBack(LONG port);
    BOOL SetPlayPos(LONG port, float relative);
    float GetPlayPos(LONG port);
    BOOL SetPlayedTimeEx(LONG port, DWORD ms);
    BOOL SetFileEndMsg(LONG port, HWND window, UINT message);
    BOOL SetEncChangeMsg(LONG port, HWND window, UINT message);
    BOOL SetVolume(LONG port, WORD volume);
    BOOL PlaySound(LONG port);
    // Silences every port of the library.
    BOOL StopSound();
    DWORD GetFileTime(LONG port);         // whole seconds, at least 1 for a file with any length
    DWORD GetPlayedTime(LONG port);       // seconds
    DWORD GetPlayedFrames(LONG port);     // pictures shown since the open
    DWORD GetFileTotalFrames(LONG port);
    DWORD GetCurrentFrameNum(LONG port);  // the shown picture, from 0
    DWORD GetCurrentFrame(LONG port);     // the same, as the count shown before the index is read
    BOOL GetPictureSize(LONG port, LONG* width, LONG* height);
    BOOL SetDecCallBack(LONG port, DataCallback callback);
    // Called once the file's index is read (frame numbers and times exact from then on).
    BOOL SetFileRefCallBack(LONG port, PortCallback callback);
    BOOL SetDisplayColour(LONG port, BOOL on, COLORREF colour);
    // Writes the shown picture as a BMP file; FALSE without one or when it cannot be written.
    BOOL CatchPic(LONG port, const QString& path);
    // The shown picture as BMP bytes into the buffer; FALSE when there is none or it does not fit.
    BOOL GetBMP(LONG port, std::uint8_t* buffer, DWORD size, DWORD* written);
    // Settings the players pass that change nothing here (stream mode, picture settings,
    // display and drawing callbacks, the dump mode): accepted for an existing port.
    BOOL SetOption(LONG port);

    // How many times the port's files ended so far (the end message carries the count).
    std::uint64_t FileEndCount(LONG port);

    // The engine of a port, for tests and benchmarks; null for a port out of range.
    CPlayEngine* Engine(LONG port);

private:
    std::array<std::unique_ptr<CPlayEngine>, kPorts> m_ports;
    std::array<PortCallback, kPorts> m_fileRef;
};

CPlaySdk& GetDhPlaySdk();
CPlaySdk& GetQvPlaySdk();
