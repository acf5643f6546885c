#pragma once
// The pop-up video window (template 134), the e-map page's full map window: the live video of
// one channel in its own video-window control, four skinned buttons (send to the grid, PTZ,
// voice talk, close), a right-click menu, PTZ steering and zoom with the mouse. The e-map page
// sets the channel, places and shows the window and opens the stream; the window closes it.

#include "live/GridRules.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/videownd/Videowindowctrl1.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/Screens.h"
#include "skin/LoadBmp.h"
#include "skin/xSkinButton.h"

#include <QByteArray>
#include <QString>

#include <cstring>

#include <vector>

class IPtzWorkspace;

constexpr UINT IDD_VIDEO_POPUP = 134;
constexpr UINT IDC_POPUP_VIDEO = 1108;
constexpr UINT IDC_POPUP_PTZ = 1163;
constexpr UINT IDC_POPUP_TALK = 1164;
constexpr UINT IDC_POPUP_SEND = 1165;
constexpr UINT ID_POPUP_FULLSCREEN = 32797;
constexpr UINT ID_POPUP_RESTORE = 32798;
constexpr UINT ID_POPUP_CLOSE = 32799;
constexpr UINT ID_POPUP_PTZ = 32815;
constexpr UINT ID_POPUP_TALK = 32816;
constexpr UINT ID_POPUP_TOGGLE_MAX = 1230;
constexpr UINT ID_POPUP_CLOSE_CMD = 1232;
constexpr int kPopupWidth = 362;
constexpr int kPopupHeight = 341;

// ---- decisions
// The pop-up's top-left corner for a proposed one: kept inside the work area of the monitor
// that holds the proposed corner (else the nearest); a pop-up larger than that area starts at
// its left or top edge.
CPoint ClampPopupPosition(const std::vector<MonitorDesc>& monitors, CPoint proposed, int width, int height);
// What a notification about the pop-up's stream does.
enum class PopupNotice { Ignore, Clear, StreamLost, Close };
PopupNotice ClassifyPopupNotice(const LogicNotify& notify, const QByteArray& deviceId, int channel);
// The four error texts of ShowVideoErrorText; null outside 0..3.
const char* PopupErrorText(int index);

// The skin ("\popup_video.ini"): the four buttons.
class CVideoBmp : public CLoadBmp {
public:
    void CreateControls() override;
    void EnableButtons(BOOL bEnable);
    void EnableButtonsUnpressed(BOOL bEnable);
    void ShowButtons(int nCmdShow);

    CxSkinButton m_btnSend;
    CxSkinButton m_btnPtz;
    CxSkinButton m_btnTalk;
    CxSkinButton m_btnClose;
};

class CVideoDlg : public CDialog, public IVideoWindowEvents {
public:
    CVideoDlg();
    ~CVideoDlg() override;

    // Creates the hidden window owned by the e-map page (or a test's window).
    BOOL CreatePopup(CWnd* parent);
    void SetWorkspace(IPtzWorkspace* workspace) { m_pWorkspace = workspace; }

    int SetChannel(int channel, int streamParam, const char* deviceId);
    HWND GetWindowHwnd();
    void ClampToScreen(int* x, int* y);
    void ClosePopupVideo();
    void OnMsg(const LogicNotify* notify);
    void ShowVideoErrorText(int index);
    // The device identifier and the channel plus one in two digits (the e-map item key).
    QByteArray GetChannelKey() const;
    void UpdateMenuStates();
    void SaveWindowRect();
    void ToggleMaximized();
    void OpenInMonitorWindow();
    void PtzMove(int direction, int value);
    void TogglePtz();
    void OnTalk();

    // ---- the control's events
    void DblClick() override;
    void Click() override;
    void ContextMenu(long index, long x, long y) override;
    void KeyDown(long& key, long shift) override;
    void PtzDirection(long index, short direction, short speed) override;

    BOOL OnInitDialog() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMove(int x, int y) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
    void OnClose() override;
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

    CVideowindowctrl1& Video() { return m_video; }
    CMenu& Menu() { return m_menu; }
    CVideoBmp& Skin() { return m_skin; }
    BOOL IsOpen() const { return m_bOpen; }
    BOOL IsMaximized() const { return m_bMaximized; }
    BOOL SimulateFlag() const { return m_bSimulate; }
    int Channel() const { return m_nChannel; }
    // The channel block's device identifier and stream parameter, for the e-map page.
    QByteArray DeviceId() const { return QByteArray(m_szDeviceId, qsizetype(strnlen(m_szDeviceId, sizeof m_szDeviceId))); }
    int StreamParam() const { return m_nStreamParam; }

private:
    BOOL AcceptsPtz();
    void SendLogic(const LogicCommand& cmd);
    void ClearChannelBlock();

    IPtzWorkspace* m_pWorkspace = nullptr;
    BOOL m_bMaximized = FALSE;
    CVideowindowctrl1 m_video;
    // The channel block, zeroed together.
    char m_szDeviceId[128] = {};
    int m_nChannel = 0;
    int m_nStreamParam = 0;
    BOOL m_bOpen = FALSE;
    CRect m_rcVideo;
    CRect m_rcWindow;
    CMenu m_menu;
    CVideoBmp m_skin;
    BOOL m_bSimulate = FALSE;
    WheelNotches m_wheel;  // sub-notch deltas add up to whole notches
};
