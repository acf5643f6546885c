#pragma once
// The system-message list: alarm events of channels as numbered text lines, filtered by alarm
// kind through a row of tabs, unread rows in bold, and a context menu that confirms an alarm
// or runs its linkage through the alarm engine. The window is created hidden and closing only
// hides it.

#include "alarm/AlarmCommand.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/TabCtrl.h"
#include "skin/ProcessListCtrl.h"

#include <QString>

#include <map>

class COrganizationStore;

// One alarm event.
struct SysTextEvent {
    char deviceId[32];
    int channel;        // channel or alarm-input number
    int kind;           // 1 video loss, 2 external alarm, 3 motion detection, 4 video cover
    int state;          // 1 alarm present, other values alarm ended
    int read;           // 0 until the user clicked the row
    int key;            // the key in the table and the row's item data
    char16_t time[32];  // shown in the time column
};
SysTextEvent MakeSysTextEvent(int key, const char* deviceId, int channel, int kind, int state, const QString& time);

// ---- decisions ----
// Whether a tab shows an event of the kind: 0 all, 1 video loss, 2 video cover, 3 motion
// detection, 4 external alarm.
bool SysTextTabShows(int tab, int kind);
// A row's text and colour; false when the store does not know the device or the channel.
struct SysTextRow {
    QString description;
    COLORREF colour;
};
bool BuildSysTextRow(COrganizationStore& store, const SysTextEvent& event, SysTextRow& row);
// The engine command of the context menu: confirm (3) or linkage (1) of the event.
AlarmCommand BuildSysTextCommand(const SysTextEvent& event, int action);

constexpr UINT IDD_SYSTEXT = 118;
constexpr int IDC_SYSTEXT_TABS = 1073;
constexpr int IDC_SYSTEXT_LIST = 1074;
constexpr UINT ID_SYSTEXT_CONFIRM = 10014;
constexpr UINT ID_SYSTEXT_LINKAGE = 10015;
constexpr int kSysTextTabHeight = 25;

class CSystemTextInfoDlg : public CDialog {
public:
    CSystemTextInfoDlg();
    ~CSystemTextInfoDlg() override;

    // Creates the hidden window once; TRUE when it exists.
    BOOL CreateSystemTextWindow(CWnd* pOwner = nullptr);

    BOOL OnInitDialog() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override {}
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Adds or replaces an event and shows the current tab again.
    void AddEvent(const SysTextEvent& event);
    void ShowTab(int nTab);
    // A click on a row with a text record: its event is read.
    void MarkRowRead(int nRow);
    // A right click on a row: read, and the menu when its alarm is present.
    void OnRowRightClick(int nRow, CPoint screenPoint);
    void RunCommand(UINT nCommand);

    const std::map<int, SysTextEvent>& Events() const { return m_events; }
    int CurrentTab() const { return m_nCurrentTab; }
    CProcessListCtrl& List() { return m_list; }
    CTabCtrl& Tabs() { return m_tabs; }

private:
    bool AddEventRow(const SysTextEvent& event, int count);
    SysTextEvent* EventOfRow(int nRow);

    CTabCtrl m_tabs;
    CProcessListCtrl m_list;
    int m_nCurrentTab = 0;
    CMenu m_menu;
    std::map<int, SysTextEvent> m_events;
};
