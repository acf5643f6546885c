// The e-map page's camera video: opening and closing it in the camera window or over the map
// in the pop-up video window, its error texts, the two full-screen modes, sending a channel to
// the grid or to playback, the camera menus and the requests for map pictures.
#include "tree/PictureDlg.h"

#include "core/InitLanguage.h"
#include "model/OrganizationStore.h"
#include "platform/emap/MapFiles.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "tree/PictureLinks.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// The device identifier as the requests carry it: at most 32 bytes.
QByteArray RequestDevice(const MapChannelRecord& record) { return MapChannelDevice(record).left(32); }

}  // namespace

// ---- opening and closing

void CPictureDlg::SendOpenRequest(HWND window, const MapChannelRecord& record)
{
    const QByteArray device = RequestDevice(record);
    m_links->Send(BuildOpenVideoCommand(2, window, record.channel, 0, record.windowValue, device.constData()));
}

// Collects facts about the camera first and lets DecideCameraOpen judge them afterwards, so the
// lookups stay apart from the decision. The video goes to the pop-up while the map fills the
// screen, otherwise to cell 0 of the camera window.
void CPictureDlg::OpenCameraVideo(long cameraId, const char* deviceId)
{
    COrganizationStore* store = m_links->Store();
    CameraOpenFacts facts;
    QByteArray target;
    int channel = 0;
    // An IPC is addressed by its own identifier with channel 0. For another device cameraId is
    // looked up as a channel, and the request goes to that channel's parent device, not to
    // deviceId. A lookup that fails leaves its flag unset and target empty, which the decision
    // below relies on.
    if (CFLDevice* device = FindDevice(deviceId)) {
        facts.deviceFound = true;
        if (device->IsIpc()) {
            facts.ipc = true;
            target = FieldBytes(device->m_szId, sizeof device->m_szId);
            facts.deviceState = DeviceState(device->m_szId);
            facts.liveRight = device->m_rights.CanLiveView();
        } else if (CFLChannel* node = store ? store->FindChannelById(int(cameraId)) : nullptr) {
            facts.channelFound = true;
            if (auto* owner = dynamic_cast<CFLDevice*>(store->GetParent(node))) {
                facts.channelHasDevice = true;
                target = FieldBytes(owner->m_szId, sizeof owner->m_szId);
                channel = node->m_nNumber;
                facts.deviceState = DeviceState(owner->m_szId);
                facts.liveRight = owner->m_rights.CanLiveView();
                facts.channelRight = owner->m_rights.CanLiveViewChannel(channel);
            }
        }
    }
    // FindCameraInMaps may find nothing; PlacePopupOverIcon then leaves the pop-up where it is.
    if (m_bMapFullScreen)
        PlacePopupOverIcon(FindCameraInMaps(QByteArray::number(qint64(cameraId)).constData()));
    else
        GetWindowRect(&m_rcPage);
    // The video in the page is closed before the outcome is known, so a camera that cannot be
    // opened still ends the previous one.
    CloseEmbeddedVideo();
    // The pop-up already plays this device and channel with stream parameter 0, so it is kept
    // running instead of being closed and reopened.
    if (m_popup.IsOpen() && !target.isEmpty() && m_popup.DeviceId() == target && m_popup.Channel() == channel &&
        m_popup.StreamParam() == 0)
        return;
    m_popup.ClosePopupVideo();
    const CameraOpen outcome = DecideCameraOpen(facts);
    if (outcome != CameraOpen::Open) {
        // An outcome whose error code is 0 ends here without a message.
        if (const int code = CameraOpenErrorCode(outcome))
            ShowVideoError(code);
        return;
    }
    MapChannelRecord record;
    SetMapChannelRecord(record, target.left(32), channel, 0);
    // Marked open as soon as the request goes out, without waiting for a reply; CloseEmbeddedVideo
    // sends a close request only for a record with this mark.
    record.open = 1;
    if (!m_bMapFullScreen) {
        m_camera.SetWindowIdle(0, TRUE);
        m_camera.ClearWindow(0);
        m_current = record;
        SendOpenRequest(HWND(m_camera.GetWindowHwnd(0)), m_current);
        UpdateTalkMenu();
    } else {
        // In this mode m_current stays cleared and the pop-up alone holds the channel;
        // ToggleMapFullScreen reads it back from there.
        m_popup.SetChannel(channel, 0, target.constData());
        SendOpenRequest(m_popup.GetWindowHwnd(), record);
        m_popup.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    }
}

// May be called with nothing open: the close request is then skipped, while the record, the PTZ
// mode and the simulate mode are still reset.
void CPictureDlg::CloseEmbeddedVideo()
{
    // Has to come before the record is cleared: ToggleVideoFullScreen returns at once when
    // m_current is not open, and the page would stay full-screen.
    if (m_nVideoFullScreen)
        ToggleVideoFullScreen();
    if (m_current.open) {
        const QByteArray device = MapChannelDevice(m_current);
        // Built with window 0, which is also what SetCameraPlayIcon receives. The real window is
        // filled in afterwards, and only while the page itself has a window.
        LogicCommand request = BuildCloseVideoCommand(2, 0, m_current.channel, m_current.windowValue, device.constData());
        SetCameraPlayIcon(request, 0);
        if (GetSafeHwnd())
            request.param1 = INT(m_camera.GetWindowHwnd(0));
        m_links->Send(request);
    }
    ClearMapChannelRecord(m_current);
    // Runs after the record is cleared, so the menu reflects that nothing is playing.
    if (m_videoMenu.GetSafeHmenu())
        UpdateTalkMenu();
    if (GetSafeHwnd() && IsWindowVisible())
        SetFocus();
    m_bPtzMode = FALSE;
    if (m_camera.GetSafeHwnd() && m_camera.GetSimulateMode(0))
        m_camera.SetSimulateMode(0, 0);
}

// Codes 1 to 4 pick a text; another code shows none. Code 2, for example, gives texts[1], the
// missing right to monitor, and the pop-up gets the same index, 1. While the map is full-screen
// only the pop-up is addressed.
void CPictureDlg::ShowVideoError(int code)
{
    // The order follows the codes. The entries are language keys, translated each time one is
    // shown in the camera window.
    static const char* const texts[4] = {LANG_KEY("Failed to open video!"), LANG_KEY("You don't have the right to monitor!"),
                                         LANG_KEY("the channel is not existed!"),
                                         LANG_KEY("the stream stop as we not except")};
    if (m_bMapFullScreen) {
        if (code >= 1 && code <= 4)
            m_popup.ShowVideoErrorText(code - 1);
        return;
    }
    if (code >= 1 && code <= 4 && m_camera.GetSafeHwnd())
        m_camera.ShowWindowText(0, TranslateText(QLatin1String(texts[code - 1])));
    UpdateTalkMenu();
}

// ---- the two full-screen modes

CRect CPictureDlg::MonitorRectOf(const CRect& rect) const
{
    const std::vector<MonitorDesc> monitors = GetMonitors();
    // The centre of the rectangle decides, so a page spread over two monitors belongs to the one
    // holding its middle. A centre outside every monitor gives -1, and the primary screen's size
    // is used from 0, 0.
    const int index = MonitorIndexFromPoint(monitors, rect.CenterPoint(), MONITOR_DEFAULTTONULL);
    if (index < 0)
        return CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return monitors[std::size_t(index)].monitor;
}

void CPictureDlg::PlacePopupOverIcon(const XMLCamera* camera)
{
    if (!camera || !m_popup.GetSafeHwnd())
        return;
    short x = 0;
    short y = 0;
    // A negative result means the map gave no position for this camera; the pop-up then keeps its
    // place.
    if (m_map.GetItemPosition(AnsiToWide(FieldBytes(camera->id, sizeof camera->id)), &x, &y, 0) < 0)
        return;
    CRect mapScreen;
    CRect popup;
    m_map.GetWindowRect(&mapScreen);
    m_popup.GetWindowRect(&popup);
    const CPoint at = PopupOverIcon(CPoint(x, y), mapScreen, popup);
    int left = at.x;
    int top = at.y;
    m_popup.ClampToScreen(&left, &top);
    // Only the position changes. Size and stacking order stay, and the pop-up is not activated, so
    // the move takes no focus from the map.
    m_popup.SetWindowPos(nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_popup.SaveWindowRect();
}

// Entering gives a running video to the pop-up, leaving takes it back to the camera window. The
// stream is not moved: an open request for the new window and a close of the old one are sent each
// time.
void CPictureDlg::ToggleMapFullScreen()
{
    m_map.SetFullScreen(m_bMapFullScreen ? FALSE : TRUE);
    if (!m_bMapFullScreen) {
        // Taken before the page grows; leaving the mode needs this rectangle for the size and for
        // finding the monitor.
        GetWindowRect(&m_rcPage);
        m_bMapFullScreen = true;
        const CRect monitor = MonitorRectOf(m_rcPage);
        SetWindowPos(&CWnd::wndTop, monitor.left, monitor.top, monitor.Width(), monitor.Height(), SWP_SHOWWINDOW);
        m_skin.ShowAllControls(FALSE);
        m_tree.ShowWindow(SW_HIDE);
        m_camera.ShowWindow(SW_HIDE);
        // m_rcSaved is shared by both modes: here it holds the map's rectangle in client
        // coordinates, in ToggleVideoFullScreen the page's in screen coordinates.
        m_map.GetWindowRect(&m_rcSaved);
        ScreenToClient(&m_rcSaved);
        m_map.MoveWindow(0, 0, monitor.Width(), monitor.Height(), TRUE);
        m_map.SetFocus();
        // The video is handed over only when its device and channel have an icon on the maps,
        // since the pop-up is placed over that icon.
        XMLCamera* camera = m_current.open ? FindMapItem(RequestDevice(m_current).constData(), m_current.channel) : nullptr;
        if (camera) {
            const MapChannelRecord moving = m_current;
            m_popup.SetChannel(moving.channel, moving.windowValue, RequestDevice(moving).constData());
            SendOpenRequest(m_popup.GetWindowHwnd(), moving);
            PlacePopupOverIcon(camera);
            // Clears m_current, so it follows the steps that take the channel from it.
            CloseEmbeddedVideo();
            m_popup.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
        }
        return;
    }
    m_bMapFullScreen = false;
    SetWindowPos(nullptr, m_rcPage.left, m_rcPage.top, m_rcPage.Width(), m_rcPage.Height(),
                 SWP_NOZORDER | SWP_SHOWWINDOW);
    m_skin.ShowAllControls(TRUE);
    m_camera.ShowWindow(SW_SHOW);
    MapChannelRecord taken;
    // Read out before ClosePopupVideo, so the copy does not depend on what closing leaves in the
    // pop-up.
    SetMapChannelRecord(taken, m_popup.DeviceId(), m_popup.Channel(), m_popup.StreamParam());
    taken.open = m_popup.IsOpen() ? 1 : 0;
    m_popup.ClosePopupVideo();
    m_current = taken;
    if (m_current.open) {
        m_skin.EnableAllControls(TRUE);
        m_camera.SetWindowIdle(0, TRUE);
        m_camera.ClearWindow(0);
        SendOpenRequest(HWND(m_camera.GetWindowHwnd(0)), m_current);
        UpdateTalkMenu();
    } else {
        UpdateTalkMenu();
        // With no video to take back, only the hide and quit buttons are enabled here.
        m_skin.m_btnHide.EnableWindow(TRUE);
        m_skin.m_btnQuit.EnableWindow(TRUE);
    }
    if (m_popup.GetSafeHwnd())
        m_popup.ShowWindow(SW_HIDE);
    // Centred on the monitor it stands on.
    const CRect monitor = MonitorRectOf(m_rcPage);
    // Only the size of m_rcPage survives: the page is moved to the middle of its monitor, not left
    // at its former position.
    const CRect centred = CenterRectOn(monitor, m_rcPage.Width(), m_rcPage.Height());
    SetWindowPos(nullptr, centred.left, centred.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ApplyFixedLayout();
}

// Does nothing without an open video, so code that closes the video has to leave this mode first,
// as CloseEmbeddedVideo does.
void CPictureDlg::ToggleVideoFullScreen()
{
    if (!m_current.open)
        return;
    m_nVideoFullScreen = m_nVideoFullScreen ? 0 : 1;
    if (m_nVideoFullScreen) {
        // Saved before the page is enlarged; the other branch restores position and size from it.
        GetWindowRect(&m_rcSaved);
        const CRect monitor = MonitorRectOf(m_rcSaved);
        m_camera.SetSingleView(TRUE);
        m_skin.ShowAllControls(FALSE);
        SetWindowPos(nullptr, monitor.left, monitor.top, monitor.Width(), monitor.Height(), SWP_NOZORDER | SWP_SHOWWINDOW);
        m_camera.SetWindowPos(&CWnd::wndTop, 0, 0, monitor.Width(), monitor.Height(), SWP_SHOWWINDOW);
        m_tree.ShowWindow(SW_HIDE);
        m_map.Dispid14(0, 0);
    } else {
        SetWindowPos(nullptr, m_rcSaved.left, m_rcSaved.top, m_rcSaved.Width(), m_rcSaved.Height(), SWP_NOZORDER);
        // The camera window returns to its fixed rectangle, not to a remembered one.
        m_camera.MoveWindow(&kMapCameraRect, TRUE);
        m_camera.ShowWindow(SW_SHOW);
        m_camera.SetSingleView(FALSE);
        m_skin.ShowAllControls(TRUE);
        m_tree.ShowWindow(SW_SHOW);
        // ShowAllControls has just shown these two buttons as well; while the map is still
        // full-screen they must be hidden again.
        if (m_bMapFullScreen) {
            m_skin.m_btnHide.ShowWindow(SW_HIDE);
            m_skin.m_btnQuit.ShowWindow(SW_HIDE);
        }
        ApplyFixedLayout();
    }
    UpdateTalkMenu();
}

// ---- sending

void CPictureDlg::OnSendMain()
{
    // A refused turn leaves m_send as it was and sends nothing.
    if (!TakeSendTurn(GetTickCount(), m_lastSend))
        return;
    m_send = m_current;
    OnSend();
}

// Works on m_send, which OnSendMain, OnMapItemMenu and OnVideoContextMenu fill, so it must be set
// before this runs.
void CPictureDlg::OnSend()
{
    // The channel is sent by its device and number; the maps' composite key is never read back.
    COrganizationStore* store = m_links->Store();
    CFLDevice* device = FindDevice(RequestDevice(m_send).constData());
    if (!device || !store)
        return;
    int channel = 0;
    if (device->IsIpc()) {
        if (!device->m_rights.CanLiveView() || !device->m_rights.CanLiveViewChannel(0))
            return;
    } else {
        // With m_send.channel 5 and no right for 5, channel 0 is sent if its right exists; a
        // channel missing from the store takes the same way.
        CFLChannel* node = store->FindDeviceChannel(device, m_send.channel);
        // A channel the operator may not watch gives way to channel 0, which needs its right too.
        if (node && device->m_rights.CanLiveView() && device->m_rights.CanLiveViewChannel(node->m_nNumber))
            channel = node->m_nNumber;
        else if (!device->m_rights.CanLiveView() || !device->m_rights.CanLiveViewChannel(0))
            return;
    }
    // A negative number means no window is free, and the request is dropped silently.
    const int window = m_links->NextFreeVideoWindow();
    if (window < 0)
        return;
    const QByteArray id = FieldBytes(device->m_szId, sizeof device->m_szId);
    // The window number travels in the handle parameter here, whereas SendOpenRequest passes real
    // window handles.
    m_links->Send(BuildOpenVideoCommand(0x101, HWND(window), channel, 0, m_send.windowValue, id.constData()));
}

// Unlike OnSend there is no fallback to channel 0: a missing channel or right ends the call. An
// IPC is located by its device identifier with flag 1, a channel by its node id in decimal with
// flag 0.
void CPictureDlg::OnSendToPlayback()
{
    COrganizationStore* store = m_links->Store();
    CFLDevice* device = FindDevice(RequestDevice(m_send).constData());
    if (!device || !store)
        return;
    if (device->IsIpc()) {
        if (device->m_rights.CanPlayback())
            m_links->ShowPlaybackAndLocate(AnsiToWide(FieldBytes(device->m_szId, sizeof device->m_szId)), 1);
        return;
    }
    CFLChannel* node = store->FindDeviceChannel(device, m_send.channel);
    if (node && device->m_rights.CanPlayback() && device->m_rights.CanPlaybackChannel(node->m_nNumber))
        m_links->ShowPlaybackAndLocate(QString::number(node->m_nId), 0);
}

// ---- menus of the camera and of the camera window

void CPictureDlg::OnMapItemMenu(const char* deviceId, long channelId)
{
    CFLDevice* device = FindDevice(deviceId);
    if (!device)
        return;
    int channel = 0;
    // channelId is the node's id, while requests need the channel number, which is the key of this
    // map. An IPC, or an id that matches nothing, keeps channel 0.
    if (!device->IsIpc())
        for (const auto& [number, node] : device->Channels())
            if (node && node->m_nId == channelId) {
                channel = number;
                break;
            }
    // Filled before the menu opens, so the send commands find the camera that was clicked.
    SetMapChannelRecord(m_send, FieldBytes(device->m_szId, sizeof device->m_szId), channel, 0);
    CPoint cursor;
    GetCursorPos(&cursor);
    if (CMenu* items = SubMenu(m_cameraMenu))
        items->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

void CPictureDlg::OnVideoContextMenu()
{
    Click();
    CPoint cursor;
    GetCursorPos(&cursor);
    if (CMenu* items = SubMenu(m_videoMenu)) {
        // Refreshed just before showing, so the entries match the video now playing.
        UpdateTalkMenu();
        items->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    }
    m_send = m_current;
}

void CPictureDlg::DblClick() { ToggleVideoFullScreen(); }

// Takes the first active stream of the selected cell and asks for its device's state. Without a
// store the list stays empty and nothing happens.
void CPictureDlg::Click()
{
    COrganizationStore* store = m_links->Store();
    const long selected = m_camera.GetSelectedWindow();
    std::vector<tagWindowChannelInfo> streams;
    if (store)
        store->GetWindowChannels(streams, HWND(m_camera.GetWindowHwnd(selected)));
    for (const tagWindowChannelInfo& s : streams)
        if (s.nActive == 1) {
            m_links->FindDeviceState(FieldBytes(s.szDeviceId, sizeof s.szDeviceId).constData());
            break;
        }
}

void CPictureDlg::ContextMenu(long, long, long) { OnVideoContextMenu(); }

void CPictureDlg::PtzDirection(long index, short direction, short speed) { OnMapPtzDirection(index, direction, speed); }

// ---- map pictures

void CPictureDlg::RequestMapPicture(long pictureId, const QByteArray& source, const QByteArray& fileName)
{
    // An id in m_MapDownload is already under way, and a second request for it is ignored.
    if (m_MapDownload.count(int(pictureId)))
        return;
    const QByteArray address = PictureRequestAddress(source, FieldBytes(m_maps.url2, sizeof m_maps.url2), fileName);
    // A path of exactly LOGIC_TEXT_FIELD bytes is refused; one byte less is accepted.
    const QByteArray local = WideToAnsi(MapPicturePath(AppPath(QStringLiteral("picture")), fileName));
    // A request whose texts do not fit their fields is not sent: the picture counts as failed.
    if (address.isEmpty() || local.isEmpty() || local.size() >= qsizetype(LOGIC_TEXT_FIELD)) {
        m_map.OpenMap(short(pictureId), -1);
        return;
    }
    // Entered only after the checks, so a picture refused above can be asked for again.
    m_MapDownload.insert(int(pictureId));
    LogicCommand request = MakeLogicCommand(LogicReq::MapData2);
    request.source = INT(pictureId);
    request.param1 = 1;
    request.param2 = 10;
    // The device field carries the picture's address here, and the second text field the local
    // path.
    SetDeviceIdField(request, address.constData());
    SetText2Field(request, local.constData());
    m_links->Send(request);
}

// A shown picture is noted before the disk is checked, another kind only when its file is missing.
// So if map 7 is shown with its file present, later calls of that kind return at once, while the
// other kinds check the disk again until the file is found missing.
void CPictureDlg::OnPictureNeeded(int mapId, const QByteArray& fileName, long kind)
{
    if (kind == MAP_PICTURE_SHOWN) {
        if (std::find(m_kind4Pictures.begin(), m_kind4Pictures.end(), mapId) != m_kind4Pictures.end())
            return;
        m_kind4Pictures.push_back(mapId);
    }
    if (QFileInfo::exists(MapPicturePath(AppPath(QStringLiteral("picture")), fileName)))
        return;
    if (kind != MAP_PICTURE_SHOWN) {
        if (std::find(m_otherPictures.begin(), m_otherPictures.end(), mapId) != m_otherPictures.end())
            return;
        m_otherPictures.push_back(mapId);
    }
    RequestMapPicture(mapId, FieldBytes(m_maps.url1, sizeof m_maps.url1), fileName);
}
