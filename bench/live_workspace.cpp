// The monitoring workspace on the demo platform.
// BM_LoginToFirstFrames36: from pressing OK in the login dialog to the first painted frame in
// all 36 windows, the channels opened through the scheduler as the tree pane opens them;
// against, in the same run, the same 36 streams opened straight on a bare video-window control
// after a login straight on the logic module (target <= 1.5x).
// BM_WorkspaceFrames36At25fps: the 36 windows for 10 s in the full workspace: frames painted
// over frames produced (target >= 98 %), and frames painted over 25 per second per window and
// over the rate each window's source sends, counted over the measured time once the streams
// have settled.
// A window that never gets a frame fails the benchmark.

#include "bench/BenchProgram.h"
#include "core/AppContext.h"
#include "core/MainFrm.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "core/VideoRequestScheduler.h"
#include "live/ManageDlg.h"
#include "platform/logic/SimModule.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/system/SecretProtector.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "users/LoginDlg.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace {

QString g_buildDir;

constexpr int kWindows = 36;
const int kFrameSeconds = bench::Scaled(10, 1);

// The 36 channels the windows show, numbered as the demo numbers them (from 0): the recorder's
// sixteen, the cameras, the domes, the small recorder's four, then six of the first again.
std::vector<std::pair<const char*, int>> Channels()
{
    std::vector<std::pair<const char*, int>> channels;
    for (int c = 0; c < 16; ++c)
        channels.push_back({"101", c});
    for (const char* ipc : {"103", "104", "202", "203", "301", "302", "303"})
        channels.push_back({ipc, 0});
    for (const char* dome : {"102", "204", "304"})
        channels.push_back({dome, 0});
    for (int c = 0; c < 4; ++c)
        channels.push_back({"201", c});
    for (int c = 0; c < 6; ++c)
        channels.push_back({"101", c});
    return channels;
}

// The frames a second the 36 windows' sources send together (the demo's "Visitor desk" sends
// 15, every other channel 25).
double SourceFramesPerSecond()
{
    double total = 0;
    for (const auto& [device, channel] : Channels())
        total += std::string_view(device) == "104" ? 1000.0 / (1000 / 15) : 25.0;
    return total;
}

const int kSettleMs = bench::Scaled(1000, 200);

// Processes events for `ms` milliseconds.
void PumpFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Processes events until `done`, at most `ms` milliseconds.
bool PumpUntil(const std::function<bool()>& done, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

bool AllPainted(CVideowindowctrl1& grid)
{
    for (long i = 0; i < kWindows; ++i)
        if (grid.GetWindowStats(i).framesPainted == 0)
            return false;
    return true;
}

// One run of the program: logs in through the dialog, then `inWorkspace` runs with the
// workspace; `okPressed` restarts when OK is pressed.
void RunProgram(QElapsedTimer& okPressed, const std::function<void(CManageDlg&)>& inWorkspace)
{
    QTemporaryDir dir;
    const QString path = dir.path() + '/';
    bench::CopyProgramData(g_buildDir, path);
    SetAppDirectoryForTest(path);
    SetSecretKeyPathForTest(path + QStringLiteral("secret.key"));
    SetHostAddressResolver([] { return QStringLiteral("127.0.0.1"); });
    InstallSimulatedLogicModule(QString(), SimOptions {true});
    ResetSessionFlagsForTest();
    auto script = std::make_unique<CInteractionScript>();
    script->RunReal(ModalKind::Dialog, QStringLiteral("CLoginDlg"), [&](ModalRequest& r) {
        r.window->GetDlgItem(IDC_LOGIN_USER)->SetWindowText(QStringLiteral("admin"));
        r.window->GetDlgItem(IDC_LOGIN_PASSWORD)->SetWindowText(QStringLiteral("admin123"));
        okPressed.restart();
        r.window->SendMessage(WM_COMMAND, IDC_LOGIN_OK);
    });
    std::unique_ptr<IInteractionService> previous = SetInteraction(std::move(script));
    {
        COrvaZevirEvaradaApp app;
        app.AdoptApplication();
        okPressed.start();
        if (app.InitInstance() && PumpUntil([] { return g_bSessionReady.load() != 0; })) {
            CAppContext* context = GetAppContext();
            if (CManageDlg* workspace = context->m_windows.pManageDlg)
                inWorkspace(*workspace);
        }
        app.ExitInstance();
    }
    SetInteraction(std::move(previous));
    SetHostAddressResolver({});
    SetSecretKeyPathForTest(QString());
    SetAppDirectoryForTest(g_buildDir);
    ResetSessionFlagsForTest();
}

// Opens the 36 channels through the scheduler, as the tree pane does.
void OpenInWorkspace(CManageDlg& workspace)
{
    workspace.SetDivision(kWindows);
    const auto channels = Channels();
    for (std::size_t k = 0; k < channels.size(); ++k)
        QueueSwitchRecord(GetAppContext(), MakeSwitchRecord(1, 1, 1, HWND(workspace.m_videoWnd.GetWindowHwnd(long(k))),
                                                            channels[k].first, channels[k].second));
}

double WorkspaceSeconds()
{
    QElapsedTimer okPressed;
    double seconds = 0;
    RunProgram(okPressed, [&](CManageDlg& workspace) {
        OpenInWorkspace(workspace);
        if (PumpUntil([&] { return AllPainted(workspace.m_videoWnd); }))
            seconds = double(okPressed.nsecsElapsed()) / 1e9;
    });
    return seconds;
}

std::atomic<bool> g_bareReady {false};
void BareCallback(const LogicNotify* n, void*)
{
    if (n && n->code == LogicNtf::OrganizationLoaded)
        g_bareReady = true;
}

// The same road without the client: a login straight on the module, then the 36 opens
// straight into a bare control's windows.
double BareSeconds()
{
    SetHostAddressResolver([] { return QStringLiteral("127.0.0.1"); });
    InstallSimulatedLogicModule(g_buildDir + QStringLiteral("platform/platform.xml"), SimOptions {true});
    InitLogicMdl();
    ILogicMdl* logic = CreateLogicMdl();
    double seconds = 0;
    if (logic) {
        g_bareReady = false;
        logic->SetMsgCallback(&BareCallback, nullptr);
        CWnd host;
        host.CreateEx(0, QString(), QStringLiteral("bare"), WS_POPUP | WS_VISIBLE, CRect(14, 39, 827, 688), nullptr, 0);
        CVideowindowctrl1 grid;
        grid.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 813, 649), &host, 1001);
        grid.SetDivision(kWindows);
        QElapsedTimer timer;
        timer.start();
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        logic->PostCommand(&login);
        if (PumpUntil([] { return g_bareReady.load(); })) {
            const auto channels = Channels();
            for (std::size_t k = 0; k < channels.size(); ++k) {
                const LogicCommand open = BuildOpenVideoCommand(1, HWND(grid.GetWindowHwnd(long(k))),
                                                                channels[k].second, 0, 0, channels[k].first);
                logic->PostCommand(&open);
            }
            if (PumpUntil([&] { return AllPainted(grid); }))
                seconds = double(timer.nsecsElapsed()) / 1e9;
        }
        logic->SetMsgCallback(nullptr, nullptr);
        grid.DestroyWindow();
        host.DestroyWindow();
        DeleteLogicMdl(logic);
    }
    UnInitLogicMdl();
    SetHostAddressResolver({});
    return seconds;
}

void BM_LoginToFirstFrames36(benchmark::State& state)
{
    double workspace = 0;
    double bare = 0;
    for (auto _ : state) {
        const double w = WorkspaceSeconds();
        if (!bench::Done(state, w > 0, "the workspace did not paint all 36 windows"))
            return;
        const double b = BareSeconds();
        if (!bench::Done(state, b > 0, "the bare control did not paint all 36 windows"))
            return;
        workspace += w;
        bare += b;
        state.SetIterationTime(w);
    }
    const double n = double(state.iterations());
    state.counters["workspace_ms"] = 1000 * workspace / n;
    state.counters["bare_ms"] = 1000 * bare / n;
    state.counters["ratio"] = bare > 0 ? workspace / bare : 0.0;
}

void BM_WorkspaceFrames36At25fps(benchmark::State& state)
{
    for (auto _ : state) {
        QElapsedTimer unused;
        bool shown = false;
        std::uint64_t received = 0;
        std::uint64_t painted = 0;
        double seconds = 0;
        RunProgram(unused, [&](CManageDlg& workspace) {
            OpenInWorkspace(workspace);
            CVideowindowctrl1& grid = workspace.m_videoWnd;
            if (!PumpUntil([&] { return AllPainted(grid); }))
                return;
            shown = true;
            // The streams opened together catch up on what the opening held up; the count
            // starts once that is over.
            PumpFor(kSettleMs);
            std::vector<VideoPaneStats> before;
            for (long i = 0; i < kWindows; ++i)
                before.push_back(grid.GetWindowStats(i));
            QElapsedTimer timer;
            timer.start();
            QEventLoop loop;
            QTimer::singleShot(kFrameSeconds * 1000, &loop, &QEventLoop::quit);
            loop.exec();
            seconds = double(timer.nsecsElapsed()) / 1e9;
            for (long i = 0; i < kWindows; ++i) {
                const VideoPaneStats s = grid.GetWindowStats(i);
                received += s.framesReceived - before[std::size_t(i)].framesReceived;
                painted += s.framesPainted - before[std::size_t(i)].framesPainted;
            }
        });
        if (!bench::Done(state, shown && received > 0, "the workspace did not show all 36 windows"))
            return;
        state.counters["frames_produced"] = double(received);
        state.counters["frames_painted"] = double(painted);
        state.counters["painted_ratio"] = double(painted) / double(received);
        state.counters["painted_of_25fps"] = double(painted) / (kWindows * 25.0 * seconds);
        state.counters["painted_of_source_rate"] = double(painted) / (SourceFramesPerSecond() * seconds);
    }
}

}  // namespace

BENCHMARK(BM_LoginToFirstFrames36)->UseManualTime()->Iterations(bench::Repeats(3))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WorkspaceFrames36At25fps)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication qapp(argc, argv);
    g_buildDir = GetAppDirectory();
    return bench::RunBenchmarks(argc, argv);
}
