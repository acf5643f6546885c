#pragma once
// The e-map page (dialog 133): the map tree, the e-map control, the camera window and the
// skinned buttons. It keeps the platform's map description and pictures in the picture folder,
// builds the tree from the maps and the organisation, opens camera video from the map, fills
// the screen with the map or the video, sends a camera to the grid or to playback, blinks the
// items of alarms and shows a channel on its map. Its decisions are in PictureRules.h.

#include "model/Maps.h"
#include "live/GridRules.h"
#include "live/VideoDlg.h"
#include "platform/emap/MapActiveX.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/CommandTable.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Menu.h"
#include "skin/MyTreeCtrl.h"
#include "skin/SkinCtlColor.h"
#include "tree/MapBmp.h"
#include "tree/PictureRules.h"
#include "tree/TreeSearch.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

class CFLChannel;
class CFLDevice;
class CFLXmlNode;
class CPictureLinks;

constexpr UINT IDD_PICTURE = 133;
constexpr UINT IDC_MAP_TREE = 1106;
constexpr UINT IDC_MAP_CTRL = 32683;
constexpr UINT IDC_MAP_CAMERA = 1002;
constexpr UINT IDC_MAP_SEND = 1162;
constexpr UINT IDC_MAP_PTZ = 1160;
constexpr UINT IDC_MAP_TALK = 1161;
constexpr UINT IDC_MAP_STOP = 1032;
constexpr UINT IDC_MAP_HIDE = 147;
constexpr UINT IDC_MAP_QUIT = 146;
constexpr UINT IDC_MAP_FULL = 145;
constexpr UINT IDC_MAP_SEARCH = 1159;
constexpr UINT IDC_MAP_SEARCHCOMBO = 1157;
constexpr UINT IDR_MAP_VIDEO_MENU = 140;
constexpr UINT IDR_MAP_CAMERA_MENU = 144;
constexpr UINT IDR_MAP_TREE_MENU = 182;
constexpr UINT ID_MAP_SEND = 1507;
constexpr UINT ID_MAP_SEND_PLAYBACK = 32823;
constexpr UINT ID_MAP_FULLSCREEN = 32796;
constexpr UINT ID_MAP_RESTORESCREEN = 32798;
constexpr UINT ID_MAP_PTZ = 32812;
constexpr UINT ID_MAP_TALK = 32813;
constexpr UINT ID_MAP_PLAYVIDEO = 32800;

// The fixed places of the page's three parts.
inline const CRect kMapCtrlRect(289, 30, 289 + 731, 30 + 682);
inline const CRect kMapTreeRect(17, 45, 17 + 250, 45 + 362);
inline const CRect kMapCameraRect(14, 471, 14 + 253, 471 + 194);
constexpr int kMapPageWidth = 1024;
constexpr int kMapPageHeight = 715;

// Kinds of the map tree's items.
enum MapTreeKind : int { MapKindNone = -1, MapKindMap = 1, MapKindCamera = 2, MapKindAlarmDev = 6 };

// Where an alarm brings the page up: on the page's monitor (from 1) centred for 1024 x 768 with
// the page's 1024 x 715; without that monitor, centred on the primary screen while the
// workspace fills the screen, else over the workspace less 53 pixels of its height.
CRect AlarmPageRect(int pageMonitor, const std::vector<CRect>& monitors, bool workspaceFullScreen,
                    const CRect& workspace, const CRect& primary);

class CPictureDlg : public CDialog, public IMapActiveXEvents, public IVideoWindowEvents {
public:
    CPictureDlg();
    ~CPictureDlg() override;

    // Creates the hidden page owned by `owner` (the main tool bar).
    BOOL CreatePage(CWnd* owner);
    // What the page asks of its neighbours (tests give a double); before CreatePage.
    void SetLinks(std::unique_ptr<CPictureLinks> links);
    CPictureLinks& Links() { return *m_links; }

    // ---- the dispatcher's calls
    virtual void OnMapServerData(const LogicNotify* pNotify);
    virtual void OnMapAlarm(const LogicNotify* pNotify);
    virtual void OnMapAlarmEnd(const LogicNotify* pNotify);
    // The local settings' "DevName" "Show" and "MapShow" "FullShow", after each save (virtual:
    // the settings dialog calls it without linking the page).
    virtual void ApplyMapOptions(long devNameShow, long mapFullShow);

    // ---- other windows' calls
    void ReloadMaps();
    int LeaveMapPage();
    XMLCamera* FindMapItem(const char* deviceId, int channel);
    void LocateOnMap(const char* deviceId, int channel);
    BOOL GetMapImageName(int mapId, QString& name);
    void UpdateTalkMenu();
    void ToggleMapFullScreen();
    void ToggleVideoFullScreen();
    CMapActiveX& MapControl() { return m_map; }

    // ---- the map document and the tree (PictureTree.cpp)
    int LoadMapDocument();
    int SaveMapXml(const char* buffer, int length);
    void BuildMapTree();
    // The host icons and the tree again, for an organisation that was (re)loaded; a load of
    // the description also tells the administration library of the host icons.
    void RefreshMapsFromStore(bool tellAdmin = false);
    int AddMapSubtree(XMLImage* map, HTREEITEM item);
    // The store node the camera id names (a device or a channel), its channel number and
    // whether its live view is granted; null when the id names nothing.
    CFLXmlNode* HasChannelRight(const char* cameraId, int* channel, bool* shown);
    void RefreshMapTreeIcons(BOOL oneDevice, const char* deviceId, int kindFilter, int telvChannel);
    void SetCameraPlayIcon(const LogicRecord& record, int playing);
    void SelectMapInTree(int mapId);
    XMLImage* FindMapById(int mapId);
    void BuildHostIconIndex();
    void OnSelectMapItem(long kind, const QString& itemId);
    void OnMapChanged(long mapId, long flag);
    void OnMapTreeClick();
    void OnMapTreeDblClick();

    // ---- camera video (PictureVideo.cpp)
    void OpenCameraVideo(long cameraId, const char* deviceId);
    void CloseEmbeddedVideo();
    void ShowVideoError(int code);
    void OnSendMain();
    void OnSend();
    void OnSendToPlayback();
    void OnMapItemMenu(const char* deviceId, long channelId);
    void OnVideoContextMenu();
    void RequestMapPicture(long pictureId, const QByteArray& source, const QByteArray& fileName);
    void OnPictureNeeded(int mapId, const QByteArray& fileName, long kind);
    void OnHide();
    void OnQuit();

    // ---- alarms, tooltips and locating (PictureAlarm.cpp)
    void StartAlarmDeviceBlink(XMLAlarmDev* device, int source = MapAlarmPlatform, int code = 2);
    void StopAlarmDeviceBlink(XMLAlarmDev* device, int source = MapAlarmPlatform, int code = 2);
    void StartCameraAlarm(XMLCamera* camera, int code, int source = MapAlarmPlatform);
    void EndCameraAlarm(XMLCamera* camera, int code, int source = MapAlarmPlatform);
    void OnItemAlarmCleared(long key);
    QByteArray OnQueryItemText(const QByteArray& ownerId, long kind, long number);
    const CMapAlarmBook& AlarmBook() const { return m_alarms; }

    // ---- menus, search, talk and PTZ (PictureMenus.cpp)
    void OnMapTreeRClick();
    void OnPlayVideo();
    void OnSearch();
    void OnSearchDropDown();
    void OnStartMapTalk();
    void OnTogglePtz();
    void OnMapPtzDirection(long window, short direction, short speed);
    void SendMapPtzMove(int direction, int speed);
    void OnMapMouseWheel(short zDelta);

    // ---- the e-map control's events
    void CameraChosen(long kind, const QString& itemId) override;
    void MapChanged(long mapId, long flag) override;
    void CameraOpened(long cameraId, const QString& deviceId) override;
    void PictureRequested(long pictureId, const QString& source, const QString& fileName) override;
    void SubMapOpened(short mapId, short reserved) override;
    void AlarmDevChosen(const QByteArray& alarmDevId, short type, unsigned long number) override;
    void CameraMenu(const QByteArray& deviceId, long type, long cameraId) override;
    void ItemTextNeeded(const QByteArray& ownerId, long kind, long number, QByteArray& out) override;
    void ItemAlarmCleared(long kind, long key) override;
    void PictureNeeded(const tagMapPictureInfo& picture, long kind, long, const QByteArray&, long, long) override;
    void FullScreenToggled() override;
    void DeviceKindNeeded(const QByteArray& deviceId, long& kind) override;

    // ---- the camera window's events
    void DblClick() override;
    void Click() override;
    void ContextMenu(long index, long x, long y) override;
    void PtzDirection(long index, short direction, short speed) override;

    // ---- window messages
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnClose() override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

    // ---- what the page keeps, for the windows around it and for checks
    CMapTreeCtrl& MapTree() { return m_tree; }
    CVideowindowctrl1& CameraWindow() { return m_camera; }
    CVideoDlg& PopupVideo() { return m_popup; }
    CMapBmp& Skin() { return m_skin; }
    XMLMaps& Maps() { return m_maps; }
    const MapChannelRecord& CurrentVideo() const { return m_current; }
    const MapChannelRecord& SendRecord() const { return m_send; }
    int ItemKind(HTREEITEM item) const;
    const std::vector<QString>& SearchHistory() const { return m_searchHistory; }
    bool IsMapFullScreen() const { return m_bMapFullScreen; }
    int IsVideoFullScreen() const { return m_nVideoFullScreen; }
    bool IsReloadPending() const { return m_bReloadPending; }
    bool AreMapsLoaded() const { return m_bMapsLoaded; }
    bool IsShownByAlarm() const { return m_bShownByAlarm; }
    const std::set<int>& RequestedPictures() const { return m_MapDownload; }
    QString PictureFolder() const { return m_pictureFolder; }
    QString MapXmlPath() const { return m_mapXmlPath; }
    QString HostIconList() const;
    CMenu& TreeMenu() { return m_treeMenu; }
    CMenu& CameraMenuOfMap() { return m_cameraMenu; }
    CMenu& CameraWindowMenu() { return m_videoMenu; }

private:
    void ApplyFixedLayout();
    void EnsurePictureFolder();
    void EmptyMapState();
    void IndexItem(HTREEITEM item, int kind, const QString& text);
    // A map's item with its children; false (no item, the map hidden) when nothing is in it.
    bool AddMapItem(XMLImage* map, HTREEITEM parent);
    HTREEITEM FindTreeItem(int kind, const void* data) const;
    void ShowTreeItem(HTREEITEM item);
    XMLCamera* FindCameraInMaps(const char* cameraId);
    CFLDevice* FindDevice(const char* deviceId);
    int DeviceState(const char* deviceId);
    bool QueryAlarmActive(const char* id, int channel, int type, int category);
    int UpdateCameraState(XMLCamera* camera);
    void PlacePopupOverIcon(const XMLCamera* camera);
    void SendOpenRequest(HWND window, const MapChannelRecord& record);
    void OnAlarmOnMap(const LogicNotify& n);
    void FocusAndSettle(long kind, const QByteArray& itemId);
    CRect MonitorRectOf(const CRect& rect) const;
    CMenu* SubMenu(CMenu& menu);
    void TranslateMenuItems(CMenu& menu, std::initializer_list<const char*> keys);
    // The device and channel number a camera of the map opens on: false when its device is
    // not online or the user may not view it live.
    bool ViewableChannelOf(XMLCamera* camera, QByteArray& deviceId, int& channel);
    void CollectViewableChannels(XMLImage* map, int limit);
    void QueueOpen(HWND window, const QByteArray& deviceId, int channel);
    static const CCommandTable<CPictureDlg>& Commands();

    std::unique_ptr<CPictureLinks> m_links;
    QString m_mapXmlPath;        // "<picture folder>/map.xml"
    QString m_pictureFolder;     // "<program>/picture"
    CMapTreeCtrl m_tree;
    XMLMaps m_maps;
    bool m_bShownByAlarm = false;
    bool m_bMapsLoaded = false;
    std::map<HTREEITEM, int> m_itemKinds;
    CMapAlarmBook m_alarms;
    CRect m_rcPage;              // the page's window rectangle before a map full screen or a move
    bool m_bReloadPending = true;
    bool m_bMapFullScreen = false;
    CRect m_rcSaved;             // shared by the two full-screen modes
    CMenu m_cameraMenu;          // 144
    int m_nVideoFullScreen = 0;
    CMenu m_videoMenu;           // 140
    CMapBmp m_skin;
    std::vector<int> m_otherPictures;
    std::vector<int> m_kind4Pictures;
    std::set<int> m_MapDownload;
    CMapActiveX m_map;
    CVideowindowctrl1 m_camera;
    MapChannelRecord m_current {};
    MapChannelRecord m_send {};
    CVideoDlg m_popup;
    std::vector<QByteArray> m_playDevices;
    std::vector<int> m_playChannels;
    int m_nPlayLimit = 0;
    CSkinCtlColor m_ctlColor {RGB(179, 179, 179), RGB(52, 52, 52)};
    WheelNotches m_wheel;        // sub-notch deltas add up to whole notches
    std::vector<QString> m_searchHistory;
    std::vector<tagSearchItem> m_searchItems;
    QString m_lastSearch;
    int m_nHitIndex = 0;
    HTREEITEM m_lastHit = nullptr;
    std::vector<HTREEITEM> m_searchHits;
    CMenu m_treeMenu;            // 182
    HTREEITEM m_rightClicked = nullptr;
    BOOL m_bRightOnButton = FALSE;
    BOOL m_bPtzMode = FALSE;
    std::map<QString, int> m_hostIcons;
    std::vector<QString> m_hostIconOrder;
    DWORD m_lastSend = 0;        // the tick count of the last send
};
