// Fuzz target: the combined legacy container reader, and the fixed-record readers on its
// images.
#include "alarmcfg/AlarmFileInOut.h"
#include "alarmcfg/AlarmGlobalFileInOut.h"
#include "alarmcfg/AlarmPlanFileInOut.h"
#include "alarmcfg/AlarmRelateFileInOut.h"
#include "alarmcfg/AlarmSettingsFiles.h"

#include <QBuffer>

#include <cstdint>

namespace {

// Splits the input into four images and gives each to the reader for its position: task, plan,
// global, relate. Input the splitter refuses ends the run early. Results are not checked, so a run
// fails just on a crash or a sanitizer report.
template <typename File, typename Data>
void Load(const QByteArray& bytes)
{
    File file;
    file.SetMode(ALARM_FILE_MODE_READ);
    if (!file.OpenBuffer(bytes))
        return;
    Data data;
    // Data is taken out only after a load that succeeded.
    if (file.Load())
        file.GetData(data);
    file.Close();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // QBuffer works on this array through a pointer, so it must outlive the buffer.
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    std::array<QByteArray, 4> images;
    if (!SplitAlarmContainer(buffer, images))
        return 0;
    Load<CAlarmFileInOut, AlarmTaskMap>(images[0]);
    Load<CAlarmPlanFileInOut, AlarmPlanMap>(images[1]);
    Load<CAlarmGlobalFileInOut, AlarmGlobalVector>(images[2]);
    Load<CAlarmRelateFileInOut, AlarmRelateVector>(images[3]);
    return 0;
}
