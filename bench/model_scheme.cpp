// Scheme document: load and save of 100 tasks x 36 windows (two channels each), beside a
// baseline that only parses and prints the same text with the library.
#include "bench/BenchProgram.h"
#include "model/MonitorScheme.h"
#include "model/XmlRead.h"
#include "model/XmlWriter.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds the one scheme file the benchmarks here read, in a temporary folder that QTemporaryDir
// deletes with the object, so path is usable only while this Files lives. Each task numbers its
// channels on their own: window 0 gets 0 and 1, window 35 gets 70 and 71.
struct Files {
    QTemporaryDir dir;
    std::string path;
    Files()
    {
        path = (dir.path() + "/bench.orvaplan").toStdString();
        XMLMonitorScheme doc;
        for (int t = 0; t < 100; ++t) {
            XMLTask* task = doc.AddTask(("task " + std::to_string(t)).c_str(), 36);
            task->SetWindowCount(36);
            for (int w = 0; w < 36; ++w)
                for (int c = 0; c < 2; ++c)
                    std::snprintf(task->window[w]->AddChannel(std::uint32_t(w * 2 + c), 0, 10, 0, 3)->chlTitle, 64,
                                  "channel %d", c);
        }
        doc.Save(path.c_str());
    }
};

Files& Shared()
{
    // Built at the first call and kept until the program ends, so the file is written once and the
    // folder stays for every benchmark.
    static Files f;
    return f;
}

void BM_SchemeLoad(benchmark::State& state)
{
    const std::string& path = Shared().path;
    for (auto _ : state) {
        XMLMonitorScheme doc;
        // The task count is checked too, so that a load that reports success but brings in fewer
        // tasks counts as a failure.
        if (!bench::Done(state, doc.Load(path.c_str()) == 0 && doc.GetTaskCount() == 100, "the scheme was not loaded"))
            break;
    }
}
BENCHMARK(BM_SchemeLoad)->Unit(benchmark::kMillisecond);

void BM_SchemeSave(benchmark::State& state)
{
    XMLMonitorScheme doc;
    if (!bench::Done(state, doc.Load(Shared().path.c_str()) == 0, "the scheme was not loaded"))
        return;
    // Saved beside the shared file, never over it, because the other benchmarks still read that
    // one.
    const std::string out = Shared().path + ".out";
    for (auto _ : state)
        if (!bench::Done(state, doc.Save(out.c_str()) == 0, "the scheme was not saved"))
            break;
}
BENCHMARK(BM_SchemeSave)->Unit(benchmark::kMillisecond);

void BM_BaselineParseAndPrint(benchmark::State& state)
{
    for (auto _ : state) {
        TiXmlDocument doc;
        XmlRead::LoadDocument(doc, Shared().path.c_str());
        if (!bench::Done(state, !XmlWriter::PrintToString(&doc).empty() && doc.RootElement(), "the text was not parsed"))
            break;
    }
}
BENCHMARK(BM_BaselineParseAndPrint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
