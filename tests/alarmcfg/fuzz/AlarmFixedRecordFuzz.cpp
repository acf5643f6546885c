// Fuzz target: the four fixed-record alarm file readers, each given the same bytes.
#include "alarmcfg/AlarmFileInOut.h"
#include "alarmcfg/AlarmGlobalFileInOut.h"
#include "alarmcfg/AlarmPlanFileInOut.h"
#include "alarmcfg/AlarmRelateFileInOut.h"

#include <QByteArray>

#include <cstdint>

namespace {

// Runs the same raw bytes through four record readers in turn, each opened from memory, loaded and
// closed. No result is compared; a run fails on a crash or a sanitizer report.
template <typename File, typename Data>
void Load(const QByteArray& bytes)
{
    File file;
    file.SetMode(ALARM_FILE_MODE_READ);
    if (!file.OpenBuffer(bytes))
        return;
    Data data;
    if (file.Load())
        file.GetData(data);
    file.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Each call builds its own reader and data, so nothing carries over to the next.
    Load<CAlarmFileInOut, AlarmTaskMap>(bytes);
    Load<CAlarmPlanFileInOut, AlarmPlanMap>(bytes);
    Load<CAlarmGlobalFileInOut, AlarmGlobalVector>(bytes);
    Load<CAlarmRelateFileInOut, AlarmRelateVector>(bytes);
    return 0;
}
