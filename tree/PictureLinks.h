#pragma once
// What the e-map page asks of the windows around it: beside what the tree pane asks (the
// grid, the scheduler, the tool bar's task and the playback page), the logic module, the
// workspace's free window, voice talk and video state, the PTZ panel, the device-state list,
// the alarm centre, the local settings and monitors, the shared tree images and the
// administration library. Tests put a recording double in its place.

#include "tree/DeviceTreeLinks.h"

#include "platform/logicapi/LogicRecords.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

class CImageList;
class ILogicMdl;
class IPtzWorkspace;

// The local settings and screens the page reads.
struct MapPageSettings {
    int devNameShow = 1;       // "DevName" "Show"
    int mapFullShow = 0;       // "MapShow" "FullShow"
    int pageMonitor = 0;       // the e-map page's monitor, from 1; 0 none
    std::vector<CRect> monitors;
    CRect primary;             // the primary screen
    CRect workspace;           // the workspace's window rectangle
    bool workspaceFullScreen = false;
};

class CPictureLinks : public CDeviceTreeLinks {
public:
    CPictureLinks();
    ~CPictureLinks() override;

    // The logic module (null without one) and a request handed to it (nothing without one).
    virtual ILogicMdl* Logic();
    virtual void Send(const LogicCommand& command);
    // The workspace's next free grid window, selected; its handle or -1.
    virtual int NextFreeVideoWindow();
    virtual int WindowHasVideo(HWND window);
    virtual void StartVoiceTalkOnWindow(HWND window);
    // The one voice talk: 0 none, 1 connecting, 2 talking, with its device.
    virtual int TalkState(QByteArray* deviceId);
    virtual bool IsPtzWindow(HWND window);
    // The device-state list scrolls to the device.
    virtual void FindDeviceState(const char* deviceId);
    // The alarm centre: its video menu after a talk command, its alarms not yet handled.
    virtual void UpdateAlarmVideoMenu();
    virtual int CountOpenAlarms(const char* deviceId, int channel, int code);
    // What the pop-up video window is given of the workspace (null without one).
    virtual IPtzWorkspace* PopupWorkspace();
    virtual MapPageSettings Settings();
    virtual CImageList* TreeImages();
    // The host icons for the trees; the administration library is told of them on a load of
    // the description only.
    virtual void LoadHostIcons(const QString& iconFolder, const QString& names);
    virtual void SetAdminMapPath(const QString& iconFolder, const QString& names);

private:
    std::unique_ptr<IPtzWorkspace> m_popupWorkspace;
};
