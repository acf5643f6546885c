#pragma once
// The PTZ panel of the monitoring workspace: it steers the camera of the workspace's selected
// video window (directions, lens, 3D positioning, simulated PTZ, light and auxiliary outputs),
// keeps the presets of the channel it shows and the cruise sets of the channels it has seen,
// and runs cruises on its own timers. Every command is a request to the logic module.
//
// window:   PTZControlDlg.cpp (creation, layout, pages, modes, requests, following the selection)
// presets:  PtzPresets.cpp    (the preset map, its file, the preset combo and the editor's edits)
// cruises:  PtzCruises.cpp    (cruise sets, their files, the cruise combo and the runner)

#include "core/ChannelDeviceIndex.h"
#include "live/PTZControlBackBmp.h"
#include "live/PtzRules.h"
#include "live/PtzTimers.h"
#include "model/CruiseConfig.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "platform/win/Sync.h"
#include "skin/SkinCbx.h"
#include "skin/SkinCtlColor.h"

#include <QByteArray>
#include <QString>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CCuriseDlg;
class CSetPreset;
class CVideowindowctrl1;
class IPtzWorkspace;

constexpr UINT IDD_PTZ_CONTROL = 160;
constexpr int kPtzPanelWidth = 170;
constexpr int kPtzPanelHeight = 500;
// Template 160: a child window of the panel's size, no controls of its own.
DlgTemplate PtzPanelTemplate();

// The selected window's channel key as the editors ask for it: status 0 with the key, -11 no
// video grid, -22 no window selected, -10 no video in it, -1 no readable channel.
struct PtzSelection {
    int status = -1;
    MyChannelDeviceIDIndex key;
    bool ok() const { return status == 0; }
};

// One edit of the preset editor that the logic module has not answered yet.
struct PendingPresetEdit {
    int operation = 0;                   // 2 set, 3 delete
    MyChannelDeviceIDIndex key;
    int number = 0;
    std::optional<PresetRecord> before;  // the record the edit replaced or removed
};

// A cruise that runs: its points, copied when it started, and the timer that steps it.
struct RunningCruise {
    int cruiseId = 0;
    std::vector<XMLPrePoint> points;
    std::size_t cursor = 0;
    UINT timerId = 0;
};

class CPTZControlDlg : public CDialog {
public:
    CPTZControlDlg();
    ~CPTZControlDlg() override;

    // Creates the hidden panel as a child of the workspace (template 160).
    BOOL CreatePanel(CWnd* parent);
    void SetWorkspace(IPtzWorkspace* workspace);
    IPtzWorkspace* Workspace() const { return m_pWorkspace; }

    // ---- what the notification dispatcher calls
    virtual void UpdateSelectedChannel();
    virtual void OnPresetResult(int nOperation);
    virtual void OnPresetFailed();
    // 604: the records' buffer (a token) belongs to the panel, which frees it.
    virtual void SetPresetList(DWORD records, int nCount);
    // 605: the text's buffer (a token) belongs to the panel, which frees it.
    virtual void SetChannelCruises(DWORD data, const MyChannelDeviceIDIndex& key);
    virtual CCuriseDlg* GetCuriseDlg();

    // ---- what the workspace, the pop-up and the control keyboard call
    virtual BOOL IsPtzWindow(HWND hWnd);
    virtual BOOL IsSelectedWindowPtz();
    BOOL SelectedWindowHasVideo();
    virtual void LayoutControls();
    virtual void SetLayoutMode(int nMode);
    virtual void RefreshForSelection();
    virtual void OnWindowSelected(BOOL bStopPreviousCruise);
    virtual void OnWindowStreamsStopping(HWND hWnd);
    virtual void OnSelectedWindowClosing();
    virtual void OnAllWindowsClosing();
    virtual void EndChannelPtz(const char* pszDeviceId, int nNumber);
    virtual int CurrentSpeed();
    virtual void ToggleSitMode();
    void ToggleSimulateMode();
    virtual void SendPtzMove(int nDirection, int nSpeed);
    virtual void SendLensCommand(int nButtonCode, int nSubOperation, int nSpeed);
    virtual void SendPtz3DPosition(int nXOffset, int nYOffset, int nRatio);
    void SendAuxSwitch(UINT id);
    // Switches both modes off in a grid window (the selected one when negative).
    void WindowModesOff(int index);
    // The main tool bar's resume: follows the selection, then every window's modes off.
    void ResetWindowModes();

    // ---- the selected channel
    static MyChannelDeviceIDIndex MakeChannelKey(const QString& deviceId, int channel)
    {
        return MakePtzChannelKey(deviceId, channel);
    }
    BOOL GetSelectedChannel(QByteArray* deviceId, int* channel);
    PtzSelection QuerySelectedKey();
    // The key of the channel the panel shows; none while it shows none.
    std::optional<MyChannelDeviceIDIndex> CurrentChannelKey() const;

    // ---- presets (PtzPresets.cpp)
    // Replaces the preset map by the valid records of a list (a count above 128 empties it).
    void ApplyPresetList(const PresetRecord* records, unsigned count);
    void RefreshPresetViews();
    void ReadPtzPresetFile();
    // Writes the preset map of the shown channel; FALSE when the file could not be written.
    BOOL SavePtzPresetFile(const QByteArray& deviceId, int channel);
    std::map<int, PresetRecord> Presets() const;
    // An edit of the preset editor on the shown channel (operation 2 set, 3 delete): the file
    // is written with the change first; only then the map changes and request 603 goes out.
    // FALSE, with nothing changed or sent, when no channel is shown or the file could not be
    // written.
    BOOL CommitPresetEdit(int operation, const PresetRecord& record);
    void AddPresetEntry(int number, const QString& name);
    void ReplacePresetEntry(int number, const QString& name);
    void RemovePresetEntry(int number);
    // "Move to": the selected preset of the combo box.
    void OnGotoPreset();
    const std::deque<PendingPresetEdit>& PendingPresetEdits() const { return m_pendingEdits; }
    int m_nPendingPreset = 0;  // 0 none, 1 add, 2 modify, 3 delete (set by the preset editor)

    // ---- cruises (PtzCruises.cpp)
    void SetChannelCruisesText(const QByteArray& text, const MyChannelDeviceIDIndex& key);
    // The cruise set of the selected channel, or of a key; null without one.
    XMLCruiseConfig* GetCruiseConfig();
    XMLCruiseConfig* CruiseConfigOf(const MyChannelDeviceIDIndex& key);
    // Drops the selected channel's cruise set; FALSE without a selected channel, without a
    // set, or while a cruise of that channel runs.
    BOOL RemoveCruiseConfig();
    // The cruise editor's stored change: replaces the key's set (a running cruise keeps its
    // own copy of its points).
    void ReplaceCruiseSet(const MyChannelDeviceIDIndex& key, std::unique_ptr<XMLCruiseConfig> config);
    void RefreshCruiseCombo();
    void ReadPtzCruiseFile();
    // Writes a cruise set as the key's 7168-byte file; FALSE when it does not fit or cannot be
    // written (the caller reports it).
    BOOL WriteCruiseFile(const MyChannelDeviceIDIndex& key, XMLCruiseConfig& config);
    void OnCruiseRunButton();
    void StartCruise();
    void StopChannelCruise(const MyChannelDeviceIDIndex& key);
    void RestartCruise(int nCruise, int nMode);
    void OnCruiseSelChange();
    void OnCruiseTimer(UINT id);
    BOOL IsCruiseRunning(const MyChannelDeviceIDIndex& key) const;
    // The id of the cruise running on a key, -1 for none.
    int RunningCruiseId(const MyChannelDeviceIDIndex& key) const;
    const std::map<MyChannelDeviceIDIndex, RunningCruise>& RunningCruises() const { return m_running; }
    void GotoPtzPreset(const MyChannelDeviceIDIndex& key, int number, const QString& name);
    void OpenCruiseEditor();

    // ---- parts the editors and tests reach
    CCriticalSection& PresetLock() { return m_csPreset; }
    CCriticalSection& CruiseLock() { return m_csCruise; }
    CSkinCbx& PresetCombo() { return m_cbxPreset; }
    CSkinCbx& CruiseCombo() { return m_cbxCruise; }
    CSetPreset* SetPresetDlg() { return m_pSetPreset.get(); }
    CPTZControlBackBmp& Holder(int layoutMode) { return layoutMode == 1 ? m_skinFull : m_skinWork; }
    CxSkinButton& TextButton(UINT id);
    int LayoutMode() const { return m_nLayoutMode; }
    int Page() const { return m_nPage; }
    void ShowPage(int page);
    BOOL ControlsEnabled() const { return m_bControlsEnabled; }
    BOOL SimulateFlag() const { return m_bSimulate; }
    BOOL SitFlag() const { return m_bSit; }
    BOOL CruiseRunningFlag() const { return m_bCruiseRunning; }
    CPtzTimers& Timers() { return m_timers; }

    // ---- handlers
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnInitDialog() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnMove(int x, int y) override;
    void OnShowWindow(BOOL bShow, UINT nStatus) override;
    void OnClose() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

private:
    CVideowindowctrl1* Grid();
    HWND SelectedHandle();
    void SendPtzRequest(UINT code, int operation, INT64 value1, INT64 value2, const QString& text2 = QString());
    void CreateEditors();
    void CreateTableControls();
    void ApplyRegion();
    void EnableControls(BOOL bEnable);
    void SetModeButtons();
    void SetCruiseButton(BOOL running);
    void ReadModes();
    void ClearModesAndButtons();
    void ResetPanel();
    void ShowCruisesOf(const MyChannelDeviceIDIndex& key);
    void OnSliderReleased(WPARAM slider, int value);
    void ClearPresetViews();
    void EmptyPresetEditorList();
    void RollBackPresetEdit(const PendingPresetEdit& edit);
    // The presets of a channel: the map when it is the one shown, else its file.
    std::map<int, PresetRecord> PresetsOf(const MyChannelDeviceIDIndex& key) const;
    BOOL WritePresetFile(const MyChannelDeviceIDIndex& key, const std::map<int, PresetRecord>& presets);
    // The channel's ".Preset" or ".Cruise" file of the present login.
    QString ChannelFilePath(const MyChannelDeviceIDIndex& key, const QString& ending) const;
    // The key of the selected window's active stream, whatever it shows.
    std::optional<MyChannelDeviceIDIndex> SelectedChannelKey();
    void ArmCruiseStep(const MyChannelDeviceIDIndex& key);
    void StopCruiseEntry(std::map<MyChannelDeviceIDIndex, RunningCruise>::iterator it);

    IPtzWorkspace* m_pWorkspace = nullptr;
    CPTZControlBackBmp m_skinWork;   // "\Manage_Ptz_config.ini", layout mode 0
    CPTZControlBackBmp m_skinFull;   // "\Ptz_config.ini", layout mode 1
    int m_nLayoutMode = 0;
    int m_nPage = 0;
    CRgn m_region;
    SkinRowTable m_table;
    CxSkinButton m_btnText[10];      // 1425 .. 1434
    CSkinCbx m_cbxPreset;            // 1455
    CSkinCbx m_cbxCruise;            // 1477
    std::unique_ptr<CSetPreset> m_pSetPreset;
    std::unique_ptr<CCuriseDlg> m_pCuriseDlg;
    // The channel shown: none at start, "not PTZ" after the selected window turned out to show
    // no PTZ channel, else its key.
    enum class Shown { None, NotPtz, Channel } m_shown = Shown::None;
    MyChannelDeviceIDIndex m_currentKey;
    BOOL m_bControlsEnabled = FALSE;
    BOOL m_bSimulate = FALSE;
    BOOL m_bSit = FALSE;
    BOOL m_bCruiseRunning = FALSE;
    CSkinCtlColor m_ctlColor;        // background 0x414141
    mutable CCriticalSection m_csPreset;
    mutable CCriticalSection m_csCruise;
    CCriticalSection m_csSelection;
    std::map<int, PresetRecord> m_presets;
    std::deque<PendingPresetEdit> m_pendingEdits;
    std::map<MyChannelDeviceIDIndex, std::unique_ptr<XMLCruiseConfig>> m_cruiseSets;
    std::map<MyChannelDeviceIDIndex, RunningCruise> m_running;
    UINT m_nNextCruiseTimer;
    CPtzTimers m_timers;
};
