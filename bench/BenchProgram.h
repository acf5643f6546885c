#pragma once
// What every benchmark program shares.
// - The short mode (ORVA_BENCH_SHORT=1, as the ctest of each program runs it): sizes, durations
//   and repetitions shrink so that a run only shows that every benchmark still does its work.
// - RunBenchmarks: runs the benchmarks and exits non-zero when one of them reported through
//   SkipWithError that its work did not complete (or when none ran), so a broken benchmark
//   cannot pass as a figure.
// - Done: the one call a benchmark makes to report that its work did not complete.
// - CopyProgramData: the program's data copied from the build tree (the program directory)
//   into a run's own folder, for the benchmarks that run the whole program.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// Read when the benchmarks are registered, before main.
inline bool ShortMode()
{
    static const bool on = [] {
        const char* v = std::getenv("ORVA_BENCH_SHORT");
        return v && *v && std::strcmp(v, "0") != 0;
    }();
    return on;
}

// A size, a duration or a count: the full one, or the short mode's.
template <typename T>
T Scaled(T full, T shortened)
{
    return ShortMode() ? shortened : full;
}

// Repetitions of a benchmark: one in the short mode.
inline int Repeats(int full) { return Scaled(full, 1); }

// Marks the benchmark's run as failed when its work did not complete; returns `done`.
inline bool Done(benchmark::State& state, bool done, const char* what)
{
    if (!done && !state.error_occurred())
        state.SkipWithError(what);
    return done;
}

// Passes every report to the display reporter and remembers the runs that failed.
class FailureReporter : public benchmark::BenchmarkReporter {
public:
    explicit FailureReporter(benchmark::BenchmarkReporter* display) : m_display(display)
    {
        SetOutputStream(&m_display->GetOutputStream());
        SetErrorStream(&m_display->GetErrorStream());
    }
    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.error_occurred)
                m_failed.push_back(run.benchmark_name() + ": " + run.error_message);
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }
    const std::vector<std::string>& Failed() const { return m_failed; }

private:
    benchmark::BenchmarkReporter* m_display;
    std::vector<std::string> m_failed;
};

// Initialises the library with the command line, runs the selected benchmarks and returns the
// program's exit code: 1 when a benchmark failed, none ran or an argument was not understood.
// The short mode runs an automatically repeated benchmark for a moment only.
inline int RunBenchmarks(int argc, char** argv)
{
    std::vector<char*> args(argv, argv + argc);
    static char shortTime[] = "--benchmark_min_time=0.01";
    bool timeGiven = false;
    for (char* a : args)
        timeGiven = timeGiven || std::strncmp(a, "--benchmark_min_time", 20) == 0;
    if (ShortMode() && !timeGiven)
        args.push_back(shortTime);
    int count = int(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    std::unique_ptr<benchmark::BenchmarkReporter> display(benchmark::CreateDefaultDisplayReporter());
    FailureReporter reporter(display.get());
    const std::size_t ran = benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string& failed : reporter.Failed())
        std::fprintf(stderr, "did not complete its work: %s\n", failed.c_str());
    if (ran == 0)
        std::fprintf(stderr, "no benchmark ran\n");
    return reporter.Failed().empty() && ran > 0 ? 0 : 1;
}

// The skin, languages, platform description and control markers, and the two skin packs.
inline void CopyProgramData(const QString& buildDir, const QString& to)
{
    for (const char* folder : {"Interface", "Language", "platform", "ocx"}) {
        const QString from = buildDir + QString::fromLatin1(folder) + '/';
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString target = to + QString::fromLatin1(folder) + '/' + QDir(from).relativeFilePath(file);
            QDir().mkpath(QFileInfo(target).path());
            QFile::copy(file, target);
        }
    }
    for (const char* file : {"LoginWait.ini", "Bmp.ini"})
        QFile::copy(buildDir + QString::fromLatin1(file), to + QString::fromLatin1(file));
}

}  // namespace bench
