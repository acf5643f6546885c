// Start-up to the login dialog shown, and login to the main frame shown, against the demo
// platform and a generated platform of 5,000 devices; the baseline is a bare QApplication
// showing an empty window in the same run. Target: 1 s each.

#include "bench/BenchProgram.h"
#include "core/AppContext.h"
#include "core/MainFrm.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/logic/SimModule.h"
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

#include <memory>

namespace {

QString g_buildDir;

// The demo platform's users and 5,000 devices of one channel each.
void WriteLargePlatform(const QString& dir)
{
    QFile demo(dir + QStringLiteral("platform/platform.xml"));
    demo.open(QIODevice::ReadOnly);
    const QByteArray text = demo.readAll();
    demo.close();
    const int usersEnd = text.indexOf("</Users>") + int(sizeof("</Users>") - 1);
    QByteArray xml = text.left(usersEnd);
    xml += "\n<Department id=\"1\" code=\"D001\" title=\"Generated\">\n";
    for (int i = 0; i < 5000; ++i)
        xml += QStringLiteral("<Device id=\"GEN-%1\" type=\"IPC\" vendor=\"hik\" title=\"Camera %1\" ip=\"10.1.%2.%3\">"
                              "<Channel number=\"0\" id=\"%4\" name=\"Camera %1\"/></Device>\n")
                   .arg(i).arg(i / 250).arg(i % 250).arg(100000 + i).toUtf8();
    xml += "</Department>\n</Platform>\n";
    QFile out(dir + QStringLiteral("platform/platform.xml"));
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    out.write(xml);
}

struct Run {
    QTemporaryDir dir;
    QString path() const { return dir.path() + '/'; }
};

// One start of the program; `onShown` drives the login dialog. Returns the seconds from
// `startAt` (0 start, 1 the OK press) to `stopAt` (0 the dialog shown, 1 the frame shown).
double TimeStart(bool large, bool login)
{
    Run run;
    bench::CopyProgramData(g_buildDir, run.path());
    if (large)
        WriteLargePlatform(run.path());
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

void BM_StartToLoginShown(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TimeStart(state.range(0) != 0, false));
}

void BM_LoginToFrameShown(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(TimeStart(state.range(0) != 0, true));
}

}  // namespace

BENCHMARK(BM_BareWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToLoginShown)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoginToFrameShown)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    g_buildDir = GetAppDirectory();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
