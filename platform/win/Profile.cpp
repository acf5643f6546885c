#include "platform/win/Profile.h"

#include "platform/win/File.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QFile>
#include <QHash>

#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <vector>

namespace {

struct ProfileLine {
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QString name;          // section or key name, trimmed
    QString value;         // key value, trimmed, quotes kept
    bool hasValue = false;
    QString text;          // the decoded line, without its line end
    bool cr = false;       // the line ended in "\r\n"
    QByteArray raw;        // the file's own bytes of an 8-bit file (without '\n')
    bool rawValid = false;
};

struct ProfileSection {
    QString name;
    int header = -1;                // line index of "[name]"
    int end = 0;                    // one past the section's last line
    QHash<QString, int> firstKey;   // folded key name -> first line index
    std::vector<int> keyLines;
};

struct ProfileDoc {
    ProfileEncoding encoding = ProfileEncoding::Ansi;
    unsigned legacyCodePage = CP_GBK;
    bool lastTerminated = true;
    bool newFileCr = true;
    std::vector<ProfileLine> lines;
    std::vector<ProfileSection> sections;
    QHash<QString, int> firstSection;  // folded name -> index into sections
};

bool IsProfileSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\r' || u == '\n' || u == '\v' || u == '\f' || u == 0x1A;
}

QString Trim(const QString& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsProfileSpace(s[b]))
        ++b;
    while (e > b && IsProfileSpace(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QString TrimRight(const QString& s)
{
    qsizetype e = s.size();
    while (e > 0 && IsProfileSpace(s[e - 1]))
        --e;
    return s.left(e);
}

QString Fold(const QString& s) { return s.toCaseFolded(); }

void ParseLine(ProfileLine& line)
{
    const QString t = Trim(line.text);
    line.kind = ProfileLine::Other;
    line.name.clear();
    line.value.clear();
    line.hasValue = false;
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return;
    if (t.startsWith(QLatin1Char('['))) {
        // The name ends at the first ']'; what follows on the line is ignored.
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        if (close > 0) {
            line.kind = ProfileLine::Section;
            line.name = Trim(t.mid(1, close - 1));
        }
        return;
    }
    line.kind = ProfileLine::Key;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) {
        line.name = t;
        return;
    }
    line.name = Trim(t.left(eq));
    line.value = Trim(t.mid(eq + 1));
    line.hasValue = true;
}

void BuildIndex(ProfileDoc& doc)
{
    doc.sections.clear();
    doc.firstSection.clear();
    for (int i = 0; i < int(doc.lines.size()); ++i) {
        const ProfileLine& line = doc.lines[std::size_t(i)];
        if (line.kind == ProfileLine::Section) {
            if (!doc.sections.empty())
                doc.sections.back().end = i;
            ProfileSection s;
            s.name = line.name;
            s.header = i;
            doc.sections.push_back(s);
            // A nameless section "[]" ends the one before it but is never found or listed.
            const QString folded = Fold(line.name);
            if (!folded.isEmpty() && !doc.firstSection.contains(folded))
                doc.firstSection.insert(folded, int(doc.sections.size()) - 1);
        } else if (line.kind == ProfileLine::Key && !doc.sections.empty()) {
            ProfileSection& s = doc.sections.back();
            s.keyLines.push_back(i);
            const QString folded = Fold(line.name);
            if (!s.firstKey.contains(folded))
                s.firstKey.insert(folded, i);
        }
    }
    if (!doc.sections.empty())
        doc.sections.back().end = int(doc.lines.size());
}

bool IsAscii(const QByteArray& bytes)
{
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

QString DecodeUtf16(const QByteArray& bytes, bool bigEndian)
{
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
        const auto hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
        text.append(QChar(char16_t(lo | (hi << 8))));
    }
    return text;
}

void AppendUtf16(QByteArray& out, const QString& text, bool bigEndian)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const char lo = char(u & 0xFF), hi = char(u >> 8);
        out.append(bigEndian ? hi : lo);
        out.append(bigEndian ? lo : hi);
    }
}

// The encoding of a file without a byte-order mark that holds non-ASCII bytes. Bytes that only
// one of UTF-8 and the legacy code page can read are read in it. Bytes both can read are
// UTF-8, except under the GBK setting when they hold no UTF-8 sequence longer than two bytes:
// GBK text often pairs into two-byte UTF-8 sequences (GBK "xiexie" reads as Cyrillic), while
// UTF-8 writes CJK and most other scripts in three or four bytes. Bytes neither can read are
// legacy text, a line that does not decode being kept as bytes.
ProfileEncoding UnmarkedEncoding(const QByteArray& bytes)
{
    bool utf8 = false;
    DecodeCodePage(bytes, CP_UTF8, &utf8);
    if (!utf8)
        return ProfileEncoding::Legacy;
    if (GetAnsiCodePage() != CP_GBK)
        return ProfileEncoding::Utf8;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0xE0)  // the lead of a sequence of three or more
            return ProfileEncoding::Utf8;
    bool gbk = false;
    DecodeCodePage(bytes, CP_GBK, &gbk);
    return gbk ? ProfileEncoding::Legacy : ProfileEncoding::Utf8;
}

ProfileDoc ParseDoc(const QByteArray& bytes)
{
    ProfileDoc doc;
    const auto at = [&bytes](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const bool le = bytes.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE;
    const bool be = bytes.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF;
    if (le || be) {
        doc.encoding = le ? ProfileEncoding::Utf16Le : ProfileEncoding::Utf16Be;
        const QString text = DecodeUtf16(bytes.mid(2), be);
        const QStringList parts = text.split(QLatin1Char('\n'));
        for (const QString& part : parts) {
            ProfileLine line;
            line.cr = part.endsWith(QLatin1Char('\r'));
            line.text = line.cr ? part.left(part.size() - 1) : part;
            doc.lines.push_back(line);
        }
    } else {
        qsizetype start = 0;
        if (bytes.startsWith("\xEF\xBB\xBF")) {
            doc.encoding = ProfileEncoding::Utf8Bom;
            start = 3;
        } else if (IsAscii(bytes)) {
            doc.encoding = ProfileEncoding::Ansi;
        } else {
            doc.encoding = UnmarkedEncoding(bytes);
        }
        doc.legacyCodePage = GetLegacyCodePage();
        const unsigned cp = doc.encoding == ProfileEncoding::Legacy ? doc.legacyCodePage : CP_UTF8;
        const QList<QByteArray> parts = bytes.mid(start).split('\n');
        for (const QByteArray& part : parts) {
            ProfileLine line;
            line.raw = part;
            line.rawValid = true;
            line.cr = part.endsWith('\r');
            const QByteArray body = line.cr ? part.left(part.size() - 1) : part;
            bool ok = false;
            line.text = DecodeCodePage(body, cp, &ok);
            if (!ok)
                line.text = QString::fromLatin1(body);  // undecodable: parsed as bytes, kept as is
            doc.lines.push_back(line);
        }
    }
    // A new line takes the line end of the file's first line ("\r\n" in a new file).
    doc.newFileCr = doc.lines.size() < 2 || doc.lines.front().cr;
    // split() leaves one empty piece after a final line end.
    if (!doc.lines.empty() && doc.lines.back().text.isEmpty() && !doc.lines.back().cr) {
        doc.lines.pop_back();
        doc.lastTerminated = true;
    } else {
        doc.lastTerminated = doc.lines.empty();
    }
    for (ProfileLine& line : doc.lines)
        ParseLine(line);
    BuildIndex(doc);
    return doc;
}

bool SerializeDoc(const ProfileDoc& doc, QByteArray& out)
{
    out.clear();
    const bool wide = doc.encoding == ProfileEncoding::Utf16Le || doc.encoding == ProfileEncoding::Utf16Be;
    const bool be = doc.encoding == ProfileEncoding::Utf16Be;
    if (wide)
        out.append(be ? "\xFE\xFF" : "\xFF\xFE");
    else if (doc.encoding == ProfileEncoding::Utf8Bom)
        out.append("\xEF\xBB\xBF");
    unsigned cp = CP_UTF8;
    if (doc.encoding == ProfileEncoding::Legacy)
        cp = doc.legacyCodePage;
    else if (doc.encoding == ProfileEncoding::Ansi)
        cp = GetAnsiCodePage();
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const ProfileLine& line = doc.lines[i];
        const bool terminate = i + 1 < doc.lines.size() || doc.lastTerminated;
        if (wide) {
            AppendUtf16(out, line.text + QLatin1String(line.cr ? "\r" : "") + QLatin1String(terminate ? "\n" : ""), be);
            continue;
        }
        if (line.rawValid) {
            out.append(line.raw);
        } else {
            bool ok = false;
            const QByteArray bytes = EncodeCodePage(line.text, cp, &ok);
            if (!ok)
                return false;  // not representable in the file's encoding
            out.append(bytes);
            if (line.cr)
                out.append('\r');
        }
        if (terminate)
            out.append('\n');
    }
    return true;
}

QString ResolveFile(const QString& file)
{
    const QString p = NormalizePath(file);
    return p.startsWith(QLatin1Char('/')) ? p : AppPath(p);
}

// --- read cache: keyed by file identity, size and modification time in nanoseconds ---

struct CacheEntry {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime{};
    unsigned codePages = 0;  // the setting the file was decoded under
    std::shared_ptr<const ProfileDoc> doc;
};

unsigned CodePageSetting() { return GetAnsiCodePage() << 16 | GetLegacyCodePage(); }

std::mutex g_profileMutex;  // guards the cache and serialises our own writes
QHash<QString, CacheEntry> g_cache;
constexpr int kCacheLimit = 64;

bool SameStat(const CacheEntry& e, const struct stat& st)
{
    return e.dev == st.st_dev && e.ino == st.st_ino && e.size == st.st_size
        && e.mtime.tv_sec == st.st_mtim.tv_sec && e.mtime.tv_nsec == st.st_mtim.tv_nsec
        && e.codePages == CodePageSetting();
}

// The parsed file, or null when it does not exist or cannot be read.
std::shared_ptr<const ProfileDoc> LoadDoc(const QString& path)
{
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        const auto it = g_cache.constFind(path);
        if (it != g_cache.constEnd() && SameStat(it.value(), st))
            return it.value().doc;
    }
    QByteArray bytes;
    if (!ReadWholeFile(path, bytes))
        return nullptr;
    auto doc = std::make_shared<const ProfileDoc>(ParseDoc(bytes));
    // Cache only when the file did not change while it was read.
    struct stat after{};
    if (::stat(QFile::encodeName(path).constData(), &after) == 0 && after.st_ino == st.st_ino
        && after.st_size == st.st_size && after.st_mtim.tv_sec == st.st_mtim.tv_sec
        && after.st_mtim.tv_nsec == st.st_mtim.tv_nsec && off_t(bytes.size()) == st.st_size) {
        std::lock_guard<std::mutex> lock(g_profileMutex);
        if (g_cache.size() >= kCacheLimit)
            g_cache.clear();
        g_cache.insert(path, CacheEntry{st.st_dev, st.st_ino, st.st_size, st.st_mtim, CodePageSetting(), doc});
    }
    return doc;
}

const ProfileSection* FindSection(const ProfileDoc& doc, const QString& section)
{
    const auto it = doc.firstSection.constFind(Fold(Trim(section)));
    return it == doc.firstSection.constEnd() ? nullptr : &doc.sections[std::size_t(it.value())];
}

const ProfileLine* FindKey(const ProfileDoc& doc, const ProfileSection& s, const QString& key)
{
    const auto it = s.firstKey.constFind(Fold(Trim(key)));
    return it == s.firstKey.constEnd() ? nullptr : &doc.lines[std::size_t(it.value())];
}

QString StripQuotes(const QString& value)
{
    if (value.size() > 1 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\''))
        && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Cuts to n UTF-16 units without leaving half of a surrogate pair.
QString CutUnits(const QString& text, qsizetype n)
{
    if (n <= 0)
        return QString();
    if (text.size() <= n)
        return text;
    if (text[n - 1].isHighSurrogate())
        --n;
    return text.left(n);
}

QString NameList(const QStringList& names, qsizetype size)
{
    QString list;
    for (const QString& name : names)
        list += name + QChar(0);
    // The list and its final terminator must fit: cut to size - 2.
    if (list.size() > size - 1)
        list = CutUnits(list, qMax<qsizetype>(0, size - 2));
    return list;
}

QString Lookup(const QString& section, const QString& key, const QString& def, const QString& file, qsizetype size)
{
    if (size <= 0)
        return QString();
    const std::shared_ptr<const ProfileDoc> doc = LoadDoc(ResolveFile(file));
    if (section.isNull())
        return NameList(doc ? GetPrivateProfileSectionNames(file) : QStringList(), size);
    const ProfileSection* s = doc ? FindSection(*doc, section) : nullptr;
    if (key.isNull()) {
        QStringList keys;
        if (s)
            for (int i : s->keyLines)
                keys << doc->lines[std::size_t(i)].name;
        return NameList(keys, size);
    }
    const ProfileLine* line = s ? FindKey(*doc, *s, key) : nullptr;
    const QString value = line && line->hasValue ? StripQuotes(line->value) : TrimRight(def);
    return CutUnits(value, size - 1);
}

bool HasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

ProfileLine MakeLine(const QString& text, bool cr)
{
    ProfileLine line;
    line.text = text;
    line.cr = cr;
    ParseLine(line);
    return line;
}

// Applies one write to the document; false when nothing is to be written.
void TerminateLastLine(ProfileDoc& doc)
{
    if (doc.lastTerminated || doc.lines.empty())
        return;
    ProfileLine& last = doc.lines.back();
    if (doc.newFileCr && !last.cr) {
        last.cr = true;
        if (last.rawValid)
            last.raw.append('\r');
    }
    doc.lastTerminated = true;
}

bool ApplyWrite(ProfileDoc& doc, const QString& section, const QString& key, const QString& value)
{
    const ProfileSection* found = FindSection(doc, section);
    const bool cr = doc.newFileCr;
    if (key.isNull()) {
        if (!found)
            return false;
        if (found->end == int(doc.lines.size()))
            doc.lastTerminated = true;  // the line before the section ends in a line end
        doc.lines.erase(doc.lines.begin() + found->header, doc.lines.begin() + found->end);
        return true;
    }
    const ProfileLine* existing = found ? FindKey(doc, *found, key) : nullptr;
    if (value.isNull()) {
        if (!existing)
            return false;
        const std::ptrdiff_t at = existing - doc.lines.data();
        if (at + 1 == std::ptrdiff_t(doc.lines.size()))
            doc.lastTerminated = true;
        doc.lines.erase(doc.lines.begin() + at);
        return true;
    }
    qsizetype start = 0;
    while (start < value.size() && IsProfileSpace(value[start]))
        ++start;
    const QString stored = value.mid(start);
    if (existing) {
        ProfileLine& line = doc.lines[std::size_t(existing - doc.lines.data())];
        line = MakeLine(line.name + QLatin1Char('=') + stored, line.cr);
        return true;
    }
    const ProfileLine entry = MakeLine(Trim(key) + QLatin1Char('=') + stored, cr);
    if (!found) {
        TerminateLastLine(doc);
        doc.lines.push_back(MakeLine(QLatin1Char('[') + Trim(section) + QLatin1Char(']'), cr));
        doc.lines.push_back(entry);
        return true;
    }
    // After the section's last entry, before blank lines and comments that follow it.
    const int after = found->keyLines.empty() ? found->header : found->keyLines.back();
    const std::size_t pos = std::size_t(after) + 1;
    if (pos == doc.lines.size())
        TerminateLastLine(doc);
    doc.lines.insert(doc.lines.begin() + std::ptrdiff_t(pos), entry);
    return true;
}

}  // namespace

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& file, int bufferChars)
{
    return Lookup(section, key, def, file, bufferChars);
}

DWORD GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                              QString* returned, DWORD size, const QString& file)
{
    const QString value = Lookup(section, key, def, file, qsizetype(size));
    if (returned)
        *returned = value;
    return DWORD(value.size());
}

DWORD GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                              char16_t* buffer, DWORD size, const QString& file)
{
    if (!buffer || size == 0)
        return 0;
    const QString value = Lookup(section, key, def, file, qsizetype(size));
    for (qsizetype i = 0; i < value.size(); ++i)
        buffer[i] = value[i].unicode();
    buffer[value.size()] = 0;
    // A list cut to the buffer still ends in two '\0', so a reader stops inside the buffer.
    const bool list = section.isNull() || key.isNull();
    if (list && DWORD(value.size()) + 1 < size)
        buffer[value.size() + 1] = 0;
    return DWORD(value.size());
}

int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& file)
{
    const QString value = Lookup(section, key, QString(), file, 256);
    if (value.isEmpty())
        return def;
    qsizetype i = 0;
    while (i < value.size() && IsProfileSpace(value[i]))
        ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == QLatin1Char('-') || value[i] == QLatin1Char('+')))
        negative = value[i++] == QLatin1Char('-');
    std::uint32_t n = 0;  // wraps on overflow like Windows' parser
    for (; i < value.size() && value[i] >= QLatin1Char('0') && value[i] <= QLatin1Char('9'); ++i)
        n = n * 10u + std::uint32_t(value[i].unicode() - '0');
    return int(negative ? 0u - n : n);
}

BOOL WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& file)
{
    if (section.isNull()) {
        if (key.isNull() && value.isNull())
            FlushPrivateProfileCache();
        return key.isNull() && value.isNull() ? TRUE : FALSE;
    }
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) || key.contains(QLatin1Char('=')))
        return FALSE;
    // A section a read could not find again: a nameless one, or a name holding ']'.
    const bool unreadableSection = Trim(section).isEmpty() || section.contains(QLatin1Char(']'));
    if (unreadableSection && !key.isNull() && !value.isNull())
        return FALSE;
    const QString path = ResolveFile(file);
    std::lock_guard<std::mutex> writeLock(g_profileMutex);
    g_cache.remove(path);
    ProfileDoc doc;
    struct stat st{};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        QByteArray bytes;
        if (!S_ISREG(st.st_mode) || !ReadWholeFile(path, bytes))
            return FALSE;  // never replace a file we could not read
        doc = ParseDoc(bytes);
    } else {
        doc.legacyCodePage = GetLegacyCodePage();
    }
    if (!ApplyWrite(doc, section, key, value))
        return TRUE;
    QByteArray out;
    if (!SerializeDoc(doc, out))
        return FALSE;
    const bool ok = AtomicWriteFile(path, out);
    g_cache.remove(path);
    return ok ? TRUE : FALSE;
}

QStringList GetPrivateProfileSectionNames(const QString& file)
{
    QStringList names;
    if (const auto doc = LoadDoc(ResolveFile(file)))
        for (const ProfileSection& s : doc->sections)
            if (!s.name.isEmpty())
                names << s.name;
    return names;
}

QStringList GetPrivateProfileSection(const QString& section, const QString& file)
{
    QStringList entries;
    const auto doc = LoadDoc(ResolveFile(file));
    const ProfileSection* s = doc ? FindSection(*doc, section) : nullptr;
    if (!s)
        return entries;
    for (int i = s->header + 1; i < s->end; ++i) {
        const ProfileLine& line = doc->lines[std::size_t(i)];
        if (line.kind == ProfileLine::Key)
            entries << (line.hasValue ? line.name + QLatin1Char('=') + line.value : line.name);
    }
    return entries;
}

ProfileEncoding GetProfileFileEncoding(const QString& file)
{
    const auto doc = LoadDoc(ResolveFile(file));
    return doc ? doc->encoding : ProfileEncoding::Ansi;
}

void FlushPrivateProfileCache()
{
    std::lock_guard<std::mutex> lock(g_profileMutex);
    g_cache.clear();
}
