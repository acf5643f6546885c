#pragma once
// Serial port over termios, with the operations of the serial-port library the client uses.
// Port numbers are 1-based ("COM1" is port 1); by default port n is /dev/ttyS<n-1>, and a
// port can be pointed at another device (a USB adapter, a pseudo-terminal in tests).

#include "platform/win/WinTypes.h"

#include <mutex>
#include <string>

// Parity and stop-bit values as the settings store them (the indexes of their lists).
constexpr int NOPARITY = 0;
constexpr int ODDPARITY = 1;
constexpr int EVENPARITY = 2;
constexpr int MARKPARITY = 3;
constexpr int SPACEPARITY = 4;
constexpr int ONESTOPBIT = 0;
constexpr int ONE5STOPBITS = 1;
constexpr int TWOSTOPBITS = 2;

class CComm {
public:
    // The one port object of a port number, created on first request; null for numbers < 1.
    static CComm* getComObject(int port);
    // Closes and deletes the port object of that number.
    static void removeComObject(int port);
    // Fills up to maxPorts port numbers that can be offered and returns how many.
    static int WnumerateSerialPorts(int* ports, int maxPorts);
    // Points a port number at a device path (empty restores the default).
    static void SetPortDevice(int port, const std::string& path);
    static std::string PortDevice(int port);

    ~CComm();
    CComm(const CComm&) = delete;
    CComm& operator=(const CComm&) = delete;

    // Opens the device for reading, raw and non-blocking; TRUE when open.
    BOOL OpenComm();
    bool isOpen() const;
    // Baud rate, parity (NOPARITY … SPACEPARITY), data bits 5-8, stop bits (ONESTOPBIT,
    // TWOSTOPBITS). FALSE, changing nothing, when the port is closed or a value is refused.
    BOOL SetComm(int baudRate, int parity, int dataBits, int stopBits);
    // Reads what is waiting, at most *count bytes; *count becomes the bytes read (0 when none
    // are waiting). FALSE when the port is closed or the read fails.
    BOOL ReadComm(BYTE* buffer, DWORD* count);
    void CloseComm();

private:
    explicit CComm(int port) : m_port(port) {}

    int m_port;
    int m_fd = -1;
    mutable std::mutex m_mutex;
};
