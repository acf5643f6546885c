#pragma once
// Files, directories and finding, with Windows' names. Paths accept '\' and '/'.
// Nothing throws: failures come back as FALSE, 0 or an invalid value. As on Windows, a file
// whose read-only attribute is set (or that the process may not write) is never written, also
// not by a process that could (root); a write through a symbolic link changes the file it
// names and leaves the link.

#include "platform/win/Clock.h"
#include "platform/win/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x00000001;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x00000002;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x00000010;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x00000020;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x00000080;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0, current = 1, end = 2 };
    static constexpr ULONGLONG kInvalidPosition = ~ULONGLONG(0);

    CFile() = default;
    CFile(const QString& path, UINT openFlags) { Open(path, openFlags); }
    ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // modeCreate truncates unless modeNoTruncate; without modeCreate the file must exist.
    // Share flags are accepted and ignored.
    BOOL Open(const QString& path, UINT openFlags);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    // Bytes read (0 at the end or on failure).
    UINT Read(void* buffer, UINT count);
    // TRUE when every byte was written.
    BOOL Write(const void* buffer, UINT count);
    BOOL Flush();
    // The new position, or kInvalidPosition when the seek failed (e.g. before the start).
    ULONGLONG Seek(LONGLONG offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    ULONGLONG GetPosition() const;
    ULONGLONG GetLength() const;
    BOOL SetLength(ULONGLONG length);

    QString GetFilePath() const { return m_path; }
    QString GetFileName() const;
    QString GetFileTitle() const;

    static BOOL Remove(const QString& path);
    static BOOL Rename(const QString& from, const QString& to);

private:
    int m_fd = -1;
    QString m_path;
};

// Lists what a pattern such as "dir\*.xml" or "dir/*.*" matches: '*' and '?' wildcards in the
// last part, matched without regard to case; "*.*" also matches names without a dot; "." and
// ".." are listed for a pattern that matches them. Entries come in name order.
class CFileFind {
public:
    CFileFind() = default;

    BOOL FindFile(const QString& pattern = QStringLiteral("*.*"), DWORD flags = 0);
    // Moves to the next entry; returns FALSE when that entry is the last one (it is still
    // valid to read), as Windows' find loops expect.
    BOOL FindNextFile();
    void Close();

    QString GetFileName() const;
    QString GetFilePath() const;
    QString GetFileTitle() const;
    QString GetRoot() const { return m_root; }
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(CTime& time) const;
    BOOL IsDirectory() const;
    BOOL IsDots() const;
    BOOL IsHidden() const;
    BOOL IsReadOnly() const;

private:
    struct Entry {
        QString name;
        bool directory = false;
        bool readOnly = false;
        ULONGLONG length = 0;
        std::int64_t writeTime = 0;
    };
    const Entry* Current() const;

    QString m_root;  // folder with trailing '/'
    std::vector<Entry> m_entries;
    std::ptrdiff_t m_index = -1;
};

// Fails when the folder exists already or its parent does not.
BOOL CreateDirectory(const QString& path, const void* securityAttributes = nullptr);
// Creates every folder of `path` up to its last separator ("a\b\" creates a and b,
// "a\b\file.txt" creates a and b).
BOOL MakeSureDirectoryPathExists(const QString& path);
// Removes an empty folder.
BOOL RemoveDirectory(const QString& path);
BOOL DeleteFile(const QString& path);
// The copy gets the source's permissions; an existing target keeps its own.
BOOL CopyFile(const QString& from, const QString& to, BOOL failIfExists);
// Fails when the target exists (a symbolic link there counts, even a dangling one); moves
// across file systems by copying, a link as the link.
BOOL MoveFile(const QString& from, const QString& to);
BOOL PathFileExists(const QString& path);
DWORD GetFileAttributes(const QString& path);
// Only FILE_ATTRIBUTE_READONLY has an effect (the owner's write permission).
BOOL SetFileAttributes(const QString& path, DWORD attributes);
BOOL GetFileLastWriteTime(const QString& path, CTime& time);
BOOL SetFileLastWriteTime(const QString& path, const CTime& time);

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const QString& path, QByteArray& bytes);
// Replaces a file's content atomically: a temporary file in the same folder is written,
// flushed to disk and renamed over the target, so readers see the old or the new content,
// never a part. An existing file keeps its permissions (and its owner where the system
// allows); a new one gets `newFileMode` (-1: 0666 less the umask). False for a read-only
// file; through a symbolic link the file it names is replaced.
bool AtomicWriteFile(const QString& path, const QByteArray& bytes, int newFileMode = -1);
