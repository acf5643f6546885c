#pragma once
// The serial control keyboard: one reader of the keyboard's port that assembles frames
// (0xA8, two key bytes, a length byte n, then n + 1 bytes) and hands each to a callback.

#include "core/ThreadBase.h"
#include "platform/win/WinTypes.h"

#include <mutex>

class CComm;

using BoardCallback = void (*)(BYTE* frame, int length);

class CBoardControl : public ThreadBase {
public:
    static constexpr int kBufferSize = 1024;
    static constexpr BYTE kStartByte = 0xA8;
    static constexpr DWORD kSilenceMs = 3600000;

    CBoardControl();
    ~CBoardControl() override;

    // One read step of the reader thread.
    int Run() override { return ReadBoardFrame(); }
    int ReadBoardFrame();

    void SetCallback(BoardCallback callback);

    // 0 opened, -1 the port cannot be opened, -2 its settings were refused.
    int Open(int port, int baudRate, int parity, int dataBits, int stopBits);

private:
    void ResetFrame();
    int OpenAndApply(int port, int baudRate, int parity, int dataBits, int stopBits);

    CComm* m_comm = nullptr;
    int m_port = 0;
    std::recursive_mutex m_lock;
    BYTE m_buffer[kBufferSize] = {};
    int m_held = 0;
    int m_wanted = 1;
    BoardCallback m_callback = nullptr;
    DWORD m_lastFrameTick = 0;
};

// The one instance, created on first use.
CBoardControl* GetBoardControl();
// Deletes the instance (at exit); the next GetBoardControl creates a new one.
void DeleteBoardControl();

int OpenBoardPort(CBoardControl* board, int port, int baudRate, int parity, int dataBits, int stopBits);
