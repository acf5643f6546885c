// Fuzz target of the alarm search's text reader: any bytes cut into lines, each line read as
// text (UTF-8 and the ANSI code page) under several queries. A kept record lies within the
// span and agrees with the state filter; a plain-ASCII line gives the same record through the
// in-place reader as through the text reader.
#include "alarm/AlarmLogRecord.h"
#include "alarm/AlarmRecordSearch.h"
#include "platform/win/Text.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace {

bool PlainAscii(const QByteArray& line)
{
    for (char c : line)
        if (c == 0 || static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool SameLink(const AlarmLogLink& a, const AlarmLogLink& b)
{
    return a.window == b.window && a.chlindex == b.chlindex && std::strcmp(a.devid, b.devid) == 0 &&
           std::strcmp(a.devname, b.devname) == 0 && std::strcmp(a.chlname, b.chlname) == 0 &&
           std::strcmp(a.depname, b.depname) == 0 && std::strcmp(a.manufacturer, b.manufacturer) == 0;
}

bool SameRecord(const std::optional<AlarmLogRecord>& a, const std::optional<AlarmLogRecord>& b)
{
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    if (std::strcmp(a->devid, b->devid) != 0 || std::strcmp(a->devname, b->devname) != 0 ||
        std::strcmp(a->chlname, b->chlname) != 0 || std::strcmp(a->depname, b->depname) != 0 ||
        a->channel != b->channel || a->type != b->type || a->appear != b->appear || a->disappear != b->disappear ||
        a->confirm != b->confirm || a->links.size() != b->links.size())
        return false;
    for (std::size_t i = 0; i < a->links.size(); ++i)
        if (!SameLink(a->links[i], b->links[i]))
            return false;
    return true;
}

const std::vector<AlarmSearchQuery>& Queries()
{
    static const std::vector<AlarmSearchQuery> queries = [] {
        AlarmSearchQuery device;
        device.subjectKind = kSearchDevice;
        device.subjectId = "A1";
        device.begin = std::numeric_limits<std::int64_t>::min();
        device.end = std::numeric_limits<std::int64_t>::max();
        AlarmSearchQuery channel = device;
        channel.subjectKind = kSearchChannel;
        channel.subjectNumber = 3;
        channel.typeFilter = 3;
        AlarmSearchQuery department = device;
        department.subjectKind = kSearchDepartment;
        department.departmentDeviceIds = {"A1", ""};
        department.departmentHostIds = {"H1"};
        // 2011-05-03, the day of the corpus.
        AlarmSearchQuery day = department;
        day.begin = 1304352000;
        day.end = day.begin + 86399;
        std::vector<AlarmSearchQuery> all;
        for (AlarmSearchQuery q : {device, channel, department, day})
            for (int state : {0, 1}) {
                q.stateFilter = state;
                all.push_back(q);
            }
        return all;
    }();
    return queries;
}

void Check(const QString& text, const QByteArray* ascii, const AlarmTypeWords& words)
{
    for (const AlarmSearchQuery& q : Queries()) {
        const auto r = ParseAlarmRecordText(text, q, words);
        if (r) {
            if (r->appear == 0 || r->appear < q.begin || r->appear > q.end)
                std::abort();
            // confirm 0 marks a pending record, 1 a line without a valid confirmation time;
            // any other value is the time, before 1970 included, and shows in its cell.
            const bool confirmed = !IsConfirmMarker(r->confirm);
            if ((q.stateFilter == 1) != confirmed || r->confirm == 0)
                std::abort();
            if (confirmed == AlarmResultConfirmTime(*r).isEmpty())
                std::abort();
            if (q.typeFilter != 0 && r->type != q.typeFilter)
                std::abort();
            if (r->links.size() > 4)
                std::abort();
            (void)AlarmResultDescription(*r);
            (void)AlarmResultState(*r);
        }
        if (ascii && !SameRecord(r, ParseAlarmRecordLine(*ascii, q, words)))
            std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const AlarmTypeWords words = [] {
        AlarmTypeWords w;
        AddAlarmTypeWords(w, [](const QString& key) { return key; });
        return w;
    }();
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& raw : file.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        const bool ascii = PlainAscii(line);
        Check(QString::fromUtf8(line), ascii ? &line : nullptr, words);
        if (!ascii)
            Check(AnsiToWide(line), nullptr, words);
    }
    return 0;
}
