// Alarms on the e-map page: the platform's device alarms (801) and the alarm engine's alarms
// (1536, and their ends 1537 and 1551) make the items of the maps blink, the texts of the
// control's tooltips, and showing a channel on its map.
#include "tree/PictureDlg.h"

#include "core/InitLanguage.h"
#include "model/OrganizationStore.h"
#include "model/XmlRead.h"
#include "platform/win/LangKey.h"
#include "platform/win/Text.h"
#include "tree/PictureLinks.h"

namespace {

// The array size is deduced from the field, so the length follows the record's declaration; a
// plain pointer does not compile here.
template <std::size_t N>
QByteArray Bytes(const char (&field)[N]) { return FieldBytes(field, N); }

template <std::size_t N>
QString Wide(const char (&field)[N]) { return AnsiToWide(FieldBytes(field, N)); }

// The alarm book identifies an item by number while the map records hold the id as text. Starting
// and ending both convert here, so they arrive at the same key.
int KeyOf(const QByteArray& id) { return XmlRead::ToInt32(id.constData()); }

// Keeps the low 32 bits and reads them as signed: 0x500000003 gives 3, 0x1FFFFFFFF gives -1.
int LowHalf(INT64 value) { return int(std::int32_t(value & 0xFFFFFFFF)); }

}  // namespace

// ---- the bookkeeping behind StartItemAlarm and StopItemAlarm

namespace {

// Asks the book first and calls the control only when the book says that a blink has to be
// started. True means the item is blinking, from now or from before; false means the control gave
// no handle above 0, and OnMapAlarm then does not focus the item.
bool BeginItemAlarm(CMapActiveX& map, CMapAlarmBook& book, CMapAlarmBook::Item item, const QByteArray& id, long kind,
                    int source, int code, long mode)
{
    const int key = KeyOf(id);
    if (!book.Begin(item, key, source, code))
        return true;  // already blinking: the reference is added
    const long handle = map.StartItemAlarm(kind, AnsiToWide(id), 3, mode);
    // Recorded even when the start failed, so the book always learns the outcome of a Begin that
    // returned true.
    book.Started(item, key, source, code, handle);
    return handle > 0;
}

// The counterpart of BeginItemAlarm: call it with the same item, source and code. The control is
// told to stop only when the book returns a handle above 0, so an end may pass without any visible
// change.
void EndItemAlarm(CMapActiveX& map, CMapAlarmBook& book, CMapAlarmBook::Item item, const QByteArray& id, int source,
                  int code)
{
    if (const long handle = book.End(item, KeyOf(id), source, code); handle > 0)
        map.StopItemAlarm(handle, item == CMapAlarmBook::Camera ? QStringLiteral("camera") : QStringLiteral("alarm"));
}

}  // namespace

// 6 is the control's kind for an alarm device, used alike for blinking, focusing and clearing; a
// camera uses its own type instead.
void CPictureDlg::StartAlarmDeviceBlink(XMLAlarmDev* device, int source, int code)
{
    if (device)
        BeginItemAlarm(m_map, m_alarms, CMapAlarmBook::AlarmDev, Bytes(device->id), 6, source, code, 0);
}

void CPictureDlg::StopAlarmDeviceBlink(XMLAlarmDev* device, int source, int code)
{
    if (device)
        EndItemAlarm(m_map, m_alarms, CMapAlarmBook::AlarmDev, Bytes(device->id), source, code);
}

// The order here is code, then source, the reverse of the alarm device methods above. Both are
// int, so a swapped call compiles without complaint.
void CPictureDlg::StartCameraAlarm(XMLCamera* camera, int code, int source)
{
    if (camera)
        BeginItemAlarm(m_map, m_alarms, CMapAlarmBook::Camera, Bytes(camera->id), camera->type, source, code, 0);
}

void CPictureDlg::EndCameraAlarm(XMLCamera* camera, int code, int source)
{
    if (camera)
        EndItemAlarm(m_map, m_alarms, CMapAlarmBook::Camera, Bytes(camera->id), source, code);
}

// Clears by key alone, without telling cameras from alarm devices; ItemAlarmCleared comes here for
// the kinds other than 6.
void CPictureDlg::OnItemAlarmCleared(long key) { m_alarms.Cleared(int(key)); }

void CPictureDlg::FocusAndSettle(long kind, const QByteArray& itemId)
{
    m_map.FocusItem(kind, AnsiToWide(itemId));
    m_map.Dispid14(0, 0);
}

// ---- 801: an alarm of a device as the platform reports it

void CPictureDlg::OnAlarmOnMap(const LogicNotify& n)
{
    // param1 is the alarm type and param2 the state: 1 starts the blinking, 2 ends it, and other
    // values change nothing.
    const int type = n.param1;
    const int state = n.param2;
    const int number = LowHalf(n.value1);
    // Type 2 belongs to an alarm device and never falls back to a camera.
    if (type == 2) {
        XMLAlarmDev* device = m_maps.FindAlarmDev(n.deviceId, number);
        if (!device)
            return;
        // Calls BeginItemAlarm directly because platform alarms pass mode 1, while
        // StartAlarmDeviceBlink passes 0.
        if (state == 1)
            BeginItemAlarm(m_map, m_alarms, CMapAlarmBook::AlarmDev, Bytes(device->id), 6, MapAlarmPlatform, 2, 1);
        else if (state == 2)
            StopAlarmDeviceBlink(device, MapAlarmPlatform, 2);
        return;
    }
    COrganizationStore* store = m_links->Store();
    CFLDevice* owner = FindDevice(n.deviceId);
    CFLChannel* channel = store && owner ? store->FindDeviceChannel(owner, number) : nullptr;
    // A known channel is looked up by its own id written in decimal, so channel id 57 searches for
    // camera "57". Without a channel the device's camera 0 is taken.
    XMLCamera* camera = channel ? m_maps.FindCameraById(QByteArray::number(channel->m_nId).constData())
                                : m_maps.FindCamera(n.deviceId, 0);
    if (!camera)
        return;
    if (state == 1)
        BeginItemAlarm(m_map, m_alarms, CMapAlarmBook::Camera, Bytes(camera->id), camera->type, MapAlarmPlatform, type, 1);
    else if (state == 2)
        EndCameraAlarm(camera, type, MapAlarmPlatform);
}

// ---- 1536, 1537 and 1551: the alarm engine's alarms

namespace {

// The map camera of an alarm's device and channel: an "IPC" device's own camera, else the
// camera of the device's channel with that number. Start and end look it up alike.
XMLCamera* CameraOfAlarm(XMLMaps& maps, COrganizationStore* store, CFLDevice* device, int number)
{
    if (!device || !store)
        return nullptr;
    // The alarm's channel number is ignored for such a device; its camera is entered as channel 0.
    if (device->IsIpc())
        return maps.FindCamera(device->m_szId, 0);
    CFLChannel* channel = store->FindDeviceChannel(device, number);
    return channel ? maps.FindCameraById(QByteArray::number(channel->m_nId).constData()) : nullptr;
}

}  // namespace

void CPictureDlg::OnMapAlarm(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    // A copy, so that the fields read further down do not depend on the caller's record while the
    // page is being rearranged and reloaded.
    const LogicNotify n = *pNotify;
    // Both full-screen modes are left before the page is placed. The methods toggle, hence the
    // checks: an unconditional call would enter the mode.
    if (m_nVideoFullScreen)
        ToggleVideoFullScreen();
    if (m_bMapFullScreen)
        ToggleMapFullScreen();
    // The page was left earlier, so the maps are loaded afresh before any item is searched in
    // them. m_bShownByAlarm lets LeaveMapPage hide the page again.
    if (m_bReloadPending) {
        LoadMapDocument();
        m_bShownByAlarm = true;
        m_bReloadPending = false;
        const MapPageSettings s = m_links->Settings();
        const CRect rc = AlarmPageRect(s.pageMonitor, s.monitors, s.workspaceFullScreen, s.workspace, s.primary);
        SetWindowPos(nullptr, rc.left, rc.top, rc.Width(), rc.Height(), SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        ApplyFixedLayout();
    }
    ShowWindow(SW_SHOW);
    // Type 5 only brings the page up; it names no item, and OnMapAlarmEnd ignores it too.
    if (n.param1 == 5)
        return;
    const int code = MapAlarmCodeOfType(n.param1);
    const int number = LowHalf(n.value1);
    const bool telvSource = n.payload == 3;
    // Code 2 and codes from 100 try an alarm device first. With none on the maps, code 2 stops
    // while, say, 101 goes on to the camera.
    if (code == 2 || code >= 100) {
        if (XMLAlarmDev* device = m_maps.FindAlarmDev(n.deviceId, number)) {
            const QByteArray id = Bytes(device->id);
            ShowTreeItem(FindTreeItem(MapKindAlarmDev, device));
            // With payload 3 the short circuit skips BeginItemAlarm, so the device is focused
            // without this call starting a blink.
            if (telvSource || BeginItemAlarm(m_map, m_alarms, CMapAlarmBook::AlarmDev, id, 6, MapAlarmEngine, code, 0))
                FocusAndSettle(6, id);
            return;
        }
        if (code == 2)
            return;
    }
    XMLCamera* camera = CameraOfAlarm(m_maps, m_links->Store(), FindDevice(n.deviceId), number);
    if (!camera)
        return;
    // Id and type are taken out before OnSelectMapItem, so the steps after it no longer need the
    // record.
    const QByteArray id = Bytes(camera->id);
    const long type = camera->type;
    OnSelectMapItem(type, AnsiToWide(id));
    if (BeginItemAlarm(m_map, m_alarms, CMapAlarmBook::Camera, id, type, MapAlarmEngine, code, 0))
        FocusAndSettle(type, id);
}

// Repeats the lookup of OnMapAlarm with the same code and number but leaves the page as it is: it
// neither shows, reloads nor selects. A code of 100 or more goes on to the camera even after an
// alarm device was found.
void CPictureDlg::OnMapAlarmEnd(const LogicNotify* pNotify)
{
    if (!pNotify || pNotify->param1 == 5)
        return;
    const LogicNotify& n = *pNotify;
    const int code = MapAlarmCodeOfType(n.param1);
    const int number = LowHalf(n.value1);
    // An analysis alarm ends on its alarm device as well, as it began there.
    if (code == 2 || code >= 100) {
        if (XMLAlarmDev* device = m_maps.FindAlarmDev(n.deviceId, number))
            StopAlarmDeviceBlink(device, MapAlarmEngine, code);
        if (code == 2)
            return;
    }
    if (XMLCamera* camera = CameraOfAlarm(m_maps, m_links->Store(), FindDevice(n.deviceId), number))
        EndCameraAlarm(camera, code, MapAlarmEngine);
}

// ---- locating a channel and the picture of a map

void CPictureDlg::LocateOnMap(const char* deviceId, int channel)
{
    // A channel that is on no map leaves the selection and the view unchanged.
    XMLCamera* camera = FindMapItem(deviceId, channel);
    if (!camera)
        return;
    const QByteArray id = Bytes(camera->id);
    const long type = camera->type;
    OnSelectMapItem(type, AnsiToWide(id));
    FocusAndSettle(type, id);
}

BOOL CPictureDlg::GetMapImageName(int mapId, QString& name)
{
    // On FALSE the caller's name is left untouched.
    XMLImage* map = FindMapById(mapId);
    if (!map)
        return FALSE;
    name = Wide(map->image);
    return TRUE;
}

// ---- texts of the control's tooltips and labels

QByteArray CPictureDlg::OnQueryItemText(const QByteArray& ownerId, long kind, long number)
{
    // The owner id is tried as a device, then an alarm host, then a telv, and the search ends at
    // the first match, so at most one of the three pointers is set. Kinds 1 to 4 return a single
    // text, 5 and 6 a tooltip of several lines; an unknown owner or kind gives an empty text.
    COrganizationStore* store = m_links->Store();
    if (!store)
        return QByteArray();
    CFLDevice* device = store->FindDeviceById(ownerId.constData());
    CFLAlarmHost* host = device ? nullptr : store->FindAlarmHostById(ownerId.constData());
    CFLTelv* telv = device || host ? nullptr : store->FindTelvById(ownerId.constData());
    // The limit counts characters before the conversion, not bytes of the result.
    const auto cut = [](const QString& text, int most) { return WideToAnsi(text.left(most)); };
    const QString crlf = QStringLiteral("\r\n");
    const auto tr = [](const char* key) { return TranslateText(QLatin1String(key)); };

    switch (kind) {
    case 1: {
        if (device && device->IsIpc())
            return cut(Wide(device->m_szTitle), 31);
        // For kind 1 the number is a channel id looked up across the store, not a position within
        // the owner.
        CFLChannel* channel = store->FindChannelById(int(number));
        return channel ? cut(Wide(channel->m_szName), 31) : QByteArray();
    }
    // The number counts within the owner here, and only the branch of the owner that was found can
    // match.
    case 2: {
        if (CFLAlarm* input = device ? store->FindDeviceAlarm(device, int(number)) : nullptr)
            return cut(Wide(input->m_szName), 31);
        if (CFLHostChannel* zone = host ? store->FindHostChannel(host, int(number)) : nullptr)
            return cut(Wide(zone->m_szName), 31);
        if (CFLTelvChannel* channel = telv ? store->FindTelvChannel(telv, int(number)) : nullptr)
            return cut(Wide(channel->m_szName), 31);
        return QByteArray();
    }
    case 3:
        return device ? cut(Wide(device->m_szIp), 63) : QByteArray();
    case 4:
        if (device)
            return cut(Wide(device->m_szIp), 63);
        if (host)
            return cut(Wide(host->m_szIp), 63);
        return telv ? cut(Wide(telv->m_szIp), 63) : QByteArray();
    case 5:
    case 6:
        break;
    default:
        return QByteArray();
    }

    // Tooltips: a first part of at most 511 characters, then parts of at most 255 each.
    QString first;
    QStringList rest;
    const auto lines = [&](const QString& name, const QString& ip, const QString& type) {
        rest << tr(LANG_KEY("Device Name:")) + name + crlf << tr(LANG_KEY("IP:")) + ip + crlf
             << tr(LANG_KEY("Device Type:")) + type + crlf;
    };
    if (device) {
        if (kind == 5 && !device->IsIpc()) {
            CFLChannel* channel = store->FindChannelById(int(number));
            // The id search is not limited to the owner, so the parent is compared; a channel of
            // another device adds no line to the tooltip.
            if (channel && store->GetParent(channel) == device)
                first = tr(LANG_KEY("Device Channel:")) + Wide(channel->m_szName) + crlf;
        } else if (kind == 6) {
            if (CFLAlarm* input = store->FindDeviceAlarm(device, int(number)))
                first = tr(LANG_KEY("Device Channel:")) + Wide(input->m_szName) + crlf;
        }
        lines(Wide(device->m_szTitle), Wide(device->m_szIp), Wide(device->m_szType));
    } else if (host && kind == 6) {
        if (CFLHostChannel* zone = store->FindHostChannel(host, int(number)))
            first = tr(LANG_KEY("Device Channel:")) + Wide(zone->m_szName) + crlf;
        lines(Wide(host->m_szTitle), Wide(host->m_szIp), QStringLiteral("HOST"));
    } else if (telv && kind == 6) {
        CFLTelvChannel* channel = store->FindTelvChannel(telv, int(number));
        int open = 0;
        // Adds up the open alarms of the channel over 25 codes, one query each: two for 101 and
        // one for 300 show as 3.
        for (int code : {100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202, 203, 204, 205, 206, 207, 208,
                         209, 210, 211, 300, 301, 400, 401})
            open += m_links->CountOpenAlarms(telv->m_szId, int(number), code);
        first = tr(LANG_KEY("Device Channel:")) + (channel ? Wide(channel->m_szName) : QString()) +
                tr(LANG_KEY("The Number of not deal with alarm")) + QString::number(open) + crlf;
        lines(Wide(telv->m_szName), Wide(telv->m_szIp), QStringLiteral("TELV"));
    } else {
        return QByteArray();
    }
    // Each part is cut separately, so a long name cannot push out the address or the type. The
    // longest result is 511 + 3 * 255 = 1276 characters.
    QString text = first.left(511);
    for (const QString& part : rest)
        text += part.left(255);
    return WideToAnsi(text);
}
