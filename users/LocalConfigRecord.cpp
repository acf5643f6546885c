/*
 * Builds, loads and saves the fixed-layout settings record and converts its colour texts. The
 * reader and the default builder both start from a zero-filled record, so a field nobody sets is 0
 * or an empty text.
 */
#include "users/LocalConfigRecord.h"

#include "platform/win/Text.h"

#include <cctype>
#include <cstring>

LocalConfigRecord EmptyLocalConfigRecord()
{
    LocalConfigRecord r;
    std::memset(&r, 0, sizeof r);
    return r;
}

LocalConfigRecord DefaultLocalConfigRecord(const QString& programDirectory)
{
    LocalConfigRecord r = EmptyLocalConfigRecord();
    // The folder names are appended directly, so programDirectory has to end with a separator.
    // Fields not set below, such as Language and Parity, stay 0.
    CopyTextToField(r.StartScreen, sizeof r.StartScreen, QStringLiteral("4"));
    CopyTextToField(r.RecordPath, sizeof r.RecordPath, programDirectory + QStringLiteral("Record"));
    CopyTextToField(r.PicPath, sizeof r.PicPath, programDirectory + QStringLiteral("PIC"));
    CopyTextToField(r.TalkPath, sizeof r.TalkPath, programDirectory + QStringLiteral("Talk"));
    CopyTextToField(r.DownloadPath, sizeof r.DownloadPath, programDirectory + QStringLiteral("Download"));
    r.RecordTime = 60;
    r.WindowToolbar = 1;
    r.DevNameShow = 1;
    r.LogNum = 3000;
    r.Protocol = 2;
    r.PlaybackBefore = 10;
    r.LampVideoRecord = r.LampDetect = r.LampCover = r.LampLose = r.LampExternal = 1;
    r.OsdTextSize = 1;
    CopyTextToField(r.OsdBkColor, sizeof r.OsdBkColor, FormatRecordColor(0x323232));
    CopyTextToField(r.OsdTextColor, sizeof r.OsdTextColor, FormatRecordColor(0xFFFFFF));
    r.CommPort = 1;
    r.BaudRate = 9600;
    r.ByteSize = 8;
    return r;
}

bool ReadLocalConfigRecord(ORVA_SQLITE_HANDLE db, LocalConfigRecord& record)
{
    record = EmptyLocalConfigRecord();
    if (!db)
        return false;
    if (orva_SQLite_SelectLocalConfigData(db, &record) > 0)
        return true;
    // Clears whatever a failed read may have left, so the caller never sees a half-filled record.
    record = EmptyLocalConfigRecord();
    return false;
}

bool StoreLocalConfigRecord(ORVA_SQLITE_HANDLE db, const LocalConfigRecord& record)
{
    // Here 0 counts as success, whereas reading needs a result above 0.
    return db && orva_SQLite_AddLocalConfigData(db, &record) >= 0;
}

QString FormatRecordColor(std::uint32_t color)
{
    return QString::number(color, 16);
}

bool ParseRecordColor(const char* field, std::size_t width, std::uint32_t& color)
{
    const QByteArray text = FieldBytes(field, width).trimmed();
    if (text.isEmpty())
        return false;
    // "%x" reads the leading hexadecimal digits.
    int digits = 0;
    // The cast matters because isxdigit is undefined for negative char values.
    while (digits < text.size() && std::isxdigit(static_cast<unsigned char>(text[digits])))
        ++digits;
    bool ok = false;
    const std::uint32_t value = digits > 0 ? text.left(digits).toUInt(&ok, 16) : 0;
    // Also taken when the digits exceed 32 bits, as in "1ffffffff"; color is then left alone.
    // "12g" is accepted as 0x12.
    if (!ok)
        return false;
    color = value;
    return true;
}
