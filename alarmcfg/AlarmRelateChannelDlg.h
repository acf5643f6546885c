#pragma once
// The linked-channel editor: a device tree, the linked channels of a rule (at most four, each
// with a preset and three switches), ">>" and "<<". The linkage rule editor creates it hidden
// and never shows it; Exit and the close box hide it.

#include "alarmcfg/AlarmCfgDialog.h"
#include "alarmcfg/AlarmRelate.h"
#include "skin/MyTreeCtrl.h"
#include "skin/ProcessListCtrl.h"

#include <map>
#include <vector>

class CFLXmlNode;
class COrganizationStore;

constexpr UINT IDD_ALARM_RELATE_CHANNEL_DLG = 115;
constexpr int IDC_ARELCHN_TREE_LABEL = 1207;
constexpr int IDC_ARELCHN_TREE = 1068;
constexpr int IDC_ARELCHN_ADD = 1070;
constexpr int IDC_ARELCHN_REMOVE = 145;
constexpr int IDC_ARELCHN_LIST_LABEL = 1208;
constexpr int IDC_ARELCHN_LIST = 1067;
constexpr int IDC_ARELCHN_OK = 1069;
constexpr int IDC_ARELCHN_EXIT = 1036;

constexpr int kMaxLinkedChannels = 4;

// The linked channels a tree node gives (before the four-row limit and the duplicate check):
// an "IPC" device itself, another device's channels and alarm inputs in tree order, a channel
// or an alarm input under its device.
std::vector<AlarmRelateChannel> LinkedChannelsOfNode(CFLXmlNode* node, COrganizationStore* store);

class CAlarmRelateChannelDlg : public CAlarmCfgDialog {
public:
    CAlarmRelateChannelDlg();
    ~CAlarmRelateChannelDlg() override;

    // Creates the hidden dialog, child of the editor.
    BOOL CreateDlg(CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override;

    void OnAddChannels();
    void OnRemoveChannels();
    void OnOK() override;
    // Exit, the close box and after OK: everything emptied, the dialog hidden.
    void CloseDialog();
    LRESULT OnRefreshDeviceLists(WPARAM wParam, LPARAM lParam);

    std::map<int, AlarmRelateChannel> m_channels;  // linked-channel id -> channel
    BOOL m_bModified = FALSE;
    CMyTreeCtrl m_tree;
    CProcessListCtrl m_list;

private:
    void AddChannelRow(const AlarmRelateChannel& channel);
};
