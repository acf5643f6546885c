#pragma once
// The serial control keyboard: one reader of the keyboard's port that assembles frames
// (0xA8, two key bytes, a length byte n, then n + 1 bytes) and hands each to a callback.

#include "core/ThreadBase.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <functional>
#include <mutex>

class CComm;

using BoardCallback = void (*)(BYTE* frame, int length);

// The frame machine of the keyboard reader, over the bytes the port gives: it asks for the
// bytes the frame still needs (the start byte 0xA8, the other three header bytes, then
// length + 1 bytes) and completes frames. A first byte that is not the start byte is dropped;
// a frame that cannot fit the buffer is dropped.
class CBoardFrameReader {
public:
    static constexpr int kBufferSize = 1024;
    static constexpr BYTE kStartByte = 0xA8;

    // Where the next read goes and how many bytes it may take; null when the frame cannot
    // fit (it is dropped and the reader waits for the next start byte).
    BYTE* ReadPlace(int* wanted);
    // Takes `got` bytes a read put at ReadPlace (at most the bytes wanted count); the length
    // of the frame they complete, which Frame() holds until Reset, or 0.
    int Take(int got);
    BYTE* Frame() { return m_buffer; }
    void Reset();

private:
    BYTE m_buffer[kBufferSize] = {};
    int m_held = 0;
    int m_wanted = 1;
};

// Runs the reader over bytes as the port gave them, each read returning at most `chunk`
// bytes (at least 1); onFrame gets every frame completed. Returns the number of frames.
int ReadBoardFrames(CBoardFrameReader& reader, const BYTE* bytes, std::size_t size, std::size_t chunk,
                    const std::function<void(BYTE* frame, int length)>& onFrame);

class CBoardControl : public ThreadBase {
public:
    static constexpr int kBufferSize = CBoardFrameReader::kBufferSize;
    static constexpr BYTE kStartByte = CBoardFrameReader::kStartByte;
    static constexpr DWORD kSilenceMs = 3600000;

    CBoardControl();
    ~CBoardControl() override;

    // One read step of the reader thread.
    int Run() override { return ReadBoardFrame(); }
    int ReadBoardFrame();

    void SetCallback(BoardCallback callback);

    // 0 opened, -1 the port cannot be opened, -2 its settings were refused.
    int Open(int port, int baudRate, int parity, int dataBits, int stopBits);
    // Whether a port was opened once: only then the keyboard holds a serial-port object.
    bool HoldsSerialPort();

private:
    int OpenAndApply(int port, int baudRate, int parity, int dataBits, int stopBits);

    CComm* m_comm = nullptr;
    int m_port = 0;
    std::recursive_mutex m_lock;
    CBoardFrameReader m_reader;
    BoardCallback m_callback = nullptr;
    DWORD m_lastFrameTick = 0;
};

// The one instance, created on first use.
CBoardControl* GetBoardControl();
// Deletes the instance (at exit); the next GetBoardControl creates a new one.
void DeleteBoardControl();

int OpenBoardPort(CBoardControl* board, int port, int baudRate, int parity, int dataBits, int stopBits);
