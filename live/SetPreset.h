#pragma once
// The preset editor of the PTZ panel (template 161, "PresetPoint Set"): it lists the presets
// of the selected camera, checks what the operator types, and adds, overwrites and deletes
// presets through the panel, which keeps the map, writes the file and sends request 603.

#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/Interaction.h"
#include "platform/win/ListCtrl.h"
#include "skin/LoadBmp.h"
#include "skin/SkinCtlColor.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

#include <QString>

class CPTZControlDlg;

// ---- the form
// The message key a number box's text gives, or null when it is a number 1..128 in digits.
const char* CheckPresetNumberText(const QString& text);
// The message key a name gives, or null when it has 1..15 characters.
const char* CheckPresetNameText(const QString& name);
constexpr int kPresetNameChars = 15;

constexpr UINT IDD_SET_PRESET = 161;
constexpr UINT IDC_PRESET_SET = 1436;
constexpr UINT IDC_PRESET_DELETE = 1437;
constexpr UINT IDC_PRESET_NUMBER = 1438;
constexpr UINT IDC_PRESET_LIST = 1439;
constexpr UINT IDC_PRESET_NAME = 1440;

// The editor's skin ("\SetPreset_config.ini"): its two buttons and labels.
class CSetPresetBmp : public CLoadBmp {
public:
    void CreateControls() override;

    CxSkinButton m_btnSet;
    CxSkinButton m_btnDelete;
    CStaticEx m_stGroup;
    CStaticEx m_stNumber;
    CStaticEx m_stName;
};

class CSetPreset : public CDialog {
public:
    explicit CSetPreset(CPTZControlDlg* panel);
    ~CSetPreset() override;

    // Creates the hidden editor, owned by the panel.
    BOOL CreateEditor();
    // The panel's "Set": empty boxes, the editor centred over the workspace and shown.
    void OpenEditor();

    // ---- what the panel calls
    void AddRow();
    void ReplaceRow();
    void RemoveRow();
    void ReportFailure();
    void SortRows();
    BOOL HasPresetNumber(int number) const;
    // FALSE when the number is 0; the name cut to 15 characters.
    BOOL GetEditedPreset(int* number, QString* name) const;
    void ClearRows();
    void AppendRow(int number, const QString& name);
    int RowCount() const;
    QString RowText(int row, int column) const;

    // ---- the operator's actions
    void OnSet();
    void OnDelete();
    void OnListClick();

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    CEdit& NumberBox() { return m_editNumber; }
    CEdit& NameBox() { return m_editName; }
    CListCtrl& List() { return m_list; }
    int RowMode() const { return m_nRowMode; }

private:
    // 1 add, 2 modify, 3 delete.
    void RunOperation(int operation);
    void ResetEdit();
    void ShowPrompt(const char* key, UINT type = MB_ICONEXCLAMATION);
    void EnableButtons(BOOL bEnable);
    int FindRow(int number) const;

    CPTZControlDlg* m_pPanel;
    int m_nRow = -1;      // the row a modification replaces
    int m_nRowMode = 0;   // 0 none, 1 picked in the list, 2 an existing number confirmed
    int m_nNumber = 0;
    QString m_strName;
    CEdit m_editName;
    CEdit m_editNumber;
    CListCtrl m_list;
    CSetPresetBmp m_skin;
    CSkinCtlColor m_ctlColor;
};
