// The e-map page against the simulated demo platform: the map data after a login, the tree the
// organisation and the rights let in, the pictures, alarms on the map, camera video, sending,
// the full-screen modes and the search.

#include "tests/emap/PageFixture.h"

#include "model/Maps.h"
#include "platform/logicapi/LogicMemory.h"
#include "tests/support/Input.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/Screenshot.h"

#include <QTreeWidget>

#include <algorithm>

using emaptest::MapPageTest;

namespace {

TEST_F(MapPageTest, ALoginBringsTheMapsIntoTheTree)
{
    LogIn();
    Settle();
    // Written as the platform sent it, byte for byte.
    QFile written(page->MapXmlPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), Sim()->MapDocumentText());
    EXPECT_EQ(Sent(LogicReq::MapData1).size(), 1u);
    EXPECT_FALSE(Sent(LogicReq::SendTvWallConfig).empty());  // the announcement also asks for the TV wall
    EXPECT_NE(Item(MapKindMap, "1"), nullptr);
    EXPECT_NE(Item(MapKindMap, "2"), nullptr);
    EXPECT_NE(Item(MapKindCamera, "1001"), nullptr);
    EXPECT_NE(Item(MapKindAlarmDev, "9211"), nullptr);
    EXPECT_EQ(page->MapControl().GetShownMap(), 1);
    EXPECT_TRUE(page->IsReloadPending());  // written while hidden
    // The administration library hears of the host icons when the description is loaded, not
    // when the organisation is reloaded.
    const auto adminCalls = [this] {
        return std::count_if(links->calls.begin(), links->calls.end(),
                             [](const std::string& c) { return c.rfind("admin icons ", 0) == 0; });
    };
    EXPECT_EQ(adminCalls(), 1);
    EXPECT_NE(std::find(links->calls.begin(), links->calls.end(), "admin icons panel"), links->calls.end());
    const LogicNotify reload = Notice(LogicNtf::OrganizationLoaded, 0, 0);
    page->OnMapServerData(&reload);
    EXPECT_NE(Item(MapKindCamera, "1001"), nullptr);
    EXPECT_EQ(adminCalls(), 1);
}

TEST_F(MapPageTest, ADescriptionRebuildsAtOnceWhenShownAndIsCheckedBeforeItIsWritten)
{
    LogIn();
    Settle();
    // Hidden when it came: shown again, the page only opens its first map.
    page->ShowWindow(SW_SHOW);
    page->ReloadMaps();
    EXPECT_FALSE(page->IsReloadPending());
    EXPECT_NE(Item(MapKindCamera, "1001"), nullptr);

    // Shown: a change of the maps (303) asks again, and the new description is in the tree at
    // once without a reload pending.
    const QByteArray before = Sim()->MapDocumentText();
    Sim()->NotifyMapsChanged();
    ASSERT_TRUE(Pump([this] { return Sent(LogicReq::MapData1).size() == 2; }));
    Settle();
    EXPECT_FALSE(page->IsReloadPending());
    EXPECT_NE(Item(MapKindCamera, "1001"), nullptr);

    // A count larger than its buffer writes nothing; the buffer is given back.
    const std::size_t live = GetLogicMemoryStats().live;
    LogicNotify n = Notice(LogicNtf::MapData1, 0, 1000);
    n.payload = NewMemoryCopy("<Maps/>", 8);
    page->OnMapServerData(&n);
    EXPECT_EQ(GetLogicMemoryStats().live, live);
    QFile written(page->MapXmlPath());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
    written.close();

    // A damaged description is not written over the good one, and the maps stay.
    const QByteArray damaged("<Maps><Image id=\"1\"");
    n = Notice(LogicNtf::MapData1, 0, int(damaged.size()));
    n.payload = NewMemoryCopy(damaged.constData(), damaged.size());
    page->OnMapServerData(&n);
    EXPECT_EQ(GetLogicMemoryStats().live, live);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), before);
    EXPECT_NE(Item(MapKindCamera, "1001"), nullptr);
}

TEST_F(MapPageTest, AMapWithNothingTheOperatorMaySeeHasNoItem)
{
    LogIn("operator", "operator123");  // Headquarters and Warehouse only
    Settle();
    EXPECT_NE(Item(MapKindMap, "1"), nullptr);
    EXPECT_EQ(Item(MapKindMap, "3"), nullptr);
    EXPECT_FALSE(page->MapControl().IsMapVisible(3));
    EXPECT_TRUE(page->MapControl().IsMapVisible(1));
    EXPECT_FALSE(page->MapControl().IsItemVisible(MapItemClass::Camera, "301"));
    EXPECT_TRUE(page->MapControl().IsItemVisible(MapItemClass::Camera, "1001"));
}

TEST_F(MapPageTest, PicturesAreRequestedOnceAndShownOrMarkedAsFailed)
{
    LogIn();
    ShowPage();  // hq.png asked for and shown
    const std::vector<LogicCommand> requests = Sent(LogicReq::MapData2);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].source, 1);
    EXPECT_STREQ(requests[0].deviceId, "http://192.168.1.5/emap/hq.png|http://192.168.1.6/emap/hq.png");
    EXPECT_EQ(AnsiToWide(FieldBytes(requests[0].text2, sizeof requests[0].text2)),
              client().dir().file(QStringLiteral("picture/hq.png")));
    EXPECT_TRUE(page->RequestedPictures().empty());

    // Reported twice before it arrives: one request.
    Sim()->HoldAnswers(true);
    page->OnPictureNeeded(3, "parking.png", 1);
    page->OnPictureNeeded(3, "parking.png", 1);
    Sim()->WaitIdle();
    EXPECT_EQ(Sent(LogicReq::MapData2).size(), 2u);
    EXPECT_EQ(page->RequestedPictures().count(3), 1u);
    Sim()->HoldAnswers(false);
    Sim()->ReleaseHeldAnswers();
    ASSERT_TRUE(Pump([this] { return page->RequestedPictures().empty(); }));

    // A failure marks the map; a double click on the mark asks for it again.
    Sim()->FailMapPictures(true);
    page->MapControl().OpenMap(2, 0);
    ASSERT_TRUE(Pump([this] { return page->MapControl().GetShownMode() == -1; }));
    EXPECT_EQ(page->MapControl().GetShownMap(), 2);
    EXPECT_TRUE(page->RequestedPictures().empty());
    Sim()->FailMapPictures(false);
    testsupport::MouseDoubleClick(page->MapControl().GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 340));
    ASSERT_TRUE(Pump([this] { return page->MapControl().GetPictureResult() == MapPictureResult::Loaded; }));
    EXPECT_EQ(page->MapControl().GetShownMap(), 2);
    EXPECT_EQ(page->MapControl().GetShownMode(), 0);
}

TEST_F(MapPageTest, DeviceAlarmsOfThePlatformBlinkTheirItems)
{
    LogIn();
    Settle();
    Sim()->InjectAlarm("101", 2, 1, 0);  // the door contact
    Sim()->InjectAlarm("101", 3, 1, 0);  // motion in the lobby
    ASSERT_TRUE(Pump([this] { return Blinks(MapItemClass::AlarmDev, "9101") && Blinks(MapItemClass::Camera, "1001"); }));
    // The control clearing an alarm device whose id reads as the camera's keeps the camera's alarm.
    page->ItemAlarmCleared(6, 1001);
    EXPECT_TRUE(page->AlarmBook().Blinks(CMapAlarmBook::Camera, 1001));
    Sim()->InjectAlarm("101", 2, 2, 0);
    Sim()->InjectAlarm("101", 3, 2, 0);
    ASSERT_TRUE(Pump([this] { return !Blinks(MapItemClass::AlarmDev, "9101") && !Blinks(MapItemClass::Camera, "1001"); }));
    // An alarm of an input on no map changes nothing.
    Sim()->InjectAlarm("201", 2, 1, 5);
    Settle();
    EXPECT_TRUE(page->AlarmBook().Handle(CMapAlarmBook::AlarmDev, 9201) == 0);
}

TEST_F(MapPageTest, TwoKindsOfAlarmGiveOneBlinkThatEndsWithTheLast)
{
    LogIn();
    Settle();
    EngineAlarm(LogicNtf::AlarmLinkageStep, 3, 4, "101", 0);  // motion, channel 0
    EXPECT_TRUE(page->IsShownByAlarm());
    EXPECT_TRUE(page->IsWindowVisible());
    const long handle = page->AlarmBook().Handle(CMapAlarmBook::Camera, 1001);
    EXPECT_GT(handle, 0);
    EngineAlarm(LogicNtf::AlarmLinkageStep, 1, 4, "101", 0);  // video loss
    EXPECT_EQ(page->AlarmBook().Handle(CMapAlarmBook::Camera, 1001), handle);
    EXPECT_EQ(page->AlarmBook().Kinds(CMapAlarmBook::Camera, 1001), MapAlarmBit(3) | MapAlarmBit(1));
    EXPECT_EQ(page->MapControl().GetFocusedItem().second, QByteArray("1001"));

    EngineAlarm(LogicNtf::AlarmEnded, 3, 4, "101", 0);
    EXPECT_TRUE(Blinks(MapItemClass::Camera, "1001"));
    // The platform's end of an alarm it did not report leaves the engine's blink.
    Sim()->InjectAlarm("101", 1, 2, 0);
    Settle();
    EXPECT_TRUE(Blinks(MapItemClass::Camera, "1001"));
    EngineAlarm(LogicNtf::AlarmLinkageStep, 5, 4, "101", 0);  // type 5: nothing
    EngineAlarm(LogicNtf::AlarmRecordRemoved, 1, 4, "101", 0);
    EXPECT_FALSE(Blinks(MapItemClass::Camera, "1001"));

    // Leaving after the alarm brought it up hides the page and marks the maps for reload.
    page->LeaveMapPage();
    EXPECT_FALSE(page->IsWindowVisible());
    EXPECT_TRUE(page->IsReloadPending());
}

TEST_F(MapPageTest, AnalysisAlarmsOfATelvSourceOnlyFocus)
{
    LogIn();
    Settle();
    LogicNotify lane = Notice(LogicNtf::AlarmLinkageStep, 7, 4, "305", 0);  // code 100, lane 1
    lane.payload = 3;                                                         // from the Telv source
    page->OnMapAlarm(&lane);
    EXPECT_EQ(page->MapControl().GetFocusedItem().second, QByteArray("9301"));
    EXPECT_FALSE(Blinks(MapItemClass::AlarmDev, "9301"));
    lane.payload = 1;
    page->OnMapAlarm(&lane);
    EXPECT_TRUE(Blinks(MapItemClass::AlarmDev, "9301"));
    EngineAlarm(LogicNtf::AlarmEnded, 7, 4, "305", 0);
    EXPECT_FALSE(Blinks(MapItemClass::AlarmDev, "9301"));
}

TEST_F(MapPageTest, TooltipTexts)
{
    LogIn();
    Settle();
    const QString ipc = AnsiToWide(page->OnQueryItemText("103", 5, 103));
    EXPECT_FALSE(ipc.contains(QStringLiteral("Device Channel:")));
    EXPECT_EQ(ipc, QStringLiteral("Device Name:Main gate\r\nIP:192.168.1.31\r\nDevice Type:IPC\r\n"));
    EXPECT_TRUE(AnsiToWide(page->OnQueryItemText("101", 5, 1001)).startsWith(QStringLiteral("Device Channel:Lobby\r\n")));
    EXPECT_TRUE(AnsiToWide(page->OnQueryItemText("205", 6, 1)).endsWith(QStringLiteral("Device Type:HOST\r\n")));
    EXPECT_EQ(page->OnQueryItemText("101", 1, 1002), QByteArray("Reception"));
    EXPECT_EQ(page->OnQueryItemText("205", 2, 2), QByteArray("Zone 3 office"));
    EXPECT_TRUE(page->OnQueryItemText("999", 5, 1).isEmpty());
}

TEST_F(MapPageTest, OpeningACameraFromTheMap)
{
    LogIn();
    ShowPage();
    Sim()->ClearReceivedCommands();
    // A network camera: its device, channel 0, into the camera window, at level 2.
    const QPoint gate = [this] {
        for (const MapShownItem& item : page->MapControl().ShownItems())
            if (item.id == "103")
                return item.centre;
        return QPoint();
    }();
    testsupport::MouseDoubleClick(page->MapControl().GetQWidget(), Qt::LeftButton, Qt::NoModifier, gate);
    std::vector<LogicCommand> opens = Sent(LogicReq::OpenVideo);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_STREQ(opens[0].deviceId, "103");
    EXPECT_EQ(opens[0].param2, 0);
    EXPECT_EQ(opens[0].source, 2);
    EXPECT_EQ(HWND(opens[0].param1), CameraWindow());
    ASSERT_TRUE(Pump([this] { return Image(Item(MapKindCamera, "103")) == 59; }));  // live stream
    // A click in the camera window scrolls the device-state list to the camera's device.
    links->calls.clear();
    page->Click();
    EXPECT_EQ(links->calls, std::vector<std::string>{"state 103"});

    // A recorder's channel by the camera's id, double-clicked in the tree; the open before it
    // is closed first.
    CMapTreeCtrl& tree = page->MapTree();
    tree.Expand(Item(MapKindMap, "1"), TVE_EXPAND);
    CRect rc;
    tree.GetItemRect(Item(MapKindCamera, "1001"), &rc, TRUE);
    testsupport::MouseClick(tree.GetTreeWidget()->viewport(), Qt::LeftButton, Qt::NoModifier, rc.CenterPoint().ToQPoint());
    testsupport::MouseDoubleClick(tree.GetTreeWidget()->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  rc.CenterPoint().ToQPoint());
    Settle();
    opens = Sent(LogicReq::OpenVideo);
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_STREQ(opens[1].deviceId, "101");
    EXPECT_EQ(opens[1].param2, 0);
    EXPECT_EQ(Sent(LogicReq::CloseVideo).size(), 1u);
    EXPECT_EQ(QByteArray(page->CurrentVideo().deviceId), QByteArray("101"));

    // A camera id that names no channel: the text in the camera window, nothing sent.
    page->OpenCameraVideo(4242, "101");
    EXPECT_EQ(page->CameraWindow().GetShownText(0), QStringLiteral("the channel is not existed!"));
    EXPECT_EQ(Sent(LogicReq::OpenVideo).size(), 2u);
}

TEST_F(MapPageTest, SendingToTheGridWaits200MillisecondsBetweenSends)
{
    LogIn();
    Settle();
    page->OpenCameraVideo(1001, "101");
    Settle();
    links->freeWindow = int(grid->GetWindowHwnd(2));
    Sim()->ClearReceivedCommands();
    const auto sends = [this] {
        int n = 0;
        for (const LogicCommand& c : Sent(LogicReq::OpenVideo))
            n += c.source == 0x101 ? 1 : 0;
        return n;
    };
    page->OnSendMain();
    client().clock().Advance(150);
    page->OnSendMain();
    Settle();
    EXPECT_EQ(sends(), 1);
    client().clock().Advance(50);
    page->OnSendMain();
    Settle();
    EXPECT_EQ(sends(), 2);
    const LogicCommand sent = Sent(LogicReq::OpenVideo).back();
    EXPECT_EQ(HWND(sent.param1), HWND(grid->GetWindowHwnd(2)));
    EXPECT_STREQ(sent.deviceId, "101");
    EXPECT_EQ(sent.param2, 0);
    // A channel chosen on the map goes by its device and number: channel 11 of "101" is not
    // read back from the maps' key "10112" as a channel identifier.
    page->OnMapItemMenu("101", 1012);
    client().clock().Advance(300);
    page->OnSend();
    Settle();
    EXPECT_STREQ(Sent(LogicReq::OpenVideo).back().deviceId, "101");
    EXPECT_EQ(Sent(LogicReq::OpenVideo).back().param2, 11);
    // No free window: nothing.
    const int before = sends();
    links->freeWindow = -1;
    client().clock().Advance(300);
    page->OnSendMain();
    Settle();
    EXPECT_EQ(sends(), before);
    // Without the right to the chosen channel, nor to channel 0 in its place, nothing is sent.
    links->freeWindow = int(grid->GetWindowHwnd(2));
    CFLDevice* dvr = links->Store()->FindDeviceById("101");
    ASSERT_NE(dvr, nullptr);
    for (int number = 0; number < CFLRights::kNumbers; ++number)
        dvr->m_rights.SetNumberByte(0, number, 0);
    ASSERT_TRUE(dvr->m_rights.CanLiveView());
    page->OnMapItemMenu("101", 1012);
    client().clock().Advance(300);
    page->OnSend();
    Settle();
    EXPECT_EQ(sends(), before);
}

TEST_F(MapPageTest, WheelTurnsZoomByWholeNotchesInSimulatedPtz)
{
    LogIn();
    Settle();
    page->OpenCameraVideo(1101, "102");  // the front dome
    Settle();
    links->ptzWindow = true;
    Sim()->ClearReceivedCommands();
    page->OnMapMouseWheel(240);
    Settle();
    EXPECT_TRUE(Sent(LogicReq::PtzLens).empty());  // simulated PTZ is off
    page->OnTogglePtz();
    EXPECT_TRUE(page->CameraWindow().GetSimulateMode(0));
    // Turned over the camera's video, as the operator does.
    CWnd* pane = CWnd::FromHandle(HWND(page->CameraWindow().GetWindowHwnd(0)));
    ASSERT_NE(pane, nullptr);
    const QPoint centre = pane->GetQWidget()->rect().center();
    testsupport::Wheel(pane->GetQWidget(), centre, 60);
    testsupport::Wheel(pane->GetQWidget(), centre, 60);   // two halves make one notch
    testsupport::Wheel(pane->GetQWidget(), centre, 240);
    testsupport::Wheel(pane->GetQWidget(), centre, -120);
    Settle();
    const std::vector<LogicCommand> zooms = Sent(LogicReq::PtzLens);
    ASSERT_EQ(zooms.size(), 3u);
    const std::vector<std::pair<int, INT64>> expected = {{1, 1}, {1, 2}, {2, 1}};
    for (std::size_t i = 0; i < zooms.size(); ++i) {
        EXPECT_EQ(zooms[i].param1, expected[i].first) << i;
        EXPECT_EQ(zooms[i].value2, expected[i].second) << i;
        EXPECT_EQ(zooms[i].value1, 1) << i;
        EXPECT_STREQ(zooms[i].deviceId, "102");
    }
}

TEST_F(MapPageTest, TheMapFillsTheScreenWithTheCameraOverItsIcon)
{
    LogIn();
    ShowPage();
    page->OpenCameraVideo(1001, "101");
    Settle();
    Sim()->ClearReceivedCommands();
    page->ToggleMapFullScreen();
    ASSERT_TRUE(page->IsMapFullScreen());
    EXPECT_FALSE(page->CurrentVideo().open);
    EXPECT_TRUE(page->PopupVideo().IsOpen());
    EXPECT_EQ(page->PopupVideo().DeviceId(), QByteArray("101"));
    EXPECT_TRUE(page->PopupVideo().IsWindowVisible());
    EXPECT_EQ(page->MapControl().GetParent(), page.get());  // the map stays the page's child
    Settle();
    const std::vector<LogicCommand> opens = Sent(LogicReq::OpenVideo);
    ASSERT_EQ(opens.size(), 1u);
    EXPECT_EQ(HWND(opens[0].param1), page->PopupVideo().GetWindowHwnd());
    Sim()->RenderFrames();
    ASSERT_TRUE(Pump([this] { return page->PopupVideo().Video().GetWindowStats(0).framesPainted > 0; }));
    // The same channel again: the pop-up keeps playing, nothing is sent.
    page->OpenCameraVideo(1001, "101");
    Settle();
    EXPECT_EQ(Sent(LogicReq::OpenVideo).size(), 1u);

    page->ToggleMapFullScreen();
    EXPECT_FALSE(page->IsMapFullScreen());
    EXPECT_TRUE(page->CurrentVideo().open);
    EXPECT_EQ(page->CurrentVideo().channel, 0);
    EXPECT_FALSE(page->PopupVideo().IsOpen());
    Settle();
    EXPECT_EQ(HWND(Sent(LogicReq::OpenVideo).back().param1), CameraWindow());
}

TEST_F(MapPageTest, TheCameraWindowsMenuAndButtonsFollowItsVideo)
{
    LogIn();
    Settle();
    CMenu* items = page->CameraWindowMenu().GetSubMenu(0);
    ASSERT_NE(items, nullptr);
    const auto greyed = [items](UINT position) { return (items->GetMenuState(position, MF_BYPOSITION) & MF_GRAYED) != 0; };
    const auto talkText = [items] { return items->GetMenuString(4, MF_BYPOSITION); };
    CMapBmp& skin = page->Skin();
    page->UpdateTalkMenu();
    for (UINT position = 0; position < 5; ++position)
        EXPECT_TRUE(greyed(position)) << position;
    EXPECT_EQ(talkText(), QStringLiteral("Start Talk"));
    EXPECT_FALSE(skin.m_btnSend.IsWindowEnabled());
    EXPECT_FALSE(skin.m_btnTalk.IsWindowEnabled());

    // A recorder's channel playing, a talk with its device running, no PTZ.
    page->OpenCameraVideo(1001, "101");
    Settle();
    links->talkState = 2;
    links->talkDevice = "101";
    page->UpdateTalkMenu();
    EXPECT_EQ((std::vector<bool>{greyed(0), greyed(1), greyed(2), greyed(3), greyed(4)}),
              (std::vector<bool>{false, true, false, true, false}));
    EXPECT_EQ(talkText(), QStringLiteral("Close Talk"));
    EXPECT_EQ(skin.m_btnTalk.GetButtonText(), QStringLiteral("Close Talk"));
    EXPECT_TRUE(skin.m_btnSend.IsWindowEnabled());
    EXPECT_FALSE(skin.m_btnPtz.IsWindowEnabled());
    links->talkState = 1;  // connecting
    page->UpdateTalkMenu();
    EXPECT_EQ(talkText(), QStringLiteral("Voice Talk Connecting"));
    EXPECT_TRUE(greyed(4));
    EXPECT_FALSE(skin.m_btnTalk.IsWindowEnabled());

    // Video full screen swaps the two screen items; a PTZ camera enables its item.
    links->talkState = 0;
    links->ptzWindow = true;
    page->ToggleVideoFullScreen();
    page->UpdateTalkMenu();
    EXPECT_TRUE(greyed(0));
    EXPECT_FALSE(greyed(1));
    EXPECT_FALSE(greyed(3));
    EXPECT_EQ(talkText(), QStringLiteral("Start Talk"));
    page->ToggleVideoFullScreen();

    // Steering: without a chosen window a box asks for one; with it the move goes to the
    // channel shown.
    client().script().AnswerMessageBox(QStringLiteral("please select a monitor wnd first !"), IDOK);
    Sim()->ClearReceivedCommands();
    page->OnMapPtzDirection(-1, 1, 5);
    EXPECT_EQ(client().script().Shown().back().text, QStringLiteral("please select a monitor wnd first !"));
    page->OnMapPtzDirection(0, 1, 5);
    Settle();
    const std::vector<LogicCommand> moves = Sent(LogicReq::PtzMove);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].param1, 1);
    EXPECT_EQ(moves[0].param2, 0);
    EXPECT_EQ(moves[0].value1, 5);
    EXPECT_STREQ(moves[0].deviceId, "101");
}

// The captions of the camera buttons under the video stand clear of their buttons' edges, greyed
// before a camera opens and lit with the talk button in either of its captions.
TEST_F(MapPageTest, TheCameraButtonCaptionsFitTheirButtons)
{
    LogIn();
    Settle();
    CMapBmp& skin = page->Skin();
    const auto checkCaptions = [&](const char* state, double minimum) {
        testsupport::PumpEvents();
        const QImage image = testsupport::RenderWindow(page.get());
        for (CxSkinButton* button : {&skin.m_btnSend, &skin.m_btnPtz, &skin.m_btnTalk, &skin.m_btnStop}) {
            CRect r;
            button->GetWindowRect(&r);
            page->ScreenToClient(&r);
            const QRect area(r.left, r.top, r.Width(), r.Height());
            const skintest::TextMargins margins = skintest::MeasureTextMargins(image, area, 3, minimum);
            const std::string caption = button->GetButtonText().toStdString() + " " + state;
            EXPECT_GE(margins.left, 4) << caption;
            EXPECT_GE(margins.right, 4) << caption;
            EXPECT_LT(margins.left, area.width() / 2) << caption << ": no caption drawn";
        }
    };
    page->UpdateTalkMenu();
    checkCaptions("greyed", 1.5);
    links->ptzWindow = true;
    links->talkDevice = "101";
    page->OpenCameraVideo(1001, "101");
    Settle();
    for (int talkState : {0, 2}) {
        links->talkState = talkState;
        page->UpdateTalkMenu();
        checkCaptions("lit", 3.0);
    }
}

TEST_F(MapPageTest, LocatingPlaybackKeysAndQuitting)
{
    LogIn();
    ShowPage();
    // A channel shown on its map for another window: its item selected and focused.
    ASSERT_NE(page->FindMapItem("101", 0), nullptr);
    EXPECT_EQ(page->FindMapItem("101", 40), nullptr);
    page->LocateOnMap("101", 0);
    EXPECT_EQ(page->MapControl().GetFocusedItem().second, QByteArray("1001"));
    EXPECT_EQ(page->MapTree().GetSelectedItem(), Item(MapKindCamera, "1001"));
    QString name = QStringLiteral("unchanged");
    EXPECT_TRUE(page->GetMapImageName(2, name));
    EXPECT_EQ(name, QStringLiteral("warehouse.png"));
    name = QStringLiteral("unchanged");
    EXPECT_FALSE(page->GetMapImageName(99, name));
    EXPECT_EQ(name, QStringLiteral("unchanged"));

    // Sending a map camera to playback: a network camera by its device, a recorder's channel
    // by the channel's identifier.
    links->calls.clear();
    page->OnMapItemMenu("103", 0);
    page->OnSendToPlayback();
    page->OnMapItemMenu("101", 1002);
    page->OnSendToPlayback();
    EXPECT_EQ(links->calls, (std::vector<std::string>{"playback 103 1", "playback 1002 0"}));

    // Escape leaves map full screen and never closes the page.
    MSG escape;
    escape.message = WM_KEYDOWN;
    escape.wParam = VK_ESCAPE;
    escape.hwnd = page->MapControl().GetSafeHwnd();
    EXPECT_TRUE(page->PreTranslateMessage(&escape));
    EXPECT_TRUE(page->IsWindowVisible());
    page->ToggleMapFullScreen();
    ASSERT_TRUE(page->IsMapFullScreen());
    EXPECT_TRUE(page->PreTranslateMessage(&escape));
    EXPECT_FALSE(page->IsMapFullScreen());
    EXPECT_TRUE(page->IsWindowVisible());

    // Quit: hidden, the first map shown again and everything reloaded at the next showing.
    page->MapControl().OpenMap(3, 0);
    page->OpenCameraVideo(1001, "101");
    Settle();
    page->OnQuit();
    EXPECT_FALSE(page->IsWindowVisible());
    EXPECT_TRUE(page->IsReloadPending());
    EXPECT_FALSE(page->AreMapsLoaded());
    EXPECT_FALSE(page->CurrentVideo().open);
    EXPECT_EQ(page->MapControl().GetShownMap(), 1);
}

TEST_F(MapPageTest, SearchContinuesWrapsAndKeepsTenTexts)
{
    LogIn();
    Settle();
    CSkinCbx& combo = page->Skin().m_cmbSearch;
    const auto search = [&](const QString& text) {
        combo.SetWindowText(text);
        page->OnSearch();
        return page->MapTree().GetItemText(page->MapTree().GetSelectedItem());
    };
    EXPECT_EQ(search(QStringLiteral("corridor")), QStringLiteral("Corridor A"));
    EXPECT_EQ(search(QStringLiteral("CORRIDOR")), QStringLiteral("Corridor B"));  // continues
    EXPECT_EQ(search(QStringLiteral("Corridor")), QStringLiteral("Corridor A"));  // wraps
    // The history keeps each text as typed, newest first.
    EXPECT_EQ(page->SearchHistory(), (std::vector<QString>{QStringLiteral("Corridor"), QStringLiteral("CORRIDOR"),
                                                         QStringLiteral("corridor")}));

    client().script().AnswerMessageBox(QStringLiteral("Can't find next!"), IDOK);
    search(QStringLiteral("nowhere at all"));
    EXPECT_EQ(client().script().Shown().back().text, QStringLiteral("Can't find next!"));
    for (const char* text : {"lobby", "canteen", "kitchen", "garage", "fence", "gate", "desk", "dock", "office", "yard"})
        search(QString::fromLatin1(text));
    ASSERT_EQ(page->SearchHistory().size(), 10u);
    EXPECT_EQ(page->SearchHistory().front(), QStringLiteral("yard"));
    EXPECT_EQ(page->SearchHistory().back(), QStringLiteral("lobby"));
    EXPECT_EQ(combo.GetLBText(0), QStringLiteral("yard"));
}

TEST_F(MapPageTest, PlayVideoOfAMapFillsTheShownWindows)
{
    LogIn();
    Settle();
    page->MoveWindow(0, 0, kMapPageWidth, kMapPageHeight);
    page->ShowWindow(SW_SHOW);
    CMapTreeCtrl& tree = page->MapTree();
    CRect rc;
    tree.GetItemRect(Item(MapKindMap, "3"), &rc, TRUE);
    client().script().Answer(ModalKind::PopupMenu, QString(), INT_PTR(ID_MAP_PLAYVIDEO));
    QWidget* viewport = tree.GetTreeWidget()->viewport();
    testsupport::MouseClick(viewport, Qt::RightButton, Qt::NoModifier, rc.CenterPoint().ToQPoint());
    testsupport::PumpEvents();
    // Four windows shown, four cameras on the parking map: each in its window, level 1.
    ASSERT_EQ(links->queued.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(links->queued[std::size_t(i)].window, HWND(grid->GetWindowHwnd(i))) << i;
        EXPECT_EQ(links->queued[std::size_t(i)].level, 1);
    }
    EXPECT_STREQ(links->queued[0].deviceId, "301");
}

}  // namespace
