// Fuzz target of the Telv alarm records: any bytes read as a ".telv" file (kept records
// written back and read again unchanged) and as the payload of notification 807.
#include "alarm/TelvAlarmRecords.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TelvAlarmTable table;
    table.Load(bytes, 2000000000);
    const QByteArray saved = table.Save();
    TelvAlarmTable again;
    again.Load(saved, 2000000000);
    if (again.Save() != saved)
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
