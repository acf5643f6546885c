#pragma once
// The cruise editor of the PTZ panel (template 171, "CruiseConfig"): lists the cruises of the
// channel that was selected when it opened, shows a cruise's points, and creates, modifies and
// deletes cruises. A change is made on a copy of the channel's set and written to the channel's
// file; only a written change replaces the panel's set.

#include "core/ChannelDeviceIndex.h"
#include "model/CruiseConfig.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"
#include "skin/LoadBmp.h"
#include "skin/SkinCtlColor.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

#include <QString>

#include <map>
#include <memory>

class CListCtrlEdit;
class CPTZControlDlg;

constexpr UINT IDD_CURISE = 171;
constexpr UINT IDC_CURISE_NAME_COMBO = 1505;
constexpr UINT IDC_CURISE_NAME_EDIT = 1504;
constexpr UINT IDC_CURISE_NEW = 1225;
constexpr UINT IDC_CURISE_MOD = 1226;
constexpr UINT IDC_CURISE_DEL = 1227;
constexpr UINT IDC_CURISE_PRESETS = 1029;
constexpr UINT IDC_CURISE_ADD = 1202;
constexpr UINT IDC_CURISE_REMOVE = 1205;
constexpr UINT IDC_CURISE_UP = 1214;
constexpr UINT IDC_CURISE_DOWN = 1215;
constexpr UINT IDC_CURISE_POINTS = 1028;
constexpr UINT IDC_CURISE_SAVE = 1211;
constexpr UINT IDC_CURISE_CANCEL = 1212;
constexpr UINT IDC_CURISE_EXIT = 1213;

constexpr int kCruiseNameChars = 15;
constexpr int kStayLower = 3;
constexpr int kStayUpper = 6000;
constexpr int kStayDefault = 5;

// ---- decisions
// The id "New" offers: the first n from 1 whose name (prefix and n) and id are both unused.
int ChooseNewCruiseId(XMLCruiseConfig& config, const QString& prefix);
// The message key of a save's name and id, or null when they pass (creating checks the id).
const char* CheckCruiseSave(int editState, int cruiseId, const QString& name);

// The editor's skin ("\Curise_config.ini"): its ten buttons and three labels.
class CCuriseBmp : public CLoadBmp {
public:
    void CreateControls() override;

    CxSkinButton m_btnNew, m_btnMod, m_btnDel;
    CxSkinButton m_btnAdd, m_btnRemove, m_btnUp, m_btnDown;
    CxSkinButton m_btnSave, m_btnCancel, m_btnExit;
    CStaticEx m_stName, m_stPresets, m_stPoints;
};

class CCuriseDlg : public CDialog {
public:
    explicit CCuriseDlg(CPTZControlDlg* panel = nullptr);
    ~CCuriseDlg() override;

    BOOL CreateEditor();
    // The panel's cruise "Set": centred over the workspace and shown; the channel selected now
    // is the one the editor edits until it closes.
    void OpenEditor();

    // ---- results of a stored change (also notification 606)
    virtual void RefreshCruiseList();
    virtual void OnCruiseResult();

    // ---- filling
    void FillCruiseNames();
    void FillPresetList();
    void SelectFirstCruise();
    void SetupStayTimeEditor();

    // ---- the operator's actions
    void OnCruiseSelChange();
    void OnNew();
    void OnModify();
    void OnDelete();
    void OnAddPoints();
    void OnRemovePoints();
    void OnMoveUp();
    void OnMoveDown();
    void SaveCruise();
    void OnCancelEdit();
    void OnExit();
    void OnPointListDblClk(const NMITEMACTIVATE* click);

    BOOL OnInitDialog() override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

    int EditState() const { return m_nEditState; }
    int NewCruiseId() const { return m_nNewCruiseId; }
    const MyChannelDeviceIDIndex& EditedKey() const { return m_key; }
    CComboBox& NameCombo() { return m_nameCombo; }
    CEdit& NameEdit() { return m_nameEdit; }
    CListCtrl& PresetList() { return m_presetList; }
    CListCtrl& PointList() { return m_pointList; }
    CListCtrlEdit& StayEditor() { return *m_stayEditor; }
    CCuriseBmp& Skin() { return m_skin; }

private:
    XMLCruiseConfig* Config();
    int SelectedCruiseId() const;
    void InsertCruiseName(const QString& name, int id);
    BOOL IsRunning(int cruiseId);
    void BeginEditMode();
    void EndEditMode();
    void EnableEditButtons(BOOL bEnable);
    void AppendPointRow(int code, const QString& name, int stay);
    void AddPointsFromRows(XMLCruise* cruise);
    // Writes the pending copy; the result comes back through RefreshCruiseList or
    // OnCruiseResult, on every path.
    void StorePending();
    void ShowPrompt(const char* key);
    bool Ask(const char* key);
    void SwapPointRows(int a, int b);

    CPTZControlDlg* m_pPanel;
    CListCtrl m_presetList;
    CListCtrl m_pointList;
    CComboBox m_nameCombo;
    std::unique_ptr<CListCtrlEdit> m_stayEditor;  // the in-place editor of the stay times
    std::unique_ptr<XMLCruiseConfig> m_pending;  // the changed copy while its file is written
    int m_nEditState = 0;       // 0 idle, 1 creating, 2 modifying, 3 deleting
    int m_nNewCruiseId = -1;
    int m_nModifyCruiseId = -1;
    QString m_strOldName;
    int m_nDeleteCruiseId = -1;
    CEdit m_nameEdit;
    QString m_strName;
    MyChannelDeviceIDIndex m_key;           // the channel being edited
    bool m_bHasKey = false;
    std::map<int, QString> m_presets;       // that channel's presets when the editor opened
    CCuriseBmp m_skin;
    CSkinCtlColor m_ctlColor;
};
