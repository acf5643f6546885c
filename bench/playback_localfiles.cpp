// The local file page's two costs: a search over 10,000 files in 30 day folders (target: the
// scanning work within 300 ms; the worker's 10 ms pause after each day is reported apart), and
// a D1 file played at the fastest speed step (8 times) into a window (target: at least 95 % of
// its pictures reach the screen).
#include "bench/BenchProgram.h"
#include "playback/LocalFileRules.h"
#include "playback/LocalFileSearch.h"
#include "platform/logic/SimMediaWriter.h"
#include "platform/players/PlayEngine.h"
#include "platform/win/Clock.h"
#include "platform/win/Wnd.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

const int kDays = bench::Scaled(30, 3);
constexpr int kFilesPerDay = 334;   // 10,020 files in 30 days

// A clock whose pauses cost nothing: the worker's work alone.
class CNoPauseClock : public IClock {
public:
    // Reading the time still goes to the real clock; only the waiting is left out.
    std::uint64_t TickMs() override { return m_real.TickMs(); }
    std::int64_t WallMs() override { return m_real.WallMs(); }
    void Sleep(DWORD) override {}
    // Answers with the condition as it stands, without waiting or touching the lock, so false
    // means what it does after a timeout.
    bool WaitFor(std::condition_variable&, std::unique_lock<std::mutex>&, DWORD, const std::function<bool()>& pred) override
    {
        return pred();
    }

private:
    CRealClock m_real;
};

// Makes one folder a day under Record/admin and returns the Record folder, where the search
// starts. For i = 7 the file is Floor0(0)_Gate(A7)_Cam(8)_002917.dav, since 7 * 251 = 1757 seconds
// is 00:29:17.
QString MakeSearchTree(const QString& root)
{
    const QString base = root + QStringLiteral("/Record");
    for (int d = 0; d < kDays; ++d) {
        const QString day = base + QStringLiteral("/admin/") + QDate(2024, 1, 1).addDays(d).toString(QStringLiteral("yyyyMMdd"));
        QDir().mkpath(day);
        for (int i = 0; i < kFilesPerDay; ++i) {
            // The largest value is 333 * 251 = 83,583, still below 86,400, so nothing wraps and
            // each file of a day has a time of its own.
            const int second = i * 251 % 86400;
            const QString name = QStringLiteral("Floor%1(%1)_Gate(A%2)_Cam(%3)_%4.dav")
                                     .arg(i % 7)
                                     .arg(i % 40)
                                     .arg(i % 16 + 1)
                                     .arg(QTime(0, 0).addSecs(second).toString(QStringLiteral("HHmmss")));
            QFile file(day + QLatin1Char('/') + name);
            file.open(QIODevice::WriteOnly);
            file.write("x", 1);
        }
    }
    return base;
}

// Covers the 30 days that MakeSearchTree can fill. The id A7 stands in the names with i % 40 == 7,
// that is 7, 47 and so on to 327: nine files a day.
LocalSearchCriteria MonthCriteria()
{
    LocalSearchCriteria c;
    c.fileType = kFileLocalRecord;
    c.userFolder = QStringLiteral("admin");
    c.start = CTime(2024, 1, 1, 0, 0, 0);
    c.end = CTime(2024, 1, 30, 23, 59, 59);
    c.selection = kSelectDevice;
    c.deviceId = QStringLiteral("A7");
    return c;
}

// Join waits for the worker, so the total is read only after the search has ended.
int RunSearch(const QString& base)
{
    CLocalFileSearch search;
    search.Start(base, MonthCriteria(), 0, 0);
    search.Join();
    int total = 0;
    search.Completed(&total);
    return total;
}

void BM_SearchTenThousandFilesIn30Days(benchmark::State& state)
{
    QTemporaryDir root;
    const QString base = MakeSearchTree(root.path());
    CNoPauseClock clock;
    SetClock(&clock);
    int rows = 0;
    for (auto _ : state) {
        rows = RunSearch(base);
        // Leaves the loop with break and not return, because the clock has to be taken off below:
        // it is a local, and SetClock was given its address.
        if (!bench::Done(state, rows > 0, "the search found no file"))
            break;
    }
    SetClock(nullptr);
    // The same search with the worker's pauses, once.
    QElapsedTimer timer;
    // Runs after the benchmark loop and on its own timer, so it shows up only in with_pauses_ms.
    timer.start();
    RunSearch(base);
    state.counters["rows"] = rows;
    state.counters["files"] = kDays * kFilesPerDay;
    state.counters["with_pauses_ms"] = double(timer.elapsed());
    state.counters["target_ms"] = 300;
}
BENCHMARK(BM_SearchTenThousandFilesIn30Days)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(bench::Repeats(5));

void BM_PlayD1AtEightTimes(benchmark::State& state)
{
    QTemporaryDir root;
    const QString path = root.path() + QStringLiteral("/d1.dav");
    const int kFrames = bench::Scaled(250, 50);   // 10 s at 25 per second
    {
        MediaWriterOptions options;
        options.path = path;
        options.width = 704;
        options.height = 576;
        options.tail = BuildLocalFileTail(LocalFileKind::Video, 1);
        CSimMediaWriter writer(options);
        if (!bench::Done(state, writer.Open(), "cannot write the file"))
            return;
        for (int i = 0; i < kFrames; ++i) {
            // Each frame gets a new image, as the writer is handed a shared pointer to it. Colour
            // and number change from frame to frame, so the pictures are not all alike.
            auto image = std::make_shared<QImage>(704, 576, QImage::Format_RGB32);
            image->fill(QColor::fromHsv(i * 7 % 360, 160, 200));
            QPainter p(image.get());
            p.drawText(image->rect(), Qt::AlignCenter, QString::number(i));
            // Ends the painting before the writer gets the image.
            p.end();
            // The time stamp is in milliseconds, 40 for each frame at 25 per second; frame 249 is
            // at 9,960.
            writer.PushFrame(image, i * 40);
        }
        writer.Close();
    }
    double shownShare = 0;
    double seconds = 0;
    for (auto _ : state) {
        CWnd window;
        window.CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 704, 576), nullptr, 0);
        CPlayEngine engine;
        if (!bench::Done(state, engine.Open(path), "the file cannot be opened"))
            break;
        // The counters are read before Play, and only the differences are used below.
        const CPlayEngine::Stats before = engine.GetStats();
        QElapsedTimer timer;
        timer.start();
        engine.Play(window.GetSafeHwnd());
        for (int i = 0; i < 4; ++i)
            engine.Fast();
        // Events are handled while the file plays, so that the window can be painted. The 30
        // seconds keep a file that never reaches its end from hanging the run.
        while (engine.GetStats().fileEnds == before.fileEnds && timer.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        // Asked once more, to tell the end of the file from the time limit.
        const bool ended = engine.GetStats().fileEnds != before.fileEnds;
        seconds = double(timer.elapsed()) / 1000.0;
        // One last round of events lets pictures that are still waiting be painted before they are
        // counted. The playing time has already been taken.
        QApplication::processEvents();
        // With 240 of 250 pictures painted the share is 0.96, reported as 96 percent.
        shownShare = double(engine.GetStats().painted - before.painted) / kFrames;
        engine.Close();
        window.DestroyWindow();
        if (!bench::Done(state, ended && shownShare > 0, "the file did not play to its end"))
            break;
    }
    state.counters["painted_pct"] = shownShare * 100.0;
    state.counters["target_pct"] = 95;
    state.counters["play_s"] = seconds;
    // The time the file would ideally take, to set beside play_s: 250 / 25 / 8 = 1.25 seconds.
    state.counters["at_8x_s"] = double(kFrames) / 25.0 / 8.0;
}
BENCHMARK(BM_PlayD1AtEightTimes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    // Set before QApplication is constructed, as it picks its platform plugin then; a value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
