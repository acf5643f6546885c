#include "alarmcfg/AlarmText.h"

namespace {

unsigned Effective(unsigned codePage) { return codePage == CP_ACP ? GetAnsiCodePage() : codePage; }

}  // namespace

QString DecodeAlarmText(const QByteArray& bytes, unsigned codePage)
{
    bool ok = false;
    const QString text = DecodeCodePage(bytes, codePage, &ok);
    return ok ? text : QString::fromUtf8(bytes);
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
    bool ok = false;
    const QString text = DecodeCodePage(bytes, fromCodePage, &ok);
    return ok ? EncodeAlarmText(text, toCodePage) : bytes;
}
