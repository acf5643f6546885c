// Fuzz target of the alarm log's line reader: any bytes cut into lines as the search cuts a
// file, each line read back under every state filter; a record read back must format again.
#include "alarm/AlarmLogRecord.h"
#include "alarm/AlarmRecordSearch.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const AlarmTypeWords words = [] {
        AlarmTypeWords w;
        AddAlarmTypeWords(w, [](const QString& key) { return key; });
        return w;
    }();
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    AlarmSearchQuery query;
    query.subjectKind = kSearchDepartment;
    query.departmentDeviceIds = {"A1", ""};
    query.begin = 0;
    query.end = INT64_MAX;
    AlarmResultMap results;
    for (const QByteArray& line : file.split('\n')) {
        const QByteArray trimmed = line.endsWith('\r') ? line.chopped(1) : line;
        for (int state : {0, 1}) {
            query.stateFilter = state;
            if (const auto record = ParseAlarmRecordLine(trimmed, query, words)) {
                (void)FormatAlarmLogLine(*record);
                (void)AlarmResultDescription(*record);
                InsertAlarmResult(results, *record);
            }
        }
    }
    return 0;
}
