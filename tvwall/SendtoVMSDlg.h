#pragma once
// The send-to-VMS dialog: the operator picks a wall, marks screens on its picture, chooses which
// live windows go and how, and sends one window-operation message (901) per screen; named send
// models keep such a choice. Opened from the live view (source 1, the grid's windows) or from the
// alarm centre (source 0, the alarm-video windows; no models).

#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Interaction.h"
#include "tvwall/SaveToVmsDlg.h"
#include "tvwall/TvWallWnd.h"

#include <QByteArray>

#include <functional>
#include <vector>

class XMLMonitorScheme;
class XMLTask;
class COrganizationStore;

constexpr UINT IDD_SEND_TO_VMS = 205;
constexpr int IDC_VMS_OK = 1152;
constexpr int IDC_VMS_CANCEL = 1153;
constexpr int IDC_VMS_SEPARATOR = 1154;
constexpr int IDC_VMS_SAVE = 1155;
constexpr int IDC_VMS_MODEL_LABEL = 1156;
constexpr int IDC_VMS_MODELS = 1157;
constexpr int IDC_VMS_REPLACE = 1158;
constexpr int IDC_VMS_ACCEDE = 1159;
constexpr int IDC_VMS_SYNCHRO = 1160;
constexpr int IDC_VMS_INTERVAL = 1162;
constexpr int IDC_VMS_CURWND = 1163;
constexpr int IDC_VMS_SHOWWND = 1164;
constexpr int IDC_VMS_ALLWND = 1165;
constexpr int IDC_VMS_WALLS = 1166;
constexpr int IDC_VMS_WALL_LABEL = 1167;
constexpr int IDC_VMS_METHOD_GROUP = 1169;
constexpr int IDC_VMS_INTERVAL_LABEL = 1170;
constexpr int IDC_VMS_KIND_GROUP = 1171;
constexpr int IDC_VMS_DEL = 1172;

// Send methods and their SendType.
enum VmsSendMethod { VmsReplace = 0, VmsAccedeRound = 1, VmsSynchro = 2 };

// The stop interval typed for "Accede round": digits only, 10..3600 (empty counts as 0).
bool CheckStopInterval(const QString& text, int* seconds);
// How W task windows are dealt over n screens: W div n each, the first W mod n one more.
std::vector<int> ShareWindows(int windows, int screens);
// The message for one screen: `share` windows of the task from `offset`, SendType 2 for
// "Accede round" (each channel's timeSpan := interval) and 1 otherwise.
QByteArray BuildScreenText(const XMLTask& task, int offset, int share, int method, int interval, int channelIndex,
                           const std::function<QByteArray(const char* deviceId, int no)>& title);

class CSendtoVMSDlg : public CDialog {
public:
    explicit CSendtoVMSDlg(CWnd* parent = nullptr);

    BOOL CreateSendDialog(CWnd* parent);
    void Reload(int source);
    void ShowSelection(int value, bool isWall);
    void GetSendSettings(int& kind, int& method, int& interval) const;
    void OnModelSaved(int result);
    void SendModelToVms();
    void SaveModel();
    void DeleteModel();
    void CloseDialog();

    // Gathers the alarm-video windows' channels into the scheme as the task "sendtomatrix" for
    // source 0 (1 done, -1 nothing shown, 0 no task); set by the alarm centre.
    std::function<int(XMLMonitorScheme& scheme, COrganizationStore* store, int method, int kind)> m_alarmGather;

    int m_nSource = 1;
    CTvWallWnd m_picture;
    CSaveToVmsDlg m_nameDlg;
    int m_nConfirmedWall = -1;
    int m_nChosenWall = -1;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    void OnCancel() override { CloseDialog(); }
    void OnOK() override {}

private:
    void FillModels();
    void LayoutControls();
    // A wall title wider than the wall box is drawn in a narrower cut of the dialog's font.
    void FitWallBoxFont();
    CFont m_wallFont;
    void OnMethodChange(int method);
    int CheckedIndex(int first) const;
    bool StopIntervalRefused(int* seconds);
    void Say(const char* key);
};
