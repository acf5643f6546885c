// The tree pane's right-click menu, its device operations and the device clock's answers.
#include "tree/DeviceTreeMenu.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"
#include "tree/DeviceTreeDlg.h"
#include "users/UserRights.h"

#include <cstring>
#include <ctime>

namespace {

TreeMenuItem Item(UINT command, const char* key, bool grayed = false)
{
    // The key stays untranslated in the plan; ShowTreeMenuAt translates it when it writes the
    // menu.
    return TreeMenuItem{command, QString::fromLatin1(key), grayed};
}

TreeMenuItem VoiceTalkItem(const TreeMenuFacts& f)
{
    // The order matters: a missing permission hides the talk state, and a connection in progress
    // with any device blocks a second start. State 2 reaches the last line and offers the end.
    // Start and end share one command number, so OnStartVoiceTalk makes the same call for both.
    if (!f.talkPermission)
        return Item(ID_TREE_VOICE_TALK, LANG_KEY("StartVoiceTalk"), true);
    if (f.talkState == 1)
        return Item(ID_TREE_VOICE_TALK, LANG_KEY("VoiceTalkConning"), true);
    if (f.talkState <= 0)
        return Item(ID_TREE_VOICE_TALK, LANG_KEY("Start VoiceTalk"));
    return Item(ID_TREE_VOICE_TALK, LANG_KEY("End VoiceTalk"));
}

// The maintenance items of both device pop-ups: clock, reboot, login, remote configuration.
void AddMaintenanceItems(TreeMenuPlan& plan, const TreeMenuFacts& f, UINT time, UINT reboot, UINT login, UINT config)
{
    // The caller passes the command numbers because the two device pop-ups use different ones.
    // Exactly four items are added, in the order of the menu template, since the menu is later
    // rewritten by position.
    const bool locked = !f.rightMaintain;
    plan.items.push_back(Item(time, LANG_KEY("DevVerifyTime"), locked));
    plan.items.push_back(f.rebooting ? Item(reboot, LANG_KEY("Rebooting"), true) : Item(reboot, LANG_KEY("Reboot"), locked));
    plan.items.push_back(f.loggedIn ? Item(login, LANG_KEY("Loginout"), locked) : Item(login, LANG_KEY("Login"), locked));
    plan.items.push_back(Item(config, LANG_KEY("ConfigControl"), locked || !f.qvVendor));
    // Mirrors the text of the login item: a logged-in device shows "Loginout" and gets 0, any
    // other shows "Login" and gets 1. LoginOrLogout acts on this value.
    plan.loginAction = f.loggedIn ? 0 : 1;
}

TreeMenuPlan ServerPlan(const TreeMenuFacts& f)
{
    TreeMenuPlan plan;
    // A server that is not online leaves the plan without a pop-up, so ShowTreeMenuAt shows
    // nothing.
    if (f.serverOnline) {
        plan.popup = TreeMenuServerAlarm;
        plan.items.push_back(Item(ID_TREE_STOP_ALARM, LANG_KEY("Stop"), !f.rightStopAlarm));
    }
    return plan;
}

MenuTemplateItem Popup(const char* caption, std::vector<std::pair<UINT, const char*>> items)
{
    MenuTemplateItem popup{MF_POPUP, 0, QString::fromLatin1(caption), {}};
    for (const auto& [id, text] : items)
        popup.popup.push_back(MenuTemplateItem{MF_STRING, id, QString::fromLatin1(text), {}});
    return popup;
}

void ShowPrompt(CWnd* owner, const QString& text, UINT icon)
{
    // The box is modal and runs a message loop, so callers must not rely on tree nodes or
    // notification data staying valid across it.
    MessageBox(owner ? owner->GetSafeHwnd() : 0, text, TranslateText(QStringLiteral("System Prompt")), MB_OK | icon);
}

int AskYesNo(CWnd* owner, const QString& text)
{
    return MessageBox(owner ? owner->GetSafeHwnd() : 0, text, TranslateText(QStringLiteral("System Prompt")),
                      MB_YESNO | MB_ICONQUESTION);
}

void SendCommand(const LogicCommand& cmd)
{
    if (CAppContext* context = PeekAppContext())
        context->SendLogicCommand(&cmd);
}

// A server's name as its number: only a whole decimal text counts.
bool ServerNumber(const char* name, int& number)
{
    bool ok = false;
    // "12" gives 12 and true. "12a" or an empty name gives false, and the number must then not be
    // used.
    number = QByteArray(name).toInt(&ok, 10);
    return ok;
}

}  // namespace

void RegisterDeviceTreeMenus()
{
    // A second call finds the template and leaves it alone, so each pane may call this while
    // building its menus.
    if (FindMenuTemplate(IDR_DEVICE_TREE_MENU))
        return;
    MenuTemplate menu;
    menu.id = IDR_DEVICE_TREE_MENU;
    // The position of a pop-up here is the index that ShowTreeMenuAt takes from plan.popup. Within
    // a pop-up the items must match PlanTreeMenu in number and order, because ModifyMenu addresses
    // them by position; an item added in one place only would shift or lose the ones after it.
    menu.items = {
        Popup("Record", {{ID_TREE_ADD_FAVORITE, "AddToFavorite"}}),
        Popup("Device", {{ID_TREE_VOICE_TALK, "Start VoiceTalk"}, {ID_TREE_ADD_FAVORITE, "AddToFavorite"},
                         {ID_TREE_GO_PLAYBACK, "GoToPlayback"}, {ID_TREE_GO_EMAP, "GoToEMap"}}),
        Popup("IPC", {{ID_TREE_VOICE_TALK, "Start VoiceTalk"}, {ID_TREE_ADD_FAVORITE, "AddToFavorite"},
                      {ID_TREE_VERIFY_TIME_IPC, "DevVerifyTime"}, {ID_TREE_REBOOT_IPC, "Reboot"},
                      {ID_TREE_LOGIN_IPC, "Login"}, {ID_TREE_CONFIG_IPC, "Config"}, {ID_TREE_GO_PLAYBACK, "GoToPlayback"},
                      {ID_TREE_GO_EMAP, "GoToEMap"}}),
        Popup("Depart", {{ID_TREE_ADD_FAVORITE, "AddToFavorite"}, {ID_TREE_VERIFY_TIME, "DevVerifyTime"},
                         {ID_TREE_REBOOT, "Reboot"}, {ID_TREE_LOGIN, "Login"}, {ID_TREE_CONFIG, "Config"}}),
    };
    RegisterMenuTemplate(menu);
}

// Depends on the facts alone and touches no window or menu. Each early return hands back a plan
// without a pop-up, which means that no menu is shown. Facts that do not apply to the node type
// are ignored.
TreeMenuPlan PlanTreeMenu(const TreeMenuFacts& f)
{
    TreeMenuPlan plan;
    if (f.taskBusy)
        return plan;
    switch (f.nodeType) {
    case FL_NODE_DEPARTMENT:
        plan.popup = TreeMenuDepartment;
        plan.items.push_back(Item(ID_TREE_ADD_FAVORITE, LANG_KEY("AddToFavorite")));
        return plan;
    case FL_NODE_DEVICE:
        // A device that is not an "IPC" gets its menu even when offline, since neither the online
        // state nor live view is asked. Its login item thus stays within reach while it is
        // disconnected.
        if (!f.ipc) {
            plan.popup = TreeMenuDevice;
            plan.items.push_back(Item(ID_TREE_ADD_FAVORITE, LANG_KEY("AddToFavorite")));
            AddMaintenanceItems(plan, f, ID_TREE_VERIFY_TIME, ID_TREE_REBOOT, ID_TREE_LOGIN, ID_TREE_CONFIG);
            return plan;
        }
        // An "IPC" device stands for its own picture, so it needs the same two conditions as a
        // channel. Offline or without live view it has no menu, maintenance items included.
        if (!f.online || !f.liveView)
            return plan;
        plan.popup = TreeMenuIpc;
        plan.items.push_back(VoiceTalkItem(f));
        plan.items.push_back(Item(ID_TREE_ADD_FAVORITE, LANG_KEY("AddToFavorite")));
        AddMaintenanceItems(plan, f, ID_TREE_VERIFY_TIME_IPC, ID_TREE_REBOOT_IPC, ID_TREE_LOGIN_IPC, ID_TREE_CONFIG_IPC);
        // Two separate permissions must both hold: the user's function right and the right on this
        // device. Either one missing grays the item but keeps its place.
        plan.items.push_back(Item(ID_TREE_GO_PLAYBACK, LANG_KEY("send_to_playback"), !f.rightPlayback || !f.playbackPermission));
        plan.items.push_back(Item(ID_TREE_GO_EMAP, LANG_KEY("GoToEMap"), !f.rightEmap || !f.onMap));
        return plan;
    case FL_NODE_CHANNEL:
        if (!f.hasParent)
            return plan;
        // Must come before the online test: for a channel below a server no device is looked up,
        // so the online and live view facts were not filled in and would suppress the menu.
        if (f.parentIsServer)
            return ServerPlan(f);
        if (!f.online || !f.liveView)
            return plan;
        plan.popup = TreeMenuChannel;
        plan.items.push_back(VoiceTalkItem(f));
        plan.items.push_back(Item(ID_TREE_ADD_FAVORITE, LANG_KEY("AddToFavorite")));
        plan.items.push_back(Item(ID_TREE_GO_PLAYBACK, LANG_KEY("send_to_playback"), !f.rightPlayback || !f.playbackPermission));
        plan.items.push_back(Item(ID_TREE_GO_EMAP, LANG_KEY("GoToEMap"), !f.rightEmap || !f.onMap));
        return plan;
    case FL_NODE_SERVER:
        return ServerPlan(f);
    default:
        return plan;
    }
}

QString FormatDeviceTime(INT64 seconds)
{
    long long year = 0;  // the library's year plus 1900 may pass the int range
    int month = 0, day = 0, hour = -1, minute = -1, second = -1;
    const std::time_t t = std::time_t(seconds);
    std::tm local{};
    // The cast back detects seconds that do not fit time_t, and localtime_r returns null when the
    // year cannot be held. In both cases the start values remain and the text is "0000-00-00
    // -1:-1:-1". In a UTC time zone, 0 seconds gives "1970-01-01 00:00:00".
    if (INT64(t) == seconds && localtime_r(&t, &local)) {
        year = local.tm_year + 1900LL;
        month = local.tm_mon + 1;
        day = local.tm_mday;
        hour = local.tm_hour;
        minute = local.tm_min;
        second = local.tm_sec;
    }
    return QString::asprintf("%04lld-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
}

CPoint CenterOnReference(const CRect& reference, CSize size)
{
    // With a reference from left 100 and width 800, a window 300 wide starts at 100 + 500 / 2 =
    // 350. A window wider than the reference gets a negative offset and sticks out on both sides;
    // nothing clips it to the screen.
    return CPoint(reference.left + (reference.Width() - size.cx) / 2, reference.top + (reference.Height() - size.cy) / 2);
}

// ---- the pane's menu

void CDeviceTreeDlg::BuildMenus()
{
    // The template must be registered before LoadMenu looks it up by its number.
    RegisterDeviceTreeMenus();
    m_treeMenu.LoadMenu(IDR_DEVICE_TREE_MENU);
    m_alarmMenu.CreatePopupMenu();
    m_alarmMenu.AppendMenu(MF_STRING, ID_TREE_STOP_ALARM, TranslateText(QStringLiteral("Stop")));
    // The alarm pop-up hangs at position 0 of a bar of its own, because ShowTreeMenuAt fetches it
    // with GetSubMenu(0), as it fetches the others from the loaded menu.
    m_alarmMenuBar.CreateMenu();
    m_alarmMenuBar.AppendMenu(MF_POPUP, UINT_PTR(m_alarmMenu.GetSafeHmenu()), QStringLiteral("&ALARM"));
}

void CDeviceTreeDlg::OnTreeContextMenu()
{
    POINT cursor{};
    GetCursorPos(&cursor);
    ShowTreeMenuAt(CPoint(cursor));
}

// Goes from hit test to menu in fixed steps: select the node, gather the facts about it, let
// PlanTreeMenu decide, write the result into the stored pop-up and track it. Any missing piece on
// the way ends without a menu.
void CDeviceTreeDlg::ShowTreeMenuAt(CPoint screen)
{
    CPoint client = screen;
    m_deviceTree.ScreenToClient(&client);
    UINT flags = 0;
    HTREEITEM item = m_deviceTree.HitTest(client, &flags);
    // The flag covers the icon, the label and the state image. A click on the indent or to the
    // right of the label still yields an item but opens no menu.
    if (!item || !(flags & TVHT_ONITEM))
        return;
    CFLXmlNode* node = ItemNode(item);
    if (!node)
        return;
    // The commands act on the selected node through SelectedNodeItem, so the selection has to move
    // before the menu opens. It moves even when the tests below then refuse a menu.
    m_deviceTree.SelectItem(item);
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    COrganizationStore* store = Store();
    // A busy task ends the call here, before any facts are gathered, so f.taskBusy keeps its
    // default.
    if (!logic || !store || logic->IsTaskBusy())
        return;

    TreeMenuFacts f;
    f.nodeType = node->GetType();
    f.rightPlayback = m_links->HasUserRight(RightPlaybackType);
    f.rightEmap = m_links->HasUserRight(RightEmap);
    f.rightMaintain = CanMaintainDevices();
    f.rightStopAlarm = m_links->HasUserRight(RightAlarmOnOff);
    const CFLDevice* device = nullptr;
    int channel = 0;
    const CFLServer* server = node->GetType() == FL_NODE_SERVER ? static_cast<CFLServer*>(node) : nullptr;
    if (node->GetType() == FL_NODE_DEVICE) {
        device = static_cast<CFLDevice*>(node);
        f.ipc = std::strcmp(device->m_szType, "IPC") == 0;
        f.liveView = device->m_rights.CanLiveView();
        f.playbackPermission = device->m_rights.CanPlayback();
    } else if (node->GetType() == FL_NODE_CHANNEL) {
        const auto* ch = static_cast<CFLChannel*>(node);
        // The parent is taken from the tree, and its type decides whether the channel belongs to a
        // server or to a device.
        CFLXmlNode* parent = ItemNode(m_deviceTree.GetParentItem(item));
        f.hasParent = parent != nullptr;
        f.parentIsServer = parent && parent->GetType() == FL_NODE_SERVER;
        if (f.parentIsServer)
            server = static_cast<CFLServer*>(parent);
        else if (parent && parent->GetType() == FL_NODE_DEVICE)
            device = static_cast<CFLDevice*>(parent);
        else
            f.hasParent = false;
        channel = ch->m_nNumber;
        if (device) {
            f.liveView = device->m_rights.CanLiveViewChannel(channel);
            // Playback of a channel needs the right on the device and the right on this channel
            // number. For a device node, above, the device right alone decides.
            f.playbackPermission = device->m_rights.CanPlayback() && device->m_rights.CanPlaybackChannel(channel);
        }
    }
    // Filled in for a device node and for a channel below a device. For departments, servers and
    // their channels these facts keep their defaults.
    if (device) {
        f.online = store->GetDeviceState(device->m_szId) != 0;
        f.talkPermission = device->m_rights.CanTalk();
        f.talkState = m_links->GetVoiceTalkState(device->m_szId, -1);
        f.rebooting = logic->IsDeviceRebooting(device->m_szId);
        f.loggedIn = logic->IsDeviceLoggedIn(device->m_szId);
        f.qvVendor = std::strcmp(device->m_szManufacturer, "qv") == 0;
        // For a device node the channel is still 0, the same number that SelectedChannelTarget
        // gives an "IPC" device when the map is opened.
        f.onMap = m_links->FindMapItem(device->m_szId, channel);
    }
    if (server) {
        int state = 0;
        // The lookup has to succeed with 0 and also report state 1; a server that is not found
        // counts as offline.
        f.serverOnline = logic->FindByName(server->m_szName, &state) == 0 && state == 1;
    }

    const TreeMenuPlan plan = PlanTreeMenu(f);
    if (plan.popup == TreeMenuNone)
        return;
    CMenu* popup = plan.popup == TreeMenuServerAlarm ? m_alarmMenuBar.GetSubMenu(0) : m_treeMenu.GetSubMenu(plan.popup);
    if (!popup)
        return;
    // The pop-ups are reused from one click to the next, so each item gets its text, command and
    // state anew. Enabled is set as explicitly as grayed, or an item grayed for one device would
    // stay so for the next. The alarm pop-up keeps the text from BuildMenus and only has its state
    // set.
    for (std::size_t pos = 0; pos < plan.items.size(); ++pos) {
        const TreeMenuItem& it = plan.items[pos];
        if (plan.popup != TreeMenuServerAlarm)
            popup->ModifyMenu(UINT(pos), MF_BYPOSITION | MF_STRING, it.command, TranslateText(it.key));
        popup->EnableMenuItem(UINT(pos), MF_BYPOSITION | (it.grayed ? MF_GRAYED : MF_ENABLED));
    }
    // Stored before the menu opens, since the chosen command can be handled as soon as it closes.
    // For a node without a device the identifier is empty.
    m_loginAction = plan.loginAction;
    m_loginDevice = device ? QByteArray(device->m_szId) : QByteArray();
    ShowPopup(popup, screen);
}

void CDeviceTreeDlg::ShowPopup(CMenu* popup, CPoint screen)
{
    // No return-command flag is passed, so the choice reaches this pane as an ordinary WM_COMMAND.
    popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_LEFTALIGN, screen.x, screen.y, this);
}

bool CDeviceTreeDlg::CanMaintainDevices()
{
    // Asked when the menu is built and again by each maintenance command, so a command that
    // arrives without the menu, or after the right was withdrawn, is still refused.
    return m_links->HasUserRight(RightAdminConfig);
}

HTREEITEM CDeviceTreeDlg::SelectedNodeItem(CFLXmlNode** node) const
{
    HTREEITEM item = m_deviceTree.GetSelectedItem();
    *node = ItemNode(item);
    // The node is written in either case, while the item is returned only when it has a node.
    // Callers can therefore test one result and then use both.
    return *node ? item : nullptr;
}

// ---- commands

// The device and channel the selected node stands for: a device with channel 0 ("IPC") or -1,
// a device's channel with its number; no device for other nodes.
CDeviceTreeDlg::ChannelTarget CDeviceTreeDlg::SelectedChannelTarget() const
{
    ChannelTarget t;
    CFLXmlNode* node = nullptr;
    HTREEITEM item = SelectedNodeItem(&node);
    if (!item)
        return t;
    if (node->GetType() == FL_NODE_DEVICE) {
        t.device = static_cast<CFLDevice*>(node);
        t.ipc = std::strcmp(t.device->m_szType, "IPC") == 0;
        t.channel = t.ipc ? 0 : -1;
    } else if (node->GetType() == FL_NODE_CHANNEL) {
        CFLXmlNode* parent = ItemNode(m_deviceTree.GetParentItem(item));
        // A channel below a server leaves the device null, and callers take that as nothing to act
        // on.
        if (parent && parent->GetType() == FL_NODE_DEVICE) {
            t.device = static_cast<CFLDevice*>(parent);
            t.channel = static_cast<CFLChannel*>(node)->m_nNumber;
            t.isChannel = true;
        }
    }
    return t;
}

void CDeviceTreeDlg::OnStartVoiceTalk()
{
    const ChannelTarget t = SelectedChannelTarget();
    // Sends the same request whether the item offered to start or to end the talk; an "IPC" device
    // passes channel 0, any other device -1.
    if (t.device)
        m_links->StartVoiceTalk(t.device->m_szId, t.channel);
}

void CDeviceTreeDlg::OnAddToFavorite()
{
    CFLXmlNode* node = nullptr;
    HTREEITEM item = SelectedNodeItem(&node);
    if (!item)
        return;
    // Collects identifiers and a copy of the name, never the node itself, because the dialog that
    // follows runs its own message loop.
    FavoriteSaveOptions o;
    o.nodeType = node->GetType();
    o.reference = m_links->SaveDialogReference();
    switch (node->GetType()) {
    case FL_NODE_CHANNEL: {
        const auto* ch = static_cast<CFLChannel*>(node);
        o.nameEditable = 1;
        o.channel = ch->m_nNumber;
        o.name = AnsiToWide(QByteArray(ch->m_szName, int(strnlen(ch->m_szName, sizeof ch->m_szName))));
        // A channel number means something only together with its device, so the device's
        // identifier goes along. Below a server it stays empty.
        if (CFLXmlNode* parent = ItemNode(m_deviceTree.GetParentItem(item)); parent && parent->GetType() == FL_NODE_DEVICE)
            o.deviceId = static_cast<CFLDevice*>(parent)->m_szId;
        break;
    }
    case FL_NODE_DEVICE: o.deviceId = static_cast<CFLDevice*>(node)->m_szId; break;
    case FL_NODE_DEPARTMENT: o.departmentId = static_cast<CFLDepartment*>(node)->m_nId; break;
    default: break;
    }
    m_links->ShowSaveToFavorite(o);
}

void CDeviceTreeDlg::OnGoToPlayback()
{
    CFLXmlNode* node = nullptr;
    if (!SelectedNodeItem(&node))
        return;
    // The key differs by node: an "IPC" device is found by its text identifier with flag 1, a
    // channel by m_nId with flag 0. The channel's m_nNumber would not do, as it is not passed with
    // a device here. Other nodes do nothing.
    if (node->GetType() == FL_NODE_DEVICE && std::strcmp(static_cast<CFLDevice*>(node)->m_szType, "IPC") == 0)
        m_links->ShowPlaybackAndLocate(AnsiToWide(static_cast<CFLDevice*>(node)->m_szId), 1);
    else if (node->GetType() == FL_NODE_CHANNEL)
        m_links->ShowPlaybackAndLocate(QString::number(static_cast<CFLChannel*>(node)->m_nId), 0);
}

void CDeviceTreeDlg::OnGoToEMap()
{
    const ChannelTarget t = SelectedChannelTarget();
    // Excludes a device that is not an "IPC": its channel is -1 and names no single place on the
    // map.
    if (t.device && (t.ipc || t.isChannel))
        m_links->ShowEmapAndLocate(t.device->m_szId, t.channel);
}

void CDeviceTreeDlg::OnDevVerifyTime()
{
    CFLXmlNode* node = nullptr;
    if (!SelectedNodeItem(&node) || node->GetType() != FL_NODE_DEVICE || !CanMaintainDevices())
        return;
    // First half of an exchange: this only asks for the clock. VerifyDeviceTime shows the answer
    // and sends the setting command after the operator agrees.
    LogicCommand cmd = MakeLogicCommand(LogicReq::ReadDeviceTime);
    SetDeviceIdField(cmd, static_cast<CFLDevice*>(node)->m_szId);
    SendCommand(cmd);
}

void CDeviceTreeDlg::OnReboot()
{
    CFLXmlNode* node = nullptr;
    if (!SelectedNodeItem(&node) || node->GetType() != FL_NODE_DEVICE || !CanMaintainDevices())
        return;
    // The box runs the message loop: a reload may replace every node, so only the identifier
    // crosses it and is looked up again afterwards.
    const QByteArray id(static_cast<CFLDevice*>(node)->m_szId);
    if (AskYesNo(this, TranslateText(QStringLiteral("Are you sure to reboot the device?"))) != IDYES)
        return;
    COrganizationStore* store = Store();
    // If the device was removed while the question was open, the command is not sent.
    if (!store || !store->FindDeviceById(id.constData()))
        return;
    LogicCommand cmd = MakeLogicCommand(LogicReq::RebootDevice);
    SetDeviceIdField(cmd, id.constData());
    SendCommand(cmd);
}

void CDeviceTreeDlg::OnLoginIpc() { LoginOrLogout(); }
void CDeviceTreeDlg::OnLoginDevice() { LoginOrLogout(); }

// What the login item showed decides: "Login" logs the module in, "Loginout" out. A device the
// last menu was not built for is asked anew.
void CDeviceTreeDlg::LoginOrLogout()
{
    CFLXmlNode* node = nullptr;
    if (!SelectedNodeItem(&node) || node->GetType() != FL_NODE_DEVICE || !CanMaintainDevices())
        return;
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (!logic)
        return;
    const char* id = static_cast<CFLDevice*>(node)->m_szId;
    int login = m_loginAction;
    // The remembered action holds only for the device whose menu was shown. If the menu was built
    // for device A and B is now selected, or no menu has set an action yet, the logic module is
    // asked: a logged-in device gives 0, any other 1.
    if (login < 0 || m_loginDevice != QByteArray(id))
        login = logic->IsDeviceLoggedIn(id) ? 0 : 1;
    logic->LoginDevice(id, login);
}

void CDeviceTreeDlg::OnConfigDevice()
{
    CFLXmlNode* node = nullptr;
    if (!SelectedNodeItem(&node) || node->GetType() != FL_NODE_DEVICE || !CanMaintainDevices())
        return;
    m_links->ConfigureDeviceRemotely(static_cast<CFLDevice*>(node)->m_szId);
}

void CDeviceTreeDlg::OnStopServerAlarm()
{
    CFLXmlNode* node = nullptr;
    HTREEITEM item = SelectedNodeItem(&node);
    if (!item || !m_links->HasUserRight(RightAlarmOnOff))
        return;
    BYTE flags[32] = {};
    const CFLServer* server = nullptr;
    if (node->GetType() == FL_NODE_SERVER) {
        server = static_cast<CFLServer*>(node);
        // A server node stands for all 32 of its channels, so each byte becomes 1, while a channel
        // node sets just its own.
        std::memset(flags, 1, sizeof flags);
    } else if (node->GetType() == FL_NODE_CHANNEL) {
        CFLXmlNode* parent = ItemNode(m_deviceTree.GetParentItem(item));
        if (!parent || parent->GetType() != FL_NODE_SERVER)
            return;
        server = static_cast<CFLServer*>(parent);
        const int number = static_cast<CFLChannel*>(node)->m_nNumber;
        // The bound keeps the write inside the array. Channel 5 sets flags[5] and leaves the other
        // 31 bytes at 0.
        if (number >= 0 && number < 32)
            flags[number] = 1;
    } else {
        return;
    }
    int serverNumber = 0;
    // The alarm centre knows servers by number, so it is told only when the name is one. The
    // command below carries the name itself and goes out in either case.
    if (ServerNumber(server->m_szName, serverNumber))
        m_links->ClearGlobalAlarmTvChannels(serverNumber, flags);
    LogicCommand cmd = MakeLogicCommand(LogicReq::DeviceTreeRequest);
    SetDeviceIdField(cmd, server->m_szName);
    // The field takes 32 raw bytes of 0 and 1, not text; a string copy would stop at the first 0.
    std::memcpy(cmd.text2, flags, sizeof flags);
    SendCommand(cmd);
}

LRESULT CDeviceTreeDlg::OnGetInfoTip(NMTVGETINFOTIP* tip)
{
    if (!tip)
        return 0;
    const QString text = m_deviceTree.BuildDeviceTip(tip->hItem);
    // One character is left for the terminating zero: room for 80 takes at most 79. An empty text
    // leaves the tip's own buffer as it was.
    if (!text.isEmpty())
        tip->pszText = tip->cchTextMax > 0 ? text.left(tip->cchTextMax - 1) : QString();
    return 0;
}

// ---- the device clock

void CDeviceTreeDlg::VerifyDeviceTime(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    // A nonzero value reports that the clock could not be read. This is shown before the right is
    // checked, so the failure message does not depend on it.
    if (pNotify->param1 != 0) {
        ShowPrompt(this, TranslateText(QStringLiteral("Failed to get device time!")), MB_ICONEXCLAMATION);
        return;
    }
    if (!CanMaintainDevices())
        return;
    char id[LOGIC_TEXT_FIELD];
    // The identifier is copied before the question because the notification may not outlive the
    // box's message loop. The last byte is forced to 0 in case the source field was full.
    std::memcpy(id, pNotify->deviceId, sizeof id);
    id[sizeof id - 1] = 0;
    const QString question = TranslateText(QStringLiteral("Device Time:")) + FormatDeviceTime(pNotify->value1) +
                             QStringLiteral("\r\n") +
                             TranslateText(QStringLiteral("Are you sure to verify the device time?"));
    if (AskYesNo(this, question) != IDYES)
        return;
    LogicCommand cmd = MakeLogicCommand(LogicReq::SetDeviceTime);
    // Only the device is named here; the time shown in the question is not put into the command.
    SetDeviceIdField(cmd, id);
    SendCommand(cmd);
}

void CDeviceTreeDlg::OnVerifyTimeResult(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    // Zero means success. Both outcomes use the same icon, so the text alone tells them apart.
    const char* key = pNotify->param1 == 0 ? LANG_KEY("Success to verify the device time!")
                                           : LANG_KEY("Failed to verify the device time!");
    ShowPrompt(this, TranslateText(QString::fromLatin1(key)), MB_ICONEXCLAMATION);
}
