#pragma once
// The e-map page against the simulated demo platform: the client fixture (English, the default
// skin, the context with its notification window, a fake clock), the demo floor plans beside
// the description, the page created hidden with recording links beside a four-window grid, and
// a login as admin, after which the platform announces its maps and the page loads them.

#include "core/AppContext.h"
#include "model/OrganizationStore.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Text.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/TestSupport.h"
#include "tree/PictureDlg.h"
#include "tree/PictureLinks.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace emaptest {

class RecordingMapLinks : public CPictureLinks {
public:
    std::vector<SwitchRecord> queued;
    std::vector<std::string> calls;
    int freeWindow = -1;
    bool ptzWindow = false;
    int talkState = 0;
    QByteArray talkDevice;

    void QueueSwitch(const SwitchRecord& record) override { queued.push_back(record); }
    int NextFreeVideoWindow() override { return freeWindow; }
    void ShowPlaybackAndLocate(const QString& key, int isDevice) override
    {
        calls.push_back("playback " + key.toStdString() + " " + std::to_string(isDevice));
    }
    void FindDeviceState(const char* deviceId) override { calls.push_back("state " + std::string(deviceId)); }
    bool IsPtzWindow(HWND) override { return ptzWindow; }
    int WindowHasVideo(HWND window) override { return window != 0; }
    int TalkState(QByteArray* deviceId) override
    {
        if (deviceId)
            *deviceId = talkDevice;
        return talkState;
    }
    void StartVoiceTalkOnWindow(HWND) override { calls.push_back("talk"); }
    void SetAdminMapPath(const QString& folder, const QString& names) override
    {
        CPictureLinks::SetAdminMapPath(folder, names);
        calls.push_back("admin icons " + names.toStdString());
    }
    MapPageSettings Settings() override
    {
        MapPageSettings s;
        s.primary = CRect(0, 0, 1280, 1024);
        s.workspace = CRect(0, 0, 1024, 768);
        return s;
    }
};

class MapPageTest : public testsupport::ClientTest {
protected:
    MapPageTest()
        : ClientTest({.clock = true, .language = QStringLiteral("English"), .skin = true, .simulated = true,
                      .context = true})
    {
    }

    void SetUp() override
    {
        ClientTest::SetUp();
        testsupport::CopyTree(testsupport::BuildPath(QStringLiteral("platform/maps")),
                              client().dir().file(QStringLiteral("platform/maps/")));
        host = std::make_unique<CWnd>();
        ASSERT_TRUE(host->CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 640, 480), nullptr, 0));
        grid = std::make_unique<CVideowindowctrl1>();
        ASSERT_TRUE(grid->Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), host.get(), 2000));
        grid->SetDivision(4);
        page = std::make_unique<CPictureDlg>();
        auto recording = std::make_unique<RecordingMapLinks>();
        links = recording.get();
        links->SetVideoGrid(grid.get());
        page->SetLinks(std::move(recording));
        ASSERT_TRUE(page->CreatePage(nullptr));
    }

    void TearDown() override
    {
        page.reset();
        grid.reset();
        host.reset();
        ClientTest::TearDown();
    }

    CSimLogicMdl* Sim() { return client().sim(); }

    // Logs in (as admin unless told) and waits until the maps are in the tree.
    void LogIn(const char* user = "admin", const char* password = "admin123")
    {
        const LogicCommand login = BuildLoginCommand(9000, 0, QString::fromLatin1(user), QStringLiteral("127.0.0.1"),
                                                     QString::fromLatin1(password));
        client().context()->SendLogicCommand(&login);
        ASSERT_TRUE(Pump([this] { return page->MapTree().GetCount() > 0; }));
    }

    // Pumps events (the fake clock moving a little each round) until done holds.
    bool Pump(const std::function<bool()>& done)
    {
        return testsupport::PumpUntil([&] {
            client().clock().Advance(5);
            return done();
        });
    }
    // Lets the platform answer what was sent and the notifications reach the page.
    void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            Sim()->WaitIdle();
            testsupport::PumpEvents(20);
        }
    }

    std::vector<LogicCommand> Sent(UINT code)
    {
        std::vector<LogicCommand> out;
        for (const LogicCommand& c : client().sim()->ReceivedCommands())
            if (c.code == code)
                out.push_back(c);
        return out;
    }

    // The tree item of a kind whose item data has this id text (or map id).
    HTREEITEM Item(int kind, const QByteArray& id)
    {
        CMapTreeCtrl& tree = page->MapTree();
        std::function<HTREEITEM(HTREEITEM)> walk = [&](HTREEITEM item) -> HTREEITEM {
            for (; item; item = tree.GetNextSiblingItem(item)) {
                const DWORD_PTR data = tree.GetItemData(item);
                if (page->ItemKind(item) == kind && data) {
                    if (kind == MapKindMap && QByteArray::number(reinterpret_cast<XMLImage*>(data)->id) == id)
                        return item;
                    if (kind == MapKindCamera && QByteArray(reinterpret_cast<XMLCamera*>(data)->id) == id)
                        return item;
                    if (kind == MapKindAlarmDev && QByteArray(reinterpret_cast<XMLAlarmDev*>(data)->id) == id)
                        return item;
                }
                if (HTREEITEM found = walk(tree.GetChildItem(item)))
                    return found;
            }
            return nullptr;
        };
        return walk(tree.GetRootItem());
    }

    bool Blinks(MapItemClass cls, const char* id) { return page->MapControl().IsItemBlinking(cls, id); }
    // Shows the page as the tool bar does and waits for the first map's picture.
    void ShowPage()
    {
        page->MoveWindow(0, 0, kMapPageWidth, kMapPageHeight);
        page->ShowWindow(SW_SHOW);
        page->ReloadMaps();
        ASSERT_TRUE(Pump([this] {
            Sim()->WaitIdle();
            return page->MapControl().GetPictureResult() == MapPictureResult::Loaded &&
                   page->RequestedPictures().empty();
        }));
    }
    HWND CameraWindow() { return HWND(page->CameraWindow().GetWindowHwnd(0)); }
    int Image(HTREEITEM item)
    {
        int image = -1, selected = -1;
        page->MapTree().GetItemImage(item, image, selected);
        return image;
    }

    static LogicNotify Notice(UINT code, int param1 = 0, int param2 = 0, const char* deviceId = "", INT64 value1 = 0)
    {
        LogicNotify n = MakeLogicCommand(code);
        n.param1 = param1;
        n.param2 = param2;
        n.value1 = value1;
        CopyTextToField(n.deviceId, sizeof n.deviceId, QByteArray(deviceId));
        return n;
    }

    // An alarm engine notification for the map (sub-code 4): began (1536) or ended (1537, 1551).
    void EngineAlarm(UINT code, int type, int step, const char* deviceId, int number, DWORD sourceClass = 1)
    {
        LogicNotify n = Notice(code, type, step, deviceId, number);
        n.payload = sourceClass;
        if (code == LogicNtf::AlarmLinkageStep)
            page->OnMapAlarm(&n);
        else
            page->OnMapAlarmEnd(&n);
    }

    std::unique_ptr<CWnd> host;
    std::unique_ptr<CVideowindowctrl1> grid;
    std::unique_ptr<CPictureDlg> page;
    RecordingMapLinks* links = nullptr;
};

}  // namespace emaptest
