// Fuzz target of the Telv alarm records: any bytes read as a ".telv" file (the kept records
// written back and read again are the same records; their keys, and so their order in the
// file, are renumbered by every load) and as the payload of notification 807.
#include "alarm/TelvAlarmRecords.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The record images of a file, in byte order.
std::vector<QByteArray> RecordSet(const QByteArray& file)
{
    std::vector<QByteArray> records;
    for (qsizetype at = 4; at + qsizetype(kTelvAlarmRecordSize) <= file.size(); at += qsizetype(kTelvAlarmRecordSize))
        records.push_back(file.mid(at, qsizetype(kTelvAlarmRecordSize)));
    std::sort(records.begin(), records.end());
    return records;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TelvAlarmTable table;
    table.Load(bytes, 2000000000);
    const QByteArray saved = table.Save();
    TelvAlarmTable again;
    again.Load(saved, 2000000000);
    const QByteArray resaved = again.Save();
    if (again.Size() != table.Size() || resaved.left(4) != saved.left(4) || RecordSet(resaved) != RecordSet(saved))
        std::abort();

    const auto record = BuildTelvAlarmRecord(bytes.constData(), size, "T1", 0, 101, 1000);
    if (record) {
        if (record->targetCount < 0 || record->targetCount > kTelvMaxTargets || record->regionCount > kTelvMaxRegions)
            std::abort();
        const QString key = table.Add(*record);
        if (!table.Contains(key))
            std::abort();
        (void)BuildTelvAlarmLog(*record, QStringLiteral("t"), QStringLiteral("s"), QStringLiteral("c"),
                                [](const QString& k) { return k; });
    }
    return 0;
}
