#pragma once
// The PTZ windows against the simulated platform, logged in as the demo administrator, on a
// plain host window holding a video grid that stands in for the workspace; the client fixture
// gives the program folder with the default skin, the fake clock, the context and the script.

#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "live/PTZControlDlg.h"
#include "live/PtzWorkspace.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Wnd.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <memory>
#include <vector>

namespace ptztest {

// A window that records the private messages it receives ("0x611", …).
class CRecordingWnd : public CWnd {
public:
    CRecordingWnd();
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QStringList messages;
};

// The workspace as the PTZ windows see it: a grid of video windows in a top-level host.
class CTestWorkspace : public CWnd, public IPtzWorkspace, public IVideoWindowEvents {
public:
    CTestWorkspace();
    ~CTestWorkspace() override;

    CVideowindowctrl1* VideoGrid() override { return hasGrid ? &grid : nullptr; }
    int SelectedWindow() override { return selected; }
    int WindowHasVideo(HWND window) override;
    CWnd* WorkspaceWindow() override { return this; }
    BOOL IsFullScreen() override { return fullScreen; }
    CRect FullScreenMonitor() override { return monitor; }
    HWND BottomToolWindow() override { return bar.GetSafeHwnd(); }
    HWND ActiveViewWindow() override { return view.GetSafeHwnd(); }
    void HideRightToolStrip() override { ++stripHides; }
    void ShowStripPanel(UINT command) override { stripCommands.push_back(command); }
    int NextFreeVideoWindow() override;
    void StartVoiceTalkOnWindow(HWND window) override { talkWindows.push_back(window); }
    void UpdateAlarmVideoMenu() override { alarmMenuUpdates.push_back(talkWindows.size()); }
    int GetTalk(QByteArray* deviceId) override;
    void FindDeviceState(const char* deviceId) override { foundDevices << QString::fromUtf8(deviceId); }

    void Select(int index);
    HWND Window(int index) { return HWND(grid.GetWindowHwnd(index)); }

    CVideowindowctrl1 grid;
    CRecordingWnd bar;
    CRecordingWnd view;
    bool hasGrid = true;
    int selected = -1;
    BOOL fullScreen = FALSE;
    CRect monitor {0, 0, 1280, 1024};
    int stripHides = 0;
    std::vector<UINT> stripCommands;
    std::vector<HWND> talkWindows;
    std::vector<std::size_t> alarmMenuUpdates;  // talks started before each update
    QStringList foundDevices;
    int talkState = 0;
    QByteArray talkDevice;
};

CSimLogicMdl* Sim();
// The requests of a code the module received since the last ClearReceivedCommands.
std::vector<LogicCommand> Sent(UINT code);

class PtzTest : public testsupport::ClientTest {
protected:
    PtzTest();
    void SetUp() override;
    void TearDown() override;

    // Opens a channel in a grid window directly (as the pop-up does) and waits for the module.
    void Open(int index, const char* device, int channel);
    // Lets the module answer and the notification window hand the answers out.
    void Settle();
    // The panel, created and shown on the host.
    CPTZControlDlg& Panel();
    // The dome open in window 0, selected, and the panel following it.
    void SelectDomeInFirstWindow();
    // Whether a message box showed a text containing this.
    bool Shown(const QString& text);

    // Advances the fake clock and fires what fell due on the panel's timers and a button's.
    void Advance(std::uint64_t ms, CPtzTimers* timers = nullptr);

    CInteractionScript& Boxes() { return client().script(); }

    CAppContext* context = nullptr;
    std::unique_ptr<CTestWorkspace> workspace;
    std::unique_ptr<CPTZControlDlg> panel;
};

// The dome of the demo description and its channel.
inline const char* const kDome = "102";
constexpr int kDomeChannel = 0;

}  // namespace ptztest
