#include "core/BoardControl.h"

#include "platform/serial/Comm.h"
#include "platform/win/Clock.h"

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

void CBoardControl::ResetFrame()
{
    std::memset(m_buffer, 0, sizeof(m_buffer));
    m_held = 0;
    m_wanted = 1;
}

int CBoardControl::OpenAndApply(int port, int baudRate, int parity, int dataBits, int stopBits)
{
    m_comm = CComm::getComObject(port);
    if (!m_comm)
        return -1;
    m_port = port;
    if (!m_comm->OpenComm())
        return -1;
    if (!m_comm->SetComm(baudRate, parity, dataBits, stopBits))
        return -2;
    return 0;
}

int CBoardControl::Open(int port, int baudRate, int parity, int dataBits, int stopBits)
{
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (!m_comm) {
        Start();
        return OpenAndApply(port, baudRate, parity, dataBits, stopBits);
    }
    ResetFrame();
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
        if (!m_comm) {
            idle = true;
        } else if (m_held + m_wanted >= kBufferSize || m_wanted < 1) {
            ResetFrame();  // cannot fit: drop it and wait for the next start byte
            return 0;
        } else {
            if (!m_comm->isOpen() && !m_comm->OpenComm())
                return -1;
            DWORD got = DWORD(m_wanted);
            if (!m_comm->ReadComm(m_buffer + m_held, &got))
                return -3;
            if (got == 0) {
                const DWORD now = GetTickCount();
                if (m_lastFrameTick > 0 && DWORD(now - m_lastFrameTick) > kSilenceMs && m_callback)
                    m_callback(m_buffer, 0);
                idle = true;
            } else if (int(got) < m_wanted) {
                m_held += int(got);
                m_wanted -= int(got);
            } else {
                const int end = m_held + int(got);
                if (end == 1) {
                    if (m_buffer[0] == kStartByte) {
                        m_held = 1;
                        m_wanted = 3;
                    } else {
                        ResetFrame();
                    }
                } else if (end == 4) {
                    m_held = 4;
                    m_wanted = int(m_buffer[3]) + 1;  // the length byte is unsigned
                } else {
                    if (m_callback)
                        m_callback(m_buffer, end);
                    m_lastFrameTick = GetTickCount();
                    ResetFrame();
                }
            }
        }
    }
    // The idle wait runs outside the lock, so that opening a port never waits for it.
    if (idle)
        WaitStep(kIdleMs);
    return 0;
}
