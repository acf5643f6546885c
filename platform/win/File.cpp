/*
 * Maps Windows-style file, find and path calls onto POSIX system calls. Paths are normalised and
 * encoded by small helpers before the system sees them. CFile owns one descriptor, with -1 meaning
 * closed, while CFileFind takes a sorted snapshot of a folder in FindFile and then only steps
 * through it. CopyFile reads the source into memory and hands it to AtomicWriteFile, or uses
 * CopyContents when the target must not exist. MoveFile renames, and falls back to CopyContents
 * between file systems.
 */
#include "platform/win/File.h"

#include "platform/win/Paths.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A pointer from constData() lives only as long as this array, so callers use it within the one
// call or keep the array in a local.
QByteArray Native(const QString& path) { return QFile::encodeName(NormalizePath(path)); }

QString FileNameOf(const QString& path)
{
    const QString p = NormalizePath(path);
    // Without a separator lastIndexOf gives -1, so mid(0) returns the whole path; "a/b.txt" gives
    // "b.txt".
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString TitleOf(const QString& name)
{
    // Only a dot after the first character starts an extension: "a.tar.gz" becomes "a.tar", but
    // ".profile" has its dot at 0 and stays whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

// Strips trailing separators except a lone root, so "a/b/" names the folder "a/b".
QString WithoutTrailingSlash(const QString& path)
{
    QString p = NormalizePath(path);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// stat() follows symbolic links, so the result describes the file a link names, and a dangling
// link counts as absent. `st` may be used only after true.
bool StatPath(const QString& path, struct stat& st) { return ::stat(Native(WithoutTrailingSlash(path)).constData(), &st) == 0; }

// A file the user may not change: its read-only attribute (the owner's write permission) is
// set, or the process lacks write permission.
bool IsWriteProtected(const QByteArray& native, const struct stat& st)
{
    // access() alone lets root write a 0444 file, so the owner's write bit is tested separately.
    return !(st.st_mode & S_IWUSR) || ::access(native.constData(), W_OK) != 0;
}

// The file a write to `path` changes: a symbolic link is followed to its target, also when
// that does not exist yet, so the write updates the target and the link stays.
QByteArray WriteTarget(const QString& path)
{
    QByteArray target = Native(WithoutTrailingSlash(path));
    for (int hop = 0; hop < 40; ++hop) {  // the system's own limit of links in a row
        struct stat st{};
        // A name that does not exist ends the walk as well, which is how a dangling link yields
        // the file to be created.
        if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return target;
        // Some file systems report a link's size as 0, so the buffer has at least 256 bytes. A
        // result that fills it completely may be cut short and is not used.
        QByteArray link(std::max<qsizetype>(qsizetype(st.st_size), 255) + 1, '\0');
        const ssize_t n = ::readlink(target.constData(), link.data(), std::size_t(link.size()));
        if (n <= 0 || n >= link.size())
            return target;
        link.resize(qsizetype(n));
        // A relative link counts from the folder that holds it: "/d/link" pointing to "f.txt"
        // gives "/d/f.txt". When `target` has no separator, left(0) is empty and the link text
        // stands alone.
        if (link.startsWith('/'))
            target = link;
        else
            target = target.left(target.lastIndexOf('/') + 1) + link;
    }
    return target;
}

// write() may accept fewer bytes than asked, so the loop goes on from where it stopped and retries
// after a signal. Size 0 succeeds without a call. After false, part of the data may already be in
// the file.
bool WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

mode_t DefaultFileMode()
{
    // The mask can only be read by setting it, hence the second call that puts it back. A mask of
    // 022 gives 0666 & ~022 = 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mode_t(0666) & ~mask;
}

// With `exclusive` the open fails when the target name is taken, even by a symbolic link. That
// failure returns before the unlink at the end, so a file that was already there is not deleted.
bool CopyContents(const QString& from, const QString& to, bool exclusive)
{
    struct stat st{};
    const int in = ::open(Native(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // open() for reading succeeds on a folder, so folders are turned away here, before the target
    // is created.
    if (::fstat(in, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(in);
        return false;
    }
    const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (exclusive ? O_EXCL : O_TRUNC);
    // Permissions are checked when a file is opened, so this descriptor stays writable even when
    // the new file's mode is 0444.
    const int out = ::open(Native(to).constData(), flags, st.st_mode & 0777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    // The copy has the source's permissions, whatever the umask says (a read-only file's copy
    // is read-only, as on Windows).
    bool ok = ::fchmod(out, st.st_mode & 07777) == 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // 0 is the end of the source and means success; a negative count is a read error.
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAll(out, buffer, std::size_t(n))) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // Some file systems report a failed write only on close, so its result decides too whether the
    // copy is kept.
    if (::close(out) != 0)
        ok = false;
    if (!ok)
        ::unlink(Native(to).constData());
    return ok;
}

// Wildcard match of '*' and '?' without regard to case.
bool WildcardMatch(const QString& pattern, const QString& name)
{
    // `starP` is the last '*' seen and `starN` the place in the name where its run ends. On a
    // mismatch that run grows by one character and matching resumes after the star. With "*.xml"
    // and "a.b.xml" the first '.' matches but 'b' is not 'x', so the star grows until it covers
    // "a.b" and the rest fits. Going back to the last star alone is enough.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?')
                                   || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

// The second test drops the last two characters of the pattern: "data.*" becomes "data", which
// accepts "data" but not "data2".
bool PatternMatches(const QString& pattern, const QString& name)
{
    if (WildcardMatch(pattern, name))
        return true;
    // "name.*" also matches "name" without an extension.
    return pattern.endsWith(QStringLiteral(".*")) && !name.contains(QLatin1Char('.'))
        && WildcardMatch(pattern.left(pattern.size() - 2), name);
}

}  // namespace

// --- CFile ---

CFile::~CFile() { Close(); }

BOOL CFile::Open(const QString& path, UINT openFlags)
{
    // The object can be reused: an open file is closed first. If this open then fails, the object
    // stays closed, though m_path already names the new file.
    Close();
    int flags = O_CLOEXEC;
    // modeRead is 0 and cannot be tested as a bit, so reading is what remains when neither write
    // flag is set. If both are set, modeReadWrite wins.
    if (openFlags & modeReadWrite)
        flags |= O_RDWR;
    else if (openFlags & modeWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (openFlags & modeCreate) {
        flags |= O_CREAT;
        if (!(openFlags & modeNoTruncate))
            flags |= O_TRUNC;
    }
    m_path = NormalizePath(path);
    if (openFlags & (modeWrite | modeReadWrite)) {
        // Windows refuses to write a read-only file even to an administrator.
        struct stat existing{};
        const QByteArray native = Native(m_path);
        // This must come before open(), which would already have emptied the file with O_TRUNC
        // when run as root. Only regular files are checked; a missing file goes on to open().
        if (::stat(native.constData(), &existing) == 0 && S_ISREG(existing.st_mode)
            && IsWriteProtected(native, existing))
            return FALSE;
    }
    m_fd = ::open(Native(m_path).constData(), flags, 0666);
    if (m_fd >= 0) {
        struct stat st{};
        // Opening a folder for reading works on POSIX, so it is turned into a failure here.
        if (::fstat(m_fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    return m_fd >= 0 ? TRUE : FALSE;
}

void CFile::Close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Resetting to -1 makes a second Close harmless; otherwise the destructor could close a number
    // the system has since given to another file.
    m_fd = -1;
}

UINT CFile::Read(void* buffer, UINT count)
{
    if (m_fd < 0 || !buffer)
        return 0;
    auto* out = static_cast<char*>(buffer);
    UINT total = 0;
    // read() may return less than asked before the end, so the loop continues until `count` is
    // reached. A shorter total therefore means the end or an error, and bytes read before an error
    // are still counted.
    while (total < count) {
        const ssize_t n = ::read(m_fd, out + total, count - total);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        total += UINT(n);
    }
    return total;
}

BOOL CFile::Write(const void* buffer, UINT count)
{
    // A null buffer is accepted only together with a count of 0.
    if (m_fd < 0 || (!buffer && count > 0))
        return FALSE;
    return WriteAll(m_fd, static_cast<const char*>(buffer), count) ? TRUE : FALSE;
}

BOOL CFile::Flush() { return m_fd >= 0 && ::fsync(m_fd) == 0 ? TRUE : FALSE; }

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    if (m_fd < 0 || from > end)
        return kInvalidPosition;
    const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
    // The offset is signed: Seek(-4, end) in a file of 10 bytes returns 6. A seek to before the
    // start fails and leaves the position where it was.
    const off_t pos = ::lseek(m_fd, off_t(offset), whence);
    return pos < 0 ? kInvalidPosition : ULONGLONG(pos);
}

ULONGLONG CFile::GetPosition() const
{
    if (m_fd < 0)
        return kInvalidPosition;
    // Moving by 0 from the current place reports the position without changing it.
    const off_t pos = ::lseek(m_fd, 0, SEEK_CUR);
    return pos < 0 ? kInvalidPosition : ULONGLONG(pos);
}

ULONGLONG CFile::GetLength() const
{
    struct stat st{};
    // The size comes from the descriptor, so the position is not touched. A closed file gives 0,
    // the same as an empty one.
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0)
        return 0;
    return ULONGLONG(st.st_size);
}

BOOL CFile::SetLength(ULONGLONG length)
{
    // Growing the file fills the new part with zero bytes; the read and write position does not
    // move.
    return m_fd >= 0 && ::ftruncate(m_fd, off_t(length)) == 0 ? TRUE : FALSE;
}

QString CFile::GetFileName() const { return FileNameOf(m_path); }

QString CFile::GetFileTitle() const { return TitleOf(GetFileName()); }

BOOL CFile::Remove(const QString& path) { return DeleteFile(path); }

BOOL CFile::Rename(const QString& from, const QString& to)
{
    // rename() replaces a file that already has the new name; MoveFile is the call that refuses an
    // existing target.
    return ::rename(Native(from).constData(), Native(to).constData()) == 0 ? TRUE : FALSE;
}

// --- CFileFind ---

BOOL CFileFind::FindFile(const QString& pattern, DWORD /*flags*/)
{
    Close();
    const QString p = NormalizePath(pattern.isEmpty() ? QStringLiteral("*.*") : pattern);
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    m_root = slash >= 0 ? p.left(slash + 1) : QStringLiteral("./");
    const QString namePattern = p.mid(slash + 1);
    if (namePattern.isEmpty())
        return FALSE;
    DIR* dir = ::opendir(Native(m_root).constData());
    if (!dir)
        return FALSE;
    while (dirent* d = ::readdir(dir)) {
        const QString name = QFile::decodeName(d->d_name);
        if (!PatternMatches(namePattern, name))
            continue;
        Entry e;
        e.name = name;
        struct stat st{};
        // A dangling link cannot be examined but is still listed, with the defaults of Entry: no
        // folder, length 0, time 0.
        if (::stat(Native(m_root + name).constData(), &st) == 0) {
            e.directory = S_ISDIR(st.st_mode);
            e.readOnly = !(st.st_mode & S_IWUSR);
            e.length = e.directory ? 0 : ULONGLONG(st.st_size);
            e.writeTime = std::int64_t(st.st_mtim.tv_sec);
        }
        m_entries.push_back(e);
    }
    ::closedir(dir);
    // readdir() has no fixed order. This comparison goes by character code, so "B" comes before
    // "a".
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    // m_index is still -1 here, so FindNextFile must be called once before the getters return
    // anything.
    return m_entries.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile()
{
    // With three entries the calls return TRUE, TRUE and FALSE, the last one standing on the third
    // entry. Another call returns FALSE and stays there. With one entry the first call already
    // returns FALSE, so a loop must read the entry before it tests the result.
    if (m_index + 1 >= std::ptrdiff_t(m_entries.size()))
        return FALSE;
    ++m_index;
    return m_index + 1 < std::ptrdiff_t(m_entries.size()) ? TRUE : FALSE;
}

void CFileFind::Close()
{
    m_entries.clear();
    m_index = -1;
    m_root.clear();
}

const CFileFind::Entry* CFileFind::Current() const
{
    // Null before the first FindNextFile and after Close; the getters turn that into an empty
    // string, 0 or FALSE. The pointer is valid until the next FindFile or Close.
    if (m_index < 0 || m_index >= std::ptrdiff_t(m_entries.size()))
        return nullptr;
    return &m_entries[std::size_t(m_index)];
}

QString CFileFind::GetFileName() const { return Current() ? Current()->name : QString(); }

QString CFileFind::GetFilePath() const { return Current() ? m_root + Current()->name : QString(); }

QString CFileFind::GetFileTitle() const { return TitleOf(GetFileName()); }

ULONGLONG CFileFind::GetLength() const { return Current() ? Current()->length : 0; }

BOOL CFileFind::GetLastWriteTime(CTime& time) const
{
    if (!Current())
        return FALSE;
    time = CTime(Current()->writeTime);
    return TRUE;
}

BOOL CFileFind::IsDirectory() const { return Current() && Current()->directory ? TRUE : FALSE; }

BOOL CFileFind::IsDots() const
{
    const QString name = GetFileName();
    return name == QLatin1String(".") || name == QLatin1String("..") ? TRUE : FALSE;
}

BOOL CFileFind::IsHidden() const { return GetFileName().startsWith(QLatin1Char('.')) && !IsDots() ? TRUE : FALSE; }

BOOL CFileFind::IsReadOnly() const { return Current() && Current()->readOnly ? TRUE : FALSE; }

// --- free functions ---

BOOL CreateDirectory(const QString& path, const void* /*securityAttributes*/)
{
    return ::mkdir(Native(WithoutTrailingSlash(path)).constData(), 0777) == 0 ? TRUE : FALSE;
}

BOOL MakeSureDirectoryPathExists(const QString& path)
{
    const QString p = NormalizePath(path);
    const qsizetype last = p.lastIndexOf(QLatin1Char('/'));
    // With no separator, or only the leading one as in "/f.txt", there is no folder to create.
    if (last <= 0)
        return TRUE;
    // Starting at 1 skips a leading separator. For "a/b/f.txt" `last` is 3: i = 1 creates "a",
    // then i = 3 creates "a/b".
    for (qsizetype i = 1; i <= last; ++i) {
        if (p[i] != QLatin1Char('/'))
            continue;
        const QByteArray dir = Native(p.left(i));
        if (::mkdir(dir.constData(), 0777) != 0 && errno != EEXIST)
            return FALSE;
        struct stat st{};
        // EEXIST is also reported for a plain file of that name, so the path must prove to be a
        // folder; a link to a folder passes.
        if (::stat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectory(const QString& path)
{
    return ::rmdir(Native(WithoutTrailingSlash(path)).constData()) == 0 ? TRUE : FALSE;
}

BOOL DeleteFile(const QString& path)
{
    struct stat st{};
    const QByteArray native = Native(path);
    // lstat() looks at the link itself, so a symbolic link to a folder can be deleted and the
    // folder stays.
    if (::lstat(native.constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return FALSE;
    return ::unlink(native.constData()) == 0 ? TRUE : FALSE;
}

BOOL CopyFile(const QString& from, const QString& to, BOOL failIfExists)
{
    struct stat a{}, b{};
    // Device and inode together identify a file, so this also catches another spelling of the
    // path, a hard link or a symbolic link to the source.
    if (StatPath(from, a) && StatPath(to, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return FALSE;  // onto itself: refused, and never truncated
    if (failIfExists)
        return CopyContents(NormalizePath(from), NormalizePath(to), true) ? TRUE : FALSE;
    // Copy beside the target, then rename over it: a failed copy leaves the old file.
    QByteArray bytes;
    if (!ReadWholeFile(from, bytes))
        return FALSE;
    struct stat st{};
    StatPath(from, st);
    const QString target = NormalizePath(to);
    if (StatPath(target, b) && S_ISDIR(b.st_mode))
        return FALSE;
    // -1 serves for an existing target, whose mode is kept. A new one gets the source's mode, so a
    // copy of a 0444 file is 0444 whatever the umask.
    return AtomicWriteFile(target, bytes, StatPath(target, b) ? -1 : int(st.st_mode & 0777)) ? TRUE : FALSE;
}

BOOL MoveFile(const QString& from, const QString& to)
{
    const QByteArray src = Native(WithoutTrailingSlash(from));
    const QByteArray dst = Native(WithoutTrailingSlash(to));
    // A symbolic link is moved as the link; a link at the target, even a dangling one, is an
    // existing target.
    struct stat st{}, existing{};
    if (::lstat(src.constData(), &st) != 0 || ::lstat(dst.constData(), &existing) == 0)
        return FALSE;
    if (::rename(src.constData(), dst.constData()) == 0)
        return TRUE;
    // EXDEV means the two names lie on different file systems, the one failure that copying can
    // get round. Folders are not copied.
    if (errno != EXDEV || S_ISDIR(st.st_mode))
        return FALSE;
    if (S_ISLNK(st.st_mode)) {
        QByteArray link(qsizetype(st.st_size) + 1, '\0');
        const ssize_t n = ::readlink(src.constData(), link.data(), std::size_t(link.size()));
        if (n <= 0 || n >= link.size() || ::symlink(link.left(qsizetype(n)).constData(), dst.constData()) != 0)
            return FALSE;
    } else if (!CopyContents(NormalizePath(from), NormalizePath(to), true)) {
        return FALSE;
    }
    // The source goes last, so a failed copy leaves it in place.
    return ::unlink(src.constData()) == 0 ? TRUE : FALSE;
}

BOOL PathFileExists(const QString& path)
{
    struct stat st{};
    return StatPath(path, st) ? TRUE : FALSE;
}

DWORD GetFileAttributes(const QString& path)
{
    struct stat st{};
    if (!StatPath(path, st))
        return INVALID_FILE_ATTRIBUTES;
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!(st.st_mode & S_IWUSR))
        attributes |= FILE_ATTRIBUTE_READONLY;
    if (FileNameOf(WithoutTrailingSlash(path)).startsWith(QLatin1Char('.')))
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    // ARCHIVE or NORMAL is reported only when nothing else applies: a 0644 file gives 0x20, a 0444
    // file just 0x01, and a writable folder ".cfg" 0x12.
    if (attributes == 0)
        attributes = S_ISREG(st.st_mode) ? FILE_ATTRIBUTE_ARCHIVE : FILE_ATTRIBUTE_NORMAL;
    return attributes;
}

BOOL SetFileAttributes(const QString& path, DWORD attributes)
{
    struct stat st{};
    if (!StatPath(path, st))
        return FALSE;
    mode_t mode = st.st_mode & 07777;
    // Setting the attribute takes write permission from everyone, clearing it returns it to the
    // owner alone: 0664 becomes 0444 and then 0644.
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= mode_t(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        mode |= S_IWUSR;
    return ::chmod(Native(WithoutTrailingSlash(path)).constData(), mode) == 0 ? TRUE : FALSE;
}

BOOL GetFileLastWriteTime(const QString& path, CTime& time)
{
    struct stat st{};
    if (!StatPath(path, st))
        return FALSE;
    time = CTime(std::int64_t(st.st_mtim.tv_sec));
    return TRUE;
}

BOOL SetFileLastWriteTime(const QString& path, const CTime& time)
{
    timespec times[2];
    times[0].tv_sec = 0;
    // The first time is the last access, which UTIME_OMIT leaves as it is; the second is the
    // modification time.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(time.GetTime());
    times[1].tv_nsec = 0;
    return ::utimensat(AT_FDCWD, Native(WithoutTrailingSlash(path)).constData(), times, 0) == 0 ? TRUE : FALSE;
}

bool ReadWholeFile(const QString& path, QByteArray& bytes)
{
    bytes.clear();
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return false;
    const ULONGLONG length = file.GetLength();
    // Checked before the cast to UINT below, which would turn a length of 4 GiB into 0.
    if (length > ULONGLONG(0x7FFFFFF0))
        return false;
    bytes.resize(qsizetype(length));
    const UINT got = file.Read(bytes.data(), UINT(length));
    // The file shrank or a read failed; the caller gets an empty array, never a part.
    if (got != length) {
        bytes.clear();
        return false;
    }
    // A file that grew while being read: take the rest as well.
    char buffer[4096];
    while (UINT n = file.Read(buffer, sizeof buffer))
        bytes.append(buffer, qsizetype(n));
    return true;
}

bool AtomicWriteFile(const QString& path, const QByteArray& bytes, int newFileMode)
{
    // The link is resolved first because rename() would replace the link itself.
    const QByteArray target = WriteTarget(path);
    const QByteArray folder = target.contains('/') ? target.left(target.lastIndexOf('/') + 1) : QByteArray("./");
    struct stat st{};
    const bool exists = ::stat(target.constData(), &st) == 0;
    if (exists && (!S_ISREG(st.st_mode) || IsWriteProtected(target, st)))
        return false;  // read-only, as on Windows; never a folder or a device
    // The temporary file is in the target's folder because rename() cannot cross file systems.
    // mkostemp() writes the final name into `temp`, which the rename and the unlink below rely on.
    QByteArray temp = target + ".tmpXXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const mode_t mode = exists ? st.st_mode & 07777 : newFileMode >= 0 ? mode_t(newFileMode) : DefaultFileMode();
    // The owner is set before the mode, since a change of owner can clear the set-user-ID and
    // set-group-ID bits.
    if (exists && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
        (void)!::fchown(fd, st.st_uid, st.st_gid);  // keeps the owner where the system lets us
    // mkostemp() creates the file as 0600, hence the explicit mode. The data must reach the disk
    // before the rename, or a crash could leave the target's name on incomplete content.
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, bytes.constData(), std::size_t(bytes.size()))
        && ::fsync(fd) == 0;
    if (::close(fd) != 0)
        ok = false;
    if (ok)
        ok = ::rename(temp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    // Flushing the folder makes the rename itself last through a crash. The new content is already
    // in place, so a failure here does not change the result.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}
