#pragma once
// The e-map control: it reads a map description ("map.xml"), shows one map at a time with its
// picture from the picture folder and its cameras, alarm devices and links to sub-maps at
// their positions, hides and shows items and maps, blinks items in alarm under handles, marks
// the focused item, follows the online state of items and reports the operator's clicks, its
// need for pictures and texts through IMapActiveXEvents. It opens nothing itself.

#include "model/Maps.h"
#include "platform/emap/MapFiles.h"
#include "platform/emap/MapView.h"
#include "platform/win/Wnd.h"

#include <QImage>
#include <QString>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

class IMapActiveXEvents;
class QPainter;

// The two classes of items the control names by id: cameras and alarm devices. The kind
// numbers of the methods map onto them: 6 is an alarm device, any other kind a camera.
enum class MapItemClass { Camera, AlarmDev };
MapItemClass MapItemClassOfKind(long kind);

// Online states of SetItemState.
constexpr long MAP_ITEM_ONLINE = 0;
constexpr long MAP_ITEM_OFFLINE = 2;

// An item of the shown map as the control lays it out.
struct MapShownItem {
    enum Kind { Camera, AlarmDev, Link } kind = Camera;
    QByteArray id;         // camera or alarm-device id; for a link the sub-map's id
    int linkMap = 0;
    QPoint centre;         // client coordinates
};

class CMapActiveXCtrl : public CWnd {
public:
    CMapActiveXCtrl();
    ~CMapActiveXCtrl() override;

    BOOL CreateControl(const QString& windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // ---- the control's methods
    // Loads the description of the file; a null or empty path only unloads. Negative when the
    // file cannot be read as a map description (nothing is loaded then).
    long LoadMapFile(const QString& path);
    long FocusItem(long kind, const QString& itemId);
    // A handle above 0 when the item exists and its blinking started.
    long StartItemAlarm(long kind, const QString& itemId, long reserved1, long reserved2);
    long StopItemAlarm(long handle, const QString& itemClass);
    // Mode 0 shows the map; -1 shows it with the mark of a picture that could not be fetched.
    short OpenMap(short mapId, short mode);
    void SetPicturePath(const QString& folder);
    // The item's centre on the shown map in client coordinates; -1 when it is not shown there.
    short GetItemPosition(const QString& itemId, short* x, short* y, short reserved);
    short SetCameraVisible(const QString& cameraId, short visible);
    short SetMapVisible(short mapId, short visible);
    short SetAlarmDevVisible(const QString& alarmDevId, short visible);
    // Hides the tooltip and ends a press on the map.
    long Dispid14(long reserved1, long reserved2);
    long SetItemState(long kind, const QString& itemId, long state);
    // 1 shows the item names under their icons, 0 hides them.
    void SetOption18(long value);
    // The host icons of alarm-host zones: "Host_<name>.ico" in the folder for each name.
    void SetHostIcons(const QString& iconFolder, const QString& names);
    // 1 stretches the picture over the whole control, 0 keeps its proportions.
    void SetOption20(long value);
    void SetFullScreen(BOOL on);
    // The window that receives the events; without one, the parent.
    void SetOwner(long owner);

    // ---- what the control keeps, for the host and for checks
    bool IsLoaded() const { return m_loaded; }
    int GetShownMap() const { return m_shownMap; }
    int GetShownMode() const { return m_shownMode; }
    MapPictureResult GetPictureResult() const { return m_pictureResult; }
    QString GetPicturePath() const { return m_pictureFolder; }
    long GetOption18() const { return m_showNames ? 1 : 0; }
    long GetOption20() const { return m_fillPicture ? 1 : 0; }
    BOOL IsFullScreen() const { return m_fullScreen; }
    bool IsItemVisible(MapItemClass cls, const QByteArray& id) const;
    bool IsMapVisible(int mapId) const;
    long GetItemState(MapItemClass cls, const QByteArray& id) const;
    bool IsItemBlinking(MapItemClass cls, const QByteArray& id) const;
    // The focused item (empty id when none).
    std::pair<MapItemClass, QByteArray> GetFocusedItem() const { return m_focus; }
    QString GetToolTipText() const { return m_toolTip; }
    // The items drawn on the shown map now, in drawing order.
    std::vector<MapShownItem> ShownItems() const;
    // The rectangles of the control's own two buttons (client coordinates).
    CRect FullScreenButtonRect() const;
    CRect UpButtonRect() const;
    XMLMaps& Document() { return m_doc; }

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;

private:
    using ItemKey = std::pair<MapItemClass, std::string>;
    struct ItemState {
        bool visible = true;
        long online = MAP_ITEM_ONLINE;
        std::set<long> alarmHandles;
        QString name;          // from event 10, asked once per load
        bool nameAsked = false;
    };

    IMapActiveXEvents* Events() const;
    ItemState& State(MapItemClass cls, const QByteArray& id);
    const ItemState* FindState(MapItemClass cls, const QByteArray& id) const;
    XMLImage* ShownImage() const;
    // The map on which an item stands: the shown one when it is there, else the first; only
    // among the maps not hidden when `shownOnly`.
    int MapOfItem(MapItemClass cls, const QByteArray& id, bool shownOnly = false) const;
    void ShowMap(int mapId, int mode, long changeFlag);
    void LoadShownPicture();
    void ReportMissingPicture();
    void IndexParents(XMLImage* image, int parent);
    MapViewTransform Transform() const;
    std::vector<MapShownItem> LayOutItems() const;
    const MapShownItem* HitItem(CPoint point, std::vector<MapShownItem>& items) const;
    void AskNames();
    QString AskText(const QByteArray& owner, long kind, long number);
    void UpdateToolTip(CPoint point);
    void UpdateBlinkTimer();
    bool BlinkPhaseOn() const;

    void DrawPicture(QPainter& p, const MapViewTransform& view);
    void DrawItem(QPainter& p, const MapShownItem& item);
    void DrawButtons(QPainter& p);
    QSize ClientSize() const;
    void DrawToolTip(QPainter& p);

    mutable XMLMaps m_doc;  // walks move its cursors
    bool m_loaded = false;
    std::map<int, int> m_parents;  // map id to the id of the map it is linked on (top level: none)
    std::map<ItemKey, ItemState> m_items;
    std::map<long, ItemKey> m_handles;
    long m_nextHandle = 1;
    std::map<int, bool> m_mapVisible;
    std::map<QByteArray, long> m_deviceKinds;  // event 14's answers, asked once per load
    int m_shownMap = 0;
    bool m_hasShownMap = false;
    int m_shownMode = 0;
    QImage m_picture;
    MapPictureResult m_pictureResult = MapPictureResult::Missing;
    QString m_pictureFolder;
    QString m_iconFolder;
    std::map<QString, QImage> m_hostIcons;
    bool m_showNames = true;
    bool m_fillPicture = false;
    BOOL m_fullScreen = FALSE;
    HWND m_owner = 0;
    std::pair<MapItemClass, QByteArray> m_focus {MapItemClass::Camera, QByteArray()};
    QByteArray m_hoverId;
    MapShownItem::Kind m_hoverKind = MapShownItem::Camera;
    QString m_toolTip;
    QPoint m_toolTipAt;
    bool m_tracking = false;
    bool m_blinkTimer = false;
    bool m_lastPhase = false;
};
