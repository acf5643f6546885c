/*
 * Reads the serial keyboard's bytes in a background thread and hands each complete frame to one
 * callback. Open picks the port and starts the thread on first use; each pass of the thread is one
 * ReadBoardFrame, which asks the frame reader for a place, reads the port into it and gives the
 * count back through Take. One recursive lock guards the port object, the reader and the callback,
 * so opening, changing the callback and reading do not overlap between threads.
 */
#include "core/BoardControl.h"

#include "platform/serial/Comm.h"
#include "platform/win/Clock.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

std::unique_ptr<CBoardControl> g_boardControl;

constexpr DWORD kIdleMs = 10;

}  // namespace

CBoardControl* GetBoardControl()
{
    if (!g_boardControl)
        g_boardControl = std::make_unique<CBoardControl>();
    return g_boardControl.get();
}

void DeleteBoardControl()
{
    g_boardControl.reset();
}

int OpenBoardPort(CBoardControl* board, int port, int baudRate, int parity, int dataBits, int stopBits)
{
    return board ? board->Open(port, baudRate, parity, dataBits, stopBits) : -1;
}

CBoardControl::CBoardControl() = default;

CBoardControl::~CBoardControl()
{
    // Stop runs before the lock is taken: a read step takes the same lock, so waiting for the
    // thread while holding it could hang.
    Stop();
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_comm) {
        m_comm->CloseComm();
        CComm::removeComObject(m_port);
        m_comm = nullptr;
        m_port = 0;
    }
}

void CBoardControl::SetCallback(BoardCallback callback)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    m_callback = callback;
}

void CBoardFrameReader::Reset()
{
    std::memset(m_buffer, 0, sizeof(m_buffer));
    m_held = 0;
    m_wanted = 1;
}

BYTE* CBoardFrameReader::ReadPlace(int* wanted)
{
    if (m_held + m_wanted >= kBufferSize || m_wanted < 1) {
        Reset();  // cannot fit: drop it and wait for the next start byte
        *wanted = 0;
        return nullptr;
    }
    *wanted = m_wanted;
    return m_buffer + m_held;
}

int CBoardFrameReader::Take(int got)
{
    if (got <= 0)
        return 0;
    got = std::min(got, m_wanted);
    if (got < m_wanted) {
        m_held += got;
        m_wanted -= got;
        return 0;
    }
    // A whole frame is at least 5 bytes, since n + 1 is at least 1, so totals of 1 and 4 can only
    // mean the start byte and the full header. With n = 5, byte 3 makes m_wanted 6 and the frame
    // ends at length 10.
    const int end = m_held + got;
    if (end == 1) {
        if (m_buffer[0] == kStartByte) {
            m_held = 1;
            m_wanted = 3;
        } else {
            Reset();
        }
        return 0;
    }
    if (end == 4) {
        m_held = 4;
        m_wanted = int(m_buffer[3]) + 1;  // the length byte is unsigned
        return 0;
    }
    m_held = end;
    m_wanted = 0;  // complete: the next ReadPlace starts over unless Reset came first
    return end;
}

int ReadBoardFrames(CBoardFrameReader& reader, const BYTE* bytes, std::size_t size, std::size_t chunk,
                    const std::function<void(BYTE* frame, int length)>& onFrame)
{
    int frames = 0;
    std::size_t pos = 0;
    chunk = std::max<std::size_t>(chunk, 1);
    while (pos < size) {
        int wanted = 0;
        BYTE* place = reader.ReadPlace(&wanted);
        // A null place has reset the reader to want one byte, so the next turn makes progress even
        // though pos stood still.
        if (!place)
            continue;
        const std::size_t got = std::min({std::size_t(wanted), chunk, size - pos});
        std::memcpy(place, bytes + pos, got);
        pos += got;
        if (const int length = reader.Take(int(got))) {
            ++frames;
            if (onFrame)
                onFrame(reader.Frame(), length);
            reader.Reset();
        }
    }
    return frames;
}

int CBoardControl::OpenAndApply(int port, int baudRate, int parity, int dataBits, int stopBits)
{
    m_comm = CComm::getComObject(port);
    if (!m_comm)
        return -1;
    m_port = port;
    // m_comm and m_port stay set when opening or the settings fail, so a later read step or Open
    // can try the same port again.
    if (!m_comm->OpenComm())
        return -1;
    if (!m_comm->SetComm(baudRate, parity, dataBits, stopBits))
        return -2;
    return 0;
}

bool CBoardControl::HoldsSerialPort()
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    return m_comm != nullptr;
}

int CBoardControl::Open(int port, int baudRate, int parity, int dataBits, int stopBits)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_comm) {
        Start();
        return OpenAndApply(port, baudRate, parity, dataBits, stopBits);
    }
    // Bytes of a half-read frame must not be joined to those that arrive under the new port or
    // settings.
    m_reader.Reset();
    if (port == m_port) {
        if (!m_comm->isOpen() && !m_comm->OpenComm())
            return -1;
        return m_comm->SetComm(baudRate, parity, dataBits, stopBits) ? 0 : -2;
    }
    m_comm->CloseComm();
    CComm::removeComObject(m_port);
    m_comm = nullptr;
    m_port = 0;
    return OpenAndApply(port, baudRate, parity, dataBits, stopBits);
}

int CBoardControl::ReadBoardFrame()
{
    bool idle = false;
    {
        std::lock_guard<std::recursive_mutex> guard(m_lock);
        int wanted = 0;
        BYTE* place = nullptr;
        if (!m_comm) {
            idle = true;
        } else if (!(place = m_reader.ReadPlace(&wanted))) {
            return 0;
        } else {
            if (!m_comm->isOpen() && !m_comm->OpenComm())
                return -1;
            DWORD got = DWORD(wanted);
            if (!m_comm->ReadComm(place, &got))
                return -3;
            if (got == 0) {
                const DWORD now = GetTickCount();
                // Unsigned subtraction survives the tick counter's wrap: from 0xFFFFFF00 to
                // 0x00000100 is 512 ms. Length 0 reports silence, and only after a first frame has
                // set m_lastFrameTick.
                if (m_lastFrameTick > 0 && DWORD(now - m_lastFrameTick) > kSilenceMs && m_callback)
                    m_callback(m_reader.Frame(), 0);
                idle = true;
            } else if (const int length = m_reader.Take(int(got))) {
                if (m_callback)
                    m_callback(m_reader.Frame(), length);
                m_lastFrameTick = GetTickCount();
                m_reader.Reset();
            }
        }
    }
    // The idle wait runs outside the lock, so that opening a port never waits for it.
    if (idle)
        WaitStep(kIdleMs);
    return 0;
}
