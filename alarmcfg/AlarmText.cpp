#include "alarmcfg/AlarmText.h"

namespace {

unsigned Effective(unsigned codePage) { return codePage == CP_ACP ? GetAnsiCodePage() : codePage; }

qsizetype CharacterLength(unsigned char lead, unsigned codePage)
{
    if (Effective(codePage) == CP_GBK)
        return lead >= 0x81 && lead <= 0xFE ? 2 : 1;
    if (lead >= 0xF0 && lead <= 0xF7)
        return 4;
    if (lead >= 0xE0)
        return lead <= 0xEF ? 3 : 1;
    return lead >= 0xC0 ? 2 : 1;
}

// The bytes up to the last character that is complete: the Windows client cut long texts to
// their fields byte by byte, which can split the last character of a field.
QByteArray CompleteCharacters(const QByteArray& bytes, unsigned codePage)
{
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const qsizetype len = CharacterLength(static_cast<unsigned char>(bytes[pos]), codePage);
        if (pos + len > bytes.size())
            break;
        pos += len;
    }
    return bytes.left(pos);
}

// The text of the bytes; a cut last character is dropped. False when even the complete
// characters do not decode.
bool DecodeWhole(const QByteArray& bytes, unsigned codePage, QString& text)
{
    bool ok = false;
    text = DecodeCodePage(bytes, codePage, &ok);
    if (!ok)
        text = DecodeCodePage(CompleteCharacters(bytes, codePage), codePage, &ok);
    return ok;
}

}  // namespace

QString DecodeAlarmText(const QByteArray& bytes, unsigned codePage)
{
    QString text;
    return DecodeWhole(bytes, codePage, text) ? text : QString::fromUtf8(bytes);
}

QByteArray EncodeAlarmText(const QString& text, unsigned codePage)
{
    bool ok = false;
    QByteArray bytes = EncodeCodePage(text, codePage, &ok);
    if (ok)
        return bytes;
    bytes.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray one = EncodeCodePage(text.mid(i, len), codePage, &ok);
        bytes += ok ? one : QByteArray("?");
        i += len - 1;
    }
    return bytes;
}

QByteArray RecodeAlarmText(const QByteArray& bytes, unsigned fromCodePage, unsigned toCodePage)
{
    if (bytes.isEmpty() || Effective(fromCodePage) == Effective(toCodePage))
        return bytes;
    QString text;
    return DecodeWhole(bytes, fromCodePage, text) ? EncodeAlarmText(text, toCodePage) : bytes;
}
