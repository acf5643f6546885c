#include "live/SetPreset.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "live/PTZControlDlg.h"
#include "live/PtzRules.h"
#include "live/PtzWorkspace.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/Paths.h"
#include "skin/SkinLayout.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr int kEditorWidth = 400;
constexpr int kEditorHeight = 230;

DlgTemplate SetPresetTemplate()
{
    DlgTemplate t;
    t.id = IDD_SET_PRESET;
    t.caption = QStringLiteral("PresetPoint Set");
    t.rect = CRect(0, 0, kEditorWidth, kEditorHeight);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    return t;
}

}  // namespace

const char* CheckPresetNumberText(const QString& text)
{
    bool digits = !text.isEmpty();
    for (QChar c : text)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!digits || !IsPresetNumber(text.toInt()))
        return LANG_KEY("Please enter an integer between 1 and 128!");
    return nullptr;
}

const char* CheckPresetNameText(const QString& name)
{
    if (name.isEmpty())
        return LANG_KEY("Please input preset Name!");
    if (name.size() > kPresetNameChars)
        return LANG_KEY("Please input the preset Name 1 to 15 charector!");
    return nullptr;
}

// ---- the skin

void CSetPresetBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    CreateSkinButton(QStringLiteral("Set"), kMainButtons, file, m_btnSet, IDC_PRESET_SET);
    CreateSkinButton(QStringLiteral("Delete"), kMainButtons, file, m_btnDelete, IDC_PRESET_DELETE);
    m_btnSet.SetButtonText(TranslateText(QStringLiteral("Set")));
    m_btnDelete.SetButtonText(TranslateText(QStringLiteral("Delete")));
    for (CxSkinButton* b : {&m_btnSet, &m_btnDelete})
        b->m_crCaption = RGB(255, 255, 255);
    CreateSkinStatic(QStringLiteral("Group"), kInfoBox, file, m_stGroup);
    CreateSkinStatic(QStringLiteral("No"), kInfoBox, file, m_stNumber);
    CreateSkinStatic(QStringLiteral("Name"), kInfoBox, file, m_stName);
    m_stGroup.SetStaticText(TranslateText(QStringLiteral("PresetPoint Set")));
    m_stNumber.SetStaticText(TranslateText(QStringLiteral("No.")));
    m_stName.SetStaticText(TranslateText(QStringLiteral("Name")));
}

// ---- the dialog

CSetPreset::CSetPreset(CPTZControlDlg* panel)
    : CDialog(SetPresetTemplate(), panel), m_pPanel(panel), m_ctlColor(0xB3B3B3, 0x2E2D2D)
{
}

CSetPreset::~CSetPreset()
{
    if (GetSafeHwnd()) {
        RemoveSwndProp(GetSafeHwnd());
        DestroyWindow();
    }
}

BOOL CSetPreset::CreateEditor()
{
    return CreateIndirect(SetPresetTemplate(), m_pPanel);
}

BOOL CSetPreset::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(TranslateText(QStringLiteral("PresetPoint Set")));
    m_skin.Load(this, QStringLiteral("\\SetPreset_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    m_editNumber.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_NUMBER | ES_AUTOHSCROLL,
                        CRect(74, 40, 160, 60), this, IDC_PRESET_NUMBER);
    m_editName.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, CRect(74, 72, 160, 92), this,
                      IDC_PRESET_NAME);
    m_editName.SetLimitText(kPresetNameChars + 1);  // one more than allowed, so the check can say so
    m_list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS,
                  CRect(182, 10, 390, 220), this, IDC_PRESET_LIST);
    m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT | LVS_EX_ONECLICKACTIVATE);
    m_list.InsertColumn(0, TranslateText(QStringLiteral("No.")), LVCFMT_CENTER, 40);
    m_list.InsertColumn(1, TranslateText(QStringLiteral("Name")), LVCFMT_CENTER, 160);
    SetSwndProp(GetSafeHwnd(), 1, 0);
    SetDefID(IDC_PRESET_SET);
    m_editNumber.SetWindowText(QString());
    m_editName.SetWindowText(QString());
    return TRUE;
}

void CSetPreset::DoDataExchange(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    m_nNumber = m_editNumber.GetWindowText().toInt();
    m_strName = m_editName.GetWindowText().left(kPresetNameChars);
}

void CSetPreset::OpenEditor()
{
    if (!GetSafeHwnd())
        return;
    m_editNumber.SetWindowText(QString());
    m_editName.SetWindowText(QString());
    m_editNumber.SetReadOnly(FALSE);
    m_editName.SetReadOnly(FALSE);
    m_list.SetSelectionMark(-1);
    if (!IsWindowVisible())
        EnableButtons(TRUE);
    CRect mine;
    GetWindowRect(&mine);
    CRect over(0, 0, mine.Width(), mine.Height());
    IPtzWorkspace* workspace = m_pPanel->Workspace();
    if (CWnd* w = workspace ? workspace->WorkspaceWindow() : nullptr; w && w->GetSafeHwnd()) {
        w->GetWindowRect(&over);
    }
    const int x = over.left + (over.Width() - mine.Width()) / 2;
    const int y = over.top + (over.Height() - mine.Height()) / 2;
    SetWindowPos(&CWnd::wndTop, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    m_editNumber.SetFocus();
}

void CSetPreset::OnOK()
{
    OnSet();
}

void CSetPreset::OnCancel()
{
    ShowWindow(SW_HIDE);
}

BOOL CSetPreset::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_PRESET_SET: OnSet(); return TRUE;
        case IDC_PRESET_DELETE: OnDelete(); return TRUE;
        default: break;
        }
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CSetPreset::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_PRESET_LIST && header->code == NM_CLICK) {
        OnListClick();
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CSetPreset::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

BOOL CSetPreset::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;
}

HBRUSH CSetPreset::OnCtlColor(CDC* pDC, CWnd* /*pWnd*/, UINT /*nCtlColor*/)
{
    return m_ctlColor.Apply(pDC);
}

void CSetPreset::ShowPrompt(const char* key, UINT type)
{
    MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")), type);
}

void CSetPreset::EnableButtons(BOOL bEnable)
{
    m_skin.m_btnSet.EnableWindow(bEnable);
    m_skin.m_btnDelete.EnableWindow(bEnable);
}

// ---- the operator's actions

void CSetPreset::OnListClick()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) {
        m_list.SetSelectionMark(-1);
        m_editNumber.SetReadOnly(FALSE);
        return;
    }
    m_editNumber.SetWindowText(m_list.GetItemText(row, 0).trimmed());
    m_editName.SetWindowText(m_list.GetItemText(row, 1));
    m_editNumber.SetReadOnly(TRUE);
}

int CSetPreset::FindRow(int number) const
{
    const QString text = QString::number(number);
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        if (m_list.GetItemText(row, 0).left(3) == text)
            return row;
    return -1;
}

void CSetPreset::OnSet()
{
    if (const char* error = CheckPresetNumberText(m_editNumber.GetWindowText())) {
        ShowPrompt(error);
        return;
    }
    if (const char* error = CheckPresetNameText(m_editName.GetWindowText())) {
        ShowPrompt(error);
        m_editName.SetWindowText(QString());
        return;
    }
    UpdateData(TRUE);
    const PtzSelection selection = m_pPanel->QuerySelectedKey();
    if (!selection.ok())
        return;
    {
        CSingleLock lock(&m_pPanel->CruiseLock(), TRUE);
        if (m_pPanel->IsCruiseRunning(selection.key)) {
            ShowPrompt(LANG_KEY("One cruise of this camera is running now,can not set preset point!"));
            return;
        }
    }
    if (m_editNumber.GetStyle() & ES_READONLY) {
        m_nRowMode = 1;
        m_nRow = m_list.GetNextItem(-1, LVNI_SELECTED);
        RunOperation(2);
    } else if (const int row = FindRow(m_nNumber); row < 0) {
        RunOperation(1);
    } else if (MessageBox(TranslateText(QStringLiteral("This preset point has already been existed, do you want to cover it?")),
                          TranslateText(QStringLiteral("System Prompt")), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        m_nRowMode = 2;
        m_nRow = row;
        RunOperation(2);
    } else {
        m_editNumber.SetWindowText(QString());
    }
    m_editNumber.SetReadOnly(FALSE);
    m_list.SetSelectionMark(-1);
}

void CSetPreset::OnDelete()
{
    if (!m_pPanel->QuerySelectedKey().ok())
        return;
    if (m_list.GetSelectionMark() < 0) {
        ShowPrompt(LANG_KEY("Please select an item!"));
        return;
    }
    UpdateData(TRUE);
    RunOperation(3);
}

void CSetPreset::RunOperation(int operation)
{
    EnableButtons(FALSE);
    m_pPanel->m_nPendingPreset = operation;
    int number = 0;
    QString name;
    if (!m_pPanel->SelectedWindowHasVideo() || !GetEditedPreset(&number, &name) || !IsPresetNumber(number) ||
        !m_pPanel->CommitPresetEdit(operation == 3 ? 3 : 2, MakePresetRecord(number, name))) {
        ReportFailure();
        m_pPanel->m_nPendingPreset = 0;
        return;
    }
    switch (operation) {
    case 1:
        m_pPanel->AddPresetEntry(number, name);
        AddRow();
        break;
    case 2:
        m_pPanel->ReplacePresetEntry(number, name);
        ReplaceRow();
        break;
    default:
        m_pPanel->RemovePresetEntry(number);
        RemoveRow();
        break;
    }
    m_pPanel->m_nPendingPreset = 0;
}

BOOL CSetPreset::GetEditedPreset(int* number, QString* name) const
{
    if (m_nNumber == 0)
        return FALSE;
    *number = m_nNumber;
    *name = m_strName.left(kPresetNameChars);
    return TRUE;
}

// ---- the rows

void CSetPreset::ResetEdit()
{
    m_list.SetSelectionMark(-1);
    m_editNumber.SetWindowText(QString());
    m_editName.SetWindowText(QString());
    m_nNumber = 0;
    m_strName.clear();
    EnableButtons(TRUE);
}

void CSetPreset::AppendRow(int number, const QString& name)
{
    const int row = m_list.InsertItem(m_list.GetItemCount(), QString::number(number));
    m_list.SetItemText(row, 1, name);
}

void CSetPreset::AddRow()
{
    AppendRow(m_nNumber, m_strName);
    SortRows();
    ResetEdit();
}

void CSetPreset::ReplaceRow()
{
    if ((m_nRowMode == 1 || m_nRowMode == 2) && m_nRow >= 0 && m_nRow < m_list.GetItemCount()) {
        m_list.DeleteItem(m_nRow);
        const int row = m_list.InsertItem(m_nRow, QString::number(m_nNumber));
        m_list.SetItemText(row, 1, m_strName);
    }
    m_nRowMode = 1;
    m_nRow = -1;
    ResetEdit();
}

void CSetPreset::RemoveRow()
{
    const int mark = m_list.GetSelectionMark();
    if (mark >= 0 && mark < m_list.GetItemCount())
        m_list.DeleteItem(mark);
    m_editNumber.SetReadOnly(FALSE);
    ResetEdit();
}

void CSetPreset::ReportFailure()
{
    ShowPrompt(LANG_KEY("Preset Operate Failed!"));
    if (m_nRow >= 0) {
        m_nRowMode = 0;
        m_nRow = -1;
    }
    m_nNumber = 0;
    m_strName.clear();
    m_list.SetSelectionMark(-1);
    EnableButtons(TRUE);
}

void CSetPreset::SortRows()
{
    std::vector<std::pair<int, QString>> rows;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        rows.emplace_back(m_list.GetItemText(row, 0).toInt(), m_list.GetItemText(row, 1));
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    m_list.DeleteAllItems();
    for (const auto& [number, name] : rows)
        AppendRow(number, name);
    m_list.Invalidate(FALSE);
}

void CSetPreset::ClearRows()
{
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
}

BOOL CSetPreset::HasPresetNumber(int number) const
{
    return FindRow(number) >= 0 ? TRUE : FALSE;
}

int CSetPreset::RowCount() const
{
    return m_list.GetSafeHwnd() ? m_list.GetItemCount() : 0;
}

QString CSetPreset::RowText(int row, int column) const
{
    return m_list.GetItemText(row, column);
}
