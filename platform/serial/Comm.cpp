/*
 * Gives numbered serial ports to the program over termios devices. A registry maps each number to
 * one shared CComm and, where set, to a device path. A port is obtained with getComObject, opened
 * with OpenComm and then configured with SetComm, which fails while it is closed; ReadComm returns
 * at once with whatever has arrived. The registry and each port have their own mutex, and the code
 * takes them one after the other instead of holding both.
 */
#include "platform/serial/Comm.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

struct Registry {
    std::mutex mutex;
    std::map<int, std::unique_ptr<CComm>> ports;
    std::map<int, std::string> devices;
};

// Never destroyed: a port object may still be closed by a singleton's destructor at exit.
Registry& GetRegistry()
{
    static Registry* registry = new Registry;
    return *registry;
}

// Just the listed rates are accepted; for another one the output stays unset and the caller must
// give up.
bool SpeedFor(int baudRate, speed_t* speed)
{
    static const std::map<int, speed_t> speeds = {
        {110, B110},       {300, B300},       {600, B600},       {1200, B1200},
        {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200},
        {38400, B38400},   {57600, B57600},   {115200, B115200}, {230400, B230400},
        {460800, B460800}, {921600, B921600},
    };
    auto it = speeds.find(baudRate);
    if (it == speeds.end())
        return false;
    *speed = it->second;
    return true;
}

bool SizeFor(int dataBits, tcflag_t* size)
{
    switch (dataBits) {
    case 5: *size = CS5; return true;
    case 6: *size = CS6; return true;
    case 7: *size = CS7; return true;
    case 8: *size = CS8; return true;
    default: return false;
    }
}

bool ParityFor(int parity, tcflag_t* flags)
{
    switch (parity) {
    case NOPARITY: *flags = 0; return true;
    case ODDPARITY: *flags = PARENB | PARODD; return true;
    case EVENPARITY: *flags = PARENB; return true;
    // CMSPAR turns parity into a fixed bit: with PARODD it is mark (1), without it space (0).
    case MARKPARITY: *flags = PARENB | CMSPAR | PARODD; return true;
    case SPACEPARITY: *flags = PARENB | CMSPAR; return true;
    default: return false;
    }
}

}  // namespace

// Creates the port object on first use without touching the device. Later calls return the same
// pointer, which the registry owns and which is valid until removeComObject.
CComm* CComm::getComObject(int port)
{
    if (port < 1)
        return nullptr;
    Registry& reg = GetRegistry();
    std::lock_guard<std::mutex> guard(reg.mutex);
    auto& slot = reg.ports[port];
    if (!slot)
        slot.reset(new CComm(port));
    return slot.get();
}

void CComm::removeComObject(int port)
{
    // Declared outside the lock's block, so the destructor, which waits for the port's own mutex
    // and closes the device, runs after the registry is released.
    std::unique_ptr<CComm> gone;
    {
        Registry& reg = GetRegistry();
        std::lock_guard<std::mutex> guard(reg.mutex);
        auto it = reg.ports.find(port);
        if (it == reg.ports.end())
            return;
        gone = std::move(it->second);
        reg.ports.erase(it);
    }
}

// Takes effect at the next OpenComm; a port already open keeps its device. An empty path brings
// back the default name.
void CComm::SetPortDevice(int port, const std::string& path)
{
    Registry& reg = GetRegistry();
    std::lock_guard<std::mutex> guard(reg.mutex);
    if (path.empty())
        reg.devices.erase(port);
    else
        reg.devices[port] = path;
}

std::string CComm::PortDevice(int port)
{
    Registry& reg = GetRegistry();
    std::lock_guard<std::mutex> guard(reg.mutex);
    auto it = reg.devices.find(port);
    if (it != reg.devices.end())
        return it->second;
    // Ports count from 1 and device names from 0: port 1 is /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(port - 1);
}

// Looks for character devices under the port names without opening them. With a null array it just
// counts, still up to maxPorts.
int CComm::WnumerateSerialPorts(int* ports, int maxPorts)
{
    int count = 0;
    for (int port = 1; port <= 256 && count < maxPorts; ++port) {
        struct stat st {};
        if (::stat(PortDevice(port).c_str(), &st) == 0 && S_ISCHR(st.st_mode)) {
            if (ports)
                ports[count] = port;
            ++count;
        }
    }
    return count;
}

CComm::~CComm()
{
    CloseComm();
}

BOOL CComm::OpenComm()
{
    // Looked up before the port's lock is taken, which keeps the registry mutex and this one from
    // nesting.
    const std::string path = PortDevice(m_port);
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_fd >= 0)
        return TRUE;
    // O_NONBLOCK keeps the open from waiting for a carrier and reads from waiting for data;
    // O_NOCTTY keeps the line from becoming the controlling terminal.
    int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return FALSE;
    termios tio {};
    // A device that has no terminal settings still counts as open. The speed stays as it was until
    // SetComm.
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &tio);
    }
    m_fd = fd;
    return TRUE;
}

bool CComm::isOpen() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_fd >= 0;
}

BOOL CComm::SetComm(int baudRate, int parity, int dataBits, int stopBits)
{
    speed_t speed;
    tcflag_t size;
    tcflag_t parityFlags;
    // All values are translated before the port is touched, so an unsupported one leaves its
    // settings alone.
    if (!SpeedFor(baudRate, &speed) || !SizeFor(dataBits, &size) || !ParityFor(parity, &parityFlags))
        return FALSE;
    if (stopBits != ONESTOPBIT && stopBits != TWOSTOPBITS)
        return FALSE;

    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_fd < 0)
        return FALSE;
    termios tio {};
    if (::tcgetattr(m_fd, &tio) != 0)
        return FALSE;
    ::cfmakeraw(&tio);
    // The size and parity bits are cleared first, since OR-ing new ones over the old would mix two
    // settings.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    tio.c_cflag |= CLOCAL | CREAD | size | parityFlags;
    if (stopBits == TWOSTOPBITS)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(INPCK | ISTRIP);
    // Input parity is checked just when a parity is in use; ISTRIP stays off so that the eighth
    // data bit survives.
    if (parityFlags)
        tio.c_iflag |= INPCK;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (::cfsetispeed(&tio, speed) != 0 || ::cfsetospeed(&tio, speed) != 0)
        return FALSE;
    return ::tcsetattr(m_fd, TCSANOW, &tio) == 0 ? TRUE : FALSE;
}

// Count holds the buffer size on entry and the bytes read on return. TRUE with 0 means that
// nothing has arrived, which is not an error; a failed read gives FALSE and 0.
BOOL CComm::ReadComm(BYTE* buffer, DWORD* count)
{
    if (!buffer || !count)
        return FALSE;
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_fd < 0)
        return FALSE;
    if (*count == 0)
        return TRUE;
    for (;;) {
        ssize_t got = ::read(m_fd, buffer, *count);
        if (got >= 0) {
            *count = DWORD(got);
            return TRUE;
        }
        // A signal interrupted the read before any byte came, so it is tried again.
        if (errno == EINTR)
            continue;
        *count = 0;
        return (errno == EAGAIN || errno == EWOULDBLOCK) ? TRUE : FALSE;
    }
}

void CComm::CloseComm()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (m_fd >= 0) {
        ::close(m_fd);
        // Marks the port closed, so a second close, such as the destructor's, does nothing and
        // OpenComm can open it again.
        m_fd = -1;
    }
}
