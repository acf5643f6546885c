/*
 * Tests the tree's context menu from the decision to the effect. PlanTreeMenu is checked first as
 * a pure function from facts to a list of items, then the TreeMenu fixture right-clicks real items
 * and follows the chosen command to the requests sent, the simulator's state and the calls
 * recorded in links. Modal boxes are scripted in boxes: an answer must be queued before the action
 * that opens the box, and PendingSteps() being 0 at the end shows that every queued answer was
 * used. Requests and notifications run through the message loop, so results are read after
 * WaitIdle or PumpUntil.
 */
#include "tests/tree/PaneFixture.h"

#include "tree/DeviceTreeMenu.h"
#include "users/UserRights.h"

#include <QTreeWidget>

#include <ctime>

namespace {

// "popup:text,text*,..." with * after a grayed item; "-" for no menu.
QString Describe(const TreeMenuPlan& plan)
{
    // TreeMenuNone cannot be told by a zero test: popup 0 is a real menu, the department's
    // "0:AddToFavorite".
    if (plan.popup == TreeMenuNone)
        return QStringLiteral("-");
    QStringList items;
    for (const TreeMenuItem& i : plan.items)
        items << i.key + (i.grayed ? QStringLiteral("*") : QString());
    return QString::number(plan.popup) + QLatin1Char(':') + items.join(QLatin1Char(','));
}

// The base set of facts for a camera with its full menu, nothing grayed. The cases below alter a
// few facts each and lean on the defaults for the rest: not logged in, not rebooting, no talk
// running, a parent present and the server offline.
TreeMenuFacts OnlineCamera()
{
    TreeMenuFacts f;
    f.nodeType = FL_NODE_DEVICE;
    f.ipc = true;
    f.online = true;
    f.liveView = true;
    f.talkPermission = true;
    f.qvVendor = true;
    f.playbackPermission = true;
    f.onMap = true;
    f.rightPlayback = f.rightEmap = f.rightMaintain = f.rightStopAlarm = true;
    return f;
}

// 3 May 2011, 08:04:09 local time.
INT64 MayThird()
{
    // tm counts years from 1900 and months from 0, so 4 is May.
    std::tm local{};
    local.tm_year = 2011 - 1900;
    local.tm_mon = 4;
    local.tm_mday = 3;
    local.tm_hour = 8;
    local.tm_min = 4;
    local.tm_sec = 9;
    // -1 lets mktime work out whether summer time applies. A fixed value could shift the hour in
    // some time zones, and the formatted text would no longer read 08:04:09.
    local.tm_isdst = -1;
    return std::mktime(&local);
}

}  // namespace

// The number before the colon is the popup: 0 department, 1 channel, 2 camera, 3 recorder, 4
// server or server output. Missing rights gray an item, while an offline camera, a busy task or an
// unsuitable node gives no menu at all.
TEST(TreeMenuPlan, CompositionByNodeKindStateAndRight)
{
    // Each case names itself for the failure message, changes the base facts and gives the
    // expected text in the form built by Describe.
    struct Case {
        const char* what;
        std::function<void(TreeMenuFacts&)> change;
        const char* menu;
    };
    const char* kCamera =
        "2:Start VoiceTalk,AddToFavorite,DevVerifyTime,Reboot,Login,ConfigControl,send_to_playback,GoToEMap";
    // The texts are language keys and must match exactly: the talk item is "Start VoiceTalk" when
    // usable but "StartVoiceTalk", without the blank, when talk permission is missing. Playback
    // and e-map need two facts each, the user's right and the device's own permission or place on
    // a map; losing either grays the item.
    const Case cases[] = {
        {"camera", [](TreeMenuFacts&) {}, kCamera},
        {"camera offline", [](TreeMenuFacts& f) { f.online = false; }, "-"},
        {"camera without live view", [](TreeMenuFacts& f) { f.liveView = false; }, "-"},
        {"task busy", [](TreeMenuFacts& f) { f.taskBusy = true; }, "-"},
        {"no talk permission", [](TreeMenuFacts& f) { f.talkPermission = false; },
         "2:StartVoiceTalk*,AddToFavorite,DevVerifyTime,Reboot,Login,ConfigControl,send_to_playback,GoToEMap"},
        {"talk connecting", [](TreeMenuFacts& f) { f.talkState = 1; },
         "2:VoiceTalkConning*,AddToFavorite,DevVerifyTime,Reboot,Login,ConfigControl,send_to_playback,GoToEMap"},
        {"talking", [](TreeMenuFacts& f) { f.talkState = 2; },
         "2:End VoiceTalk,AddToFavorite,DevVerifyTime,Reboot,Login,ConfigControl,send_to_playback,GoToEMap"},
        {"rebooting, logged in, not qv", [](TreeMenuFacts& f) { f.rebooting = f.loggedIn = true, f.qvVendor = false; },
         "2:Start VoiceTalk,AddToFavorite,DevVerifyTime,Rebooting*,Loginout,ConfigControl*,send_to_playback,GoToEMap"},
        {"without the maintenance right", [](TreeMenuFacts& f) { f.rightMaintain = false; },
         "2:Start VoiceTalk,AddToFavorite,DevVerifyTime*,Reboot*,Login*,ConfigControl*,send_to_playback,GoToEMap"},
        {"without playback and e-map rights", [](TreeMenuFacts& f) { f.rightPlayback = f.rightEmap = false; },
         "2:Start VoiceTalk,AddToFavorite,DevVerifyTime,Reboot,Login,ConfigControl,send_to_playback*,GoToEMap*"},
        {"no playback permission, not on a map", [](TreeMenuFacts& f) { f.playbackPermission = f.onMap = false; },
         "2:Start VoiceTalk,AddToFavorite,DevVerifyTime,Reboot,Login,ConfigControl,send_to_playback*,GoToEMap*"},
        {"recorder, even offline", [](TreeMenuFacts& f) { f.ipc = f.online = f.liveView = false; },
         "3:AddToFavorite,DevVerifyTime,Reboot,Login,ConfigControl"},
        {"channel", [](TreeMenuFacts& f) { f.nodeType = FL_NODE_CHANNEL; },
         "1:Start VoiceTalk,AddToFavorite,send_to_playback,GoToEMap"},
        {"channel of an offline device", [](TreeMenuFacts& f) { f.nodeType = FL_NODE_CHANNEL, f.online = false; }, "-"},
        {"channel without a parent node", [](TreeMenuFacts& f) { f.nodeType = FL_NODE_CHANNEL, f.hasParent = false; }, "-"},
        {"channel of an online server", [](TreeMenuFacts& f) { f.nodeType = FL_NODE_CHANNEL, f.parentIsServer = f.serverOnline = true; },
         "4:Stop"},
        {"online server without the alarm right", [](TreeMenuFacts& f) { f.nodeType = FL_NODE_SERVER, f.serverOnline = true, f.rightStopAlarm = false; },
         "4:Stop*"},
        {"offline server", [](TreeMenuFacts& f) { f.nodeType = FL_NODE_SERVER; }, "-"},
        {"department", [](TreeMenuFacts& f) { f.nodeType = FL_NODE_DEPARTMENT, f.online = false; }, "0:AddToFavorite"},
        {"alarm host", [](TreeMenuFacts& f) { f.nodeType = FL_NODE_ALARMHOST; }, "-"},
    };
    for (const Case& c : cases) {
        // Every case starts from fresh facts, so one case's changes cannot leak into the next.
        TreeMenuFacts f = OnlineCamera();
        c.change(f);
        EXPECT_EQ(Describe(PlanTreeMenu(f)), QString::fromLatin1(c.menu)) << c.what;
    }
    TreeMenuFacts f = OnlineCamera();
    // loginAction goes with the item's text: 1 while the device is logged out and the item reads
    // Login, 0 once it is logged in and the item reads Loginout.
    EXPECT_EQ(PlanTreeMenu(f).loginAction, 1);
    f.loggedIn = true;
    EXPECT_EQ(PlanTreeMenu(f).loginAction, 0);
}

TEST(TreeMenuPlan, DeviceClockTextAndSaveDialogPlace)
{
    EXPECT_EQ(FormatDeviceTime(MayThird()), "2011-05-03 08:04:09");
    // 2^62 seconds is about 146 billion years, far more than the int in tm_year can hold, so the
    // fixed fallback text is expected. The value after it is 2147482576 average years past 1970,
    // which is year 2147484546; counted from 1900 that is 2147482646 and still fits an int.
    EXPECT_EQ(FormatDeviceTime(INT64(1) << 62), "0000-00-00 -1:-1:-1");
    // A clock whose year just fits the C library's range still gives that year.
    EXPECT_TRUE(FormatDeviceTime(INT64(2147482576) * 31556952).startsWith(QStringLiteral("2147484")));
    // Half pixels are cut toward zero: (1024 - 301) / 2 is 361, and in the second case (-100 + 100
    // - 301) / 2 is -150, not -151. A dialog larger than its reference is not clamped, so its
    // corner may lie outside, as with y = (50 - 100) / 2 = -25.
    EXPECT_EQ(CenterOnReference(CRect(0, 0, 1024, 768), CSize(301, 200)), CPoint(361, 284));
    EXPECT_EQ(CenterOnReference(CRect(-100, 0, 100, 50), CSize(301, 100)), CPoint(-150, -25));
}

class TreeMenu : public TreePane {
protected:
    // Right-clicks the item's label; a menu is answered with `command` (unscripted it closes)
    // and its items are returned as "id\ttext" lines, empty when no menu came.
    QString RightClick(HTREEITEM item, UINT command = 0)
    {
        CMyTreeCtrl& tree = pane->m_deviceTree;
        // Scrolls first: the rectangle is read afterwards, so it belongs to the item's final place
        // in the view.
        tree.EnsureVisible(item);
        CRect label;
        tree.GetItemRect(item, &label, TRUE);
        CPoint screen = label.CenterPoint();
        tree.ClientToScreen(&screen);
        if (command)
            boxes->Answer(ModalKind::PopupMenu, QString(), INT_PTR(command));
        // Boxes from earlier clicks stay in the list, so only those added after this count are
        // searched. The kind is checked as well, because a command may bring up message boxes of
        // its own after the menu.
        const std::size_t before = boxes->Shown().size();
        pane->ShowTreeMenuAt(screen);
        testsupport::PumpEvents();
        const auto& shown = boxes->Shown();
        for (std::size_t i = before; i < shown.size(); ++i)
            if (shown[i].kind == ModalKind::PopupMenu)
                return shown[i].text;
        return QString();
    }
};

TEST_F(TreeMenu, CameraMenuRebootsAndLogsOut)
{
    StartWithSim();
    // Closes the menu without a choice; this click only reads the items. The device is logged in
    // at the start, so the login item reads Loginout.
    const QString menu = RightClick(Item("Pay station"));
    EXPECT_EQ(menu, "32796\tStart VoiceTalk\n32837\tAddToFavorite\n32864\tDevVerifyTime\n32865\tReboot\n"
                    "32870\tLoginout\n32867\tConfigControl\n32842\tsend_to_playback\n32843\tGoToEMap");
    EXPECT_EQ(pane->m_deviceTree.GetSelectedItem(), Item("Pay station"));

    // The confirmation is queued ahead of the click, because the box opens while RightClick is
    // still running.
    boxes->AnswerMessageBox(QStringLiteral("Are you sure to reboot the device?"), IDYES);
    RightClick(Item("Pay station"), ID_TREE_REBOOT_IPC);
    ASSERT_TRUE(WaitIdle());
    // Exactly one request, and asserted, since the next line reads its first element.
    ASSERT_EQ(Sent(LogicReq::RebootDevice).size(), 1u);
    EXPECT_STREQ(Sent(LogicReq::RebootDevice)[0].deviceId, "303");
    EXPECT_TRUE(sim->IsDeviceRebooting("303"));
    // The simulator reports the reboot as going offline, and the tree follows when the
    // notification has been handled.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Image("Pay station") == 16; })) << "it drops off";

    // The rebooting camera is offline: no menu. Another camera: log the module out of it.
    EXPECT_EQ(RightClick(Item("Pay station")), QString());
    EXPECT_TRUE(sim->IsDeviceLoggedIn("301"));
    // One command serves both directions: it logs out a device that is logged in and logs in one
    // that is not. The menu read in between shows the text has changed to Login.
    RightClick(Item("Entrance barrier"), ID_TREE_LOGIN_IPC);
    EXPECT_FALSE(sim->IsDeviceLoggedIn("301"));
    EXPECT_TRUE(RightClick(Item("Entrance barrier")).contains("32870\tLogin\n"));
    RightClick(Item("Entrance barrier"), ID_TREE_LOGIN_IPC);
    EXPECT_TRUE(sim->IsDeviceLoggedIn("301"));

    // Config is only for "qv" devices: its grayed command is refused.
    RightClick(Item("Entrance barrier"), ID_TREE_CONFIG_IPC);
    // The scripted answer delivers the command even for a grayed item, so this proves that the
    // command itself does nothing, not just that the menu looks disabled.
    EXPECT_TRUE(links->calls.empty());
    RightClick(Item("Exit barrier"), ID_TREE_GO_PLAYBACK);
    RightClick(Item("Reception"), ID_TREE_GO_PLAYBACK);
    RightClick(Item("Main gate"), ID_TREE_GO_EMAP);
    RightClick(Item("Reception"), ID_TREE_VOICE_TALK);
    // Calls are recorded in click order. Reception is named 1002 for playback but by 101 with 1
    // for talk, while the cameras go by their device identifiers, such as 103 for Main gate.
    EXPECT_EQ(links->calls, (std::vector<std::string>{"playback 302 1", "playback 1002 0", "emap 103 0", "talk 101 1"}));
    EXPECT_EQ(boxes->PendingSteps(), 0u);
}

TEST_F(TreeMenu, MenusOfOtherNodesAndWhereNoneIsShown)
{
    StartWithSim();
    // Recorder items have command ids of their own for the same texts: Reboot is 32861 here and
    // 32865 for a camera. AddToFavorite is 32837 in both, so a change to maintenance has to cover
    // two sets of ids.
    EXPECT_EQ(RightClick(Item("HQ recorder")), "32837\tAddToFavorite\n32860\tDevVerifyTime\n32861\tReboot\n"
                                                "32868\tLoginout\n32869\tConfigControl");
    EXPECT_EQ(RightClick(Item("Lobby")), "32796\tStart VoiceTalk\n32837\tAddToFavorite\n32842\tsend_to_playback\n"
                                         "32843\tGoToEMap");
    EXPECT_EQ(RightClick(Item("Parking")), "32837\tAddToFavorite");
    sim->SetDeviceOnline("103", false);
    // Waits for the picture, because the menu depends on the state the tree has received. Offline
    // cameras show image 16, an offline recorder image 1.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Image("Main gate") == 16; }));
    EXPECT_EQ(RightClick(Item("Main gate")), QString());
    EXPECT_EQ(pane->m_deviceTree.GetSelectedItem(), Item("Main gate")) << "selected even without a menu";
    sim->SetDeviceOnline("101", false);
    ASSERT_TRUE(testsupport::PumpUntil([this] { return Image("HQ recorder") == 1; }));
    EXPECT_FALSE(RightClick(Item("HQ recorder")).isEmpty()) << "a recorder keeps its menu offline";
    // A department needs no online device, so its missing menu here comes from the busy flag
    // alone. The flag is reset at once, as the favorites part below needs menus again.
    sim->SetTaskBusy(true);
    EXPECT_EQ(RightClick(Item("Parking")), QString());
    sim->SetTaskBusy(false);

    // Beside a label: no menu and no selection change.
    pane->m_deviceTree.SelectItem(Item("Lobby"));
    CRect row;
    pane->m_deviceTree.GetItemRect(Item("Reception"), &row, TRUE);
    // Takes the height of Reception's row but a point 2 pixels from the right edge of the view,
    // beyond the label. It is computed in the tree's client coordinates and must be converted to
    // screen coordinates.
    CPoint empty(pane->m_deviceTree.GetTreeWidget()->viewport()->width() - 2, row.CenterPoint().y);
    pane->m_deviceTree.ClientToScreen(&empty);
    const std::size_t shown = boxes->Shown().size();
    pane->ShowTreeMenuAt(empty);
    // The count of shown boxes is unchanged, so not even an empty menu was opened.
    EXPECT_EQ(boxes->Shown().size(), shown);
    EXPECT_EQ(pane->m_deviceTree.GetSelectedItem(), Item("Lobby"));

    // A department is saved to the favourites without a name to edit; a channel with its name.
    RightClick(Item("Parking"), ID_TREE_ADD_FAVORITE);
    RightClick(Item("Front square"), ID_TREE_ADD_FAVORITE);
    // Asserted because the following lines index into the list.
    ASSERT_EQ(links->favourites.size(), 2u);
    EXPECT_EQ(links->favourites[0].nameEditable, 0);
    EXPECT_EQ(links->favourites[0].departmentId, 3);
    EXPECT_EQ(links->favourites[1].nameEditable, 1);
    EXPECT_EQ(links->favourites[1].name, "Front square");
    EXPECT_EQ(links->favourites[1].deviceId, "102");
    EXPECT_EQ(links->favourites[1].channel, 0);
}

// Device maintenance needs the user's right as well as the menu item; without it the commands
// do nothing, and the platform refuses a user who is not an administrator anyway.
TEST_F(TreeMenu, MaintenanceNeedsTheRight)
{
    // Two separate gates are tested: the account given here decides what the platform allows, and
    // links->admin with links->rights decides what the pane allows.
    StartWithSim({}, "operator", "operator123");
    links->admin = false;
    links->rights = {RightPlaybackType};
    RightClick(Item("Main gate"), ID_TREE_REBOOT_IPC);
    // The handlers work on the selected item. They are called directly from here on, without a
    // menu, to show that each one checks the right by itself.
    pane->m_deviceTree.SelectItem(Item("Main gate"));
    pane->OnReboot();
    pane->OnDevVerifyTime();
    pane->OnLoginIpc();
    pane->OnConfigDevice();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Sent(LogicReq::RebootDevice).empty());
    EXPECT_TRUE(Sent(LogicReq::ReadDeviceTime).empty());
    // The device was logged in from the start, so still being logged in means that OnLoginIpc did
    // not log it out.
    EXPECT_TRUE(sim->IsDeviceLoggedIn("103"));
    EXPECT_TRUE(links->calls.empty());

    // Granted here but not by the platform: the request goes and the platform says no.
    links->rights.insert(RightAdminConfig);
    boxes->AnswerMessageBox(QStringLiteral("Failed to get device time!"), IDOK);
    pane->OnDevVerifyTime();
    // The refusal comes back as a notification after OnDevVerifyTime has returned, so the test
    // waits for the failure box to be answered.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return boxes->PendingSteps() == 0; }));
    pane->OnLoginIpc();
    EXPECT_TRUE(sim->IsDeviceLoggedIn("103"));
    EXPECT_EQ(boxes->PendingSteps(), 0u);
}

TEST_F(TreeMenu, DeviceClockIsReadShownAndSet)
{
    StartWithSim();
    // A hand-made notification with a known clock value lets the whole text of the question be
    // compared, which a running clock would not allow.
    LogicNotify read = MakeLogicCommand(LogicNtf::DeviceTimeRead);
    SetDeviceIdField(read, "103");
    read.value1 = MayThird();
    // Answering No must end the matter: no SetDeviceTime request may follow.
    boxes->AnswerMessageBox(QString(), IDNO);
    pane->VerifyDeviceTime(&read);
    ASSERT_FALSE(boxes->Shown().empty());
    EXPECT_EQ(boxes->Shown().back().text,
              "Device Time:2011-05-03 08:04:09\r\nAre you sure to verify the device time?");
    EXPECT_EQ(boxes->Shown().back().type, UINT(MB_YESNO | MB_ICONQUESTION));
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(Sent(LogicReq::SetDeviceTime).empty());

    // The whole road: 417 asked from the menu, the device's clock shown, set with 418.
    sim->SetDeviceClockOffset("103", -3600);
    boxes->AnswerMessageBox(QStringLiteral("Device Time:"), IDYES);
    boxes->AnswerMessageBox(QStringLiteral("Success to verify the device time!"), IDOK);
    RightClick(Item("Main gate"), ID_TREE_VERIFY_TIME_IPC);
    // Reading, asking, setting and reporting happen one after another through the message loop.
    // Both queued answers being used shows that the last step has been reached.
    ASSERT_TRUE(testsupport::PumpUntil([this] { return boxes->PendingSteps() == 0; }));
    ASSERT_EQ(Sent(LogicReq::SetDeviceTime).size(), 1u);
    EXPECT_STREQ(Sent(LogicReq::SetDeviceTime)[0].deviceId, "103");

    // With an error result the clock in value1, still set from above, must not be offered; only
    // the failure message appears.
    read.param1 = LogicResult::ConnectError;
    boxes->AnswerMessageBox(QStringLiteral("Failed to get device time!"), IDOK);
    pane->VerifyDeviceTime(&read);
    LogicNotify set = MakeLogicCommand(LogicNtf::DeviceTimeSet);
    // A nonzero result for the set notification is reported as a failure too.
    set.param1 = 1;
    boxes->AnswerMessageBox(QStringLiteral("Failed to verify the device time!"), IDOK);
    pane->OnVerifyTimeResult(&set);
    EXPECT_EQ(boxes->PendingSteps(), 0u);
}

// Servers with outputs from a scripted module: "Stop" clears the alarm TV channels of the
// server's number and sends 902 with one flag per output channel.
TEST_F(TreeMenu, StopServerAlarms)
{
    // Builds an organization with one server that has a numeric identifier and one that has not,
    // since only the first can be matched to alarm TV channels.
    StartWithFake([](CFLOrganization* org) {
        CFLDepartment* d = MakeDepartment(1, "Centre");
        d->AddServer(0, MakeServer("7", "Alarm server", 4));
        d->AddServer(0, MakeServer("relay", "Relay", 1));
        org->AddDepartment(0, d);
    });
    // 1 marks a server as online and 0 as offline; an offline server has no menu, as the check
    // further down shows.
    fake->states = {{"7", 1}, {"relay", 1}};
    EXPECT_EQ(RightClick(Item("Alarm server")), "2021\tStop");
    // The menu's own text is still returned when a command is chosen, so one call checks both the
    // menu and, later, the request.
    EXPECT_EQ(RightClick(Item("Alarm server"), ID_TREE_STOP_ALARM), "2021\tStop");
    pane->m_deviceTree.Expand(Item("Alarm server"), TVE_EXPAND);
    RightClick(Item("out 3"), ID_TREE_STOP_ALARM);
    RightClick(Item("Relay"), ID_TREE_STOP_ALARM);
    const auto stops = Sent(LogicReq::DeviceTreeRequest);
    ASSERT_EQ(stops.size(), 3u);
    EXPECT_STREQ(stops[0].deviceId, "7");
    // Stopping a whole server sets all 32 flags, although this one has four outputs. The length is
    // given explicitly because the flags are bytes that may be zero, and a plain C string would
    // end at the first of them.
    EXPECT_EQ(std::string(stops[0].text2, 32), std::string(32, '\1'));
    std::string one(32, '\0');
    // Outputs count from zero: "out 3" sets the flag at index 3, giving 0001 followed by 28 zeros.
    one[3] = 1;
    EXPECT_EQ(std::string(stops[1].text2, 32), one);
    // The request is sent for a non-numeric identifier as well; only the clearing of channels
    // depends on the number.
    EXPECT_STREQ(stops[2].deviceId, "relay");
    // A name that is not a number clears nobody's alarm channels.
    EXPECT_EQ(links->calls, (std::vector<std::string>{"clear 7 11111111111111111111111111111111",
                                                       "clear 7 00010000000000000000000000000000"}));
    fake->states["7"] = 0;
    EXPECT_EQ(RightClick(Item("Alarm server")), QString());
    links->admin = false;
    // Back online, so that the missing right is the only thing left to stop the command. The count
    // staying at 3 shows that no request was added.
    fake->states["7"] = 1;
    RightClick(Item("Alarm server"), ID_TREE_STOP_ALARM);
    EXPECT_EQ(Sent(LogicReq::DeviceTreeRequest).size(), 3u) << "grayed without the alarm right";
}

TEST_F(TreeMenu, DeviceTooltip)
{
    StartWithSim();
    NMTVGETINFOTIP tip;
    tip.hItem = Item("Main gate");
    pane->OnGetInfoTip(&tip);
    EXPECT_TRUE(tip.pszText.startsWith("IP:192.168.1.31\r\nTitle:Main gate\r\nManuFac:hik\r\n")) << tip.pszText.toStdString();
    // Cleared so that the empty text afterwards proves that nothing was written for a channel.
    tip.pszText.clear();
    tip.hItem = Item("Lobby");
    pane->OnGetInfoTip(&tip);
    EXPECT_TRUE(tip.pszText.isEmpty());
}

// The confirmation box runs the message loop; an organisation reload meanwhile replaces every
// node, and the reboot still goes to the device by its identifier.
TEST_F(TreeMenu, ReloadDuringTheRebootQuestion)
{
    StartWithSim();
    bool reloaded = false;
    // The function runs while OnReboot is waiting inside the box and returns true to let the Yes
    // through. The flag keeps the reload to a single time even if the function is asked again.
    boxes->AnswerWhen(ModalKind::MessageBox, QStringLiteral("reboot"), IDYES, [&] {
        if (!reloaded) {
            // Replaces the organization and then has the pane rebuild its lists, so a node pointer
            // taken before the question must not be used after it. The device's identifier has to
            // be copied before the box opens.
            GetAppContext()->ReloadOrganization();
            pane->SendMessage(WM_REFRESH_DEVICE_LISTS);
            reloaded = true;
        }
        return true;
    });
    pane->m_deviceTree.SelectItem(Item("Visitor desk"));
    pane->OnReboot();
    ASSERT_TRUE(WaitIdle());
    // Without this check the test could pass with no reload having taken place during the
    // question.
    EXPECT_TRUE(reloaded);
    ASSERT_EQ(Sent(LogicReq::RebootDevice).size(), 1u);
    EXPECT_STREQ(Sent(LogicReq::RebootDevice)[0].deviceId, "104");
}
