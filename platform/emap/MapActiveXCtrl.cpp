/*
 * Draws a map picture with its cameras, alarm devices and sub-map links, and turns mouse, key and
 * blink-timer input into calls on the host's event interface. LoadMapFile drops the previous
 * description and its item state, and ShowMap then selects a map, loads its picture and asks the
 * host for names. Painting and hit testing both lay the items out afresh through LayOutItems, so
 * they agree on positions. Alarms are held twice, as handles in each item's state and as m_handles
 * entries leading back to the item, and both must change together. Host events run inside the
 * control's own methods and may call back into it.
 */
#include "platform/emap/MapActiveXCtrl.h"

#include "model/XmlRead.h"
#include "platform/emap/MapActiveXEvents.h"
#include "platform/win/Clock.h"
#include "platform/win/DC.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>

namespace {

constexpr UINT_PTR kBlinkTimer = 1;
// Half of the blink half period, so a phase change is noticed about 250 ms late at worst; OnTimer
// repaints only when the phase has really changed.
constexpr UINT kBlinkTick = 250;
constexpr DWORD kBlinkHalfPeriod = 500;
constexpr int kIconRadius = 12;
// Two pixels more than the drawn icon radius, so a click just beside the icon still counts. It is
// in client pixels and does not grow with the picture.
constexpr int kHitRadius = 14;
constexpr int kButtonSize = 22;

const QColor kBackground(36, 36, 36);
const QColor kCameraOnline(0, 122, 204);
const QColor kAlarmDevOnline(214, 138, 28);
const QColor kLinkColour(56, 160, 88);
const QColor kOffline(112, 112, 112);
const QColor kAlarmRed(230, 40, 40);
const QColor kFocusColour(255, 214, 0);

QFont PixelFont(int pixels, bool bold = false)
{
    QFont f;
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

// The field is taken as an array so that its size is deduced and passed along; a plain pointer
// does not compile here.
template <std::size_t N>
QByteArray Bytes(const char (&field)[N]) { return FieldBytes(field, N); }

long IdNumber(const QByteArray& id) { return long(XmlRead::ToInt32(id.constData())); }

// A text the control draws from 8-bit document text.
QString Wide(const QByteArray& text) { return AnsiToWide(text); }

// A name under an icon (from `below`): centred below it, moved in to stay inside the client
// area, above the icon (ending at `above`) when it would run off the bottom, dark shadowed so
// it reads on any picture.
void DrawLabel(QPainter& p, const QString& text, int centreX, int below, int above, const QColor& colour,
               QSize client)
{
    // A label 60 wide around x 10 in a client 400 wide gets left = clamp(-20, 0, 340) = 0. The
    // inner max keeps the upper bound from falling below 0 when the label is wider than the
    // client, which std::clamp does not allow.
    const int width = p.fontMetrics().horizontalAdvance(text) + 4;
    const int height = p.fontMetrics().height();
    const int left = std::clamp(centreX - width / 2, 0, std::max(0, client.width() - width));
    // With a client 300 high, below 290 and a text height of 15, the label would end at 305, so it
    // goes above the icon instead.
    const int top = below + height <= client.height() ? below : std::max(0, above - height);
    const QRect box(left, top, width, height);
    p.setPen(Qt::black);
    p.drawText(box.translated(1, 1), Qt::AlignHCenter | Qt::AlignTop, text);
    p.setPen(colour);
    p.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
}

// Whether the item stands on this map itself (not on one of its sub-maps).
bool HoldsItem(XMLImage* image, MapItemClass cls, const QByteArray& id)
{
    // Cameras have a lookup by id, alarm devices are walked. The walk keeps its position outside
    // this function, as NextAlarmDev takes no argument, so do not call this from within a walk
    // over the same image's alarm devices.
    if (cls == MapItemClass::Camera)
        return image->FindCamera(id.constData()) != nullptr;
    for (XMLAlarmDev* a = image->FirstAlarmDev(); a; a = image->NextAlarmDev())
        if (Bytes(a->id) == id)
            return true;
    return false;
}

}  // namespace

// Only 6 means an alarm device; any other number, 0 and negatives included, is treated as a
// camera.
MapItemClass MapItemClassOfKind(long kind) { return kind == 6 ? MapItemClass::AlarmDev : MapItemClass::Camera; }

CMapActiveXCtrl::CMapActiveXCtrl() = default;

CMapActiveXCtrl::~CMapActiveXCtrl() = default;

BOOL CMapActiveXCtrl::CreateControl(const QString& windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    if (!CreateEx(0, QString(), windowName, style | WS_CHILD, rect, parent, id))
        return FALSE;
    // Without tracking, Qt delivers mouse moves only while a button is held, and the hover text
    // would never appear.
    if (QWidget* w = GetQWidget())
        w->setMouseTracking(true);
    return TRUE;
}

// Looked up anew on each call, so a changed owner takes effect at once. The result is null when
// the window is not known or does not implement the event interface, hence the check at every use.
IMapActiveXEvents* CMapActiveXCtrl::Events() const
{
    const HWND host = m_owner ? m_owner : ::GetParent(GetSafeHwnd());
    return dynamic_cast<IMapActiveXEvents*>(CWnd::FromHandle(host));
}

// ---- the description

long CMapActiveXCtrl::LoadMapFile(const QString& path)
{
    // All state of the old description goes first, so an empty path or a failed load leaves a
    // blank control instead of a stale map. m_nextHandle is left running on purpose of uniqueness:
    // a handle from before the load is unknown afterwards, and StopItemAlarm answers -1 for it
    // instead of ending a newer alarm.
    m_doc.Clear();
    m_loaded = false;
    m_items.clear();
    m_handles.clear();
    m_mapVisible.clear();
    m_deviceKinds.clear();
    m_parents.clear();
    m_hasShownMap = false;
    m_shownMap = 0;
    m_shownMode = 0;
    m_picture = QImage();
    m_pictureResult = MapPictureResult::Missing;
    m_focus = {MapItemClass::Camera, QByteArray()};
    m_hoverId.clear();
    m_toolTip.clear();
    // Has to follow the clearing of m_handles: with no alarm left it stops the timer.
    UpdateBlinkTimer();
    Invalidate(FALSE);
    // An empty path is a plain unload and counts as success, unlike a file that cannot be loaded
    // (-1).
    if (path.isEmpty())
        return 0;
    const QByteArray file = WideToAnsi(NormalizePath(path));
    if (file.isEmpty() || m_doc.Load(file.constData()) < 0) {
        m_doc.Clear();
        return -1;
    }
    m_loaded = true;
    // Top-level maps get parent -1, which UpButtonRect reads as having no way up. No map is shown
    // yet; that takes OpenMap or FocusItem.
    for (XMLImage* image = m_doc.FirstImage(); image; image = m_doc.NextImage())
        IndexParents(image, -1);
    return 0;
}

// Fills m_parents depth first. A real parent overwrites what is there, while -1 is stored only for
// a map without an entry: map 5, listed at top level and also under map 2, ends with parent 2 in
// whichever order the two are met. Under several parents the last one met wins.
void CMapActiveXCtrl::IndexParents(XMLImage* image, int parent)
{
    if (parent >= 0 || m_parents.count(image->id) == 0)
        m_parents[image->id] = parent;
    for (XMLImage* sub = image->FirstSubImage(); sub; sub = image->NextSubImage())
        IndexParents(sub, image->id);
}

// Searched by id on every call instead of keeping a pointer, which would dangle after the next
// LoadMapFile. Null when nothing is loaded or shown, or the id is no longer in the document.
XMLImage* CMapActiveXCtrl::ShownImage() const
{
    return m_loaded && m_hasShownMap ? m_doc.FindImage(m_shownMap) : nullptr;
}

// Creates a default entry when the item has none, even for an id the document does not contain.
// Use FindState where reading must not add entries.
CMapActiveXCtrl::ItemState& CMapActiveXCtrl::State(MapItemClass cls, const QByteArray& id)
{
    return m_items[ItemKey(cls, id.toStdString())];
}

// Null means the host never set anything for the item; the read-backs then answer visible, online
// and not blinking.
const CMapActiveXCtrl::ItemState* CMapActiveXCtrl::FindState(MapItemClass cls, const QByteArray& id) const
{
    const auto it = m_items.find(ItemKey(cls, id.toStdString()));
    return it == m_items.end() ? nullptr : &it->second;
}

// Returns INT_MIN for "not found", because -1 or 0 could be mistaken for a map id. With shownOnly
// a hidden map is passed over itself, but its sub-maps are still searched.
int CMapActiveXCtrl::MapOfItem(MapItemClass cls, const QByteArray& id, bool shownOnly) const
{
    const auto holds = [&](XMLImage* image) {
        return (!shownOnly || IsMapVisible(image->id)) && HoldsItem(image, cls, id);
    };
    // The shown map is tried first, so an item that stands on several maps does not pull the view
    // away from the current one.
    if (XMLImage* shown = ShownImage(); shown && holds(shown))
        return shown->id;
    // Else the first map that holds it, top-level maps and then their sub-maps depth first.
    std::function<int(XMLImage*)> walk = [&](XMLImage* image) {
        if (holds(image))
            return image->id;
        for (XMLImage* sub = image->FirstSubImage(); sub; sub = image->NextSubImage())
            if (const int found = walk(sub); found != INT_MIN)
                return found;
        return INT_MIN;
    };
    for (XMLImage* image = m_doc.FirstImage(); image; image = m_doc.NextImage())
        if (const int found = walk(image); found != INT_MIN)
            return found;
    return INT_MIN;
}

// ---- methods

long CMapActiveXCtrl::FocusItem(long kind, const QString& itemId)
{
    const MapItemClass cls = MapItemClassOfKind(kind);
    const QByteArray id = WideToAnsi(itemId);
    // A hidden item, or one on maps the host hid, is not brought into view.
    const int map = IsItemVisible(cls, id) ? MapOfItem(cls, id, true) : INT_MIN;
    if (map == INT_MIN)
        return -1;
    // The map is switched only when the item stands elsewhere, so focusing an item on the current
    // map neither reloads the picture nor raises MapChanged.
    if (!m_hasShownMap || map != m_shownMap)
        ShowMap(map, 0, 0);
    m_focus = {cls, id};
    Invalidate(FALSE);
    return 0;
}

// Each call yields a handle of its own, so an item with two alarms blinks until both are stopped.
// 0 is returned when no map holds the item.
long CMapActiveXCtrl::StartItemAlarm(long kind, const QString& itemId, long, long)
{
    const MapItemClass cls = MapItemClassOfKind(kind);
    const QByteArray id = WideToAnsi(itemId);
    if (MapOfItem(cls, id) == INT_MIN)
        return 0;
    const long handle = m_nextHandle;
    // After LONG_MAX the counter restarts at 1, which keeps 0 free as the "no alarm" answer.
    m_nextHandle = m_nextHandle == LONG_MAX ? 1 : m_nextHandle + 1;
    State(cls, id).alarmHandles.insert(handle);
    m_handles[handle] = ItemKey(cls, id.toStdString());
    UpdateBlinkTimer();
    Invalidate(FALSE);
    return handle;
}

// The handle alone identifies the alarm; the text argument is ignored. An unknown handle,
// including one already stopped or dropped by a load, gives -1.
long CMapActiveXCtrl::StopItemAlarm(long handle, const QString&)
{
    const auto it = m_handles.find(handle);
    if (it == m_handles.end())
        return -1;
    const auto state = m_items.find(it->second);
    if (state != m_items.end())
        state->second.alarmHandles.erase(handle);
    // Erased last, since the lookup above reads the item key through this iterator.
    m_handles.erase(it);
    UpdateBlinkTimer();
    Invalidate(FALSE);
    return 0;
}

// Switches made by the host pass change flag 0; the up button and the sub-map links pass 1. A map
// id that is not in the document leaves the current view as it is.
short CMapActiveXCtrl::OpenMap(short mapId, short mode)
{
    if (!m_loaded || !m_doc.FindImage(mapId))
        return -1;
    ShowMap(mapId, mode, 0);
    return 0;
}

// Reopening the shown map reloads its picture and repaints but raises no MapChanged. This lets the
// host call OpenMap again with mode -1 to mark the picture as failed, or with 0 once the file has
// arrived.
void CMapActiveXCtrl::ShowMap(int mapId, int mode, long changeFlag)
{
    // Compared before the fields are overwritten; afterwards every call would look unchanged.
    const bool changed = !m_hasShownMap || m_shownMap != mapId;
    m_shownMap = mapId;
    m_hasShownMap = true;
    m_shownMode = mode;
    // The hover text belongs to an item of the map being left, and its anchor would be wrong on
    // the new one.
    m_hoverId.clear();
    m_toolTip.clear();
    LoadShownPicture();
    AskNames();
    Invalidate(FALSE);
    if (!changed)
        return;
    // The map change is announced before any missing picture is, so the host knows the new map
    // when the picture request reaches it. Mode -1 suppresses that request.
    if (IMapActiveXEvents* events = Events())
        events->MapChanged(mapId, changeFlag);
    // The host may have loaded or opened something else meanwhile.
    if (m_hasShownMap && m_shownMap == mapId && m_shownMode == 0 && m_pictureResult == MapPictureResult::Missing)
        ReportMissingPicture();
}

// The result stays Missing when no map is shown or no folder is set. DrawPicture relies on this:
// Missing shows the hourglass, another failure the crossed frame.
void CMapActiveXCtrl::LoadShownPicture()
{
    m_picture = QImage();
    m_pictureResult = MapPictureResult::Missing;
    XMLImage* image = ShownImage();
    if (!image || m_pictureFolder.isEmpty())
        return;
    m_pictureResult = LoadMapPicture(MapPicturePath(m_pictureFolder, Bytes(image->image)), m_picture);
}

void CMapActiveXCtrl::ReportMissingPicture()
{
    XMLImage* image = ShownImage();
    IMapActiveXEvents* events = Events();
    if (!image || !events)
        return;
    tagMapPictureInfo info;
    // Zeroed as a whole, so the unused tail of the text fields goes to the host as zeros instead
    // of stack contents.
    std::memset(&info, 0, sizeof info);
    info.mapId = image->id;
    CopyTextToField(info.title, sizeof info.title, Bytes(image->title));
    CopyTextToField(info.fileName, sizeof info.fileName, Bytes(image->image));
    events->PictureNeeded(info, MAP_PICTURE_SHOWN, 0, QByteArray(), 0, 0);
}

// Tries the shown map again in the new folder but does not ask the host for a picture still
// missing; only ShowMap does that.
void CMapActiveXCtrl::SetPicturePath(const QString& folder)
{
    m_pictureFolder = folder;
    if (m_hasShownMap) {
        LoadShownPicture();
        Invalidate(FALSE);
    }
}

short CMapActiveXCtrl::GetItemPosition(const QString& itemId, short* x, short* y, short)
{
    // Works from the layout, so only items on the shown map that are visible and have a readable
    // position are found. Otherwise the result is -1 and x and y stay untouched.
    const QByteArray id = WideToAnsi(itemId);
    // The host asks for cameras: one wins over an alarm device of the same id.
    std::optional<QPoint> found;
    for (const MapShownItem& item : LayOutItems()) {
        if (item.kind == MapShownItem::Link || item.id != id)
            continue;
        found = item.centre;
        if (item.kind == MapShownItem::Camera)
            break;
    }
    if (!found)
        return -1;
    // Either pointer may be null. The clamp keeps far-off positions on the right side: 40000
    // becomes 32767, where a plain cast would wrap to a negative value.
    if (x)
        *x = short(std::clamp(found->x(), SHRT_MIN, SHRT_MAX));
    if (y)
        *y = short(std::clamp(found->y(), SHRT_MIN, SHRT_MAX));
    return 0;
}

// Stored even when the id is not on any map. LoadMapFile clears these entries, so the host has to
// set visibility after loading, not before.
short CMapActiveXCtrl::SetCameraVisible(const QString& cameraId, short visible)
{
    State(MapItemClass::Camera, WideToAnsi(cameraId)).visible = visible != 0;
    Invalidate(FALSE);
    return 0;
}

// Hides the links to the map and keeps FocusItem from going there; a map already on view stays on
// view.
short CMapActiveXCtrl::SetMapVisible(short mapId, short visible)
{
    m_mapVisible[mapId] = visible != 0;
    Invalidate(FALSE);
    return 0;
}

short CMapActiveXCtrl::SetAlarmDevVisible(const QString& alarmDevId, short visible)
{
    State(MapItemClass::AlarmDev, WideToAnsi(alarmDevId)).visible = visible != 0;
    Invalidate(FALSE);
    return 0;
}

// Both arguments are ignored. It ends the hover and gives up the mouse, though only when this
// window holds the capture.
long CMapActiveXCtrl::Dispid14(long, long)
{
    m_hoverId.clear();
    m_toolTip.clear();
    if (GetCapture() == this)
        ReleaseCapture();
    Invalidate(FALSE);
    return 0;
}

// The value is kept as given, but drawing tells only MAP_ITEM_OFFLINE apart; any other state is
// painted like online.
long CMapActiveXCtrl::SetItemState(long kind, const QString& itemId, long state)
{
    State(MapItemClassOfKind(kind), WideToAnsi(itemId)).online = state;
    Invalidate(FALSE);
    return 0;
}

// Zero hides the names of cameras and alarm devices and also the titles under the sub-map links;
// the title band at the top stays.
void CMapActiveXCtrl::SetOption18(long value)
{
    m_showNames = value != 0;
    Invalidate(FALSE);
}

// The names come as one text split at '|', so "a|b" gives two icons and empty parts are skipped.
// Each is stored under its name, which DrawItem matches with an alarm device's attribute. A file
// that does not load gets no entry, and the device keeps its drawn mark.
void CMapActiveXCtrl::SetHostIcons(const QString& iconFolder, const QString& names)
{
    m_iconFolder = iconFolder;
    m_hostIcons.clear();
    for (const QString& name : names.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        QImage icon;
        if (icon.load(HostIconPath(iconFolder, name)) && !icon.isNull())
            m_hostIcons[name] = icon.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    Invalidate(FALSE);
}

// The flag goes through Transform, so it moves the items together with the picture.
void CMapActiveXCtrl::SetOption20(long value)
{
    m_fillPicture = value != 0;
    Invalidate(FALSE);
}

// Only turns the arrows of the button; the window's size is left to the host.
void CMapActiveXCtrl::SetFullScreen(BOOL on)
{
    m_fullScreen = on ? TRUE : FALSE;
    Invalidate(FALSE);
}

void CMapActiveXCtrl::SetOwner(long owner) { m_owner = HWND(owner); }

// ---- read-backs

bool CMapActiveXCtrl::IsItemVisible(MapItemClass cls, const QByteArray& id) const
{
    // No entry counts as visible, so a freshly loaded map shows all its items until the host hides
    // some.
    const ItemState* s = FindState(cls, id);
    return !s || s->visible;
}

bool CMapActiveXCtrl::IsMapVisible(int mapId) const
{
    const auto it = m_mapVisible.find(mapId);
    return it == m_mapVisible.end() || it->second;
}

long CMapActiveXCtrl::GetItemState(MapItemClass cls, const QByteArray& id) const
{
    const ItemState* s = FindState(cls, id);
    return s ? s->online : MAP_ITEM_ONLINE;
}

bool CMapActiveXCtrl::IsItemBlinking(MapItemClass cls, const QByteArray& id) const
{
    const ItemState* s = FindState(cls, id);
    return s && !s->alarmHandles.empty();
}

std::vector<MapShownItem> CMapActiveXCtrl::ShownItems() const { return LayOutItems(); }

// Anchored to the right edge: in a client 400 wide it spans x 372 to 394. Drawing and clicking
// both use this rectangle.
CRect CMapActiveXCtrl::FullScreenButtonRect() const
{
    CRect rc;
    GetClientRect(&rc);
    return CRect(rc.right - kButtonSize - 6, 6, rc.right - 6, 6 + kButtonSize);
}

CRect CMapActiveXCtrl::UpButtonRect() const
{
    // An empty rectangle stands for "no button": no point lies in it, and DrawButtons skips it. A
    // rectangle that is not empty therefore guarantees a parent of 0 or more in m_parents.
    const auto it = m_parents.find(m_shownMap);
    if (!m_hasShownMap || it == m_parents.end() || it->second < 0)
        return CRect();
    return CRect(6, 6, 6 + kButtonSize, 6 + kButtonSize);
}

// ---- layout

MapViewTransform CMapActiveXCtrl::Transform() const
{
    // Computed on every call, so a resize needs no more than a repaint. Without a picture the
    // whole client area serves as the target.
    CRect rc;
    GetClientRect(&rc);
    MapViewTransform view;
    view.picture = m_picture.size();
    view.target = m_picture.isNull() ? QRect(QPoint(0, 0), rc.ToQRect().size())
                                     : MapPictureRect(m_picture.size(), rc.ToQRect().size(), m_fillPicture);
    return view;
}

std::vector<MapShownItem> CMapActiveXCtrl::LayOutItems() const
{
    // The order is the drawing order: links, then alarm devices, then cameras, so later ones cover
    // earlier ones. HitItem depends on it.
    std::vector<MapShownItem> items;
    XMLImage* image = ShownImage();
    if (!image)
        return items;
    const MapViewTransform view = Transform();
    QPoint at;
    // Hidden maps and positions that cannot be parsed give no item, so they can be neither drawn
    // nor clicked. The same holds for the two loops below.
    for (XMLImage* sub = image->FirstSubImage(); sub; sub = image->NextSubImage())
        if (IsMapVisible(sub->id) && ParseMapPosition(sub->linkPos, &at))
            items.push_back({MapShownItem::Link, QByteArray::number(sub->id), sub->id, view.ToClient(at)});
    for (XMLAlarmDev* a = image->FirstAlarmDev(); a; a = image->NextAlarmDev())
        if (IsItemVisible(MapItemClass::AlarmDev, Bytes(a->id)) && ParseMapPosition(a->pos, &at))
            items.push_back({MapShownItem::AlarmDev, Bytes(a->id), 0, view.ToClient(at)});
    for (XMLCamera* c = image->FirstCamera(); c; c = image->NextCamera())
        if (IsItemVisible(MapItemClass::Camera, Bytes(c->id)) && ParseMapPosition(c->pos, &at))
            items.push_back({MapShownItem::Camera, Bytes(c->id), 0, view.ToClient(at)});
    return items;
}

// The result points into the caller's vector, which is why that is passed in: it must outlive the
// pointer and stay unchanged meanwhile.
const MapShownItem* CMapActiveXCtrl::HitItem(CPoint point, std::vector<MapShownItem>& items) const
{
    items = LayOutItems();
    // Backwards through the drawing order, so of overlapping icons the one on top is hit.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const QPoint d = it->centre - QPoint(point.x, point.y);
        // Squared distances avoid a root: an offset of (10, 9) gives 181, within 196, and is a
        // hit; (10, 10) gives 200 and is not.
        if (d.x() * d.x() + d.y() * d.y() <= kHitRadius * kHitRadius)
            return &*it;
    }
    return nullptr;
}

// ---- texts

QString CMapActiveXCtrl::AskText(const QByteArray& owner, long kind, long number)
{
    IMapActiveXEvents* events = Events();
    if (!events)
        return QString();
    QByteArray out;
    // The kind tells the host which text is wanted: 1 and 2 for the names of cameras and alarm
    // devices, 5 and 6 for their hover texts. The answer is cut at its first NUL and then to
    // MAP_ITEM_TEXT_SIZE - 1 bytes.
    events->ItemTextNeeded(owner, kind, number, out);
    // The host writes into the control's buffer: what passes its end is not kept.
    return AnsiToWide(CutOnCharBoundary(out.left(qsizetype(::strnlen(out.constData(), std::size_t(out.size())))),
                                        MAP_ITEM_TEXT_SIZE - 1));
}

void CMapActiveXCtrl::AskNames()
{
    XMLImage* image = ShownImage();
    if (!image)
        return;
    struct Ask {
        MapItemClass cls;
        QByteArray id;
        QByteArray owner;
        long kind;
        long number;
    };
    // Everything the questions need is copied here first; byte arrays stay valid even if the
    // document is replaced while they are being asked.
    std::vector<Ask> asks;
    std::vector<QByteArray> devices;
    for (XMLCamera* c = image->FirstCamera(); c; c = image->NextCamera()) {
        asks.push_back({MapItemClass::Camera, Bytes(c->id), Bytes(c->deviceid), 1, IdNumber(Bytes(c->id))});
        devices.push_back(Bytes(c->deviceid));
    }
    for (XMLAlarmDev* a = image->FirstAlarmDev(); a; a = image->NextAlarmDev())
        asks.push_back({MapItemClass::AlarmDev, Bytes(a->id), Bytes(a->deviceid), 2, a->num});
    // The document is not walked while the host answers: it may load another one meanwhile.
    for (const Ask& ask : asks) {
        // Each item is asked about once per loaded file. An empty answer counts too, and DrawItem
        // then uses the title from the document.
        if (State(ask.cls, ask.id).nameAsked)
            continue;
        const QString name = AskText(ask.owner, ask.kind, ask.number);
        // Looked up only after the host has answered: a load during the call clears m_items, and a
        // reference taken earlier would dangle.
        ItemState& state = State(ask.cls, ask.id);
        state.name = name;
        state.nameAsked = true;
    }
    for (const QByteArray& device : devices) {
        // Several cameras may share a device, so the list can hold duplicates; this check leaves
        // one question for each device.
        if (m_deviceKinds.count(device))
            continue;
        long kind = 0;
        if (IMapActiveXEvents* events = Events())
            events->DeviceKindNeeded(device, kind);
        // Kept as 0 when there is no host or it gave no answer, so the question is not repeated on
        // the next map change.
        m_deviceKinds[device] = kind;
    }
}

void CMapActiveXCtrl::UpdateToolTip(CPoint point)
{
    std::vector<MapShownItem> items;
    const MapShownItem* hit = HitItem(point, items);
    if (!hit) {
        if (!m_hoverId.isEmpty()) {
            m_hoverId.clear();
            m_toolTip.clear();
            Invalidate(FALSE);
        }
        return;
    }
    // The text is fetched when the pointer enters an item, not on every move within it. The kind
    // is compared as well, since a link, a camera and an alarm device can share an id.
    if (hit->id == m_hoverId && hit->kind == m_hoverKind)
        return;
    const MapShownItem item = *hit;
    // Recorded before the text is known, so an item with an empty text is not asked about again at
    // each move.
    m_hoverId = item.id;
    m_hoverKind = item.kind;
    m_toolTipAt = item.centre;
    QString text;
    XMLImage* image = ShownImage();
    if (item.kind == MapShownItem::Link) {
        if (XMLImage* sub = m_doc.FindImage(item.linkMap))
            text = Wide(Bytes(sub->title));
    } else if (item.kind == MapShownItem::Camera) {
        if (XMLCamera* c = image ? image->FindCamera(item.id.constData()) : nullptr)
            text = AskText(Bytes(c->deviceid), 5, IdNumber(item.id));
    } else if (XMLAlarmDev* a = image ? image->FindAlarmDevById(item.id.constData()) : nullptr) {
        text = AskText(Bytes(a->deviceid), 6, a->num);
    }
    m_toolTip = text;
    Invalidate(FALSE);
}

// ---- blinking

bool CMapActiveXCtrl::BlinkPhaseOn() const { return (GetTickCount() / kBlinkHalfPeriod) % 2 == 0; }

// Called after each change of m_handles; the timer runs only while an alarm exists. m_blinkTimer
// stays false if SetTimer fails, so the next call tries again. Without a window there is nothing
// to start or stop.
void CMapActiveXCtrl::UpdateBlinkTimer()
{
    if (!GetSafeHwnd())
        return;
    const bool any = !m_handles.empty();
    if (any && !m_blinkTimer) {
        m_blinkTimer = SetTimer(kBlinkTimer, kBlinkTick) != 0;
        m_lastPhase = BlinkPhaseOn();
    } else if (!any && m_blinkTimer) {
        KillTimer(kBlinkTimer);
        m_blinkTimer = false;
    }
}

void CMapActiveXCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kBlinkTimer)
        return CWnd::OnTimer(nIDEvent);
    // The phase comes from the system tick count, so all icons blink in step: at 1200 ms 1200 /
    // 500 = 2 is even and on, at 1700 ms 3 is odd and off.
    const bool phase = BlinkPhaseOn();
    if (phase != m_lastPhase) {
        m_lastPhase = phase;
        Invalidate(FALSE);
    }
}

// ---- input

void CMapActiveXCtrl::OnLButtonDown(UINT, CPoint point)
{
    // Takes the keyboard focus, so that later keys reach OnKeyDown.
    SetFocus();
    // The buttons are drawn over the items, so they are tested before them.
    if (FullScreenButtonRect().PtInRect(point)) {
        if (IMapActiveXEvents* events = Events())
            events->FullScreenToggled();
        return;
    }
    if (UpButtonRect().PtInRect(point)) {
        // The hit guarantees an entry in m_parents, so the subscript adds none here.
        ShowMap(m_parents[m_shownMap], 0, 1);
        return;
    }
    std::vector<MapShownItem> items;
    const MapShownItem* hit = HitItem(point, items);
    if (!hit)
        return;
    const MapShownItem item = *hit;
    XMLImage* image = ShownImage();
    if (item.kind == MapShownItem::Link) {
        // The host hears MapChanged from within ShowMap first and SubMapOpened after it. The map
        // id comes from the copied item, as the layout belongs to the previous map by then.
        ShowMap(item.linkMap, 0, 1);
        if (IMapActiveXEvents* events = Events())
            events->SubMapOpened(short(item.linkMap), 0);
    } else if (item.kind == MapShownItem::Camera) {
        m_focus = {MapItemClass::Camera, item.id};
        Invalidate(FALSE);
        if (IMapActiveXEvents* events = Events())
            events->CameraChosen(1, Wide(item.id));
    } else if (XMLAlarmDev* a = image ? image->FindAlarmDevById(item.id.constData()) : nullptr) {
        // Read out before the event is raised, since a host that loads another file in its handler
        // invalidates the device pointer.
        const short type = short(a->type);
        const unsigned long number = (unsigned long)(a->num);
        m_focus = {MapItemClass::AlarmDev, item.id};
        Invalidate(FALSE);
        if (IMapActiveXEvents* events = Events())
            events->AlarmDevChosen(item.id, type, number);
    }
}

void CMapActiveXCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    std::vector<MapShownItem> items;
    const MapShownItem* hit = HitItem(point, items);
    XMLImage* image = ShownImage();
    if (!hit) {
        // The mark of a failed picture: a double click asks for it again.
        if (image && m_shownMode == -1 && !FullScreenButtonRect().PtInRect(point) &&
            !UpButtonRect().PtInRect(point)) {
            // Copied before the call for the same reason as in OnLButtonDown: the handler may
            // replace the document.
            const long id = image->id;
            const QString source = Wide(Bytes(m_doc.url1));
            const QString file = Wide(Bytes(image->image));
            if (IMapActiveXEvents* events = Events())
                events->PictureRequested(id, source, file);
        }
        return;
    }
    const MapShownItem item = *hit;
    if (item.kind == MapShownItem::Camera) {
        XMLCamera* c = image ? image->FindCamera(item.id.constData()) : nullptr;
        const QString device = c ? Wide(Bytes(c->deviceid)) : QString();
        if (IMapActiveXEvents* events = Events())
            events->CameraOpened(IdNumber(item.id), device);
    } else if (item.kind == MapShownItem::AlarmDev && IsItemBlinking(MapItemClass::AlarmDev, item.id)) {
        ItemState& state = State(MapItemClass::AlarmDev, item.id);
        // Acknowledges all alarms of the device at once. The handles leave m_handles while the set
        // still lists them; a later StopItemAlarm with one of them returns -1. Cameras are opened
        // by a double click instead and keep their alarms.
        for (long handle : state.alarmHandles)
            m_handles.erase(handle);
        state.alarmHandles.clear();
        UpdateBlinkTimer();
        Invalidate(FALSE);
        // Raised last, when state, handles and timer agree again and the host may safely start a
        // new alarm from its handler.
        if (IMapActiveXEvents* events = Events())
            events->ItemAlarmCleared(6, IdNumber(item.id));
    }
}

void CMapActiveXCtrl::OnRButtonUp(UINT, CPoint point)
{
    std::vector<MapShownItem> items;
    const MapShownItem* hit = HitItem(point, items);
    XMLImage* image = ShownImage();
    // Only cameras have a menu; a right click elsewhere does nothing and tells the host nothing.
    if (!hit || hit->kind != MapShownItem::Camera || !image)
        return;
    XMLCamera* c = image->FindCamera(hit->id.constData());
    if (!c)
        return;
    const QByteArray device = Bytes(c->deviceid);
    const long type = c->type;
    const long id = IdNumber(hit->id);
    if (IMapActiveXEvents* events = Events())
        events->CameraMenu(device, type, id);
}

void CMapActiveXCtrl::OnMouseMove(UINT, CPoint point)
{
    // A leave request is used up once the leave message has come, so it is made again at the first
    // move after that. If the call fails, the next move retries.
    if (!m_tracking) {
        TRACKMOUSEEVENT track {sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
        m_tracking = TrackMouseEvent(&track) != FALSE;
    }
    UpdateToolTip(point);
}

void CMapActiveXCtrl::OnMouseLeave()
{
    m_tracking = false;
    // Repaints only when there was something to remove. An item can be hovered with an empty text,
    // so both fields are checked.
    if (!m_hoverId.isEmpty() || !m_toolTip.isEmpty()) {
        m_hoverId.clear();
        m_toolTip.clear();
        Invalidate(FALSE);
    }
}

void CMapActiveXCtrl::OnKeyDown(UINT nChar, UINT, UINT)
{
    short key = short(nChar);
    // A negative key state means the key is down. The bits add up: Shift is 1, Ctrl 2 and Alt 4,
    // so Shift with Ctrl gives 3.
    const short shift = short((GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
                              (GetKeyState(VK_MENU) < 0 ? 4 : 0));
    if (IMapActiveXEvents* events = Events())
        events->KeyDown(key, shift);
}

void CMapActiveXCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Invalidate(FALSE);
}

// ---- drawing

BOOL CMapActiveXCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

// The background is filled here because OnEraseBkgnd reports it as done, which avoids a flash
// between erasing and drawing. The order matters: picture, items, buttons, then the hover text on
// top of all.
void CMapActiveXCtrl::OnPaint()
{
    CPaintDC dc(this);
    QPainter* p = dc.GetPainter();
    if (!p)
        return;
    CRect rc;
    GetClientRect(&rc);
    p->fillRect(rc.ToQRect(), kBackground);
    p->setRenderHint(QPainter::Antialiasing, true);
    const MapViewTransform view = Transform();
    DrawPicture(*p, view);
    for (const MapShownItem& item : LayOutItems())
        DrawItem(*p, item);
    DrawButtons(*p);
    DrawToolTip(*p);
}

void CMapActiveXCtrl::DrawPicture(QPainter& p, const MapViewTransform& view)
{
    if (!ShownImage())
        return;
    if (!m_picture.isNull()) {
        p.drawImage(view.target, m_picture);
        return;
    }
    // No picture: a faint grid, and in the middle an hourglass while it is awaited or a crossed
    // frame when it could not be fetched or read.
    const QRect area = view.target;
    p.save();
    p.setPen(QPen(QColor(52, 52, 52), 1));
    for (int x = area.left(); x < area.right(); x += 32)
        p.drawLine(x, area.top(), x, area.bottom());
    for (int y = area.top(); y < area.bottom(); y += 32)
        p.drawLine(area.left(), y, area.right(), y);
    const QPoint c = area.center();
    p.setPen(QPen(QColor(150, 150, 150), 3));
    // Failed means either the host said so with mode -1 or the load ended with something other
    // than Missing. A picture merely missing is still awaited.
    const bool failed = m_shownMode == -1 || m_pictureResult != MapPictureResult::Missing;
    if (failed) {
        p.drawRect(QRect(c - QPoint(30, 22), QSize(60, 44)));
        p.setPen(QPen(kAlarmRed, 3));
        p.drawLine(c - QPoint(30, 22), c + QPoint(30, 22));
        p.drawLine(c + QPoint(-30, 22), c + QPoint(30, -22));
    } else {
        QPolygon glass;
        // The corners are listed crosswise, top pair and then bottom pair, so the outline crosses
        // itself in the middle and forms the two halves of the glass.
        glass << c + QPoint(-16, -22) << c + QPoint(16, -22) << c + QPoint(-16, 22) << c + QPoint(16, 22);
        p.drawPolygon(glass);
    }
    p.restore();
}

// Draws in layers, from halo and view cone through icon and alarm ring to focus frame and name. It
// asks the host nothing, so the state and document pointers taken here hold to the end.
void CMapActiveXCtrl::DrawItem(QPainter& p, const MapShownItem& item)
{
    XMLImage* image = ShownImage();
    const QPoint c = item.centre;
    p.save();
    if (item.kind == MapShownItem::Link) {
        XMLImage* sub = m_doc.FindImage(item.linkMap);
        QPolygon flag;
        flag << c + QPoint(-11, -9) << c + QPoint(-4, -12) << c + QPoint(4, -9) << c + QPoint(11, -12)
             << c + QPoint(11, 9) << c + QPoint(4, 12) << c + QPoint(-4, 9) << c + QPoint(-11, 12);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(kLinkColour);
        p.drawPolygon(flag);
        if (sub && m_showNames) {
            p.setFont(PixelFont(12, true));
            DrawLabel(p, Wide(Bytes(sub->title)), c.x(), c.y() + 14, c.y() - 14, QColor(180, 255, 190), ClientSize());
        }
        p.restore();
        return;
    }
    const MapItemClass cls = item.kind == MapShownItem::Camera ? MapItemClass::Camera : MapItemClass::AlarmDev;
    const ItemState* state = FindState(cls, item.id);
    const bool offline = state && state->online == MAP_ITEM_OFFLINE;
    const bool blinking = state && !state->alarmHandles.empty();
    const bool phaseOn = blinking && BlinkPhaseOn();
    // Offline grey is only the starting colour: in the "on" phase of an alarm red replaces it, so
    // an offline item still blinks visibly.
    QColor fill = offline ? kOffline : (cls == MapItemClass::Camera ? kCameraOnline : kAlarmDevOnline);
    if (phaseOn) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 40, 40, 110));
        p.drawEllipse(c, kIconRadius + 8, kIconRadius + 8);
        fill = kAlarmRed;
    }
    if (cls == MapItemClass::Camera) {
        XMLCamera* cam = image ? image->FindCamera(item.id.constData()) : nullptr;
        // The direction the camera looks, as a faint cone.
        if (cam) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(fill.red(), fill.green(), fill.blue(), 70));
            // Qt counts angles in sixteenths of a degree, counterclockwise from three o'clock.
            // Direction 0 starts at 65 and spans 50 degrees, so it looks straight up; direction 2
            // starts at -25 and looks right. Each step turns 45 degrees clockwise.
            const int start = (90 - (cam->direction % 8) * 45 - 25) * 16;
            p.drawPie(QRect(c - QPoint(34, 34), QSize(68, 68)), start, 50 * 16);
        }
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(fill);
        p.drawEllipse(c, kIconRadius, kIconRadius);
        // A camera that is not found, or a device without an entry, ends as kind 0 and gets no
        // stand.
        const auto known = cam ? m_deviceKinds.find(Bytes(cam->deviceid)) : m_deviceKinds.end();
        const long kind = known != m_deviceKinds.end() ? known->second : 0;
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        if (cam && (cam->type == 2 || cam->type == 3)) {
            p.drawChord(QRect(c.x() - 7, c.y() - 6, 14, 14), 0, 180 * 16);  // a dome
            p.drawRect(c.x() - 8, c.y() + 1, 16, 2);
        } else {
            p.drawRect(c.x() - 7, c.y() - 4, 10, 8);  // body and lens
            QPolygon lens;
            lens << QPoint(c.x() + 3, c.y() - 1) << QPoint(c.x() + 8, c.y() - 4) << QPoint(c.x() + 8, c.y() + 4)
                 << QPoint(c.x() + 3, c.y() + 1);
            p.drawPolygon(lens);
            if (kind == 2)
                p.drawRect(c.x() - 3, c.y() + 4, 2, 4);  // the network camera's stand
        }
    } else {
        XMLAlarmDev* dev = image ? image->FindAlarmDevById(item.id.constData()) : nullptr;
        QPolygon diamond;
        diamond << c + QPoint(0, -kIconRadius - 1) << c + QPoint(kIconRadius + 1, 0) << c + QPoint(0, kIconRadius + 1)
                << c + QPoint(-kIconRadius - 1, 0);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(fill);
        p.drawPolygon(diamond);
        const QString attribute = dev ? Wide(Bytes(dev->attribute)) : QString();
        const auto icon = m_hostIcons.find(attribute);
        // The host's icon needs both type 2 and an attribute naming a loaded icon; any other
        // device gets an exclamation mark.
        if (dev && dev->type == 2 && icon != m_hostIcons.end()) {
            p.drawImage(QRect(c - QPoint(8, 8), QSize(16, 16)), icon->second);
        } else {
            p.setPen(QPen(Qt::white, 2));
            p.drawLine(c + QPoint(0, -6), c + QPoint(0, 2));
            p.drawPoint(c + QPoint(0, 6));
        }
    }
    // The "off" half of the blink keeps a thin ring, so an item in alarm can be told from a quiet
    // one at any moment.
    if (blinking && !phaseOn) {
        p.setPen(QPen(kAlarmRed, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, kIconRadius + 4, kIconRadius + 4);
    }
    if (m_focus.first == cls && m_focus.second == item.id) {
        p.setPen(QPen(kFocusColour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(c - QPoint(16, 16), QSize(32, 32)));
    }
    if (m_showNames) {
        // The name given by the host comes first, then the title in the document; if both are
        // empty no label is drawn.
        QString name = state ? state->name : QString();
        if (name.isEmpty() && image) {
            if (cls == MapItemClass::Camera) {
                if (XMLCamera* cam = image->FindCamera(item.id.constData()))
                    name = Wide(Bytes(cam->title));
            } else if (XMLAlarmDev* dev = image->FindAlarmDevById(item.id.constData())) {
                name = Wide(Bytes(dev->title));
            }
        }
        if (!name.isEmpty()) {
            p.setFont(PixelFont(12));
            DrawLabel(p, name, c.x(), c.y() + kIconRadius + 3, c.y() - kIconRadius - 3, Qt::white, ClientSize());
        }
    }
    p.restore();
}

QSize CMapActiveXCtrl::ClientSize() const
{
    CRect rc;
    GetClientRect(&rc);
    return QSize(rc.Width(), rc.Height());
}

void CMapActiveXCtrl::DrawButtons(QPainter& p)
{
    p.save();
    const QRect full = FullScreenButtonRect().ToQRect();
    p.setPen(QPen(QColor(200, 200, 200), 2));
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawRoundedRect(full, 3, 3);
    // Four corners pointing out, or in while the map fills the screen.
    const int inset = 5;
    const int arm = 5;
    const QRect r = full.adjusted(inset, inset, -inset, -inset);
    // In a window the arms run from each corner inwards by 5. In full screen they start 5 further
    // in and run back out, so the same lines form arrows pointing the other way.
    const int sign = m_fullScreen ? -1 : 1;
    const QPoint corners[4] = {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()};
    // For each corner in the order above, the direction towards the middle of the button.
    const QPoint dirs[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};
    for (int i = 0; i < 4; ++i) {
        const QPoint at = m_fullScreen ? corners[i] + dirs[i] * arm : corners[i];
        p.drawLine(at, at + QPoint(dirs[i].x() * arm * sign, 0));
        p.drawLine(at, at + QPoint(0, dirs[i].y() * arm * sign));
    }
    const CRect up = UpButtonRect();
    if (!up.IsRectEmpty()) {
        p.drawRoundedRect(up.ToQRect(), 3, 3);
        const QPoint c = up.ToQRect().center();
        p.drawLine(c + QPoint(0, 6), c + QPoint(0, -6));
        p.drawLine(c + QPoint(0, -6), c + QPoint(-5, -1));
        p.drawLine(c + QPoint(0, -6), c + QPoint(5, -1));
    }
    if (XMLImage* image = ShownImage()) {
        p.setFont(PixelFont(14, true));
        // The title starts at 36 beside the up button (28 + 8) and at 8 without one. The band's
        // width is held at 0 or more for very narrow windows.
        const int left = up.IsRectEmpty() ? 8 : up.right + 8;
        const QRect band(left, 6, std::max(0, full.left() - left - 8), kButtonSize);
        p.setPen(Qt::black);
        p.drawText(band.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, Wide(Bytes(image->title)));
        p.setPen(Qt::white);
        p.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, Wide(Bytes(image->title)));
    }
    p.restore();
}

void CMapActiveXCtrl::DrawToolTip(QPainter& p)
{
    if (m_toolTip.isEmpty())
        return;
    p.save();
    p.setFont(PixelFont(12));
    // Texts from the host may have several lines, parted by CR LF; a lone line feed does not split
    // them.
    const QStringList lines = m_toolTip.split(QStringLiteral("\r\n"));
    const QFontMetrics metrics(p.font());
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // The 12 and 8 are margins of 6 at each side and 4 above and below, matching the offsets used
    // for the text.
    const QSize size(width + 12, int(lines.size()) * metrics.height() + 8);
    CRect rc;
    GetClientRect(&rc);
    QPoint at = m_toolTipAt + QPoint(18, 18);
    // Pushed back inside the client: with a client 300 wide, a box of 120 and a wanted x of 218 it
    // lands at 180. A box larger than the client starts at 0.
    at.setX(std::clamp(at.x(), 0, std::max(0, int(rc.right) - size.width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, int(rc.bottom) - size.height())));
    const QRect box(at, size);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(QColor(255, 255, 225));
    p.drawRect(box);
    p.setPen(Qt::black);
    // drawText with a point places the baseline there, so the ascent is added to make the first
    // line start below the top margin.
    for (int i = 0; i < lines.size(); ++i)
        p.drawText(box.left() + 6, box.top() + 4 + metrics.ascent() + i * metrics.height(), lines[i]);
    p.restore();
}
