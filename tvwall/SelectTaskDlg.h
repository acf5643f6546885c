#pragma once
// The import picker: one check box per task and per plan of the plan file being imported; OK
// hands the ticked ids to the main tool bar, which merges them. A modeless member of the bar.

#include "platform/win/Button.h"
#include "platform/win/Dialog.h"

#include <map>
#include <memory>
#include <vector>

class CBottomToolDlg;
class XMLMonitorScheme;

constexpr UINT IDD_SELECT_TASK = 212;
constexpr int IDC_SELECT_OK = 1212;
constexpr int IDC_SELECT_MISSION = 1213;
constexpr int IDC_SELECT_PROJECT = 1214;

class CSelectTaskDlg : public CDialog {
public:
    explicit CSelectTaskDlg(CBottomToolDlg* bar = nullptr);
    ~CSelectTaskDlg() override;

    BOOL CreatePicker();
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    void OnCancel() override { ShowWindow(SW_HIDE); }

    // Builds the boxes from the source document, lays the picker out over the workspace and
    // shows it.
    void BuildItemButtons();
    void ClearItemButtons();
    // The ticked ids, ascending, of tasks (TRUE) or plans (FALSE).
    void GetCheckedItems(std::vector<int>& ids, BOOL tasks) const;
    XMLMonitorScheme* Source() const;

    struct ItemBox {
        int id = 0;
        std::unique_ptr<CButton> box;
    };
    std::vector<ItemBox> m_taskBoxes;  // in document order
    std::vector<ItemBox> m_planBoxes;

private:
    CBottomToolDlg* m_pBar = nullptr;
};
