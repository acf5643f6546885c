#include "alarmcfg/FileInOut.h"

#include "platform/win/Paths.h"

#include <QFile>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CFileInOut::~CFileInOut() { CloseStream(); }

bool CFileInOut::Open(const QString& path, const char* mode)
{
    if (m_file || path.isEmpty() || !mode)
        return false;
    const QByteArray target = QFile::encodeName(NormalizePath(path));
    if (!std::strchr(mode, 'w')) {
        m_file = std::fopen(target.constData(), mode);
        return m_file != nullptr;
    }
    // A target that may not be written is refused: a directory or other non-file, one without
    // write permission, or one marked read-only (no owner write bit, which even root keeps to,
    // as the read-only attribute on Windows).
    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || !(st.st_mode & S_IWUSR) || ::access(target.constData(), W_OK) != 0))
        return false;
    QByteArray temporary = target + ".XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, exists ? (st.st_mode & 07777) : 0644);  // a replaced file keeps its permissions
    // The descriptor is fresh and empty: "w+" semantics without truncating anything else.
    m_file = ::fdopen(fd, std::strchr(mode, '+') ? "w+b" : "wb");
    if (!m_file) {
        ::close(fd);
        ::unlink(temporary.constData());
        return false;
    }
    m_target = target;
    m_temporary = temporary;
    m_targetExisted = exists;
    m_written = false;
    return true;
}

bool CFileInOut::OpenBuffer(const QByteArray& bytes)
{
    if (m_file)
        return false;
    if (bytes.isEmpty()) {
        m_file = std::tmpfile();  // fmemopen refuses a size of 0
        return m_file != nullptr;
    }
    m_buffer = bytes;
    m_file = ::fmemopen(m_buffer.data(), std::size_t(m_buffer.size()), "rb");
    return m_file != nullptr;
}

void CFileInOut::CloseStream()
{
    if (!m_file)
        return;
    bool good = std::fflush(m_file) == 0;
    if (!m_temporary.isEmpty())
        good = ::fsync(::fileno(m_file)) == 0 && good;
    good = std::fclose(m_file) == 0 && good;
    m_file = nullptr;
    if (!m_temporary.isEmpty()) {
        // An existing file is replaced only by what was written: an open for writing that
        // wrote nothing (a load that found nothing to read) leaves it as it was.
        const bool replace = good && (m_written || !m_targetExisted);
        if (!replace || std::rename(m_temporary.constData(), m_target.constData()) != 0)
            ::unlink(m_temporary.constData());
        m_temporary.clear();
        m_target.clear();
    }
    m_buffer.clear();
}

void CFileInOut::Close() { CloseStream(); }

int CFileInOut::Write(const void* buffer, int count)
{
    if (!m_file)
        return -1;
    if (count <= 0 || !buffer)
        return 0;
    const int written = int(std::fwrite(buffer, 1, std::size_t(count), m_file));
    m_written = m_written || written > 0;
    return written;
}

int CFileInOut::Read(void* buffer, int count)
{
    if (!m_file)
        return -1;
    if (count <= 0 || !buffer)
        return 0;
    return int(std::fread(buffer, 1, std::size_t(count), m_file));
}

int CFileInOut::Seek(long offset, int origin)
{
    if (!m_file)
        return -1;
    const int result = std::fseek(m_file, offset, origin);
    return result == 0 ? 0 : 1;
}

int CFileInOut::Tell()
{
    if (!m_file)
        return -1;
    const long pos = std::ftell(m_file);
    return pos < 0 || pos > 0x7FFFFFFF ? -1 : int(pos);
}
