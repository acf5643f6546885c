#pragma once
// One open C stream behind the fixed-record alarm files. A file opened for writing ("w"
// modes) is written to a temporary file beside it and renamed over the existing file on Close,
// so a crash never leaves a half-written file. Opening for writing fails where the target
// may not be written (read-only, not a file), and an existing file is replaced only when
// something was written, so a failed load never changes it.

#include <QByteArray>
#include <QString>

#include <cstdio>

class CFileInOut {
public:
    CFileInOut() = default;
    virtual ~CFileInOut();
    CFileInOut(const CFileInOut&) = delete;
    CFileInOut& operator=(const CFileInOut&) = delete;

    // Opens the path with a C stream mode ("rb+", "wb+", ...); false when a file is already
    // open or the open fails.
    virtual bool Open(const QString& path, const char* mode);
    virtual void Close();
    // Bytes written or read; -1 when no file is open.
    virtual int Write(const void* buffer, int count);
    virtual int Read(void* buffer, int count);
    // 0 on success; -1 when no file is open, another non-zero value on failure.
    virtual int Seek(long offset, int origin);
    // The position; -1 when no file is open or it cannot be had.
    virtual int Tell();

    bool IsOpen() const { return m_file != nullptr; }
    // Reads from a copy of the bytes, for checks of data that is not a file yet.
    bool OpenBuffer(const QByteArray& bytes);

protected:
    void CloseStream();

private:
    std::FILE* m_file = nullptr;
    QByteArray m_target;     // the file a temporary one replaces on Close
    QByteArray m_temporary;  // the temporary file being written
    QByteArray m_buffer;     // the bytes of OpenBuffer
    bool m_targetExisted = false;
    bool m_written = false;
};
