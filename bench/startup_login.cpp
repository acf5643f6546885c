// Start-up to the login dialog shown, and login to the main frame shown, against the demo
// platform (argument 0), a generated platform of 5,000 cameras of one channel (1) and one of
// 5,000 recorders of 16 channels, 80,000 channels (2). Baselines in the same run: a bare
// QApplication showing an empty window (start-up, target 1 s); for the login, the same login
// straight on the module with the organisation it sends loaded into a store alone, measured in
// each iteration beside the program's (`ratio`; target: 300 ms at 5,000 devices).

#include "bench/BenchProgram.h"
#include "core/AppContext.h"
#include "model/OrganizationStore.h"
#include "core/MainFrm.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/system/SecretProtector.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "users/LoginDlg.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>

namespace {

QString g_buildDir;

constexpr int kLargeDevices = 5000;

// The demo platform's users and 5,000 devices: cameras of one channel each, or recorders of
// 16 channels each.
void WriteLargePlatform(const QString& dir, bool recorders)
{
    QFile demo(dir + QStringLiteral("platform/platform.xml"));
    demo.open(QIODevice::ReadOnly);
    const QByteArray text = demo.readAll();
    demo.close();
    const int usersEnd = text.indexOf("</Users>") + int(sizeof("</Users>") - 1);
    QByteArray xml = text.left(usersEnd);
    xml += "\n<Department id=\"1\" code=\"D001\" title=\"Generated\">\n";
    const int channels = recorders ? 16 : 1;
    for (int i = 0; i < kLargeDevices; ++i) {
        xml += QStringLiteral("<Device id=\"GEN-%1\" type=\"%2\" vendor=\"hik\" title=\"%3 %1\" ip=\"10.1.%4.%5\">")
                   .arg(i)
                   .arg(recorders ? QStringLiteral("DVR") : QStringLiteral("IPC"))
                   .arg(recorders ? QStringLiteral("Recorder") : QStringLiteral("Camera"))
                   .arg(i / 250)
                   .arg(i % 250)
                   .toUtf8();
        for (int c = 0; c < channels; ++c)
            xml += QStringLiteral("<Channel number=\"%1\" id=\"%2\" name=\"Camera %3-%1\"/>")
                       .arg(c)
                       .arg(100000 + i * channels + c)
                       .arg(i)
                       .toUtf8();
        xml += "</Device>\n";
    }
    xml += "</Department>\n</Platform>\n";
    QFile out(dir + QStringLiteral("platform/platform.xml"));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(xml);
}

struct Run {
    QTemporaryDir dir;
    QString path() const { return dir.path() + '/'; }
};

// One start of the program on the platform of `size`. Returns the seconds from the start to
// the login dialog shown, or with `login` from the OK press to the main frame shown; 0 when
// that did not happen.
double TimeStart(int size, bool login)
{
    Run run;
    bench::CopyProgramData(g_buildDir, run.path());
    if (size != 0)
        WriteLargePlatform(run.path(), size == 2);
    SetAppDirectoryForTest(run.path());
    SetSecretKeyPathForTest(run.path() + QStringLiteral("secret.key"));
    SetHostAddressResolver([] { return QStringLiteral("127.0.0.1"); });
    InstallSimulatedLogicModule(QString(), SimOptions {false});
    ResetSessionFlagsForTest();

    QElapsedTimer timer;
    double seconds = 0;
    auto script = std::make_unique<CInteractionScript>();
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [&](ModalRequest& r) {
        if (!login) {
            seconds = double(timer.nsecsElapsed()) / 1e9;
            r.window->SendMessage(WM_COMMAND, IDC_LOGIN_CANCEL);
            return;
        }
        r.window->GetDlgItem(IDC_LOGIN_USER)->SetWindowText(QStringLiteral("admin"));
        r.window->GetDlgItem(IDC_LOGIN_PASSWORD)->SetWindowText(QStringLiteral("admin123"));
        timer.restart();
        r.window->SendMessage(WM_COMMAND, IDC_LOGIN_OK);
    });
    std::unique_ptr<IInteractionService> previous = SetInteraction(std::move(script));
    {
        COrvaZevirEvaradaApp app;
        app.AdoptApplication();
        timer.start();
        const BOOL started = app.InitInstance();
        if (login && started)
            seconds = double(timer.nsecsElapsed()) / 1e9;
        app.ExitInstance();
    }
    SetInteraction(std::move(previous));
    SetHostAddressResolver({});
    SetSecretKeyPathForTest(QString());
    SetAppDirectoryForTest(g_buildDir);
    return seconds;
}

void BM_BareWindowShown(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QWidget window;
        window.resize(356, 233);
        window.show();
        QCoreApplication::processEvents();
        state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    }
}

std::atomic<bool> g_organizationSent {false};
void BareCallback(const LogicNotify* n, void*)
{
    if (n && n->code == LogicNtf::OrganizationLoaded)
        g_organizationSent = true;
}

// The bare road: the same login straight on the module, until the organisation it sends is
// loaded into a store alone. Seconds, 0 when it did not complete.
double BareLoginSeconds(int size)
{
    Run run;
    bench::CopyProgramData(g_buildDir, run.path());
    if (size != 0)
        WriteLargePlatform(run.path(), size == 2);
    SetHostAddressResolver([] { return QStringLiteral("127.0.0.1"); });
    InstallSimulatedLogicModule(run.path() + QStringLiteral("platform/platform.xml"), SimOptions {false});
    InitLogicMdl();
    ILogicMdl* logic = CreateLogicMdl();
    double seconds = 0;
    if (logic) {
        g_organizationSent = false;
        logic->SetMsgCallback(&BareCallback, nullptr);
        COrganizationStore store;
        store.SetLogicMdl(logic);
        QElapsedTimer timer;
        timer.start();
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        logic->PostCommand(&login);
        while (!g_organizationSent && timer.elapsed() < 30000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (g_organizationSent && store.Reload() >= 0 && store.FindDeviceById(size ? "GEN-0" : "101"))
            seconds = double(timer.nsecsElapsed()) / 1e9;
        logic->SetMsgCallback(nullptr, nullptr);
        store.SetLogicMdl(nullptr);
        DeleteLogicMdl(logic);
    }
    UnInitLogicMdl();
    SetLogicModuleProvider(nullptr);
    SetHostAddressResolver({});
    return seconds;
}

void BM_StartToLoginShown(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = TimeStart(int(state.range(0)), false);
        if (!bench::Done(state, seconds > 0, "the login dialog was not shown"))
            return;
        state.SetIterationTime(seconds);
    }
}

void BM_LoginToFrameShown(benchmark::State& state)
{
    double frame = 0;
    double bare = 0;
    for (auto _ : state) {
        const double f = TimeStart(int(state.range(0)), true);
        if (!bench::Done(state, f > 0, "the main frame was not shown"))
            return;
        const double b = BareLoginSeconds(int(state.range(0)));
        if (!bench::Done(state, b > 0, "the bare login did not load the organisation"))
            return;
        frame += f;
        bare += b;
        state.SetIterationTime(f);
    }
    const double n = double(state.iterations());
    state.counters["frame_ms"] = 1000 * frame / n;
    state.counters["bare_ms"] = 1000 * bare / n;
    state.counters["ratio"] = frame / bare;
}

}  // namespace

BENCHMARK(BM_BareWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToLoginShown)->Arg(0)->Arg(1)->UseManualTime()->Iterations(bench::Repeats(5))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginToFrameShown)->Arg(0)->Arg(1)->Arg(2)->UseManualTime()->Iterations(bench::Repeats(5))->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    g_buildDir = GetAppDirectory();
    return bench::RunBenchmarks(argc, argv);
}
