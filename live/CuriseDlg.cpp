/*
 * Runs the dialog that lists, creates, changes and deletes the PTZ cruises of one channel.
 * OpenEditor takes the panel's selected channel and its presets, fills the lists and selects the
 * first cruise; New and Mod then turn the window into an edit form whose rows and name field hold
 * the unsaved work. SaveCruise and OnDelete put the change into a clone of the channel's cruise
 * set and pass it to StorePending, which writes the file. On success RefreshCruiseList hands the
 * clone to the panel, otherwise OnCruiseResult drops it, and both return the window to idle.
 * m_nEditState steers all of this: it picks the save path, the failure message and whether leaving
 * needs a confirmation.
 */
#include "live/CuriseDlg.h"

#include "core/InitLanguage.h"
#include "live/PTZControlDlg.h"
#include "live/PtzRules.h"
#include "live/PtzWorkspace.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/skinlib/SkinScheme.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "skin/ListCtrlEditBase.h"
#include "skin/SkinLayout.h"

#include <vector>

namespace {

constexpr int kEditorWidth = 460;
constexpr int kEditorHeight = 296;
// Shared by the closed name combo and the name edit, so that in edit mode the edit appears exactly
// where the combo was.
const CRect kComboRect(92, 12, 288, 32);

// WS_VISIBLE is left out, so creating the dialog shows nothing; OpenEditor places and shows it.
DlgTemplate CuriseTemplate()
{
    DlgTemplate t;
    t.id = IDD_CURISE;
    t.caption = QStringLiteral("CruiseConfig");
    t.rect = CRect(0, 0, kEditorWidth, kEditorHeight);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    return t;
}

// Takes a snapshot of the selected row indexes in ascending order, so callers may change the
// selection or the rows afterwards. The remove and move handlers depend on that order.
std::vector<int> SelectedRows(const CListCtrl& list)
{
    std::vector<int> rows;
    POSITION pos = list.GetFirstSelectedItemPosition();
    while (pos)
        rows.push_back(list.GetNextSelectedItem(pos));
    return rows;
}

// Makes row the single selected and focused one. A negative row matches nothing, so the call then
// just clears the selection and scrolls nowhere.
void SelectOnly(CListCtrl& list, int row)
{
    for (int r = 0; r < list.GetItemCount(); ++r)
        list.SetItemState(r, r == row ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (row >= 0)
        list.EnsureVisible(row, FALSE);
}

}  // namespace

// Tries 1, 2, 3 and so on until neither the generated name nor the id is taken. If id 1 exists and
// another cruise already bears the prefix followed by 2, the result is 3. There is no ceiling
// here: OnNew tests the id it kept from before, and CheckCruiseSave tests the one being saved.
int ChooseNewCruiseId(XMLCruiseConfig& config, const QString& prefix)
{
    int n = 1;
    while (config.CruiseNameExists(CruiseNameBytes(prefix + QString::number(n)).constData()) || config.CruiseExists(n))
        ++n;
    return n;
}

// Returns an untranslated key, which ShowPrompt translates. The id is tested before the name, and
// only in state 1, because a modified cruise keeps the id it already has.
const char* CheckCruiseSave(int editState, int cruiseId, const QString& name)
{
    if (editState == 1 && !IsPresetNumber(cruiseId))
        return LANG_KEY("Please enter an integer between 1 and 128!");
    if (name.isEmpty())
        return LANG_KEY("Please input the tour Name!");
    return nullptr;
}

// ---- the skin

void CCuriseBmp::CreateControls()
{
    using namespace skinlayout;
    const QString file = LayoutFile();
    struct Button {
        const char* key;
        CxSkinButton& button;
        UINT id;
        const char* caption;
    };
    // Each key names the button's entry in the layout file, and the references let a single loop
    // create and caption all the members.
    const Button buttons[] = {
        {"New", m_btnNew, IDC_CURISE_NEW, LANG_KEY("New")},
        {"Mod", m_btnMod, IDC_CURISE_MOD, LANG_KEY("Mod")},
        {"Del", m_btnDel, IDC_CURISE_DEL, LANG_KEY("Del")},
        {"Add", m_btnAdd, IDC_CURISE_ADD, ">>"},
        {"Remove", m_btnRemove, IDC_CURISE_REMOVE, "<<"},
        {"MoveUp", m_btnUp, IDC_CURISE_UP, LANG_KEY("Up")},
        {"MoveDown", m_btnDown, IDC_CURISE_DOWN, LANG_KEY("Down")},
        {"Save", m_btnSave, IDC_CURISE_SAVE, LANG_KEY("Save")},
        {"Cancel", m_btnCancel, IDC_CURISE_CANCEL, LANG_KEY("Cancel")},
        {"Exit", m_btnExit, IDC_CURISE_EXIT, LANG_KEY("Exit")},
    };
    for (const Button& b : buttons) {
        CreateSkinButton(QLatin1String(b.key), kMainButtons, file, b.button, b.id);
        const QString caption = QLatin1String(b.caption);
        // The arrow captions are symbols, not words, so they bypass the translation table.
        b.button.SetButtonText(caption.startsWith(QLatin1Char('<')) || caption.startsWith(QLatin1Char('>'))
                                   ? caption
                                   : TranslateText(caption));
        b.button.m_crCaption = RGB(255, 255, 255);
    }
    struct Label {
        const char* key;
        CStaticEx& label;
        const char* text;
    };
    const Label labels[] = {{"CruiseName", m_stName, LANG_KEY("CruiseName")},
                            {"SelectPreset", m_stPresets, LANG_KEY("Select Preset")},
                            {"Cruise", m_stPoints, LANG_KEY("Cruise")}};
    for (const Label& l : labels) {
        CreateSkinStatic(QLatin1String(l.key), kInfoBox, file, l.label);
        l.label.SetStaticText(TranslateText(QLatin1String(l.text)));
    }
}

// ---- the dialog

CCuriseDlg::CCuriseDlg(CPTZControlDlg* panel)
    : CDialog(CuriseTemplate(), panel), m_pPanel(panel), m_stayEditor(std::make_unique<CListCtrlEdit>()),
      m_ctlColor(0xB3B3B3, 0x2E2D2D)
{
}

// The window is destroyed here, while the child controls and the skin are still alive; members are
// destroyed only after this body ends. The property goes first because it needs a valid handle.
CCuriseDlg::~CCuriseDlg()
{
    if (GetSafeHwnd()) {
        RemoveSwndProp(GetSafeHwnd());
        DestroyWindow();
    }
}

BOOL CCuriseDlg::CreateEditor()
{
    return m_pPanel ? CreateIndirect(CuriseTemplate(), m_pPanel) : FALSE;
}

// Reduces the base result to the two values that matter for WM_CREATE: -1 stops the creation, 0
// lets it go on.
int CCuriseDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CDialog::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

BOOL CCuriseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(TranslateText(QStringLiteral("CruiseConfig")));
    m_skin.Load(this, QStringLiteral("\\Curise_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    // The height of a drop-down combo's rectangle includes its opened list, which is why this one
    // reaches down to 200 while the name edit uses kComboRect.
    m_nameCombo.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, CRect(92, 12, 288, 200), this,
                       IDC_CURISE_NAME_COMBO);
    m_nameEdit.Create(WS_CHILD | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, kComboRect, this, IDC_CURISE_NAME_EDIT);
    // The same limit is tested again in SaveCruise, since a length limit on an edit control
    // restrains typing but not text set by code.
    m_nameEdit.SetLimitText(kCruiseNameChars);
    const DWORD listStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS;
    m_presetList.Create(listStyle, CRect(14, 66, 152, 248), this, IDC_CURISE_PRESETS);
    m_pointList.Create(listStyle, CRect(220, 66, 448, 248), this, IDC_CURISE_POINTS);
    m_presetList.InsertColumn(0, TranslateText(QStringLiteral("NO.")), LVCFMT_CENTER, 50);
    m_presetList.InsertColumn(1, TranslateText(QStringLiteral("Name")), LVCFMT_CENTER, 80);
    m_pointList.InsertColumn(0, TranslateText(QStringLiteral("NO.")), LVCFMT_CENTER, 50);
    m_pointList.InsertColumn(1, TranslateText(QStringLiteral("Name")), LVCFMT_CENTER, 80);
    m_pointList.InsertColumn(2, TranslateText(QStringLiteral("StayTime(s)")), LVCFMT_CENTER, 80);
    for (CListCtrl* list : {&m_presetList, &m_pointList})
        list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    SetSwndProp(GetSafeHwnd(), 1, 0);
    // The range is set on the editor object now; its window is not created until
    // SetupStayTimeEditor runs on opening.
    m_stayEditor->m_nUpper = kStayUpper;
    m_stayEditor->m_nLower = kStayLower;
    m_nameEdit.EnableWindow(FALSE);
    // Puts the buttons, the combo and the name edit into the idle arrangement before the window is
    // first shown.
    EndEditMode();
    return TRUE;
}

// Channel, presets and lists are reloaded only when idle. Calling this during an edit merely
// centres the window again and brings it to the front, so a new selection in the panel cannot
// redirect unsaved work to another channel.
void CCuriseDlg::OpenEditor()
{
    if (!GetSafeHwnd() || !m_pPanel)
        return;
    if (m_nEditState == 0) {
        const PtzSelection selection = m_pPanel->QuerySelectedKey();
        m_bHasKey = selection.ok();
        m_key = selection.key;
        m_presets.clear();
        if (m_bHasKey)
            for (const auto& [number, record] : m_pPanel->Presets())
                m_presets[number] = PresetRecordName(record);
    }
    CRect mine;
    GetWindowRect(&mine);
    // Fallback when there is no workspace window: with an area of the dialog's own size at the
    // origin, the centring below gives 0, 0.
    CRect over(0, 0, mine.Width(), mine.Height());
    IPtzWorkspace* workspace = m_pPanel->Workspace();
    if (CWnd* w = workspace ? workspace->WorkspaceWindow() : nullptr; w && w->GetSafeHwnd())
        w->GetWindowRect(&over);
    // Centres by halving the spare room. A dialog 500 wide over a workspace that starts at 100 and
    // is 1100 wide lands at 100 + (1100 - 500) / 2 = 400.
    SetWindowPos(&CWnd::wndTop, over.left + (over.Width() - mine.Width()) / 2,
                 over.top + (over.Height() - mine.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    if (m_nEditState != 0)
        return;
    FillCruiseNames();
    FillPresetList();
    SelectFirstCruise();
    SetupStayTimeEditor();
}

// Fetched anew for each use instead of being stored, because RefreshCruiseList replaces the
// panel's set and an older pointer may then be stale. Null when no channel was selected on
// opening, so every caller tests it.
XMLCruiseConfig* CCuriseDlg::Config()
{
    return m_pPanel && m_bHasKey ? m_pPanel->CruiseConfigOf(m_key) : nullptr;
}

// The test for cruiseId >= 0 keeps -1, which SelectedCruiseId returns for no selection, from ever
// counting as a running cruise.
BOOL CCuriseDlg::IsRunning(int cruiseId)
{
    return m_pPanel && m_bHasKey && cruiseId >= 0 && m_pPanel->RunningCruiseId(m_key) == cruiseId;
}

// The id travels as the combo's item data, so it does not depend on the position or the text of
// the entry.
int CCuriseDlg::SelectedCruiseId() const
{
    const int index = m_nameCombo.GetCurSel();
    return index == CB_ERR ? -1 : int(m_nameCombo.GetItemData(index));
}

void CCuriseDlg::ShowPrompt(const char* key)
{
    MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")), MB_ICONWARNING);
}

bool CCuriseDlg::Ask(const char* key)
{
    return MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")),
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// ---- filling

void CCuriseDlg::InsertCruiseName(const QString& name, int id)
{
    // Keeps the combo ordered by id by inserting before the first larger one. With ids 1, 3 and 5
    // listed, 4 goes to index 2, ahead of 5; an id larger than all the others goes to the end.
    int at = m_nameCombo.GetCount();
    for (int i = 0; i < m_nameCombo.GetCount(); ++i)
        if (int(m_nameCombo.GetItemData(i)) > id) {
            at = i;
            break;
        }
    const int index = m_nameCombo.InsertString(at, name);
    if (index >= 0)
        m_nameCombo.SetItemData(index, DWORD_PTR(id));
}

// Clears the combo before looking for a set, so a channel without one shows an empty list and not
// the names of the previous channel.
void CCuriseDlg::FillCruiseNames()
{
    m_nameCombo.ResetContent();
    XMLCruiseConfig* config = Config();
    if (!config)
        return;
    for (XMLCruise* cruise = config->FirstCruise(); cruise; cruise = config->NextCruise())
        InsertCruiseName(CruiseNameText(cruise->name), cruise->id);
}

// The map is ordered by key, so the presets appear in ascending number.
void CCuriseDlg::FillPresetList()
{
    m_presetList.DeleteAllItems();
    for (const auto& [number, name] : m_presets) {
        const int row = m_presetList.InsertItem(m_presetList.GetItemCount(), QString::number(number));
        m_presetList.SetItemText(row, 1, name);
    }
}

// Runs on every idle opening because OnExit destroys the editor's window. The two tests make
// repeated calls harmless: an existing window is kept, and column 2, the stay time, is not
// registered twice.
void CCuriseDlg::SetupStayTimeEditor()
{
    if (!m_stayEditor->GetSafeHwnd())
        m_stayEditor->CreateEditor(this, &m_pointList);
    if (!m_stayEditor->m_registry.Find(&m_pointList, 2))
        m_stayEditor->RegisterColumn(&m_pointList, 2);
}

// Calls the change handler itself, because setting the selection from code does not make a combo
// box send CBN_SELCHANGE.
void CCuriseDlg::SelectFirstCruise()
{
    if (m_nameCombo.GetCount() > 0) {
        m_nameCombo.SetCurSel(0);
        OnCruiseSelChange();
    } else {
        m_nameCombo.SetCurSel(-1);
        m_pointList.DeleteAllItems();
    }
}

// The number is stored with two trailing blanks, so code reading it back from the row must trim it
// before converting, as AddPointsFromRows does.
void CCuriseDlg::AppendPointRow(int code, const QString& name, int stay)
{
    const int row = m_pointList.InsertItem(m_pointList.GetItemCount(), QStringLiteral("%1  ").arg(code));
    m_pointList.SetItemText(row, 1, name);
    m_pointList.SetItemText(row, 2, QString::number(stay));
}

// Loads the selected cruise into the point list and records its id, which a later Mod and Save
// will use. Points whose preset no longer exists get no row and are also taken out of the panel's
// own set, in memory only. While the cruise is running they are left in place, so the set being
// played does not change.
void CCuriseDlg::OnCruiseSelChange()
{
    const int index = m_nameCombo.GetCurSel();
    m_strName = index == CB_ERR ? QString() : m_nameCombo.GetLBText(index);
    m_pointList.DeleteAllItems();
    m_nModifyCruiseId = SelectedCruiseId();
    m_strOldName = m_strName;
    XMLCruiseConfig* config = Config();
    // The lookup is skipped for -1; with no cruise found, the point list simply stays empty.
    XMLCruise* cruise = config && m_nModifyCruiseId >= 0 ? config->FindCruiseById(m_nModifyCruiseId) : nullptr;
    if (!cruise)
        return;
    const bool running = IsRunning(m_nModifyCruiseId);
    // Points whose preset is gone are collected first and removed after the walk.
    std::vector<int> gone;
    for (XMLPrePoint* point = cruise->FirstPrePoint(); point; point = cruise->NextPrePoint()) {
        auto preset = m_presets.find(point->code);
        if (preset != m_presets.end())
            AppendPointRow(point->code, preset->second, point->stay);
        else if (!running)
            gone.push_back(point->pointId);
    }
    for (int pointId : gone)
        cruise->RemovePrePoint(pointId);
}

// ---- edit mode

void CCuriseDlg::EnableEditButtons(BOOL bEnable)
{
    // Used around a store: everything but Exit is disabled before the file is written, so no
    // second change can start while one is pending.
    for (CxSkinButton* b : {&m_skin.m_btnDel, &m_skin.m_btnMod, &m_skin.m_btnNew, &m_skin.m_btnSave,
                            &m_skin.m_btnCancel, &m_skin.m_btnAdd, &m_skin.m_btnRemove, &m_skin.m_btnUp,
                            &m_skin.m_btnDown})
        b->EnableWindow(bEnable);
}

// Swaps the combo for the name edit and reveals the editing buttons. They have to be enabled as
// well as shown, since a previous successful store left them disabled when EndEditMode hid them.
void CCuriseDlg::BeginEditMode()
{
    for (CxSkinButton* b : {&m_skin.m_btnNew, &m_skin.m_btnMod, &m_skin.m_btnDel})
        b->EnableWindow(FALSE);
    for (CxSkinButton* b : {&m_skin.m_btnSave, &m_skin.m_btnCancel, &m_skin.m_btnAdd, &m_skin.m_btnRemove,
                            &m_skin.m_btnUp, &m_skin.m_btnDown}) {
        b->EnableWindow(TRUE);
        b->ShowWindow(SW_SHOW);
    }
    m_nameCombo.ShowWindow(SW_HIDE);
    m_nameEdit.MoveWindow(&kComboRect, TRUE);
    m_nameEdit.EnableWindow(TRUE);
    m_nameEdit.ShowWindow(SW_SHOW);
    m_nameEdit.SetFocus();
}

// Changes the controls only. Callers reset m_nEditState themselves and refill the lists with
// SelectFirstCruise.
void CCuriseDlg::EndEditMode()
{
    for (CxSkinButton* b : {&m_skin.m_btnNew, &m_skin.m_btnMod, &m_skin.m_btnDel})
        b->EnableWindow(TRUE);
    for (CxSkinButton* b : {&m_skin.m_btnSave, &m_skin.m_btnCancel, &m_skin.m_btnAdd, &m_skin.m_btnRemove,
                            &m_skin.m_btnUp, &m_skin.m_btnDown})
        b->ShowWindow(SW_HIDE);
    m_nameCombo.ShowWindow(SW_SHOW);
    m_nameCombo.EnableWindow(TRUE);
    m_nameEdit.ShowWindow(SW_HIDE);
}

// ---- New, Mod, Del

void CCuriseDlg::OnNew()
{
    // A non-negative id here was kept from a creation that did not complete. It is offered again,
    // so New, Cancel, New shows the same number; a successful creation sets it back to -1, which
    // makes the next New search afresh.
    if (m_nNewCruiseId > 128) {
        ShowPrompt(LANG_KEY("MAX Curise Number"));
        return;
    }
    m_pointList.DeleteAllItems();
    BeginEditMode();
    const QString prefix = TranslateText(QStringLiteral("NewCurise"));
    if (m_nNewCruiseId < 0) {
        XMLCruiseConfig* config = Config();
        if (!config)
            return;  // no cruise set to choose an id in: edit mode shows, the editor stays idle
        m_nNewCruiseId = ChooseNewCruiseId(*config, prefix);
    }
    m_nameEdit.SetWindowText(prefix + QString::number(m_nNewCruiseId));
    // Selects the whole proposed name, so that typing replaces it.
    m_nameEdit.SetSel(0, -1);
    m_nEditState = 1;
}

// The point list already shows the cruise's rows from OnCruiseSelChange, so only the name has to
// be carried over. The id to save under, m_nModifyCruiseId, was recorded there too.
void CCuriseDlg::OnModify()
{
    const int id = SelectedCruiseId();
    if (id < 0)
        return;
    if (IsRunning(id)) {
        ShowPrompt(LANG_KEY("This cruise is running now,can not be modified!"));
        return;
    }
    m_nameEdit.SetWindowText(m_nameCombo.GetLBText(m_nameCombo.GetCurSel()));
    m_nameEdit.SetSel(0, -1);
    m_nEditState = 2;
    BeginEditMode();
}

// Asks before touching anything, then removes the cruise from a clone and not from the panel's
// set, so a failed write leaves nothing to undo. There is no editing phase: state 3 lasts just for
// the store.
void CCuriseDlg::OnDelete()
{
    const int id = SelectedCruiseId();
    if (id < 0) {
        ShowPrompt(LANG_KEY("Please select an item!"));
        return;
    }
    if (IsRunning(id)) {
        ShowPrompt(LANG_KEY("This cruise is running now,can not be deleted!"));
        return;
    }
    if (!Ask(LANG_KEY("Do you really want to delete this cruise?")))
        return;
    XMLCruiseConfig* config = Config();
    if (!config)
        return;
    // State and id must be set before StorePending, because the result handler runs inside that
    // call and reads both.
    m_pending = CloneCruiseConfig(*config);
    m_pending->RemoveCruise(id);
    m_nDeleteCruiseId = id;
    m_nEditState = 3;
    EnableEditButtons(FALSE);
    StorePending();
}

// ---- points

void CCuriseDlg::OnAddPoints()
{
    const std::vector<int> rows = SelectedRows(m_presetList);
    if (rows.empty()) {
        ShowPrompt(LANG_KEY("Please select an item!"));
        return;
    }
    // Each selected preset is appended with the default stay of 5 seconds. There is no test for
    // duplicates, so a cruise can visit the same preset several times.
    for (int row : rows) {
        m_presetList.SetItemState(row, 0, LVIS_SELECTED);
        AppendPointRow(m_presetList.GetItemText(row, 0).trimmed().toInt(), m_presetList.GetItemText(row, 1),
                       kStayDefault);
    }
    m_pointList.EnsureVisible(m_pointList.GetItemCount() - 1, FALSE);
    // Moves the selection on to the next preset, so repeated clicks add them one after another.
    // With rows 3 and 4 of ten selected, row 5 is next; at the end of the list it stays on the
    // last row.
    const int next = std::min(rows.back() + 1, m_presetList.GetItemCount() - 1);
    SelectOnly(m_presetList, next);
}

void CCuriseDlg::OnRemovePoints()
{
    const std::vector<int> rows = SelectedRows(m_pointList);
    if (rows.empty()) {
        ShowPrompt(LANG_KEY("please select one channel to remove!"));
        return;
    }
    // Deletes from the bottom up, since each deletion shifts the rows below it and would spoil the
    // remaining indexes.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_pointList.DeleteItem(*it);
    // Selects the row that took the place of the first one removed, or the last row if there is
    // none. Removing rows 3 and 4 of five leaves three, so min(3, 2) selects row 2.
    if (m_pointList.GetItemCount() > 0)
        SelectOnly(m_pointList, std::min(rows.front(), m_pointList.GetItemCount() - 1));
}

// Exchanges only the texts of the three columns. Selection stays with the row positions, which is
// why both move handlers set it again afterwards.
void CCuriseDlg::SwapPointRows(int a, int b)
{
    for (int column = 0; column < 3; ++column) {
        const QString text = m_pointList.GetItemText(a, column);
        m_pointList.SetItemText(a, column, m_pointList.GetItemText(b, column));
        m_pointList.SetItemText(b, column, text);
    }
}

// Goes from top to bottom so that a block keeps its order: for rows 2 and 3, row 2 swaps with 1,
// then 3 with 2, and the block ends on 1 and 2. If row 0 is selected it comes first and ends the
// loop, so nothing moves.
void CCuriseDlg::OnMoveUp()
{
    std::vector<int> rows = SelectedRows(m_pointList);
    std::vector<int> moved;
    for (int row : rows) {
        if (row == 0) {
            moved.push_back(row);
            break;
        }
        SwapPointRows(row, row - 1);
        moved.push_back(row - 1);
    }
    for (int r = 0; r < m_pointList.GetItemCount(); ++r)
        m_pointList.SetItemState(r, 0, LVIS_SELECTED);
    for (int row : moved) {
        m_pointList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        m_pointList.EnsureVisible(row, FALSE);
    }
}

// The mirror of OnMoveUp, walking from the bottom. With rows 1 and 2 of four selected, 2 swaps
// with 3, then 1 with 2; going downwards instead would carry the first row along through the
// second.
void CCuriseDlg::OnMoveDown()
{
    std::vector<int> rows = SelectedRows(m_pointList);
    std::vector<int> moved;
    const int last = m_pointList.GetItemCount() - 1;
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (*it == last) {
            moved.push_back(*it);
            break;
        }
        SwapPointRows(*it, *it + 1);
        moved.push_back(*it + 1);
    }
    for (int r = 0; r <= last; ++r)
        m_pointList.SetItemState(r, 0, LVIS_SELECTED);
    for (int row : moved) {
        m_pointList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        m_pointList.EnsureVisible(row, FALSE);
    }
}

// Stay times can be changed only while creating or modifying, since only then will Save read the
// rows.
void CCuriseDlg::OnPointListDblClk(const NMITEMACTIVATE* click)
{
    if (m_nEditState == 1 || m_nEditState == 2)
        BeginCellEditAt(&m_pointList, m_stayEditor.get(), click);
}

// ---- Save, Cancel, Exit

void CCuriseDlg::AddPointsFromRows(XMLCruise* cruise)
{
    // Row order becomes the order of the points. A stay text that is not a number converts to 0
    // and then passes through the clamp like any other value.
    for (int row = 0; row < m_pointList.GetItemCount(); ++row)
        cruise->AddPrePoint(m_pointList.GetItemText(row, 0).trimmed().toInt(),
                            ClampDwellSeconds(m_pointList.GetItemText(row, 2).trimmed().toInt()));
}

// Validates first, then builds the complete result in a clone; the panel's set stays as it is
// until the file has been written. Each early return keeps edit mode and the typed data, so the
// operator can correct the input and save again.
void CCuriseDlg::SaveCruise()
{
    if (m_nEditState != 1 && m_nEditState != 2)
        return;
    const QString name = m_nameEdit.GetWindowText();
    if (name.size() > kCruiseNameChars)
        return;
    const int id = m_nEditState == 1 ? m_nNewCruiseId : m_nModifyCruiseId;
    if (const char* error = CheckCruiseSave(m_nEditState, id, name)) {
        ShowPrompt(error);
        return;
    }
    // Tested again although OnModify did so, because the cruise may have been started while it was
    // being edited.
    if (m_nEditState == 2 && IsRunning(id)) {
        ShowPrompt(LANG_KEY("This cruise is running now,can not be modified!"));
        return;
    }
    XMLCruiseConfig* config = Config();
    if (!config)
        return;
    const QByteArray nameBytes = CruiseNameBytes(name);
    std::unique_ptr<XMLCruiseConfig> copy = CloneCruiseConfig(*config);
    XMLCruise* cruise = nullptr;
    if (m_nEditState == 1) {
        if (copy->CruiseExists(id) || copy->CruiseNameExists(nameBytes.constData())) {
            ShowPrompt(LANG_KEY("This cruise has already existed!"));
            // The focus returns to the name only when the name is what clashes; typing cannot cure
            // a clash of ids.
            if (copy->CruiseNameExists(nameBytes.constData()))
                m_nameEdit.SetFocus();
            return;
        }
        cruise = copy->AddCruise(nameBytes.constData(), id);
        if (!cruise) {
            ShowPrompt(LANG_KEY("Add this Cruise failed!"));
            return;
        }
    } else {
        cruise = copy->FindCruiseById(id);
        if (!cruise) {
            ShowPrompt(LANG_KEY("Failed to save this cruise!"));
            return;
        }
        CopyTextToField(cruise->name, sizeof cruise->name, nameBytes, CP_UTF8);
        // The rows are the full new list, so the old points are cleared first and not merged with
        // them.
        cruise->ClearPrePoints();
    }
    AddPointsFromRows(cruise);
    // RefreshCruiseList takes the name for the combo from here.
    m_strName = name;
    m_pending = std::move(copy);
    EnableEditButtons(FALSE);
    StorePending();
}

// Missing preconditions count as a failed write, so the disabled buttons and the edit state are
// always released by one of the two handlers.
void CCuriseDlg::StorePending()
{
    if (m_pPanel && m_bHasKey && m_pending && m_pPanel->WriteCruiseFile(m_key, *m_pending))
        RefreshCruiseList();
    else
        OnCruiseResult();
}

// Finishes a successful store. The combo is updated in place according to the edit state, which is
// reset only afterwards, and then the first cruise is selected and its points are reloaded from
// the new set.
void CCuriseDlg::RefreshCruiseList()
{
    if (!m_pending)
        return;  // nothing of this editor is waiting for a result
    m_pPanel->ReplaceCruiseSet(m_key, std::move(m_pending));
    switch (m_nEditState) {
    case 1:
        InsertCruiseName(m_strName, m_nNewCruiseId);
        m_nNewCruiseId = -1;
        break;
    case 2: {
        int at = -1;
        for (int i = 0; i < m_nameCombo.GetCount(); ++i)
            if (int(m_nameCombo.GetItemData(i)) == m_nModifyCruiseId)
                at = i;
        if (at >= 0) {
            // A combo box cannot rename an entry, so it is deleted and inserted at the same index.
            // The id went with the deleted entry and has to be attached again.
            m_nameCombo.DeleteString(UINT(at));
            m_nameCombo.InsertString(at, m_strName);
            m_nameCombo.SetItemData(at, DWORD_PTR(m_nModifyCruiseId));
        } else {
            InsertCruiseName(m_strName, m_nModifyCruiseId);
        }
        break;
    }
    case 3: {
        const int index = m_nameCombo.GetCurSel();
        if (index != CB_ERR)
            m_nameCombo.DeleteString(UINT(index));
        // Lets the next New reuse a lower id that has just become free: with 4 kept and 2 deleted,
        // 2 is offered. When nothing is kept the value is -1, no id is below it, and the next New
        // searches anyway.
        if (m_nDeleteCruiseId < m_nNewCruiseId)
            m_nNewCruiseId = m_nDeleteCruiseId;
        m_nDeleteCruiseId = -1;
        break;
    }
    default: break;
    }
    m_nEditState = 0;
    EndEditMode();
    SelectFirstCruise();
}

// Finishes a failed store. The message is chosen by the edit state, so state 1 gives the first
// text and state 3 the last, and the state may be cleared only after that.
void CCuriseDlg::OnCruiseResult()
{
    if (!m_pending)
        return;  // nothing of this editor is waiting for a result
    // The panel's set was never changed: dropping the copy is the whole rollback.
    m_pending.reset();
    EnableEditButtons(TRUE);
    static const char* const messages[] = {LANG_KEY("Failed to save this cruise!"),
                                           LANG_KEY("Failed to modify this cruise!"),
                                           LANG_KEY("Failed to delete this cruise!")};
    if (m_nEditState >= 1 && m_nEditState <= 3)
        ShowPrompt(messages[m_nEditState - 1]);
    m_nDeleteCruiseId = -1;
    m_nEditState = 0;
    EndEditMode();
    SelectFirstCruise();
}

// Until Save, edits live only in the rows and the name field, so reloading the first cruise
// discards them completely. m_nNewCruiseId is kept for the next New.
void CCuriseDlg::OnCancelEdit()
{
    if (!Ask(LANG_KEY("Are you sure to cancel this cruise edit?")))
        return;
    m_pointList.DeleteAllItems();
    SelectFirstCruise();
    EndEditMode();
    m_nEditState = 0;
}

// If the operator declines, the state stays non-zero and the second test keeps the window open.
// Otherwise the edit is dropped as in OnCancelEdit and closing goes on.
void CCuriseDlg::OnExit()
{
    if (m_nEditState != 0 && Ask(LANG_KEY("Are you sure to cancel this cruise edit and exit?"))) {
        m_pointList.DeleteAllItems();
        SelectFirstCruise();
        EndEditMode();
        m_nEditState = 0;
    }
    if (m_nEditState != 0)
        return;
    if (m_stayEditor->GetSafeHwnd())
        m_stayEditor->DestroyWindow();
    // Calls the base class explicitly, because this class's own OnOK saves the cruise.
    CDialog::OnOK();
}

// ---- window messages

void CCuriseDlg::OnOK()
{
    // Enter therefore saves and does not close the dialog; when idle, SaveCruise returns at once.
    SaveCruise();
}

// Escape and the close box both lead to OnExit, so neither can drop an edit without the question.
void CCuriseDlg::OnCancel()
{
    OnExit();
}

void CCuriseDlg::OnClose()
{
    OnExit();
}

// Combo notifications are consumed here whatever their code, and only a selection change causes
// work. Commands with an id not listed, such as IDOK, go on to the base class, which is how OnOK
// is reached.
BOOL CCuriseDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDC_CURISE_NAME_COMBO) {
        if (HIWORD(wParam) == CBN_SELCHANGE)
            OnCruiseSelChange();
        return TRUE;
    }
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_CURISE_NEW: OnNew(); break;
    case IDC_CURISE_MOD: OnModify(); break;
    case IDC_CURISE_DEL: OnDelete(); break;
    case IDC_CURISE_ADD: OnAddPoints(); break;
    case IDC_CURISE_REMOVE: OnRemovePoints(); break;
    case IDC_CURISE_UP: OnMoveUp(); break;
    case IDC_CURISE_DOWN: OnMoveDown(); break;
    case IDC_CURISE_SAVE: SaveCruise(); break;
    case IDC_CURISE_CANCEL: OnCancelEdit(); break;
    case IDC_CURISE_EXIT: OnExit(); break;
    default: return CDialog::OnCommand(wParam, lParam);
    }
    return TRUE;
}

BOOL CCuriseDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == IDC_CURISE_POINTS && header->code == NM_DBLCLK) {
        // For NM_DBLCLK a list view passes an NMITEMACTIVATE, whose first member is the NMHDR
        // examined above, so the cast is valid.
        OnPointListDblClk(reinterpret_cast<const NMITEMACTIVATE*>(lParam));
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

void CCuriseDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

// Claims the erase as done because OnPaint draws the background; erasing first would make the
// window flicker.
BOOL CCuriseDlg::OnEraseBkgnd(CDC* /*pDC*/)
{
    return TRUE;
}

HBRUSH CCuriseDlg::OnCtlColor(CDC* pDC, CWnd* /*pWnd*/, UINT /*nCtlColor*/)
{
    return m_ctlColor.Apply(pDC);
}
