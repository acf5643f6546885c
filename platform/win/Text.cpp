/*
 * Converts between the program's wide QString text and 8-bit text in UTF-8 or GBK, and moves both
 * in and out of fixed-width record fields. DecodeCodePage and EncodeCodePage do the conversion;
 * the ANSI, field and cutting helpers build on them or share their code page rule. GBK takes two
 * steps, with iconv between GBK and UTF-8 and Qt between UTF-8 and QString. Two process-wide
 * atomics hold the current ANSI and legacy code pages, and CP_ACP is looked up at the time of the
 * call.
 */
#include "platform/win/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

std::atomic<unsigned> g_ansiCodePage{CP_UTF8};
std::atomic<unsigned> g_legacyCodePage{CP_GBK};

// Turns CP_ACP into the page set at this moment; other values pass through, and the callers treat
// whatever is not CP_GBK as UTF-8.
unsigned Resolve(unsigned codePage)
{
    return codePage == CP_ACP ? g_ansiCodePage.load() : codePage;
}

// iconv between GBK and UTF-8; false on any invalid or unrepresentable byte.
bool IconvConvert(const char* from, const char* to, const QByteArray& in, QByteArray& out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    // Four output bytes per input byte is more than either direction needs, so iconv does not run
    // out of room: 10 bytes get a buffer of 56, and the unused tail is cut off below.
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    bool ok = true;
    while (srcLeft > 0) {
        // A character broken off at the end of the input fails here too, and then nothing of the
        // text is kept.
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) {
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    if (!ok) {
        out.clear();
        return false;
    }
    out.resize(out.size() - qsizetype(dstLeft));
    return true;
}

QString DecodeUtf8(const QByteArray& bytes, bool& ok)
{
    // A leading byte-order mark is text here: a file's own mark is the file reader's to drop.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    ok = !decoder.hasError();
    return ok ? text : QString();
}

// Length of the UTF-8 sequence starting with lead byte b (1 for stray bytes).
int Utf8SequenceLength(unsigned char b)
{
    // The high bits of the lead byte give the length: 0xE4 masked with 0xF0 is 0xE0, so 3 bytes.
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 1;
}

}  // namespace

unsigned GetAnsiCodePage() { return g_ansiCodePage.load(); }

void SetAnsiCodePage(unsigned codePage)
{
    // Whatever is not CP_GBK, CP_ACP included, selects UTF-8.
    g_ansiCodePage.store(codePage == CP_GBK ? CP_GBK : CP_UTF8);
}

unsigned GetLegacyCodePage()
{
    // The legacy setting is only hidden while the ANSI page is GBK; it counts again once that goes
    // back to UTF-8.
    return g_ansiCodePage.load() == CP_GBK ? CP_GBK : g_legacyCodePage.load();
}

void SetLegacyCodePage(unsigned codePage)
{
    g_legacyCodePage.store(codePage == CP_UTF8 ? CP_UTF8 : CP_GBK);
}

QString DecodeCodePage(const QByteArray& bytes, unsigned codePage, bool* ok)
{
    bool good = true;
    QString text;
    // GBK input can fail in iconv or in the UTF-8 step; either way the result is empty and ok is
    // false.
    if (Resolve(codePage) == CP_GBK) {
        QByteArray utf8;
        good = IconvConvert("GBK", "UTF-8", bytes, utf8);
        if (good)
            text = DecodeUtf8(utf8, good);
    } else {
        text = DecodeUtf8(bytes, good);
    }
    if (ok)
        *ok = good;
    return good ? text : QString();
}

QByteArray EncodeCodePage(const QString& text, unsigned codePage, bool* ok)
{
    bool good = true;
    QByteArray bytes;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray utf8 = encoder.encode(text);
    // Text with half a surrogate pair fails here, before the code page matters.
    if (encoder.hasError())
        good = false;
    else if (Resolve(codePage) == CP_GBK)
        good = IconvConvert("UTF-8", "GBK", utf8, bytes);
    else
        bytes = utf8;
    if (ok)
        *ok = good;
    return good ? bytes : QByteArray();
}

QString AnsiToWide(const char* text)
{
    if (!text)
        return QString();
    return AnsiToWide(QByteArray(text));
}

QString AnsiToWide(const QByteArray& text)
{
    return DecodeCodePage(text, CP_ACP);
}

QByteArray WideToAnsi(const QString& text, bool utf8)
{
    return EncodeCodePage(text, utf8 ? CP_UTF8 : CP_ACP);
}

QByteArray CutOnCharBoundary(const QByteArray& text, std::size_t maxBytes, unsigned codePage)
{
    if (std::size_t(text.size()) <= maxBytes)
        return text;
    const unsigned cp = Resolve(codePage);
    std::size_t pos = 0;
    // The walk starts at the front because a GBK second byte can look like a first one. With sizes
    // 1, 2, 2 and maxBytes 4 it reaches 1, then 3, and stops since 5 is over the limit: 3 bytes
    // remain.
    while (pos < std::size_t(text.size())) {
        const unsigned char b = static_cast<unsigned char>(text[qsizetype(pos)]);
        std::size_t len = 1;
        if (cp == CP_GBK)
            len = (b >= 0x81 && b <= 0xFE) ? 2 : 1;
        else
            len = std::size_t(Utf8SequenceLength(b));
        if (pos + len > maxBytes)
            break;
        pos += len;
    }
    return text.left(qsizetype(pos));
}

void CopyTextToField(char* field, std::size_t width, const QByteArray& text, unsigned codePage)
{
    if (!field || width == 0)
        return;
    std::memset(field, 0, width);
    // One byte is held back, so the zero fill always leaves a terminator.
    const QByteArray cut = CutOnCharBoundary(text, width - 1, codePage);
    std::memcpy(field, cut.constData(), std::size_t(cut.size()));
}

void CopyTextToField(char* field, std::size_t width, const QString& text, unsigned codePage)
{
    // Text the code page cannot represent encodes to nothing and leaves the field all zeros.
    CopyTextToField(field, width, EncodeCodePage(text, codePage), codePage);
}

QByteArray FieldBytes(const char* field, std::size_t width)
{
    if (!field)
        return QByteArray();
    std::size_t len = 0;
    // A field filled to its full width has no zero, so the width also ends the scan.
    while (len < width && field[len] != '\0')
        ++len;
    return QByteArray(field, qsizetype(len));
}

QString FieldText(const char* field, std::size_t width, unsigned codePage)
{
    return DecodeCodePage(FieldBytes(field, width), codePage);
}

void CopyTextToWideField(char16_t* field, std::size_t units, const QString& text)
{
    if (!field || units == 0)
        return;
    std::memset(field, 0, units * sizeof(char16_t));
    std::size_t n = std::min<std::size_t>(std::size_t(text.size()), units - 1);
    // Never leave half of a surrogate pair at the cut.
    if (n > 0 && n < std::size_t(text.size()) && text[qsizetype(n - 1)].isHighSurrogate())
        --n;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t u = text[qsizetype(i)].unicode();
        // Little-endian in memory whatever the host.
        auto* bytes = reinterpret_cast<unsigned char*>(&field[i]);
        bytes[0] = static_cast<unsigned char>(u & 0xFF);
        bytes[1] = static_cast<unsigned char>(u >> 8);
    }
}

QString WideFieldText(const char16_t* field, std::size_t units)
{
    if (!field)
        return QString();
    QString text;
    for (std::size_t i = 0; i < units; ++i) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&field[i]);
        // The unit is put together from its two bytes, low one first, to match CopyTextToWideField
        // on a host of either byte order.
        const char16_t u = char16_t(bytes[0] | (bytes[1] << 8));
        if (u == 0)
            break;
        text.append(QChar(u));
    }
    return text;
}
