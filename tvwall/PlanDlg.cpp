/*
 * Edits day plans held in the document the tool bar supplies, in one of two modes. While browsing,
 * the name box picks the plan whose rows are shown; while editing, a name field takes its place
 * and the row list is the working copy. Nothing typed reaches the document until OnSave has
 * checked it, after which the plan is stored, announced by a command and the bar's menus are
 * rebuilt. m_nEditMode (0 browse, 1 new, 2 modify) and m_bEditing change together, and the edited
 * plan's name is shared with the bar. CreateEditor must run before the other methods touch
 * controls.
 */
#include "tvwall/PlanDlg.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/SchemeStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/LangKey.h"
#include "platform/win/DC.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"

namespace {

DlgTemplate PlanTemplate()
{
    DlgTemplate t;
    t.id = IDD_PLAN_DLG;
    t.caption = QStringLiteral("PlanDlg");
    // The sizes are reduced by 6 and 26, giving a rectangle of 509 by 365.
    t.rect = CRect(0, 0, kPlanDlgWidth - 6, kPlanDlgHeight - 26);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
    const DWORD button = WS_VISIBLE | WS_TABSTOP;
    // The name box and the name field share the same left, top and right edges because only one of
    // them shows at a time. The field, Save and Cancel lack WS_VISIBLE, so the dialog starts out
    // in browse mode. The box has no sort style either, which keeps its entries in the order they
    // are added; m_planIds depends on that.
    t.items = {
        {QStringLiteral("Static"), IDC_PLAN_NAME_LABEL, CRect(12, 16, 62, 32), WS_VISIBLE, QStringLiteral("Name")},
        {QStringLiteral("ComboBox"), IDC_PLAN_NAME_BOX, CRect(66, 12, 276, 212),
         WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, QString()},
        {QStringLiteral("Edit"), IDC_PLAN_NAME_EDIT, CRect(66, 12, 276, 34), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
         QString()},
        {QStringLiteral("Button"), IDC_PLAN_NEW, CRect(300, 11, 364, 35), button, QStringLiteral("New")},
        {QStringLiteral("Button"), IDC_PLAN_MOD, CRect(370, 11, 434, 35), button, QStringLiteral("Mod")},
        {QStringLiteral("Button"), IDC_PLAN_DEL, CRect(440, 11, 500, 35), button, QStringLiteral("Del")},
        {QStringLiteral("Static"), -1, CRect(8, 44, 501, 46), WS_VISIBLE | SS_ETCHEDFRAME, QString()},
        {QStringLiteral("Static"), IDC_PLAN_TASK_LABEL, CRect(12, 54, 180, 70), WS_VISIBLE, QStringLiteral("TaskList")},
        {QStringLiteral("ListBox"), IDC_PLAN_TASK_LIST, CRect(12, 72, 180, 314),
         WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, QString()},
        {QStringLiteral("Button"), IDC_PLAN_ADD, CRect(190, 150, 250, 174), button, QStringLiteral(">>")},
        {QStringLiteral("Button"), IDC_PLAN_REMOVE, CRect(190, 200, 250, 224), button, QStringLiteral("<<")},
        {QStringLiteral("Static"), IDC_PLAN_ROWS_LABEL, CRect(260, 54, 500, 70), WS_VISIBLE, QStringLiteral("PlanPre")},
        {QStringLiteral("SysListView32"), IDC_PLAN_ROWS, CRect(260, 72, 500, 314),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, QString()},
        {QStringLiteral("Static"), -1, CRect(8, 322, 501, 324), WS_VISIBLE | SS_ETCHEDFRAME, QString()},
        {QStringLiteral("Button"), IDC_PLAN_SAVE, CRect(290, 332, 354, 356), WS_TABSTOP, QStringLiteral("Save")},
        {QStringLiteral("Button"), IDC_PLAN_CANCEL, CRect(362, 332, 426, 356), WS_TABSTOP, QStringLiteral("Cancel")},
        {QStringLiteral("Button"), IDC_PLAN_EXIT, CRect(436, 332, 500, 356), button, QStringLiteral("Exit")},
    };
    return t;
}

// Reads at most 64 bytes, so a name that fills its field without a closing zero does not run on
// into the memory behind it.
QString NameOf(const char* ansi)
{
    return AnsiToWide(QByteArray(ansi, int(qstrnlen(ansi, 64))));
}

}  // namespace

CPlanDlg::CPlanDlg(CBottomToolDlg* bar) : CDialog(PlanTemplate()), m_pBar(bar) {}

// The window has to go while this class is still alive: once the base destructor runs, the
// OnDestroy override is out of reach and m_look is already gone.
CPlanDlg::~CPlanDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CPlanDlg::CreateEditor()
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(PlanTemplate(), nullptr))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CPlanDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_PLAN_NAME_BOX, m_nameBox);
    DDX_Control(pDX, IDC_PLAN_TASK_LIST, m_taskList);
    DDX_Control(pDX, IDC_PLAN_ROWS, m_planList);
}

BOOL CPlanDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        // The open time editor takes Escape itself; the dialog never closes on either key.
        if (m_timeEditor.GetSafeHwnd() && m_timeEditor.IsWindowVisible() && pMsg->hwnd == m_timeEditor.GetSafeHwnd())
            return m_timeEditor.PreTranslateMessage(pMsg);
        // Swallowing Return keeps it from pressing a button while a plan name is being typed.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CPlanDlg::OnDestroy()
{
    m_look.Detach(this);
    CDialog::OnDestroy();
}

HBRUSH CPlanDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = m_look.CtlColor(pDC, nCtlColor);
    return brush ? brush : CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CPlanDlg::OnInitDialog()
{
    // The base call runs the data exchange that binds the three list members, so it must precede
    // every line that uses them.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_look.Attach(this);
    m_timeEditor.CreateEditor(&m_planList, &m_planList);
    // Column 1, the start time, is the one registered for editing in place; the task names in
    // column 0 are filled from the task list.
    m_timeEditor.RegisterColumn(&m_planList, 1);
    m_timeEditor.SetEditMode(QStringLiteral("TIMEEDIT"));
    CRect client;
    GetClientRect(&client);
    m_taskList.SetHorizontalExtent(client.Width());
    m_taskList.ModifyStyleEx(0, WS_EX_LEFTSCROLLBAR);
    m_planList.SetExtendedStyle(m_planList.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    m_planList.InsertColumn(0, TranslateText(QStringLiteral("TaskName")), LVCFMT_CENTER, 120);
    m_planList.InsertColumn(1, TranslateText(QStringLiteral("Start Time")), LVCFMT_CENTER, 80);
    ShowBrowseControls();
    return TRUE;
}

// Asked for anew on each use instead of being kept, and null without a bar, so callers test the
// result before using it.
XMLMonitorScheme* CPlanDlg::Document() const
{
    return m_pBar ? m_pBar->PlanDocument() : nullptr;
}

// Hands out a reference into the bar, so assigning to it or clearing it changes what the bar sees.
// Without a bar the writes land in a static string, which spares the callers a null test.
QString& CPlanDlg::EditingPlan()
{
    static QString none;
    return m_pBar ? m_pBar->m_planEditor.editedPlan : none;
}

const QString& CPlanDlg::RunningPlan() const
{
    static const QString none;
    return m_pBar ? m_pBar->m_planEditor.runningPlan : none;
}

void CPlanDlg::Prompt(const char* key, UINT type)
{
    MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")), type);
}

int CPlanDlg::Ask(const char* key)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    // The application counts as busy for as long as the modal box is open. A counter, unlike a
    // flag, stays right when such boxes nest, provided each increment meets its decrement after
    // the answer.
    if (app)
        ++app->m_nBusyCount;
    const int answer = MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")),
                                  MB_YESNO | MB_ICONQUESTION);
    if (app)
        --app->m_nBusyCount;
    return answer;
}

void CPlanDlg::Send(UINT code, const QString& name)
{
    // Without an application context no command goes out, while the change already made to the
    // document stands.
    if (CAppContext* context = PeekAppContext()) {
        const LogicCommand rec = BuildSchemeChangeCommand(code, name, [](const QString& k) { return TranslateText(k); });
        context->SendLogicCommand(&rec);
    }
}

void CPlanDlg::Finish()
{
    if (m_pBar)
        m_pBar->BuildTaskPlanMenus();
}

// ---- control states

void CPlanDlg::ShowBrowseControls()
{
    // New, Mod and Del are enabled whether or not there are plans. RefreshPlans and OnCancelEdit
    // therefore follow this with EnableBrowse(false) when the document has none.
    for (int id : {IDC_PLAN_NAME_EDIT, IDC_PLAN_SAVE, IDC_PLAN_CANCEL})
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    for (int id : {IDC_PLAN_ADD, IDC_PLAN_REMOVE})
        GetDlgItem(id)->EnableWindow(FALSE);
    m_nameBox.ShowWindow(SW_SHOW);
    m_nameBox.EnableWindow(TRUE);
    for (int id : {IDC_PLAN_NEW, IDC_PLAN_MOD, IDC_PLAN_DEL})
        GetDlgItem(id)->EnableWindow(TRUE);
}

void CPlanDlg::ShowEditControls(const QString& name)
{
    for (int id : {IDC_PLAN_DEL, IDC_PLAN_NEW, IDC_PLAN_MOD})
        GetDlgItem(id)->EnableWindow(FALSE);
    for (int id : {IDC_PLAN_SAVE, IDC_PLAN_CANCEL})
        GetDlgItem(id)->ShowWindow(SW_SHOW);
    for (int id : {IDC_PLAN_ADD, IDC_PLAN_REMOVE})
        GetDlgItem(id)->EnableWindow(TRUE);
    // The name field is laid over the box. GetWindowRect gives screen coordinates, but MoveWindow
    // places a child in its parent's client area, hence the conversion. The height is fixed at 22,
    // as in the template (34 - 12).
    CRect box;
    m_nameBox.GetWindowRect(&box);
    ScreenToClient(&box);
    m_nameBox.ShowWindow(SW_HIDE);
    CWnd* edit = GetDlgItem(IDC_PLAN_NAME_EDIT);
    edit->MoveWindow(box.left, box.top, box.Width(), 22);
    edit->SetWindowText(name);
    edit->ShowWindow(SW_SHOW);
    edit->SetFocus();
    static_cast<CEdit*>(edit)->SetSel(0, -1);
}

// The New button is left alone, because with no plans it is the way to create the first one.
void CPlanDlg::EnableBrowse(bool hasPlans)
{
    m_nameBox.EnableWindow(hasPlans ? TRUE : FALSE);
    GetDlgItem(IDC_PLAN_MOD)->EnableWindow(hasPlans ? TRUE : FALSE);
    GetDlgItem(IDC_PLAN_DEL)->EnableWindow(hasPlans ? TRUE : FALSE);
}

// ---- filling

void CPlanDlg::FillPlanNames()
{
    // The map and the box are rebuilt together, with position 0 for the first plan. OnSave turns a
    // box position back into a plan id through this map, so filling one without the other would
    // make it write to the wrong plan.
    m_planIds.clear();
    m_nameBox.ResetContent();
    if (XMLMonitorScheme* doc = Document()) {
        int position = 0;
        for (XMLProject* p = doc->FirstProject(); p; p = doc->NextProject()) {
            m_planIds[position++] = p->id;
            m_nameBox.AddString(NameOf(p->name));
        }
    }
    m_nameBox.SetCurSel(0);
}

void CPlanDlg::FillTaskNames()
{
    m_taskList.ResetContent();
    if (XMLMonitorScheme* doc = Document())
        for (XMLTask* t = doc->FirstTask(); t; t = doc->NextTask())
            m_taskList.AddString(NameOf(t->name));
    // In an empty list there is no position 0 and the selection stays at -1, which the add
    // handlers test for.
    m_taskList.SetCurSel(0);
}

void CPlanDlg::ShowPlanRows(XMLProject* plan)
{
    // Clearing comes before the null test, so a missing plan leaves an empty table and not the
    // rows of the previous one.
    m_planList.DeleteAllItems();
    XMLMonitorScheme* doc = Document();
    if (!plan || !doc)
        return;
    for (XMLITask* row = plan->FirstITask(); row; row = plan->NextITask()) {
        // Rows store a task id, not a name. If the id is not found, the row still appears with its
        // time beside an empty name.
        XMLTask* task = doc->FindTaskById(row->id);
        const int item = m_planList.InsertItem(m_planList.GetItemCount(), task ? NameOf(task->name) : QString());
        m_planList.SetItemText(item, 1, PlanTimeText(row->beginTime));
    }
}

void CPlanDlg::RefreshPlans()
{
    ShowBrowseControls();
    FillTaskNames();
    XMLMonitorScheme* doc = Document();
    XMLProject* first = doc ? doc->FirstProject() : nullptr;
    if (first) {
        // The first plan's rows go with FillPlanNames, which ends by selecting position 0, so
        // table and box show the same plan.
        ShowPlanRows(first);
        FillPlanNames();
    } else {
        m_nameBox.ResetContent();
        m_planIds.clear();
        EnableBrowse(false);
    }
}

void CPlanDlg::OnSelectPlan()
{
    XMLMonitorScheme* doc = Document();
    const int sel = m_nameBox.GetCurSel();
    if (!doc || sel < 0)
        return;
    // The document compares names as ANSI bytes, so the box text is converted before the lookup.
    // An unknown name yields null, which ShowPlanRows turns into an empty table.
    const QByteArray name = WideToAnsi(m_nameBox.GetLBText(sel));
    ShowPlanRows(doc->FindProject(name.constData()));
}

void CPlanDlg::OnNameDropDown()
{
    CClientDC dc(&m_nameBox);
    // Text must be measured in the box's own font, or the width would be wrong. The result is the
    // widest name plus a scroll bar and one digit as margin: 180 + 17 + 7 gives 204 pixels.
    CFont* old = dc.SelectObject(m_nameBox.GetFont());
    int widest = 0;
    for (int i = 0; i < m_nameBox.GetCount(); ++i)
        widest = std::max(widest, int(dc.GetTextExtent(m_nameBox.GetLBText(i)).cx));
    widest += GetSystemMetrics(SM_CXVSCROLL) + int(dc.GetTextExtent(QStringLiteral("0")).cx);
    // The box's font must not remain selected when the device context is released at the end of
    // the function.
    dc.SelectObject(old);
    m_nameBox.SetDroppedWidth(UINT(widest));
}

// ---- new, modify, delete

void CPlanDlg::OnNew()
{
    XMLMonitorScheme* doc = Document();
    if (!doc)
        return;
    // With kPlanLimit plans present the next one is refused, before the rows or the controls
    // change.
    if (doc->GetProjectCount() >= kPlanLimit) {
        Prompt(LANG_KEY("Project number can't more than 100!"));
        return;
    }
    m_planList.DeleteAllItems();
    // The lambda tells ProposeSchemeName whether a candidate is already taken. The name is only
    // proposed here; the document gets no plan until OnSave, so cancelling has nothing to undo.
    const QString name = ProposeSchemeName(TranslateText(QStringLiteral("NewPlan")),
                                           [doc](const QByteArray& n) { return doc->FindProject(n.constData()) != nullptr; });
    ShowEditControls(name);
    m_nEditMode = 1;
    m_bEditing = 1;
}

bool CPlanDlg::RefusePlanRunning()
{
    const QString name = m_nameBox.GetCurSel() >= 0 ? m_nameBox.GetLBText(m_nameBox.GetCurSel()) : QString();
    // The empty test matters: with nothing selected and nothing running, both names are empty and
    // would compare equal, refusing an action that concerns no running plan.
    if (name.isEmpty() || name != RunningPlan())
        return false;
    Prompt(LANG_KEY("The Plan can't config!"));
    return true;
}

void CPlanDlg::OnModify()
{
    if (RefusePlanRunning())
        return;
    const int sel = m_nameBox.GetCurSel();
    const QString name = sel >= 0 ? m_nameBox.GetLBText(sel) : QString();
    ShowEditControls(name);
    // The old name is kept twice: in the bar, and in m_strSelectedName for the name check on
    // saving. The hidden name box also keeps its selection, which OnSave needs to find the plan's
    // id, so nothing may move it during an edit.
    EditingPlan() = name;
    m_nEditMode = 2;
    m_strSelectedName = name;
    m_bEditing = 1;
}

void CPlanDlg::OnDelete()
{
    int dummy = 0;
    // Refers to the bar's flag, or to a local variable when there is no bar. It is raised before
    // the running test and lowered on both ways out, so it covers the question, the removal and
    // the notifications.
    int& busy = m_pBar ? m_pBar->m_planEditor.busy : dummy;
    busy = 1;
    if (RefusePlanRunning()) {
        busy = 0;
        return;
    }
    XMLMonitorScheme* doc = Document();
    const int sel = m_nameBox.GetCurSel();
    const QString name = sel >= 0 ? m_nameBox.GetLBText(sel) : QString();
    const QByteArray ansi = WideToAnsi(name);
    // The question is asked only about a plan that exists. Any answer but Yes goes on to the
    // refill below with the document untouched.
    if (doc && doc->FindProject(ansi.constData()) && Ask(LANG_KEY("Are you sure to delete this project?")) == IDYES) {
        doc->RemoveProject(ansi.constData());
        if (m_pBar && m_pBar->SchemeStore())
            m_pBar->SchemeStore()->SavePlanScheme();
        Send(LogicReq::DeletePlan, name);
        Finish();
    }
    busy = 0;
    FillPlanNames();
    if (!doc || doc->GetProjectCount() == 0) {
        m_planList.DeleteAllItems();
        EnableBrowse(false);
        return;
    }
    // The selection stays where it was or moves to the new last entry. Deleting position 3 of four
    // plans gives min(3, 2) = 2; deleting position 0 keeps 0, now the following plan. A selection
    // of -1 is raised to 0.
    const int position = std::min(sel, m_nameBox.GetCount() - 1);
    m_nameBox.SetCurSel(std::max(position, 0));
    // Setting the selection from code sends no CBN_SELCHANGE, so the rows have to be refreshed
    // explicitly.
    OnSelectPlan();
}

// ---- rows

void CPlanDlg::DeselectRows()
{
    // Only the selected bit is in the mask, so the focus stays on its row. Callers use this to
    // make the row they select next the only selected one.
    for (int i = 0; i < m_planList.GetItemCount(); ++i)
        m_planList.SetItemState(i, 0, LVIS_SELECTED);
}

void CPlanDlg::AppendRow(const QString& task)
{
    const int item = m_planList.InsertItem(m_planList.GetItemCount(), task);
    // Each new row starts at midnight. Two rows added without editing their times are equal, and
    // OnSave refuses them until one is changed.
    m_planList.SetItemText(item, 1, QStringLiteral("00:00"));
    m_planList.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_planList.EnsureVisible(item, FALSE);
}

void CPlanDlg::OnAddTask()
{
    DeselectRows();
    const int sel = m_taskList.GetCurSel();
    if (sel < 0) {
        Prompt(LANG_KEY("please select one task to the project!"));
        return;
    }
    if (m_planList.GetItemCount() >= kPlanRowLimit) {
        Prompt(LANG_KEY("the project cann't input more than 100 tasks!"));
        return;
    }
    // Moves the selection on so that repeated presses add successive tasks, while the row added
    // below still uses the old position. With five tasks and position 2 selected, task 2 is added
    // and 3 becomes selected; at position 4 it stays.
    if (sel + 1 < m_taskList.GetCount())
        m_taskList.SetCurSel(sel + 1);
    AppendRow(m_taskList.GetText(sel));
}

void CPlanDlg::OnTaskListDoubleClick()
{
    // The task list stays active while browsing, unlike the add button, so the mode has to be
    // tested here. A double click also leaves the selection on the clicked task.
    if (!m_bEditing)
        return;
    DeselectRows();
    const int sel = m_taskList.GetCurSel();
    if (sel < 0) {
        Prompt(LANG_KEY("please select one task to the project!"));
        return;
    }
    if (m_planList.GetItemCount() >= kPlanRowLimit) {
        Prompt(LANG_KEY("the project cann't input more than 100 tasks!"));
        return;
    }
    AppendRow(m_taskList.GetText(sel));
}

void CPlanDlg::OnRemoveTasks()
{
    std::vector<bool> selected;
    for (int i = 0; i < m_planList.GetItemCount(); ++i)
        selected.push_back((m_planList.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0);
    if (std::find(selected.begin(), selected.end(), true) == selected.end()) {
        Prompt(LANG_KEY("please select one channel to remove!"));
        return;
    }
    // Worked out from the flags before any row goes, because the deletions destroy the selection
    // it is based on. A negative result means there is no row to select.
    const int next = RowAfterRemoval(selected);
    // Runs from the last row to the first, since a deletion shifts only the rows behind it. With
    // rows 1 and 3 selected, going upwards would remove 1, move old row 3 to index 2 and then
    // delete old row 4.
    for (int i = int(selected.size()) - 1; i >= 0; --i)
        if (selected[std::size_t(i)])
            m_planList.DeleteItem(i);
    if (next >= 0)
        m_planList.SetItemState(next, LVIS_SELECTED, LVIS_SELECTED);
}

void CPlanDlg::OnPlanListDoubleClick(const NMITEMACTIVATE* click)
{
    if (m_bEditing)
        BeginCellEditAt(&m_planList, &m_timeEditor, click);
}

std::vector<PlanRowText> CPlanDlg::ReadRows() const
{
    std::vector<PlanRowText> rows;
    for (int i = 0; i < m_planList.GetItemCount(); ++i)
        rows.push_back({m_planList.GetItemText(i, 0), m_planList.GetItemText(i, 1)});
    return rows;
}

// ---- saving

BOOL CPlanDlg::OnSave()
{
    XMLMonitorScheme* doc = Document();
    // With no edit open there is nothing to write, and TRUE lets a closing window carry on.
    if (!doc || m_nEditMode == 0)
        return TRUE;
    DeselectRows();
    std::vector<PlanRowText> rows = ReadRows();
    // A start time that is no time of day cannot be stored: refused before anything changes.
    if (const int bad = FirstInvalidStartTime(rows); bad >= 0) {
        Prompt(LANG_KEY("Start Time is not a time of day!"));
        m_planList.SetItemState(bad, LVIS_SELECTED, LVIS_SELECTED);
        return FALSE;
    }
    // Both time checks run before the sort, so the index they return still matches the row on
    // screen that gets selected.
    if (const int equal = FirstEqualStartTime(rows); equal >= 0) {
        Prompt(LANG_KEY("Start Time must be different!"));
        m_planList.SetItemState(equal, LVIS_SELECTED, LVIS_SELECTED);
        return FALSE;
    }
    // The sorted rows overwrite the list in place, which works because their number has not
    // changed. This happens before the name check, so a refused name leaves the rows on screen in
    // sorted order.
    SortPlanRows(rows);
    for (int i = 0; i < int(rows.size()); ++i) {
        m_planList.SetItemText(i, 0, rows[std::size_t(i)].task);
        m_planList.SetItemText(i, 1, rows[std::size_t(i)].time);
    }
    const NameCheck check =
        CheckPlanName(GetDlgItem(IDC_PLAN_NAME_EDIT)->GetWindowText(), *doc, m_nEditMode == 2 ? m_strSelectedName : QString());
    if (check.refusal != NameRefusal::None) {
        Prompt(PlanNameRefusalKey(check.refusal));
        return FALSE;
    }
    EditingPlan().clear();
    const QByteArray ansi = WideToAnsi(check.name);
    // A plan modified while its id left the document (an import) is saved as a new plan.
    XMLProject* plan = nullptr;
    bool created = m_nEditMode == 1;
    if (m_nEditMode == 2) {
        // The plan is found by id because its name may just have been edited. The id comes from
        // the box position that was current when the edit began.
        const auto id = m_planIds.find(m_nameBox.GetCurSel());
        plan = id != m_planIds.end() ? doc->FindProjectById(id->second) : nullptr;
        created = plan == nullptr;
    }
    if (created)
        plan = doc->AddProject(ansi.constData());
    if (!plan)
        return FALSE;
    // Written for created and modified plans alike, since a modified plan may have a new name.
    // qstrncpy cuts to the field size and always leaves a closing zero.
    qstrncpy(plan->name, ansi.constData(), sizeof plan->name);
    // The rows are replaced as a whole; without this the old ones would remain next to the new.
    plan->ClearITasks();
    // Read once, so that all rows are based on the same moment even if the clock moves on during
    // the loop.
    const std::int64_t now = CTime::GetCurrentTime().GetTime();
    for (const PlanRowText& row : rows) {
        // Rows whose task left the document while the editor was open are dropped.
        const QByteArray task = WideToAnsi(row.task);
        XMLTask* t = doc->FindTask(task.constData());
        PlanTime time;
        if (t && ParsePlanTime(row.time, &time))
            plan->AddITask(t->id, PlanBeginTime(time, now), 0);
    }
    if (m_pBar && m_pBar->SchemeStore())
        m_pBar->SchemeStore()->SavePlanScheme();
    // Taken before FillPlanNames resets the selection to 0. A modified plan returns to this
    // position; a created one selects the last entry, position 5 when there are now six.
    const int position = m_nameBox.GetCurSel();
    ShowBrowseControls();
    FillPlanNames();
    m_nameBox.SetCurSel(created ? m_nameBox.GetCount() - 1 : position);
    m_nEditMode = 0;
    m_bEditing = 0;
    m_strSelectedName.clear();
    // The command goes out after the document is stored and the edit state is cleared. A modified
    // plan that had to be added again is announced as new, because created was set for it.
    Send(created ? LogicReq::NewPlan : LogicReq::ModifyPlan, check.name);
    Finish();
    return TRUE;
}

void CPlanDlg::OnCancelEdit()
{
    EditingPlan().clear();
    m_planList.DeleteAllItems();
    ShowBrowseControls();
    m_nameBox.SetCurSel(0);
    XMLMonitorScheme* doc = Document();
    // The working copy is thrown away by reloading from the document. The first plan is shown
    // afterwards, whichever one was being edited.
    if (XMLProject* first = doc ? doc->FirstProject() : nullptr) {
        ShowPlanRows(first);
        FillPlanNames();
    } else {
        EnableBrowse(false);
    }
    m_bEditing = 0;
    m_nEditMode = 0;
}

void CPlanDlg::OnClose()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    const bool closingAll = app && app->m_bClosingAllDialogs;
    // The tests stop at the first that fails, so no question appears when nothing is being edited
    // or when all dialogs are closing. A save that is stopped by a check keeps the window open
    // with its rows.
    if (m_nEditMode != 0 && !closingAll && Ask(LANG_KEY("Are you sure to exit the window?")) == IDYES && !OnSave())
        return;
    // The window is only hidden, so an edit state left standing would still be there at the next
    // showing.
    m_nEditMode = 0;
    m_bEditing = 0;
    EditingPlan().clear();
    m_strSelectedName.clear();
    ShowWindow(SW_HIDE);
}

// ---- messages

BOOL CPlanDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low word is the control and the high word its notification. The name box and the task
    // list act on selected notifications but report all of theirs as handled.
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_PLAN_NAME_BOX:
        if (code == CBN_SELCHANGE)
            OnSelectPlan();
        else if (code == CBN_DROPDOWN)
            OnNameDropDown();
        return TRUE;
    case IDC_PLAN_TASK_LIST:
        if (code == LBN_DBLCLK)
            OnTaskListDoubleClick();
        return TRUE;
    case IDC_PLAN_NEW: OnNew(); return TRUE;
    case IDC_PLAN_MOD: OnModify(); return TRUE;
    case IDC_PLAN_DEL: OnDelete(); return TRUE;
    case IDC_PLAN_ADD: OnAddTask(); return TRUE;
    case IDC_PLAN_REMOVE: OnRemoveTasks(); return TRUE;
    case IDC_PLAN_SAVE: OnSave(); return TRUE;
    case IDC_PLAN_CANCEL: OnCancelEdit(); return TRUE;
    case IDC_PLAN_EXIT: OnClose(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CPlanDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // NMITEMACTIVATE begins with an NMHDR, so the same pointer may be read as the larger structure
    // once the sender and the code are known.
    if (header && header->idFrom == UINT_PTR(IDC_PLAN_ROWS) && header->code == NM_DBLCLK) {
        OnPlanListDoubleClick(reinterpret_cast<const NMITEMACTIVATE*>(lParam));
        return TRUE;
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}
