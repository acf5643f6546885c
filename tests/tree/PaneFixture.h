/*
 * Builds and takes down the surroundings a tree pane needs, and offers helpers to look at the
 * result. A test calls StartWithSim or StartWithFake once after SetUp; each installs its logic
 * module before asking for the application context, opens the windows through OpenPane, and then
 * gets the tree filled. From there the pane's outgoing calls end up in RecordingLinks and its
 * requests in the simulator or in PaneLogic, where Sent finds them by code. TearDown undoes this
 * in a fixed order, since the windows, the context and the skin scheme hold pointers to one
 * another.
 */
#pragma once
// The tree pane in a host window beside a four-window video grid, with the global context and
// its notification window, served by the simulated platform (the demo organisation, logged in
// as admin unless told otherwise) or by a scripted module. The pane's links record what it
// asks of its neighbours.

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/MsgWnd.h"
#include "model/OrganizationStore.h"
#include "platform/logic/SimModule.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "skin/ScrollSkin.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"
#include "tests/support/InteractionScript.h"
#include "tests/support/TestSupport.h"
#include "tests/tree/TreeTestData.h"
#include "tree/DeviceTreeDlg.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Plain values such as admin or talkState are answers a test sets beforehand; the vectors are logs
// it reads afterwards. The calls log keeps the order across different kinds of call.
class RecordingLinks : public CDeviceTreeLinks {
public:
    std::vector<SwitchRecord> queued;
    bool forward = true;            // the queued opens also go to the scheduler
    std::vector<int> history;       // node types recorded in the history
    bool taskRunning = false;
    bool admin = true;
    std::set<int> rights;
    int talkState = 0;
    std::vector<std::string> calls;  // the pages and panes reached, as text
    std::vector<FavoriteSaveOptions> favourites;

    void QueueSwitch(const SwitchRecord& record) override
    {
        // Logged before the forward check, so the record is complete even when a test switches
        // forwarding off to keep the scheduler out.
        queued.push_back(record);
        if (forward)
            CDeviceTreeLinks::QueueSwitch(record);
    }
    bool IsTaskRunning() override { return taskRunning; }
    // A null node is logged as -1, so such a call still shows in the list.
    void AddHistoryEntry(CFLXmlNode* node) override { history.push_back(node ? node->GetType() : -1); }
    bool IsAdminMode() override { return admin; }
    // While admin is true the rights set has no effect; a test of single rights must set admin to
    // false first.
    bool HasUserRight(int index) override { return admin || rights.count(index); }
    int GetVoiceTalkState(const char*, int) override { return talkState; }
    void StartVoiceTalk(const char* id, int channel) override
    {
        calls.push_back("talk " + std::string(id) + " " + std::to_string(channel));
    }
    void ShowPlaybackAndLocate(const QString& key, int isDevice) override
    {
        calls.push_back("playback " + key.toStdString() + " " + std::to_string(isDevice));
    }
    // Device 103 alone counts as placed on a map, whatever the channel.
    bool FindMapItem(const char* id, int) override { return std::string(id) == "103"; }
    void ShowEmapAndLocate(const char* id, int channel) override
    {
        calls.push_back("emap " + std::string(id) + " " + std::to_string(channel));
    }
    void ClearGlobalAlarmTvChannels(int server, const BYTE flags[32]) override
    {
        // The 32 flag bytes become 32 characters, with any non-zero byte as 1. Server 2 with flag
        // 3 set gives "clear 2 0001" followed by 28 zeros.
        std::string f;
        for (int i = 0; i < 32; ++i)
            f += flags[i] ? '1' : '0';
        calls.push_back("clear " + std::to_string(server) + " " + f);
    }
    void ShowSaveToFavorite(const FavoriteSaveOptions& o) override { favourites.push_back(o); }
    void ConfigureDeviceRemotely(const char* id) override { calls.push_back("config " + std::string(id)); }
};

// A scripted module the context creates: the TreeLogic of the test, recording its requests.
class PaneLogic : public TreeLogic {
public:
    std::vector<LogicCommand> posted;
    int busy = 0;
    std::set<std::string> loggedOut;
    int PostCommand(const LogicCommand* c) override
    {
        // Stores a copy and reports success without sending any answer, so whatever should follow
        // a request must be triggered by the test.
        posted.push_back(*c);
        return 0;
    }
    int IsTaskBusy() override { return busy; }
    // Devices count as logged in until their id is put into loggedOut, so a test lists just the
    // exceptions.
    bool IsDeviceLoggedIn(const char* id) override { return !loggedOut.count(id); }
    // The two set operations return different types, so both are cast to void to fit one
    // conditional expression.
    void LoginDevice(const char* id, int login) override { login ? (void)loggedOut.erase(id) : (void)loggedOut.insert(id); }
};

class TreePane : public ::testing::Test {
protected:
    static PaneLogic*& FakeModule()
    {
        // The provider's lambdas capture nothing and cannot reach the fixture's members, so the
        // current module is passed to them through this static pointer.
        static PaneLogic* module = nullptr;
        return module;
    }

    void SetUp() override
    {
        ResetSessionFlagsForTest();
        LoadSkinBitmaps(testsupport::BuildPath(QString()), GetSkinBitmapStore());
    }

    void TearDown() override
    {
        // The pane goes first because its links point at the grid, and the host last because it is
        // the parent of both.
        pane.reset();
        grid.reset();
        host.reset();
        if (CAppContext* context = PeekAppContext())
            context->m_windows = CWindowTable();
        // The context goes while the scripted module still exists, as that member outlives
        // TearDown. The scheme is reset afterwards because it points at the scrollSkin member,
        // which is about to be destroyed.
        DeleteAppContext();
        SetSkinScheme(nullptr);
        SetLogicModuleProvider(nullptr);
        FakeModule() = nullptr;
        ResetSessionFlagsForTest();
    }

    // The demo platform (its XML changed by `patch`), logged in as `user`.
    void StartWithSim(const std::function<void(QByteArray&)>& patch = {}, const char* user = "admin",
                      const char* password = "admin123")
    {
        QByteArray xml;
        QFile file(testsupport::SourcePath(QStringLiteral("data/platform/platform.xml")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        xml = file.readAll();
        // The patch changes the bytes in memory, and the result is written to the temporary
        // folder, so the shared demo file stays as it is.
        if (patch)
            patch(xml);
        dir.writeFile(QStringLiteral("platform.xml"), xml);
        InstallSimulatedLogicModule(dir.file(QStringLiteral("platform.xml")));
        CAppContext* context = GetAppContext();
        sim = dynamic_cast<CSimLogicMdl*>(context->LogicMdl());
        ASSERT_NE(sim, nullptr) << SimulatedLogicModuleError().toStdString();
        ASSERT_TRUE(context->CreateMsgWnd(nullptr));
        // The pane is open before the login is sent, so it is there when the organisation arrives.
        // The login is answered later, hence the wait for the first tree item.
        OpenPane();
        const LogicCommand login = BuildLoginCommand(9000, 0, QString::fromLatin1(user), QStringLiteral("127.0.0.1"),
                                                     QString::fromLatin1(password));
        context->SendLogicCommand(&login);
        ASSERT_TRUE(testsupport::PumpUntil([this] { return pane->m_deviceTree.GetCount() > 0; }));
    }

    // A scripted module whose organisation `fill` builds; the pane is refilled once.
    void StartWithFake(std::function<void(CFLOrganization*)> fill)
    {
        fake = std::make_unique<PaneLogic>();
        fake->fill = std::move(fill);
        FakeModule() = fake.get();
        // Static because its address is handed over and must stay valid. It is shared by later
        // tests, but asks FakeModule at each call and so finds the current one. The release lambda
        // does nothing, since the fixture owns the module.
        static const LogicModuleProvider provider{
            [] { return 0; }, [] { return static_cast<ILogicMdl*>(FakeModule()); }, [](ILogicMdl*) {}, [] {}};
        SetLogicModuleProvider(&provider);
        CAppContext* context = GetAppContext();
        ASSERT_EQ(context->LogicMdl(), fake.get());
        OpenPane();
        // No login takes place here, so the reload and the refresh are triggered by hand, with the
        // store filled before the pane reads it.
        context->ReloadOrganization();
        pane->SendMessage(WM_REFRESH_DEVICE_LISTS);
    }

    void OpenPane()
    {
        InitSkinDll();
        SetSkinScheme(&scrollSkin);
        host = std::make_unique<CWnd>();
        ASSERT_TRUE(host->CreateEx(0, QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        grid = std::make_unique<CVideowindowctrl1>();
        ASSERT_TRUE(grid->Create(QString(), WS_CHILD | WS_VISIBLE, CRect(180, 0, 780, 500), host.get(), 2000));
        grid->SetDivision(4);
        pane = std::make_unique<CDeviceTreeDlg>();
        auto recording = std::make_unique<RecordingLinks>();
        // The raw pointer is taken before ownership moves to the pane. It is valid until TearDown
        // resets the pane.
        links = recording.get();
        links->SetVideoGrid(grid.get());
        pane->SetLinks(std::move(recording));
        ASSERT_TRUE(pane->CreatePane(host.get()));
        pane->ApplyLayout(0);
        pane->ShowWindow(SW_SHOW);
        testsupport::PumpEvents();
    }

    HTREEITEM Item(const QString& text) const { return FindItemByText(pane->m_deviceTree, text); }
    int Image(const QString& text) const
    {
        // Starts at -2, so a value that was not filled in cannot pass for image 0.
        int image = -2, selected = -2;
        pane->m_deviceTree.GetItemImage(Item(text), image, selected);
        return image;
    }
    HWND Window(int index) const { return HWND(grid->GetWindowHwnd(index)); }
    // Sent requests of a code (the simulated platform's, or the scripted module's).
    std::vector<LogicCommand> Sent(UINT code) const
    {
        std::vector<LogicCommand> out;
        // A null sim means the scripted module is in use, so one of the two start methods must
        // have run.
        const std::vector<LogicCommand> all = sim ? sim->ReceivedCommands() : fake->posted;
        for (const LogicCommand& c : all)
            if (c.code == code)
                out.push_back(c);
        return out;
    }
    bool WaitIdle() { return !sim || sim->WaitIdle(); }

    testsupport::TempProgramDir dir;
    testsupport::ScopedInteractionScript boxes;
    CScrollSkin scrollSkin;
    std::unique_ptr<PaneLogic> fake;
    CSimLogicMdl* sim = nullptr;
    std::unique_ptr<CWnd> host;
    std::unique_ptr<CVideowindowctrl1> grid;
    std::unique_ptr<CDeviceTreeDlg> pane;
    RecordingLinks* links = nullptr;
};
