#pragma once
// Saving what the live grid shows as a new task: the name dialog of the workspace's SaveToTask
// command, and the rule that turns a window's streams into the task window's channels.

#include "platform/logicapi/WindowChannelInfo.h"
#include "platform/win/Dialog.h"

#include <vector>

class CManageDlg;
class COrganizationStore;
class XMLProtocalWindow;
class XMLTask;

constexpr UINT IDD_SAVE_TO_TASK = 1504;
constexpr int IDC_SAVE_TO_TASK_CANCEL = 1503;
constexpr int IDC_SAVE_TO_TASK_SAVE = 1505;
constexpr int IDC_SAVE_TO_TASK_NAME = 1506;

// Appends the channels of a window's stream records that the organisation knows, once each:
// a channel by its id (kind 3), an "IPC" device by its id text read as a number (kind 2); the
// stream is 0 for a main-stream record and 1 otherwise, with 20 s and no preset.
void AddStreamChannels(XMLProtocalWindow& window, const std::vector<tagWindowChannelInfo>& streams,
                       COrganizationStore& store);
// Copies the channels of a running task's window the new window does not hold yet, unchanged.
void CopyTaskWindowChannels(XMLProtocalWindow& window, const XMLProtocalWindow& running);

class CSaveToTaskDlg : public CDialog {
public:
    CSaveToTaskDlg();
    ~CSaveToTaskDlg() override;

    // Creates the hidden dialog over the workspace.
    BOOL CreateNamer(CManageDlg* workspace);
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }

    // Proposes the first free "NewTask<n>" and selects it.
    void SetDefaultName();
    // TRUE when the task was saved (the dialog then hides).
    BOOL OnSave();

private:
    CManageDlg* m_pWorkspace = nullptr;
};
