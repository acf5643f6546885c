// Fuzz target of the Telv record file reader: the input as the file on disk. What is read is
// the count and no more than the records it names, never more than the file holds; the table
// loads from it.
#include "alarm/TelvAlarmRecords.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Alarm/u/s_u.telv"));
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QByteArray ignored;
        ReadTelvRecordFile(path, ignored);  // creates the folders
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
            return 0;
    }
    QByteArray bytes;
    if (!ReadTelvRecordFile(path, bytes))
        std::abort();  // far below the limit
    std::int32_t count = 0;
    if (size >= 4)
        std::memcpy(&count, data, 4);
    const std::int64_t named = 4 + std::int64_t(std::max(count, 0)) * std::int64_t(kTelvAlarmRecordSize);
    if (bytes.size() > input.size() || bytes.size() > std::max<std::int64_t>(named, 0) || !input.startsWith(bytes))
        std::abort();
    TelvAlarmTable table;
    table.Load(bytes, 2000000000);
    return 0;
}
