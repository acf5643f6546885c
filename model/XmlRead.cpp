#include "model/XmlRead.h"

#include "platform/win/Text.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace XmlRead {

TiXmlEncoding DocumentEncoding()
{
    // Never what the declaration says: the library would take a byte C2..F4 for the lead of a
    // UTF-8 sequence and swallow the bytes after it, the closing quote included.
    return TIXML_ENCODING_LEGACY;
}

int ReadDocumentFile(const QString& path, QByteArray& bytes, const char** message)
{
    bytes.clear();
    const char* why = XML_MSG_LOAD_FAILED;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        if (file.size() > XML_MAX_FILE_BYTES) {
            why = XML_MSG_TOO_LARGE;
        } else {
            // Read at most one byte beyond the limit: a file that grows meanwhile is refused too.
            bytes = file.read(XML_MAX_FILE_BYTES + 1);
            if (bytes.size() > XML_MAX_FILE_BYTES) {
                bytes.clear();
                why = XML_MSG_TOO_LARGE;
            } else if (!bytes.isEmpty()) {
                return XML_OK;
            }
        }
    }
    if (message)
        *message = why;
    return XML_LOAD_FAILED;
}

bool LoadDocument(TiXmlDocument& document, const char* path, const char** message)
{
    if (message)
        *message = XML_MSG_LOAD_FAILED;
    if (!path)
        return false;
    QByteArray bytes;
    if (ReadDocumentFile(AnsiToWide(path), bytes, message) != XML_OK)
        return false;
    return ParseDocumentBytes(document, bytes);
}

bool ParseDocumentBytes(TiXmlDocument& document, const QByteArray& bytes, int maxDepth)
{
    std::string text;
    text.reserve(std::size_t(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (c == 0) {
            break;
        } else {
            text += c;
        }
    }
    return ParseDocument(document, text.data(), text.size(), maxDepth);
}

bool ParseDocument(TiXmlDocument& document, const char* text)
{
    if (!text)
        return false;
    return ParseDocument(document, text, std::strlen(text));
}

bool ParseDocument(TiXmlDocument& document, const char* text, std::size_t size, int maxDepth, TiXmlEncoding encoding)
{
    return ParseText(document, text, size, maxDepth, encoding) && !document.Error();
}

bool ParseText(TiXmlDocument& document, const char* text, std::size_t size, int maxDepth, TiXmlEncoding encoding)
{
    if (!text || !NestingWithin(text, size, maxDepth))
        return false;
    // The byte reading does not skip a UTF-8 byte-order mark as the UTF-8 one does.
    if (encoding != TIXML_ENCODING_UTF8 && size >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        size -= 3;
    }
    constexpr std::size_t kPadding = 8;  // longer than any multi-byte sequence the parser steps over
    std::string padded(text, size);
    padded.append(kPadding, '\0');
    document.Parse(padded.c_str(), nullptr, encoding);
    return true;
}

namespace {

bool StartsWith(const char* p, const char* end, const char* prefix)
{
    const std::size_t n = std::strlen(prefix);
    return std::size_t(end - p) >= n && std::memcmp(p, prefix, n) == 0;
}

// What the parser takes for the start of an element name after '<': a letter, '_', or any
// byte from 127 up.
bool IsNameStart(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 127 || b == '_' || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// The position after `terminator`, or end.
const char* SkipPast(const char* p, const char* end, const char* terminator)
{
    const std::size_t n = std::strlen(terminator);
    for (; p + n <= end; ++p) {
        if (std::memcmp(p, terminator, n) == 0)
            return p + n;
    }
    return end;
}

}  // namespace

bool NestingWithin(const char* text, std::size_t size, int maxDepth)
{
    const char* p = text;
    const char* const end = text + size;
    int depth = 0;
    while (p < end) {
        if (*p != '<') {
            ++p;
            continue;
        }
        if (StartsWith(p, end, "<!--")) {
            p = SkipPast(p + 4, end, "-->");
        } else if (StartsWith(p, end, "<![CDATA[")) {
            p = SkipPast(p + 9, end, "]]>");
        } else if (StartsWith(p, end, "<?") || StartsWith(p, end, "<!")) {
            // The parser ends a declaration or processing instruction at its first '>', as it
            // does every other "<!" construct: a "?>" that never comes must not hide the rest.
            p = SkipPast(p + 2, end, ">");
        } else if (StartsWith(p, end, "</")) {
            p = SkipPast(p + 2, end, ">");
            depth = std::max(0, depth - 1);
        } else if (p + 1 < end && IsNameStart(p[1])) {
            // A start tag: quoted attribute values may hold '>' and "/>". The parser takes a
            // quote for one only right after '=' (white space between), so must this count.
            bool afterEquals = false;
            char last = 0;
            for (++p; p < end && *p != '>'; ++p) {
                const char c = *p;
                if (afterEquals && (c == '"' || c == '\'')) {
                    const void* close = std::memchr(p + 1, c, std::size_t(end - p - 1));
                    p = close ? static_cast<const char*>(close) : end - 1;
                    afterEquals = false;
                    last = c;
                } else if (c == '=') {
                    afterEquals = true;
                    last = c;
                } else if (c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                    afterEquals = false;
                    last = c;
                }
            }
            if (p < end)
                ++p;
            if (last != '/' && ++depth > maxDepth)
                return false;
        } else {
            // Any other '<' begins a node the parser reads up to its first '>', quotes or not.
            p = SkipPast(p + 1, end, ">");
        }
    }
    return true;
}

namespace {

struct Digits {
    bool negative = false;
    bool overflow = false;  // above 4294967295
    std::uint64_t magnitude = 0;
};

Digits ScanDigits(const char* text)
{
    Digits d;
    if (!text)
        return d;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f')
        ++p;
    if (*p == '+' || *p == '-') {
        d.negative = *p == '-';
        ++p;
    }
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (!d.overflow) {
            d.magnitude = d.magnitude * 10 + std::uint64_t(*p - '0');
            if (d.magnitude > 0xFFFFFFFFull)
                d.overflow = true;
        }
    }
    return d;
}

}  // namespace

std::int32_t ToInt32(const char* text)
{
    const Digits d = ScanDigits(text);
    if (d.negative) {
        if (d.overflow || d.magnitude > 2147483648ull)
            return INT32_MIN;
        return std::int32_t(-std::int64_t(d.magnitude));
    }
    if (d.overflow || d.magnitude > 2147483647ull)
        return INT32_MAX;
    return std::int32_t(d.magnitude);
}

std::uint32_t ToUInt32(const char* text)
{
    const Digits d = ScanDigits(text);
    if (d.overflow)
        return 0xFFFFFFFFu;
    const auto value = std::uint32_t(d.magnitude);
    return d.negative ? std::uint32_t(0u - value) : value;
}

void CopyField(char* field, std::size_t width, const char* text)
{
    // Cut on a character boundary of the ANSI code page, so a cut never splits a character.
    CopyTextToField(field, width, QByteArray(text ? text : ""));
}

bool FileHasContent(const char* path)
{
    if (!path)
        return false;
    const QFileInfo info(AnsiToWide(path));
    return info.isFile() && info.size() > 0;
}

bool SetFileAside(const char* path)
{
    if (!path)
        return false;
    const QString original = AnsiToWide(path);
    if (!QFileInfo::exists(original))
        return true;
    QString target = original + QStringLiteral(".unreadable");
    for (int n = 1; QFileInfo::exists(target); ++n)
        target = original + QStringLiteral(".unreadable.") + QString::number(n);
    return QFile::rename(original, target);
}

void SetError(char* error, std::size_t width, const char* message)
{
    CopyField(error, width, message);
}

void SetMissingAttribute(char* error, std::size_t width, const char* name)
{
    std::snprintf(error, width, XML_MSG_NO_ATTRIBUTE, name);
}

const char* ChildText(const TiXmlElement* parent, const char* name)
{
    if (!parent)
        return "";
    const TiXmlElement* element = parent->FirstChildElement(name);
    if (!element || !element->FirstChild())
        return "";
    const char* value = element->FirstChild()->Value();
    return value ? value : "";
}

}  // namespace XmlRead
