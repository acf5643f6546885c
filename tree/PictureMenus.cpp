// The e-map page's commands beyond opening a camera: the map tree's menu with "PlayVideo",
// the search of the map tree with its history, the states of the camera window's menu and of
// the skinned buttons, voice talk and PTZ of the camera shown in the camera window.
#include "tree/PictureDlg.h"

#include "core/InitLanguage.h"
#include "live/PtzRules.h"
#include "model/OrganizationStore.h"
#include "model/XmlRead.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Text.h"
#include "tree/PictureLinks.h"

#include <QFontMetrics>

#include <algorithm>

namespace {

// Turns clicks on the map tree, the search box, the camera window's menu and the skinned buttons
// into calls on the map control, the camera window and m_links. A right click leaves its item in
// m_rightClicked, which OnPlayVideo reads later to queue one camera or a whole map's viewable
// channels into grid windows. The search keeps its text, hits and position between presses, so the
// same text goes on with the same hits. Talk and PTZ act on m_current and window 0 of the camera
// control, and UpdateTalkMenu then brings menu and buttons in line with them.
template <std::size_t N>
QString Wide(const char (&field)[N]) { return AnsiToWide(FieldBytes(field, N)); }

}  // namespace

// ---- the tree's menu and "PlayVideo"

void CPictureDlg::OnMapTreeRClick()
{
    // The cursor stays in screen coordinates for the pop-up menu; only the copy is converted for
    // the hit test.
    CPoint cursor;
    GetCursorPos(&cursor);
    CPoint inTree = cursor;
    m_tree.ScreenToClient(&inTree);
    UINT flags = 0;
    HTREEITEM item = m_tree.HitTest(inTree, &flags);
    m_bRightOnButton = FALSE;
    if (!item)
        return;
    m_bRightOnButton = (flags & TVHT_ONITEMBUTTON) ? TRUE : FALSE;
    m_playDevices.clear();
    m_playChannels.clear();
    m_rightClicked = item;
    switch (ItemKind(item)) {
    case MapKindCamera:
        // The first argument is the item class on the map control: 1 for a camera, 6 for an alarm
        // device. SetItemState takes the same numbers.
        m_map.FocusItem(1, Wide(reinterpret_cast<XMLCamera*>(m_tree.GetItemData(item))->id));
        m_tree.SelectItem(item);
        break;
    case MapKindAlarmDev:
        m_map.FocusItem(6, Wide(reinterpret_cast<XMLAlarmDev*>(m_tree.GetItemData(item))->id));
        m_tree.SelectItem(item);
        return;  // no menu for an alarm device
    case MapKindMap:
        m_map.OpenMap(short(reinterpret_cast<XMLImage*>(m_tree.GetItemData(item))->id), 0);
        // A click on the expand button opens the map but leaves the selection and the branch as
        // they are.
        if (!m_bRightOnButton) {
            m_tree.SelectItem(item);
            m_tree.Expand(item, TVE_EXPAND);
        }
        break;
    default:
        break;
    }
    // Items of other kinds get this menu too, but OnPlayVideo queues nothing for them.
    if (CMenu* items = SubMenu(m_treeMenu)) {
        TranslateMenuItems(m_treeMenu, {LANG_KEY("PlayVideo")});
        items->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    }
}

void CPictureDlg::QueueOpen(HWND window, const QByteArray& deviceId, int channel)
{
    m_links->QueueSwitch(MakeSwitchRecord(1, 1, 1, window, deviceId.constData(), channel));
}

bool CPictureDlg::ViewableChannelOf(XMLCamera* camera, QByteArray& deviceId, int& channel)
{
    // Gives the device and channel to open. An IPC is channel 0 and needs only the device's
    // live-view right; for another device the store finds the channel by the camera's id, and the
    // right is checked for that channel's number. The outputs count only when the result is true:
    // deviceId may already be filled when a right is missing.
    CFLDevice* device = FindDevice(camera->deviceid);
    if (!device || DeviceState(device->m_szId) != 1)
        return false;
    deviceId = FieldBytes(device->m_szId, sizeof device->m_szId);
    if (device->IsIpc()) {
        channel = 0;
        return device->m_rights.CanLiveView();
    }
    COrganizationStore* store = m_links->Store();
    CFLChannel* found = store ? store->FindChannelById(XmlRead::ToInt32(camera->id)) : nullptr;
    if (!found || !device->m_rights.CanLiveViewChannel(found->m_nNumber))
        return false;
    channel = found->m_nNumber;
    return true;
}

void CPictureDlg::CollectViewableChannels(XMLImage* map, int limit)
{
    // The map's own cameras come before those of its sub-maps. The limit is on the lists' total
    // size, so it holds across the recursion, and the caller must empty both lists first. They
    // stay parallel: entry i of each describes one channel.
    for (XMLCamera* camera = map->FirstCamera(); camera; camera = map->NextCamera()) {
        if (int(m_playDevices.size()) >= limit)
            return;
        QByteArray id;
        int channel = 0;
        if (ViewableChannelOf(camera, id, channel)) {
            m_playDevices.push_back(id);
            m_playChannels.push_back(channel);
        }
    }
    for (XMLImage* sub = map->FirstSubImage(); sub; sub = map->NextSubImage())
        CollectViewableChannels(sub, limit);
}

void CPictureDlg::OnPlayVideo()
{
    HTREEITEM item = m_rightClicked;
    const int firstFree = m_links->FirstFreeVideoWindow();
    const int start = std::max(m_links->SelectedVideoWindow(), firstFree);
    // The windows that may be tried, counted from start. With 9 shown, firstFree 2 and window 5
    // selected, start is 5 and the limit 9 - 5 + 2 = 6, that is windows 5 to 10. A start beyond
    // that end gives 0, not a negative number.
    m_nPlayLimit = std::max(0, m_links->ShownWindowCount() - start + firstFree);
    const int kind = ItemKind(item);
    if (kind == MapKindCamera) {
        auto* camera = reinterpret_cast<XMLCamera*>(m_tree.GetItemData(item));
        HWND window = m_links->VideoWindowHandle(start);
        // Windows in state 2 are stepped over only while a task runs; otherwise the window at
        // start is taken whatever its state. With a limit of 3, start, start + 1 and start + 2 are
        // tried before giving up.
        if (m_links->IsTaskRunning()) {
            for (int k = 0; window && m_links->VideoWindowState(window) == 2;) {
                if (++k >= m_nPlayLimit)
                    return;
                window = m_links->VideoWindowHandle(start + k);
            }
            if (!window)
                return;
        }
        QByteArray id;
        int channel = 0;
        if (ViewableChannelOf(camera, id, channel))
            QueueOpen(window, id, channel);
        return;
    }
    if (kind != MapKindMap)
        return;
    m_playDevices.clear();
    m_playChannels.clear();
    CollectViewableChannels(reinterpret_cast<XMLImage*>(m_tree.GetItemData(item)), m_nPlayLimit);
    // k counts windows and i counts channels. A window in state 2 moves k only, so no channel is
    // lost: if start is in state 2 and start + 1 is not, channel 0 goes to start + 1 and channel 1
    // is tried from start + 2.
    int k = 0;
    for (std::size_t i = 0; i < m_playDevices.size(); ++i) {
        if (k >= m_nPlayLimit)
            return;
        HWND window = m_links->VideoWindowHandle(start + k);
        if (!window)
            continue;
        while (m_links->VideoWindowState(window) == 2) {
            if (++k >= m_nPlayLimit)
                return;
            window = m_links->VideoWindowHandle(start + k);
            if (!window)
                return;
        }
        QueueOpen(window, m_playDevices[i], m_playChannels[i]);
        // The open is only queued, so the window's state is not relied on to show it as taken;
        // stepping on keeps the next channel out of it.
        ++k;
    }
}

// ---- search

void CPictureDlg::OnSearch()
{
    const QString text = m_skin.m_cmbSearch.GetSafeHwnd() ? m_skin.m_cmbSearch.GetWindowText() : QString();
    const auto nothing = [this] {
        MessageBox(TranslateText(QStringLiteral("Can't find next!")), TranslateText(QStringLiteral("System Prompt")),
                   MB_ICONEXCLAMATION);
    };
    if (text.isEmpty()) {
        nothing();
        return;
    }
    // New hits are collected only for a different text, letter case ignored. EmptyMapState clears
    // m_lastSearch, so after a rebuild of the tree even the same text is collected again and no
    // handle of a deleted item is used.
    if (text.compare(m_lastSearch, Qt::CaseInsensitive) != 0) {
        m_lastSearch = text;
        m_nHitIndex = 0;
        m_lastHit = nullptr;
        m_searchHits = CollectSearchMatches(m_searchItems, text, Qt::CaseInsensitive);
    }
    if (m_searchHits.empty()) {
        nothing();
        return;
    }
    HTREEITEM item = NextSearchMatch(m_searchHits, m_nHitIndex, m_lastHit);
    if (!item)
        return;
    const int kind = ItemKind(item);
    if (kind == MapKindCamera)
        m_map.FocusItem(1, Wide(reinterpret_cast<XMLCamera*>(m_tree.GetItemData(item))->id));
    else if (kind == MapKindAlarmDev)
        m_map.FocusItem(6, Wide(reinterpret_cast<XMLAlarmDev*>(m_tree.GetItemData(item))->id));
    else if (kind == MapKindMap)
        m_map.OpenMap(short(reinterpret_cast<XMLImage*>(m_tree.GetItemData(item))->id), 0);
    ShowTreeItem(item);
    if (kind == MapKindMap)
        m_tree.Expand(item, TVE_EXPAND);
    AddMapSearchHistory(m_searchHistory, text);
    if (m_skin.m_cmbSearch.GetSafeHwnd()) {
        // The list is refilled from the history, and the text is set again last so that the field
        // still shows what was searched.
        m_skin.m_cmbSearch.ResetContent();
        for (const QString& entry : m_searchHistory)
            m_skin.m_cmbSearch.AddString(entry);
        m_skin.m_cmbSearch.SetWindowText(text);
    }
}

void CPictureDlg::OnSearchDropDown()
{
    CSkinCbx& combo = m_skin.m_cmbSearch;
    if (!combo.GetSafeHwnd())
        return;
    CFont* font = combo.GetFont();
    const QFontMetrics metrics(font ? font->GetQFont() : QFont());
    int widest = 0;
    for (int i = 0; i < combo.GetCount(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo.GetLBText(i)));
    // Room for the widest entry, the scroll bar and one digit as a margin: 120 + 17 + 7 gives 144.
    combo.SetDroppedWidth(UINT(widest + GetSystemMetrics(SM_CXVSCROLL) + metrics.horizontalAdvance(QLatin1Char('0'))));
}

// ---- talk, PTZ and the states of the menu and the buttons

void CPictureDlg::OnStartMapTalk()
{
    // The talk command comes first because UpdateTalkMenu reads the talk state that it changes.
    m_links->StartVoiceTalkOnWindow(HWND(m_camera.GetWindowHwnd(0)));
    m_links->UpdateAlarmVideoMenu();
    UpdateTalkMenu();
}

void CPictureDlg::UpdateTalkMenu()
{
    // The menu may be missing; both helpers check for that, so the buttons are still updated. Menu
    // entries are addressed by position, 0 to 4, so a new entry among them shifts the meaning of
    // the numbers here.
    CMenu* items = SubMenu(m_videoMenu);
    const auto enable = [items](UINT position, bool on) {
        if (items)
            items->EnableMenuItem(position, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
    };
    const auto talkText = [this, items](const char* key) {
        const QString text = TranslateText(QLatin1String(key));
        // ModifyMenu replaces the whole entry, so ID_MAP_TALK is given again to keep the command
        // attached.
        if (items)
            items->ModifyMenu(4, MF_BYPOSITION | MF_STRING, ID_MAP_TALK, text);
        if (m_skin.m_btnTalk.GetSafeHwnd()) {
            m_skin.m_btnTalk.SetButtonText(text);
            m_skin.m_btnTalk.Invalidate(FALSE);
        }
    };
    if (!m_current.open) {
        talkText(LANG_KEY("Start Talk"));
        for (UINT position = 0; position < 5; ++position)
            enable(position, false);
        m_skin.EnableVideoButtons(FALSE);
        return;
    }
    // All video buttons are enabled first, and the PTZ and talk buttons are disabled again below
    // where they do not apply. Called later, this would undo that.
    m_skin.EnableVideoButtons(TRUE);
    enable(2, true);
    enable(0, m_nVideoFullScreen == 0);
    enable(1, m_nVideoFullScreen != 0);
    enable(3, false);
    const HWND window = HWND(m_camera.GetWindowHwnd(0));
    if (window) {
        const bool ptz = m_links->IsPtzWindow(window);
        // The check mark and the pressed look follow the camera control's own mode, not
        // m_bPtzMode.
        const bool simulated = ptz && m_camera.GetSimulateMode(0);
        enable(3, ptz);
        if (items)
            items->CheckMenuItem(3, MF_BYPOSITION | (simulated ? MF_CHECKED : MF_UNCHECKED));
        m_skin.m_btnPtz.SetPressedLook(simulated);
        if (!ptz)
            m_skin.m_btnPtz.EnableWindow(FALSE);
    }
    CFLDevice* device = FindDevice(MapChannelDevice(m_current).constData());
    if (!device || !device->m_rights.CanTalk()) {
        talkText(LANG_KEY("Start Talk"));
        enable(4, false);
        m_skin.m_btnTalk.EnableWindow(FALSE);
        return;
    }
    QByteArray talkDevice;
    const int state = m_links->TalkState(&talkDevice);
    // While a talk is connecting, with whichever device, the command is grayed.
    if (state == 1) {
        talkText(LANG_KEY("VoiceTalkConning"));
        enable(4, false);
        m_skin.m_btnTalk.EnableWindow(FALSE);
        return;
    }
    // There is one voice talk for all devices, so "Close Talk" appears only when it runs with this
    // camera's device. Identifiers are compared on their first 32 bytes.
    const bool mine = state == 2 && talkDevice.left(32) == MapChannelDevice(m_current).left(32);
    talkText(mine ? LANG_KEY("Close Talk") : LANG_KEY("Start Talk"));
    enable(4, true);
}

void CPictureDlg::OnMapPtzDirection(long window, short direction, short speed)
{
    // The argument only tells whether a window was chosen; the move itself concerns window 0.
    if (window == -1) {
        MessageBox(TranslateText(QStringLiteral("please select a monitor wnd first !")),
                   TranslateText(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
        return;
    }
    const HWND handle = HWND(m_camera.GetWindowHwnd(0));
    if (handle && m_links->WindowHasVideo(handle) && m_links->IsPtzWindow(handle))
        SendMapPtzMove(direction, speed);
}

void CPictureDlg::SendMapPtzMove(int direction, int speed)
{
    // Direction 11 is no movement and is not sent to the device: it switches the control's
    // simulate mode, with speed as the new mode, 1 on and 0 off.
    if (direction == 11) {
        m_camera.SetSimulateMode(0, short(speed));
        if (speed == 1)
            m_camera.SetSpeedSteps(short(kPtzSpeedMax));
        m_camera.SetFocus();
        return;
    }
    const QByteArray device = MapChannelDevice(m_current);
    m_links->Send(BuildPtzCommand(LogicReq::PtzMove, direction, m_current.channel, speed, 0, device.constData()));
}

void CPictureDlg::OnTogglePtz()
{
    // The new mode travels as the speed of direction 11; UpdateTalkMenu must follow, since it
    // reads the mode back from the control.
    m_bPtzMode = m_bPtzMode ? FALSE : TRUE;
    SendMapPtzMove(11, m_bPtzMode ? 1 : 0);
    UpdateTalkMenu();
}

void CPictureDlg::OnMapMouseWheel(short zDelta)
{
    // Add comes before the checks, so it sees each wheel delta, even one that sends nothing.
    const WheelNotches::Steps step = m_wheel.Add(zDelta);
    const HWND handle = HWND(m_camera.GetWindowHwnd(0));
    if (step.steps == 0 || !handle || !m_links->WindowHasVideo(handle) || !m_links->IsPtzWindow(handle) ||
        !m_camera.GetSimulateMode(0))
        return;
    const QByteArray device = MapChannelDevice(m_current);
    m_links->Send(BuildPtzCommand(LogicReq::PtzLens, step.direction, m_current.channel, 1, step.steps, device.constData()));
}
