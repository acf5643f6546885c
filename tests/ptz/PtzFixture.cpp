/*
 * Sets up a logged-in client on the simulated platform with a fake clock, and stands in for the
 * windows around the PTZ dialogs. Tests send commands through the context, the simulator records
 * them, and Sent picks them out by code. Replies come back through a message queue, so Settle has
 * to run before their effects are checked. Time moves only through Advance, which also polls the
 * panel's timers. The panel is made on first use and has to go before the workspace, which is its
 * parent.
 */
#include "tests/ptz/PtzFixture.h"

#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "tests/support/EventWait.h"

#include <QRegularExpression>

namespace ptztest {

CRecordingWnd::CRecordingWnd()
{
    Create(QString(), QString(), WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0);
}

LRESULT CRecordingWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only messages from 0x400 up, the range for private ones, are noted. They are kept as
    // lower-case hex text such as 0x614 and still passed on.
    if (message >= 0x400)
        messages << QStringLiteral("0x%1").arg(message, 0, 16);
    return CWnd::WindowProc(message, wParam, lParam);
}

CTestWorkspace::CTestWorkspace()
{
    CreateEx(0, QString(), QStringLiteral("workspace"), WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768), nullptr, 0);
    grid.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), this, 1001);
    grid.Initialize(QString());
    grid.SetOwner(long(GetSafeHwnd()));
}

CTestWorkspace::~CTestWorkspace()
{
    // The grid is a child of the workspace window, so it is destroyed first.
    grid.DestroyWindow();
    DestroyWindow();
}

int CTestWorkspace::WindowHasVideo(HWND window)
{
    std::vector<tagWindowChannelInfo> streams;
    // A lookup result of 0 means success. A null window or a missing context counts as having no
    // video.
    return window && PeekAppContext() && PeekAppContext()->GetWindowChannels(streams, window) == 0 && !streams.empty();
}

// Selects the window it finds as a side effect and returns its handle as a number, or -1 when all
// 36 are in use.
int CTestWorkspace::NextFreeVideoWindow()
{
    for (int i = 0; i < 36; ++i)
        if (!WindowHasVideo(Window(i))) {
            Select(i);
            return int(Window(i));
        }
    return -1;
}

int CTestWorkspace::GetTalk(QByteArray* deviceId)
{
    if (deviceId)
        *deviceId = talkDevice;
    return talkState;
}

void CTestWorkspace::Select(int index)
{
    selected = index;
    // A negative index means that nothing is selected. Only the number is kept then, and the grid
    // stays as it was.
    if (index >= 0)
        grid.SelectWindow(index);
}

CSimLogicMdl* Sim()
{
    CAppContext* context = PeekAppContext();
    return context ? dynamic_cast<CSimLogicMdl*>(context->LogicMdl()) : nullptr;
}

// Returns copies in the order of arrival, so a result does not grow with later commands and has to
// be asked for again.
std::vector<LogicCommand> Sent(UINT code)
{
    std::vector<LogicCommand> out;
    for (const LogicCommand& c : Sim()->ReceivedCommands())
        if (c.code == code)
            out.push_back(c);
    return out;
}

namespace {

// The whole test runs on the fake clock: the context's workers wait on it from the start and
// are stopped before it goes.
testsupport::ClientOptions PtzOptions()
{
    testsupport::ClientOptions options;
    options.clock = true;
    options.skin = true;
    options.simulated = true;
    // Domes without the presets the demo description gives them: the tests set their own.
    options.description = [](QByteArray& xml) {
        // Removes each self-closing Preset element from the description before it is used.
        xml = QString::fromUtf8(xml).remove(QRegularExpression(QStringLiteral("<Preset [^>]*/>"))).toUtf8();
    };
    options.context = true;
    return options;
}

}  // namespace

PtzTest::PtzTest() : ClientTest(PtzOptions())
{
}

void PtzTest::SetUp()
{
    ClientTest::SetUp();
    context = client().context();
    ASSERT_NE(context->LogicMdl(), nullptr);
    workspace = std::make_unique<CTestWorkspace>();
    const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                 QStringLiteral("admin123"));
    context->SendLogicCommand(&login);
    // The login is answered later, so events are pumped until the session is ready. The login
    // itself is then cleared from the record.
    ASSERT_TRUE(testsupport::PumpUntil([] { return g_bSessionReady.load() == 1; }));
    Sim()->ClearReceivedCommands();
}

void PtzTest::TearDown()
{
    // The panel holds a pointer to the workspace and is its child, so it goes first. The base then
    // ends the context.
    panel.reset();
    workspace.reset();
    ClientTest::TearDown();
}

void PtzTest::Advance(std::uint64_t ms, CPtzTimers* timers)
{
    client().clock().Advance(ms);
    // Moving the clock does not run these timers, so they are polled afterwards. The poll comes
    // once, after the whole step, which is why a test that wants exact seconds advances by 1000 at
    // a time.
    if (panel)
        panel->Timers().Poll();
    if (timers)
        timers->Poll();
}

void PtzTest::Open(int index, const char* device, int channel)
{
    const LogicCommand open = BuildOpenVideoCommand(1, workspace->Window(index), channel, 0, 0, device);
    context->SendLogicCommand(&open);
    Settle();
    ASSERT_TRUE(workspace->WindowHasVideo(workspace->Window(index)));
}

void PtzTest::Settle()
{
    // The order matters: a busy simulator can still queue notifications, so the queue is checked
    // only once it is idle. The last pump delivers what was posted to windows.
    ASSERT_TRUE(Sim()->WaitIdle());
    ASSERT_TRUE(testsupport::WaitUntil([this] { return context->MsgWnd()->QueuedCount() == 0; }));
    testsupport::PumpEvents();
}

CPTZControlDlg& PtzTest::Panel()
{
    if (!panel) {
        panel = std::make_unique<CPTZControlDlg>();
        panel->SetWorkspace(workspace.get());
        panel->CreatePanel(workspace.get());
        panel->MoveWindow(830, 10, kPtzPanelWidth, kPtzPanelHeight, TRUE);
        panel->ShowWindow(SW_SHOW);
    }
    return *panel;
}

}  // namespace ptztest

namespace ptztest {

void PtzTest::SelectDomeInFirstWindow()
{
    Open(0, kDome, kDomeChannel);
    workspace->Select(0);
    // The stream and the selection must be in place first, because this call names no window.
    Panel().OnWindowSelected(TRUE);
}

bool PtzTest::Shown(const QString& text)
{
    // Looks for part of a text among all boxes shown so far in the test, not just the latest.
    for (const auto& r : Boxes().Shown())
        if (r.text.contains(text))
            return true;
    return false;
}

}  // namespace ptztest
