// The alarm record search over a month of log files: 30 day files of 10,000 lines each in one
// user's folder, every day searched in turn (target: all 30 searches, each file read, parsed and
// its rows' texts built, within 1 s; "per_search" is one of them), against reading the same files
// line by line, and against the same searches reading every line as converted text (the way
// the search read them before plain lines were read in place), in the same run.
// Equal records: a day file of 32,000 alarms of one device, channel and type in one second
// (every key shares its stem, the counter tells them apart) searched against 32,000 of the same
// alarms in distinct seconds (target: the first within 1.5 times the second).
#include "alarm/AlarmSearchWorker.h"
#include "bench/BenchProgram.h"
#include "platform/win/Clock.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kDays = 30;
constexpr int kLines = 10000;

struct Month {
    QTemporaryDir dir;
    QString folder;
    std::vector<std::int64_t> days;

    Month()
    {
        SetAppDirectoryForTest(dir.path() + QLatin1Char('/'));
        folder = AlarmLogFolder(QStringLiteral("op"));
        QDir().mkpath(folder);
        for (int d = 0; d < kDays; ++d) {
            const std::int64_t day = CTime(2024, 1, 1 + d, 0, 0, 0).GetTime();
            days.push_back(day);
            QByteArray file;
            file.reserve(kLines * 190);
            for (int i = 0; i < kLines; ++i) {
                AlarmLogRecord r;
                std::snprintf(r.devid, sizeof r.devid, "D%d", i % 50);
                std::snprintf(r.devname, sizeof r.devname, "Recorder %d", i % 50);
                std::snprintf(r.chlname, sizeof r.chlname, "Camera %d", i % 16);
                r.channel = i % 16;
                r.type = 1 + i % 4;
                r.appear = day + i * 8;
                r.disappear = r.appear + 30;
                r.confirm = i % 3 ? r.appear + 60 : 0;
                AlarmLogLink link;
                link.window = 1;
                std::snprintf(link.devid, sizeof link.devid, "L%d", i % 9);
                std::snprintf(link.devname, sizeof link.devname, "Dome %d", i % 9);
                r.links.push_back(link);
                file += FormatAlarmLogLine(r).toUtf8();
            }
            QFile out(QDir(folder).filePath(QStringLiteral("srv_op_%1.txt").arg(FormatAlarmLogDate(day))));
            out.open(QIODevice::WriteOnly);
            out.write(file);
        }
    }
};

Month& TheMonth()
{
    static Month month;
    return month;
}

// The search of one day with every line converted to text first.
void CollectAsText(const AlarmSearchQuery& q, const AlarmTypeWords& words, AlarmResultMap& results)
{
    const QString day = FormatAlarmLogDate(q.begin);
    QDir folder(q.alarmFolder);
    for (const QString& name : folder.entryList(QDir::Files, QDir::Unsorted)) {
        if (!IsAlarmLogFileOfDay(name, q.filePrefix, day))
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : SplitAlarmLogLines(file.readAll()))
            if (auto record = ParseAlarmRecordText(AnsiToWide(line), q, words))
                InsertAlarmResult(results, *record);
    }
}

void SearchEveryDay(benchmark::State& state, bool asText)
{
    Month& month = TheMonth();
    AlarmTypeWords words;
    AddAlarmTypeWords(words, [](const QString& k) { return k; });
    std::atomic<bool> stop {false};
    std::size_t found = 0;
    for (auto _ : state) {
        for (std::int64_t day : month.days) {
            AlarmSearchQuery q;
            q.subjectKind = kSearchDepartment;
            for (int i = 0; i < 50; ++i)
                q.departmentDeviceIds.insert(QByteArray("D") + QByteArray::number(i));
            q.stateFilter = 1;
            q.begin = day;
            q.end = day + 86399;
            q.alarmFolder = month.folder;
            q.filePrefix = AlarmLogFilePrefix(QStringLiteral("srv"), QStringLiteral("op"));
            AlarmResultMap results;
            const AlarmRowWords rowWords = AlarmRowWords::Load();
            if (asText)
                CollectAsText(q, words, results);
            else
                CollectAlarmRecords(q, words, {}, stop, results);
            // The texts the list is filled with.
            for (const auto& [key, record] : results) {
                benchmark::DoNotOptimize(AlarmResultDescription(record, rowWords));
                benchmark::DoNotOptimize(AlarmResultState(record, rowWords));
                benchmark::DoNotOptimize(FormatAlarmLogTime(record.appear));
                benchmark::DoNotOptimize(FormatAlarmLogTime(record.disappear));
                benchmark::DoNotOptimize(AlarmResultConfirmTime(record));
            }
            found += results.size();
        }
    }
    state.counters["records"] = double(found) / double(state.iterations());
    state.counters["per_search"] = benchmark::Counter(double(kDays) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SearchEveryDay(benchmark::State& state) { SearchEveryDay(state, false); }
BENCHMARK(BM_SearchEveryDay)->Unit(benchmark::kMillisecond);

void BM_SearchEveryDayAsText(benchmark::State& state) { SearchEveryDay(state, true); }
BENCHMARK(BM_SearchEveryDayAsText)->Unit(benchmark::kMillisecond);

constexpr int kEqualRecords = 32000;

// One day file of kEqualRecords alarms of device D1, channel 3, motion: all in one second, or
// one a second.
struct EqualRecordsDay {
    QTemporaryDir dir;
    AlarmSearchQuery query;

    explicit EqualRecordsDay(bool oneSecond)
    {
        const std::int64_t day = CTime(2024, 3, 1, 0, 0, 0).GetTime();
        QByteArray file;
        file.reserve(kEqualRecords * 170);
        for (int i = 0; i < kEqualRecords; ++i) {
            AlarmLogRecord r;
            std::snprintf(r.devid, sizeof r.devid, "D1");
            std::snprintf(r.devname, sizeof r.devname, "Recorder 1");
            std::snprintf(r.chlname, sizeof r.chlname, "Camera 3");
            r.channel = 3;
            r.type = 3;
            r.appear = day + 3600 + (oneSecond ? 0 : i);
            r.disappear = r.appear + 30;
            r.confirm = r.appear + 60;
            file += FormatAlarmLogLine(r).toUtf8();
        }
        QFile out(QDir(dir.path()).filePath(QStringLiteral("srv_op_%1.txt").arg(FormatAlarmLogDate(day))));
        out.open(QIODevice::WriteOnly);
        out.write(file);
        query.subjectKind = kSearchDevice;
        query.subjectId = "D1";
        query.stateFilter = 1;
        query.begin = day;
        query.end = day + 86399;
        query.alarmFolder = dir.path();
        query.filePrefix = QStringLiteral("srv_op_");
    }
};

void SearchEqualRecords(benchmark::State& state, bool oneSecond)
{
    static EqualRecordsDay sameSecond(true);
    static EqualRecordsDay distinctSeconds(false);
    const EqualRecordsDay& day = oneSecond ? sameSecond : distinctSeconds;
    AlarmTypeWords words;
    AddAlarmTypeWords(words, [](const QString& k) { return k; });
    std::atomic<bool> stop {false};
    for (auto _ : state) {
        AlarmResultMap results;
        const bool whole = CollectAlarmRecords(day.query, words, {}, stop, results);
        const std::string found =
            QStringLiteral("found %1 of %2 records").arg(results.size()).arg(kEqualRecords).toStdString();
        if (!bench::Done(state, whole && results.size() == std::size_t(kEqualRecords), found.c_str()))
            return;
        benchmark::DoNotOptimize(results.rbegin()->first);
    }
    state.counters["records"] = kEqualRecords;
}

void BM_EqualRecordsOneSecond(benchmark::State& state) { SearchEqualRecords(state, true); }
BENCHMARK(BM_EqualRecordsOneSecond)->Unit(benchmark::kMillisecond);

void BM_EqualRecordsDistinctSeconds(benchmark::State& state) { SearchEqualRecords(state, false); }
BENCHMARK(BM_EqualRecordsDistinctSeconds)->Unit(benchmark::kMillisecond);

void BM_ReadLinesOnly(benchmark::State& state)
{
    Month& month = TheMonth();
    std::size_t lines = 0;
    for (auto _ : state) {
        for (const QString& name : QDir(month.folder).entryList(QDir::Files)) {
            QFile file(QDir(month.folder).filePath(name));
            file.open(QIODevice::ReadOnly);
            while (!file.atEnd()) {
                benchmark::DoNotOptimize(file.readLine());
                ++lines;
            }
        }
    }
    state.counters["lines"] = double(lines) / double(state.iterations());
}
BENCHMARK(BM_ReadLinesOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
