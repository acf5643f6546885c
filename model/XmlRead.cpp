#include "model/XmlRead.h"

#include "platform/win/Text.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstring>
#include <string>

namespace XmlRead {

bool LoadDocument(TiXmlDocument& document, const char* path)
{
    if (!path)
        return false;
    QFile file(AnsiToWide(path));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return false;
    std::string text;
    text.reserve(std::size_t(bytes.size()));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (c == 0) {
            break;  // the library reads zero-terminated text
        } else {
            text += c;
        }
    }
    return ParseDocument(document, text.c_str());
}

bool ParseDocument(TiXmlDocument& document, const char* text)
{
    if (!text)
        return false;
    document.Parse(text);
    return !document.Error();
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
