/*
 * Edits the saved tasks of the plan document, where a task is a named set of windows and each
 * window has its own list of channel rows. The rows of all windows live in m_rows, while the list
 * control shows just the window of the current tab, so list edits must be committed before another
 * window is shown and before saving. The dialog is either browsing or editing, and the document
 * stays untouched until SaveTask checks the name, writes the rows back, stores the plan scheme and
 * announces the change. Running-task names, the edited name and the busy flag are shared with the
 * tool bar through its m_taskEditor.
 */
#include "tvwall/TaskDlg.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "model/SchemeStore.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"
#include "platform/win/Resource.h"
#include "platform/win/Screens.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"

#include <algorithm>

namespace {

// The tab label, the tab control and the list take their left and right edges from these values,
// so the three stay aligned. BuildWindowTabs later moves the top of the list but keeps its bottom.
constexpr int kTabsLeft = 282;
constexpr int kTabsTop = 70;
constexpr int kTabsRight = 688;
constexpr int kListBottom = 382;

DlgTemplate TaskTemplate()
{
    DlgTemplate t;
    t.id = IDD_TASK_DLG;
    t.caption = QStringLiteral("TaskDlg");
    t.rect = CRect(0, 0, kTaskDlgWidth - 6, kTaskDlgHeight - 26);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    const DWORD button = WS_VISIBLE | WS_TABSTOP;
    // The name edit, Save and Cancel have no WS_VISIBLE because they belong to edit mode;
    // EnterEditMode shows them. The name edit shares its place with the name box, and the two are
    // shown in turn.
    t.items = {
        {QStringLiteral("Static"), IDC_TASK_NAME_LABEL, CRect(12, 16, 56, 32), WS_VISIBLE, QStringLiteral("Name")},
        {QStringLiteral("ComboBox"), IDC_TASK_NAME_BOX, CRect(60, 12, 250, 212),
         WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, QString()},
        {QStringLiteral("Edit"), IDC_TASK_NAME_EDIT, CRect(60, 12, 250, 34), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
         QString()},
        {QStringLiteral("Static"), -1, CRect(262, 16, 350, 32), WS_VISIBLE, QStringLiteral("TaskNumber")},
        {QStringLiteral("ComboBox"), IDC_TASK_DIVISION, CRect(354, 12, 420, 312),
         WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, QString()},
        {QStringLiteral("Button"), IDC_TASK_NEW, CRect(474, 11, 540, 35), button, QStringLiteral("New")},
        {QStringLiteral("Button"), IDC_TASK_MOD, CRect(548, 11, 614, 35), button, QStringLiteral("Mod")},
        {QStringLiteral("Button"), IDC_TASK_DEL, CRect(622, 11, 688, 35), button, QStringLiteral("Del")},
        {QStringLiteral("Static"), -1, CRect(8, 44, 687, 46), WS_VISIBLE | SS_ETCHEDFRAME, QString()},
        {QStringLiteral("Static"), IDC_TASK_TREE_LABEL, CRect(12, 52, 210, 68), WS_VISIBLE, QStringLiteral("DeviceTree")},
        {QStringLiteral("SysTreeView32"), IDC_TASK_TREE, CRect(12, 70, 210, kListBottom),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_INFOTIP |
             TVS_SHOWSELALWAYS,
         QString()},
        {QStringLiteral("Button"), IDC_TASK_ADD, CRect(218, 140, 274, 164), button, QStringLiteral(">>")},
        {QStringLiteral("Button"), IDC_TASK_REMOVE, CRect(218, 180, 274, 204), button, QStringLiteral("<<")},
        {QStringLiteral("Button"), IDC_TASK_UP, CRect(218, 220, 274, 244), button, QStringLiteral("Up")},
        {QStringLiteral("Button"), IDC_TASK_DOWN, CRect(218, 260, 274, 284), button, QStringLiteral("Down")},
        {QStringLiteral("Static"), IDC_TASK_TABS_LABEL, CRect(kTabsLeft, 52, kTabsRight, 68), WS_VISIBLE,
         QStringLiteral("WindowTaskPre")},
        {QStringLiteral("SysTabControl32"), IDC_TASK_TABS, CRect(kTabsLeft, kTabsTop, kTabsRight, kTabsTop + 80),
         WS_VISIBLE | TCS_MULTILINE | TCS_FIXEDWIDTH, QString()},
        {QStringLiteral("SysListView32"), IDC_TASK_LIST, CRect(kTabsLeft, kTabsTop + 20, kTabsRight, kListBottom),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, QString()},
        {QStringLiteral("Static"), -1, CRect(8, 390, 687, 392), WS_VISIBLE | SS_ETCHEDFRAME, QString()},
        {QStringLiteral("Button"), IDC_TASK_SAVE, CRect(474, 398, 540, 422), WS_TABSTOP, QStringLiteral("Save")},
        {QStringLiteral("Button"), IDC_TASK_CANCEL, CRect(548, 398, 614, 422), WS_TABSTOP, QStringLiteral("Cancel")},
        {QStringLiteral("Button"), IDC_TASK_EXIT, CRect(622, 398, 688, 422), button, QStringLiteral("Exit")},
    };
    return t;
}

// The early return keeps a second dialog from registering the same template again. OnInitDialog
// translates the two entries by position, so their order here must stay the same as there.
void RegisterTaskMenu()
{
    if (FindMenuTemplate(IDR_TASK_MENU))
        return;
    MenuTemplate menu;
    menu.id = IDR_TASK_MENU;
    MenuTemplateItem popup {MF_POPUP, 0, QStringLiteral("Task"), {}};
    popup.popup.push_back({MF_STRING, ID_TASK_CUR_WINDOW, QStringLiteral("CurTaskWindow"), {}});
    popup.popup.push_back({MF_STRING, ID_TASK_ALL_WINDOWS, QStringLiteral("AllTaskWindow"), {}});
    menu.items = {popup};
    RegisterMenuTemplate(menu);
}

QString NameOf(const char* ansi)
{
    // Reads at most 64 bytes, so a name that fills its field without a terminating zero does not
    // run on into the next field.
    return AnsiToWide(QByteArray(ansi, int(qstrnlen(ansi, 64))));
}

// A tree leaf that is a channel or an "IPC" device adds one row.
bool IsChannelLeaf(const CFLXmlNode* node)
{
    // A null node is refused here, so the tree walks can pass on item data without testing it
    // first.
    if (!node)
        return false;
    if (node->GetType() == FL_NODE_CHANNEL)
        return true;
    // The type must be exactly "IPC": a longer one such as "IPC2" does not count, and such a
    // device contributes rows only through channels below it.
    return node->GetType() == FL_NODE_DEVICE && qstrncmp(static_cast<const CFLDevice*>(node)->m_szType, "IPC", 32) == 0 &&
           qstrlen(static_cast<const CFLDevice*>(node)->m_szType) == 3;
}

}  // namespace

CTaskDlg::CTaskDlg(CBottomToolDlg* bar) : CDialog(TaskTemplate()), m_pBar(bar) {}

// The window is destroyed while this is still a CTaskDlg, so the OnDestroy below runs and takes
// the dialog's pointer out of the application context.
CTaskDlg::~CTaskDlg()
{
    if (GetSafeHwnd())
        DestroyWindow();
}

// Can be called repeatedly: an existing window is kept and reported as success. The window is made
// without a parent and left hidden, so showing it and calling LoadTasks are separate steps.
BOOL CTaskDlg::CreateEditor()
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(TaskTemplate(), nullptr))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CTaskDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_TASK_TABS, m_tabs);
    DDX_Control(pDX, IDC_TASK_TREE, m_tree);
    DDX_Control(pDX, IDC_TASK_DIVISION, m_divisionBox);
    DDX_Control(pDX, IDC_TASK_NAME_BOX, m_nameBox);
    DDX_Control(pDX, IDC_TASK_LIST, m_list);
}

BOOL CTaskDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
        // An open cell editor ends itself on these keys; the dialog never closes on them.
        for (CListCtrlEditBase* editor : std::initializer_list<CListCtrlEditBase*>{&m_stopTimeEditor, &m_stopPosEditor})
            if (editor->m_pWnd && editor->m_pWnd->GetSafeHwnd() == pMsg->hwnd)
                return editor->FilterMessage(pMsg);
        // Returning TRUE ends the handling of the key here. Passed on, Enter and Escape would
        // reach the standard dialog handling, which turns them into OnOK and OnCancel.
        return TRUE;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

namespace {

// Room a header caption needs beside its text: the header's text margin on each side and the
// grid line.
constexpr int kHeaderCaptionRoom = 2 * 6 + 2;
// The narrowest font a caption is given, as a share of the list font's average character width.
constexpr int kHeaderNarrowestPercent = 70;

// Measures with the font currently selected into dc, so the caller decides which font is tested by
// selecting it first.
int HeaderCaptionWidth(CDC& dc, CHeaderCtrl& header, int column)
{
    HDITEM item;
    item.mask = HDI_TEXT;
    item.cchTextMax = 256;
    header.GetItem(column, &item);
    return int(dc.GetTextExtent(item.pszText).cx) + kHeaderCaptionRoom;
}

// Fits every caption of a list's header into its column: the header's font is narrowed as far
// as needed (kept in `narrow`), and a column that the narrowest font still does not fit is
// widened. A caption is never cut.
void FitHeaderCaptions(CListCtrl& list, CFont& narrow)
{
    CHeaderCtrl* header = list.GetHeaderCtrl();
    CFont* font = list.GetFont();
    LOGFONT lf;
    if (!header || !font || !font->GetLogFont(&lf))
        return;
    CClientDC dc(header);
    CFont* old = dc.SelectObject(font);
    TEXTMETRIC metrics;
    dc.GetTextMetrics(&metrics);
    // An average width of at least 1 keeps the percentage test below meaningful even when the font
    // reports 0.
    const int average = std::max<int>(1, metrics.tmAveCharWidth);
    const int columns = header->GetItemCount();
    const auto fits = [&] {
        for (int c = 0; c < columns; ++c)
            if (HeaderCaptionWidth(dc, *header, c) > list.GetColumnWidth(c))
                return false;
        return true;
    };
    if (!fits()) {
        // Tries one unit narrower at a time down to 70 percent of the average width. With an
        // average of 10 it tries 9, 8 and 7, since 6 * 100 is below 10 * 70; with an average of 1
        // it tries nothing and the columns are widened instead.
        for (int width = average - 1; width * 100 >= average * kHeaderNarrowestPercent; --width) {
            LOGFONT narrower = lf;
            narrower.lfWidth = width;
            narrow.DeleteObject();
            if (!narrow.CreateFontIndirect(&narrower))
                break;
            dc.SelectObject(&narrow);
            if (fits())
                break;
        }
        // The header goes on using this font after the function returns, so the caller must keep
        // the font object alive as long as the header; the dialog holds it in m_headerFont.
        if (narrow.GetSafeHandle())
            header->SetFont(&narrow);
        // Measures with the last font tried. Taking the larger of the two widths means a column
        // can grow but never shrinks, and when the narrowed font already fits nothing changes.
        for (int c = 0; c < columns; ++c)
            list.SetColumnWidth(c, std::max(list.GetColumnWidth(c), HeaderCaptionWidth(dc, *header, c)));
    }
    dc.SelectObject(old);
}

}  // namespace

BOOL CTaskStreamBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Read before the base handler runs, so the change is applied to the row that was being edited
    // even if the base ends the edit.
    const int row = m_nRow;
    const BOOL result = CListCtrlComboBox::OnChildNotify(message, wParam, lParam, pResult);
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE && m_pList && row >= 0 &&
        row < m_pList->GetItemCount() && GetCurSel() == 0) {
        // Entry 0, "Major", is the main stream.
        const DWORD_PTR data = m_pList->GetItemData(row);
        // Kind and stream share the item data, so the kind is taken out and packed again; writing
        // the stream alone would lose it.
        m_pList->SetItemData(row, TaskRowItemData(TaskRowKind(data), 0));
    }
    return result;
}

BOOL CTaskDlg::OnInitDialog()
{
    // The base call binds the member controls through DoDataExchange, so it has to come before any
    // use of the tabs, the tree, the boxes or the list.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_look.Attach(this);
    m_tree.SetFillWhenShown(true);  // hidden until opened: filled when first shown
    if (CAppContext* context = PeekAppContext()) {
        context->m_windows.pTaskDlg = this;
        m_tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
    }
    m_tabs.SetItemSize(CSize(kWindowTabWidth, kWindowTabHeight));
    // The editors are tied to fixed column numbers: 4 for the stop time, 5 for the stop position
    // and 6 for the stream. These must match the column table below and the indices used in
    // InsertListRow and CommitWindowRows.
    m_stopTimeEditor.CreateEditor(&m_list, &m_list);
    m_stopTimeEditor.m_nUpper = kTaskStopTimeMax;
    m_stopTimeEditor.m_nLower = kTaskStopTimeMin;
    m_stopTimeEditor.RegisterColumn(&m_list, 4);
    m_stopPosEditor.CreateEditor(&m_list, &m_list);
    m_stopPosEditor.RegisterColumn(&m_list, 5);
    m_streamEditor.CreateEditor(&m_list, &m_list);
    m_streamEditor.ShowWindow(SW_HIDE);
    m_streamEditor.AddString(Major());
    m_streamEditor.RegisterColumn(&m_list, 6);
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    const struct {
        const char* key;
        int width;
    } columns[] = {{LANG_KEY("NO."), 50},           {LANG_KEY("DeviceName"), 80}, {LANG_KEY("ChannelName"), 80},
                   {LANG_KEY("ChannelID"), 80},     {LANG_KEY("StopTime(s)"), 140}, {LANG_KEY("StopPos"), 100},
                   {LANG_KEY("MaLiu"), 70}};
    for (int c = 0; c < 7; ++c)
        m_list.InsertColumn(c, TranslateText(QLatin1String(columns[c].key)), LVCFMT_CENTER, columns[c].width);
    // Runs after all columns exist, because it measures every caption against the width its column
    // was given.
    FitHeaderCaptions(m_list, m_headerFont);
    // OnNew and ShowEmpty select entry 0 together with a single tab, which relies on the first
    // division being 1.
    for (int division : kTaskDivisions)
        m_divisionBox.AddString(QString::number(division));
    RegisterTaskMenu();
    // The menu is loaded and translated once; if the window is created again for the same object,
    // the loaded menu is reused.
    if (!m_menu.GetSafeHmenu() && m_menu.LoadMenu(IDR_TASK_MENU)) {
        if (CMenu* popup = m_menu.GetSubMenu(0)) {
            popup->ModifyMenu(0, MF_BYPOSITION | MF_STRING, ID_TASK_CUR_WINDOW, TranslateText(QStringLiteral("CurTaskWindow")));
            popup->ModifyMenu(1, MF_BYPOSITION | MF_STRING, ID_TASK_ALL_WINDOWS, TranslateText(QStringLiteral("AllTaskWindow")));
        }
    }
    // The template leaves the add, remove and move buttons enabled, so browse mode is set here
    // before the operator can use them.
    EnterBrowseMode();
    return TRUE;
}

HBRUSH CTaskDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // A null brush from the look means it has no colour for this control, and the default handling
    // then decides.
    HBRUSH brush = m_look.CtlColor(pDC, nCtlColor);
    return brush ? brush : CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CTaskDlg::OnDestroy()
{
    m_look.Detach(this);
    // The pointer is cleared only if it still names this dialog, so the entry of another instance
    // that registered later survives.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pTaskDlg == this)
        context->m_windows.pTaskDlg = nullptr;
    CDialog::OnDestroy();
}

// ---- helpers

XMLMonitorScheme* CTaskDlg::Document() const
{
    // The document belongs to the tool bar and is null without one, so callers test the result
    // before using it.
    return m_pBar ? m_pBar->PlanDocument() : nullptr;
}

// Gives direct access to the busy flag in the tool bar's editor state. Without a tool bar the
// reference goes to a static dummy, so callers can write to it without a test and the value
// reaches nobody.
int& CTaskDlg::Busy()
{
    static int none = 0;
    return m_pBar ? m_pBar->m_taskEditor.busy : none;
}

// The name of the task being modified, published in the tool bar's editor state. OnModify sets it;
// saving, cancelling, loading and closing clear it. Without a tool bar it is a static dummy, as
// with Busy.
QString& CTaskDlg::EditedTask()
{
    static QString none;
    return m_pBar ? m_pBar->m_taskEditor.editedTask : none;
}

// The word shown in the stop position column when no position is set. CommitWindowRows hands the
// same word to StopPosFromText to read the column back, so both directions must use this one text.
QString CTaskDlg::Nothing() const
{
    return TranslateText(QStringLiteral("Nothing"));
}

QString CTaskDlg::Major() const
{
    return TranslateText(QStringLiteral("Major"));
}

void CTaskDlg::Prompt(const char* key)
{
    MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")), MB_ICONEXCLAMATION);
}

// Raises the application's busy count while the question is open. The count must go up and down in
// pairs, so no return may be placed between the two steps.
int CTaskDlg::Ask(const char* key)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (app)
        ++app->m_nBusyCount;
    const int answer = MessageBox(TranslateText(QLatin1String(key)), TranslateText(QStringLiteral("System Prompt")),
                                  MB_YESNO | MB_ICONQUESTION);
    if (app)
        --app->m_nBusyCount;
    return answer;
}

// Tells the logic side about a created, changed or deleted task. Without an application context
// nothing is sent and the caller is not told.
void CTaskDlg::Send(UINT code, const QString& name)
{
    if (CAppContext* context = PeekAppContext()) {
        const LogicCommand rec = BuildSchemeChangeCommand(code, name, [](const QString& k) { return TranslateText(k); });
        context->SendLogicCommand(&rec);
    }
}

// Rebuilds the tool bar's task and plan menus, so it has to run after the document has changed.
void CTaskDlg::Finish()
{
    if (m_pBar)
        m_pBar->BuildTaskPlanMenus();
}

int CTaskDlg::CurrentWindow() const
{
    // Tabs count from 0 and windows from 1: tab 2 is window 3. With no tab selected GetCurSel
    // gives -1, which is lifted to 0 and so means window 1.
    return std::max(m_tabs.GetCurSel(), 0) + 1;
}

// ---- states

void CTaskDlg::EnterBrowseMode()
{
    // Switches controls only; the callers reset m_nEditMode and m_bEditing themselves. It enables
    // the name box, Mod and Del, so ShowEmpty, which disables them when there is no task, must be
    // called after it.
    GetDlgItem(IDC_TASK_NAME_EDIT)->ShowWindow(SW_HIDE);
    m_divisionBox.EnableWindow(FALSE);
    for (int id : {IDC_TASK_SAVE, IDC_TASK_CANCEL})
        GetDlgItem(id)->ShowWindow(SW_HIDE);
    for (int id : {IDC_TASK_ADD, IDC_TASK_REMOVE, IDC_TASK_UP, IDC_TASK_DOWN})
        GetDlgItem(id)->EnableWindow(FALSE);
    m_nameBox.ShowWindow(SW_SHOW);
    m_nameBox.EnableWindow(TRUE);
    for (int id : {IDC_TASK_NEW, IDC_TASK_MOD, IDC_TASK_DEL})
        GetDlgItem(id)->EnableWindow(TRUE);
}

void CTaskDlg::EnterEditMode(const QString& name)
{
    // New, Mod and Del are off during an edit, so a second edit or a deletion cannot start over
    // the first.
    for (int id : {IDC_TASK_DEL, IDC_TASK_NEW, IDC_TASK_MOD})
        GetDlgItem(id)->EnableWindow(FALSE);
    for (int id : {IDC_TASK_SAVE, IDC_TASK_CANCEL})
        GetDlgItem(id)->ShowWindow(SW_SHOW);
    for (int id : {IDC_TASK_ADD, IDC_TASK_REMOVE, IDC_TASK_UP, IDC_TASK_DOWN})
        GetDlgItem(id)->EnableWindow(TRUE);
    m_divisionBox.EnableWindow(TRUE);
    CRect box;
    // The name edit takes the exact place of the name box. The box is only hidden and keeps its
    // selection, which SaveTask reads later to find the task being modified.
    m_nameBox.GetWindowRect(&box);
    ScreenToClient(&box);
    m_nameBox.ShowWindow(SW_HIDE);
    auto* edit = static_cast<CEdit*>(GetDlgItem(IDC_TASK_NAME_EDIT));
    edit->MoveWindow(box.left, box.top, box.Width(), 22);
    edit->SetWindowText(name);
    edit->ShowWindow(SW_SHOW);
    edit->SetFocus();
    // Selects the whole name, so typing replaces it at once.
    edit->SetSel(0, -1);
}

void CTaskDlg::FillTaskNames()
{
    m_taskIds.clear();
    m_nameBox.ResetContent();
    if (XMLMonitorScheme* doc = Document()) {
        int position = 0;
        for (XMLTask* t = doc->FirstTask(); t; t = doc->NextTask()) {
            // Maps the position in the box to the task id. This holds because the box has no sort
            // style and keeps the order of insertion; with sorting on, SaveTask would write to the
            // wrong task.
            m_taskIds[position++] = t->id;
            m_nameBox.AddString(NameOf(t->name));
        }
    }
    m_nameBox.SetCurSel(0);
}

void CTaskDlg::SelectDivision(int windows)
{
    // A count that is not among the divisions gives -1, which clears the selection; SaveTask reads
    // an empty selection as one window.
    const int index = m_divisionBox.FindStringExact(-1, QString::number(windows));
    m_divisionBox.SetCurSel(index);
}

void CTaskDlg::ShowTask(XMLTask* task)
{
    CAppContext* context = PeekAppContext();
    // The rows are a working copy: edits change m_rows and the list, and the task itself stays as
    // it was until SaveTask writes them back. That is why cancelling only has to show a task
    // again.
    m_rows = TaskRowsFromTask(*task, context ? context->OrganizationStore() : nullptr);
    BuildWindowTabs(QString::number(task->windows));
    SelectDivision(task->windows);
    ShowWindowRows(1);
}

// The state for a document without tasks: one empty window, and nothing to select, modify or
// delete. New stays available.
void CTaskDlg::ShowEmpty()
{
    m_rows.clear();
    m_list.DeleteAllItems();
    BuildWindowTabs(QStringLiteral("1"));
    m_divisionBox.SetCurSel(0);
    m_nameBox.EnableWindow(FALSE);
    GetDlgItem(IDC_TASK_MOD)->EnableWindow(FALSE);
    GetDlgItem(IDC_TASK_DEL)->EnableWindow(FALSE);
}

void CTaskDlg::LoadTasks()
{
    // The document must be loaded before the names are read from it, otherwise the dialog would
    // show its empty state.
    if (m_pBar)
        m_pBar->LoadPlanDocumentIfNeeded();
    // A tree made after the organisation arrived has missed its refresh.
    if (m_tree.GetCount() == 0)
        OnRefreshDeviceLists(0, 0);
    m_tree.SelectItem(m_tree.GetRootItem());
    // Opening starts afresh: an edit left over from before is dropped, including its name in the
    // tool bar's state.
    m_nEditMode = 0;
    m_bEditing = 0;
    m_strSelectedName.clear();
    EditedTask().clear();
    EnterBrowseMode();
    FillTaskNames();
    XMLMonitorScheme* doc = Document();
    if (XMLTask* first = doc ? doc->FirstTask() : nullptr)
        ShowTask(first);
    else
        ShowEmpty();
    m_tabs.SetCurSel(0);
}

void CTaskDlg::OnSelectTask()
{
    XMLMonitorScheme* doc = Document();
    const int sel = m_nameBox.GetCurSel();
    if (!doc || sel < 0)
        return;
    const QByteArray name = WideToAnsi(m_nameBox.GetLBText(sel));
    // The task is looked up by its displayed name, converted back to the document's narrow text.
    // If the lookup fails, the previous task stays on screen.
    if (XMLTask* task = doc->FindTask(name.constData()))
        ShowTask(task);
}

void CTaskDlg::OnNameDropDown()
{
    // The texts are measured in the dialog's own font, because a new device context starts with
    // the system font and would give other widths.
    CClientDC dc(this);
    CFont* old = dc.SelectObject(GetFont());
    int widest = 0;
    for (int i = 0; i < m_nameBox.GetCount(); ++i)
        widest = std::max(widest, int(dc.GetTextExtent(m_nameBox.GetLBText(i)).cx));
    // Adds room for the scroll bar and one digit as a margin: a widest name of 200 with a scroll
    // bar of 17 and a digit of 7 gives a list 224 wide.
    widest += GetSystemMetrics(SM_CXVSCROLL) + int(dc.GetTextExtent(QStringLiteral("0")).cx);
    dc.SelectObject(old);
    m_nameBox.SetDroppedWidth(UINT(widest));
}

void CTaskDlg::OnSelectDivision()
{
    if (!m_bEditing)
        return;
    // The visible rows are committed first, while the tabs still tell which window they belong to.
    // Nothing here drops the rows of windows beyond the new count, so raising the count again
    // before saving brings them back.
    CommitWindowRows(CurrentWindow());
    ShowWindowRows(1);
    const int sel = m_divisionBox.GetCurSel();
    BuildWindowTabs(sel >= 0 ? m_divisionBox.GetLBText(sel) : QStringLiteral("1"));
}

void CTaskDlg::BuildWindowTabs(const QString& division)
{
    m_tabs.DeleteAllItems();
    // Text that is not a number converts to 0 and is lifted to 1, so there is at least one tab.
    const int n = std::max(division.toInt(), 1);
    for (int i = 1; i <= n; ++i)
        m_tabs.InsertItem(i - 1, QString::number(i));
    // The list starts under the last row of tabs.
    CRect tabs;
    m_tabs.GetWindowRect(&tabs);
    ScreenToClient(&tabs);
    // The tabs wrap over several rows, so their height depends on the count. With the tabs at 70
    // and 40 of tab rows, the list starts at 110 and, with its bottom at 382, is 272 high.
    const int bottom = tabs.top + m_tabs.GetItemsBottom();
    m_tabs.MoveWindow(tabs.left, tabs.top, tabs.Width(), m_tabs.GetItemsBottom());
    CRect list;
    m_list.GetWindowRect(&list);
    ScreenToClient(&list);
    m_list.MoveWindow(list.left, bottom, list.Width(), list.bottom - bottom);
    m_list.ShowWindow(SW_SHOW);
    // Walks the selection down from the last tab and ends on the first, so window 1 is current
    // afterwards. Selecting a tab from code sends no change notification, so callers commit and
    // refill the list themselves.
    for (int i = n - 1; i >= 0; --i)
        m_tabs.SetCurSel(i);
}

void CTaskDlg::OnNew()
{
    XMLMonitorScheme* doc = Document();
    if (!doc)
        return;
    if (doc->GetTaskCount() >= kTaskLimit) {
        Prompt(LANG_KEY("Task number can't more than 100!"));
        return;
    }
    // The callback reports whether a name is already taken, so the proposal can avoid the existing
    // tasks.
    const QString name = ProposeSchemeName(TranslateText(QStringLiteral("NewTask")),
                                           [doc](const QByteArray& n) { return doc->FindTask(n.constData()) != nullptr; });
    EnterEditMode(name);
    m_divisionBox.SetCurSel(0);
    BuildWindowTabs(QStringLiteral("1"));
    m_list.DeleteAllItems();
    m_rows.clear();
    // Mode 1 is a new task, 2 a modified one and 0 no edit. The new task exists only in the dialog
    // until SaveTask adds it to the document, so cancelling has nothing to remove.
    m_nEditMode = 1;
    m_bEditing = 1;
}

// Tells whether a task may not be changed now, and prompts if so: either it is running itself, or
// the running plan contains it. OnModify and DeleteTask both ask here first. An empty name is not
// refused.
bool CTaskDlg::RefuseRunning(const QString& name)
{
    if (!m_pBar || name.isEmpty())
        return false;
    if (name == m_pBar->m_taskEditor.runningTask) {
        Prompt(LANG_KEY("The Task can't config!"));
        return true;
    }
    XMLMonitorScheme* doc = Document();
    const QString& runningPlan = m_pBar->m_taskEditor.runningPlan;
    if (!doc || runningPlan.isEmpty())
        return false;
    for (XMLProject* p = doc->FirstProject(); p; p = doc->NextProject()) {
        if (NameOf(p->name) != runningPlan)
            continue;
        // Plan rows hold task ids, not names, so each id is resolved to its task before the names
        // are compared. A row whose task no longer exists is passed over.
        for (XMLITask* row = p->FirstITask(); row; row = p->NextITask()) {
            const XMLTask* t = doc->FindTaskById(row->id);
            if (t && NameOf(t->name) == name) {
                Prompt(LANG_KEY("The Task can't config 1!"));
                return true;
            }
        }
    }
    return false;
}

void CTaskDlg::OnModify()
{
    const int sel = m_nameBox.GetCurSel();
    const QString name = sel >= 0 ? m_nameBox.GetLBText(sel) : QString();
    if (RefuseRunning(name))
        return;
    EnterEditMode(name);
    m_nEditMode = 2;
    m_bEditing = 1;
    // Both copies keep the name as it was when the edit began: this one for the name check in
    // SaveTask, the other for the tool bar.
    m_strSelectedName = name;
    EditedTask() = name;
}

void CTaskDlg::OnCancelEdit()
{
    // The document was not touched during the edit, so reading the first task again replaces the
    // edited rows in m_rows. The view goes to the first task, not back to the one being edited.
    EnterBrowseMode();
    FillTaskNames();
    XMLMonitorScheme* doc = Document();
    if (XMLTask* first = doc ? doc->FirstTask() : nullptr)
        ShowTask(first);
    else
        ShowEmpty();
    m_tabs.SetCurSel(0);
    m_nEditMode = 0;
    m_bEditing = 0;
    m_strSelectedName.clear();
    EditedTask().clear();
}

// Returns FALSE when the name is refused or the task cannot be created or found; the dialog then
// stays in edit mode with its rows intact. With nothing being edited there is nothing to save, and
// that counts as success.
BOOL CTaskDlg::SaveTask()
{
    XMLMonitorScheme* doc = Document();
    if (!doc || m_nEditMode == 0)
        return TRUE;
    // The list may hold changes that m_rows does not have yet; without this commit the visible
    // window would be saved in its old state.
    CommitWindowRows(CurrentWindow());
    const NameCheck check = CheckTaskName(GetDlgItem(IDC_TASK_NAME_EDIT)->GetWindowText(), *doc,
                                          m_nEditMode == 2 ? m_strSelectedName : QString());
    if (check.refusal != NameRefusal::None) {
        Prompt(TaskNameRefusalKey(check.refusal));
        return FALSE;
    }
    const int selDivision = m_divisionBox.GetCurSel();
    const int n = std::max(selDivision >= 0 ? m_divisionBox.GetLBText(selDivision).toInt() : 1, 1);
    const QByteArray ansi = WideToAnsi(check.name);
    // Must be read before FillTaskNames, which empties the box and selects the first entry.
    const int position = m_nameBox.GetCurSel();
    XMLTask* task = nullptr;
    if (m_nEditMode == 1) {
        task = doc->AddTask(ansi.constData(), n);
        if (!task)
            return FALSE;
        task->SetWindowCount(n);
    } else {
        // The task is found by its id, because the operator may have changed the name and a lookup
        // by the new name would miss it.
        const auto id = m_taskIds.find(position);
        task = id != m_taskIds.end() ? doc->FindTaskById(id->second) : nullptr;
        if (!task)
            return FALSE;
        // Cuts the name to the size of the field and ends it with a zero.
        qstrncpy(task->name, ansi.constData(), sizeof task->name);
        task->ResizeWindows(n);
    }
    // Comes after the task has been given its window count, and before the scheme is stored, so
    // that the stored scheme contains the rows.
    WriteRowsToTask(m_rows, *task, n);
    if (m_pBar && m_pBar->SchemeStore())
        m_pBar->SchemeStore()->SavePlanScheme();
    // Remembered here because the mode is reset before the notification that depends on it is
    // sent.
    const bool created = m_nEditMode == 1;
    EnterBrowseMode();
    FillTaskNames();
    // A new task is taken to be the last in the document's order, so the last entry is selected; a
    // modified one keeps its position.
    m_nameBox.SetCurSel(created ? m_nameBox.GetCount() - 1 : position);
    ShowWindowRows(1);
    m_nEditMode = 0;
    m_bEditing = 0;
    m_strSelectedName.clear();
    EditedTask().clear();
    BuildWindowTabs(QString::number(n));
    Send(created ? LogicReq::NewTask : LogicReq::ModifyTask, check.name);
    Finish();
    return TRUE;
}

void CTaskDlg::DeleteTask()
{
    // The flag covers the whole deletion, including the time the question is open. Each way out
    // has to reset it, or the tool bar's state would stay busy.
    Busy() = 1;
    const int sel = m_nameBox.GetCurSel();
    const QString name = sel >= 0 ? m_nameBox.GetLBText(sel) : QString();
    if (RefuseRunning(name)) {
        Busy() = 0;
        return;
    }
    XMLMonitorScheme* doc = Document();
    const QByteArray ansi = WideToAnsi(name);
    XMLTask* task = doc ? doc->FindTask(ansi.constData()) : nullptr;
    if (task && Ask(LANG_KEY("Are you sure to delete this task?")) == IDYES) {
        // Copied now, because the task is gone once it has been removed and the plans below still
        // need its id.
        const int id = task->id;
        if (doc->RemoveTask(ansi.constData()) != 0) {
            Prompt(LANG_KEY("Failed to delete task!"));
            Busy() = 0;
            return;
        }
        // Plans refer to tasks by id, so the id is taken out of every plan before the scheme is
        // stored; otherwise plans would keep rows that lead to no task.
        for (XMLProject* p = doc->FirstProject(); p; p = doc->NextProject())
            p->RemoveITask(id);
        if (m_pBar && m_pBar->SchemeStore())
            m_pBar->SchemeStore()->SavePlanScheme();
        Send(LogicReq::DeleteTask, name);
        Finish();
    }
    Busy() = 0;
    FillTaskNames();
    if (!doc || doc->GetTaskCount() == 0) {
        ShowEmpty();
        return;
    }
    // Keeps the selection near the deleted entry: deleting position 4 of five leaves four entries
    // and selects 3. A selection of -1 becomes 0.
    m_nameBox.SetCurSel(std::max(std::min(sel, m_nameBox.GetCount() - 1), 0));
    // Setting the selection from code sends no change message, so the task is shown by a direct
    // call.
    OnSelectTask();
}

void CTaskDlg::OnClose()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // When the application closes all its dialogs the question is skipped, and an unfinished edit
    // is dropped.
    const bool closingAll = app && app->m_bClosingAllDialogs;
    if (m_nEditMode != 0 && !closingAll && Ask(LANG_KEY("Are you sure to exit the window?")) == IDYES && !SaveTask())
        return;
    m_nEditMode = 0;
    m_bEditing = 0;
    m_strSelectedName.clear();
    EditedTask().clear();
    m_rows.clear();
    // The window is hidden, not destroyed, so it can be shown again. The controls are not put back
    // here; LoadTasks returns them to browse mode.
    ShowWindow(SW_HIDE);
}

LRESULT CTaskDlg::OnRefreshDeviceLists(WPARAM, LPARAM)
{
    // The items hold pointers to device nodes, so the old items go before the tree is filled
    // again. Used for the refresh message and by LoadTasks when the tree is still empty.
    m_tree.ResetItems();
    if (m_tree.GetSafeHwnd()) {
        SetDeviceTreeFillProfile(&m_tree, TreePurposeAlarm, TreeContentChannels, kTreeAnyStream, TreeSourceAll, -1);
        RefreshDeviceTree();
    }
    return 0;
}

// ---- the channel list

void CTaskDlg::InsertListRow(int position, const TaskChannelRow& row)
{
    // The position counts from 0 and the number shown from 1, so the row at position 0 reads "1".
    const int item = m_list.InsertItem(position, QString::number(position + 1));
    m_list.SetItemText(item, 1, row.deviceName);
    m_list.SetItemText(item, 2, row.channelName);
    m_list.SetItemText(item, 3, QString::number(row.channelId));
    m_list.SetItemText(item, 4, QString::number(row.stopTime));
    m_list.SetItemText(item, 5, StopPosText(row.stopPos, Nothing()));
    m_list.SetItemText(item, 6, Major());
    // The kind has no column, and kind and stream are read back from here by CommitWindowRows.
    // Without it both would be lost on the first change of tab.
    m_list.SetItemData(item, TaskRowItemData(row.kind, row.stream));
}

void CTaskDlg::ShowWindowRows(int window)
{
    // Throws away whatever the list holds, so edits must have been committed before. The rows
    // appear in the order they have in m_rows.
    m_list.DeleteAllItems();
    int k = 0;
    for (const TaskChannelRow& row : m_rows)
        if (row.window == window)
            InsertListRow(k++, row);
}

void CTaskDlg::CommitWindowRows(int window)
{
    // Rebuilds the window's rows from the list, which is the only place where cell edits, moves,
    // additions and removals are recorded until now. The new rows then replace the old ones of
    // that window, and an empty list leaves the window without rows.
    std::vector<TaskChannelRow> list;
    const QString nothing = Nothing();
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
        TaskChannelRow row;
        row.window = window;
        row.deviceName = m_list.GetItemText(i, 1);
        row.channelName = m_list.GetItemText(i, 2);
        row.channelId = m_list.GetItemText(i, 3).toInt();
        row.stopTime = m_list.GetItemText(i, 4).toInt();
        row.stopPos = StopPosFromText(m_list.GetItemText(i, 5), nothing);
        const DWORD_PTR data = m_list.GetItemData(i);
        row.kind = TaskRowKind(data);
        row.stream = TaskRowStream(data);
        list.push_back(row);
    }
    CommitRowsOfWindow(m_rows, window, list);
}

int CTaskDlg::CountTreeChannels(HTREEITEM item) const
{
    if (!item)
        return 0;
    // A branch counts the leaves below it and never itself: two devices with four channels each
    // and one "IPC" leaf give 4 + 4 + 1 = 9. The leaf test is the same as in AddTreeItemRows, so
    // the count matches what would be added.
    if (HTREEITEM child = m_tree.GetChildItem(item)) {
        int count = 0;
        for (; child; child = m_tree.GetNextSiblingItem(child))
            count += CountTreeChannels(child);
        return count;
    }
    return IsChannelLeaf(reinterpret_cast<const CFLXmlNode*>(m_tree.GetItemData(item))) ? 1 : 0;
}

void CTaskDlg::AppendLeafRow(CFLXmlNode* node)
{
    // The row goes into the list only and reaches m_rows with the next commit. The node must have
    // passed IsChannelLeaf, because anything that is not a channel is treated as a device.
    TaskChannelRow row;
    row.window = CurrentWindow();
    if (node->GetType() == FL_NODE_CHANNEL) {
        auto* channel = static_cast<CFLChannel*>(node);
        CFLXmlNode* parent = node->GetParentNode();
        // The device name comes from the direct parent, and stays empty when the parent is missing
        // or is not a device.
        row.deviceName = parent && parent->GetType() == FL_NODE_DEVICE
                             ? FieldText(static_cast<CFLDevice*>(parent)->m_szTitle, 32)
                             : QString();
        row.channelName = FieldText(channel->m_szName, 32);
        row.channelId = channel->m_nId;
        // Kind 3 marks a channel and kind 2, below, an "IPC" device added as a whole, whose own id
        // then stands in the channel column.
        row.kind = 3;
    } else {
        auto* device = static_cast<CFLDevice*>(node);
        row.deviceName = FieldText(device->m_szTitle, 32);
        row.channelName = row.deviceName;
        row.channelId = FieldText(device->m_szId, 32).toInt();
        row.kind = 2;
    }
    const int position = m_list.GetItemCount();
    InsertListRow(position, row);
    // Adds the row to the selection without clearing it; the callers clear the old selection
    // first, so afterwards exactly the new rows are marked.
    m_list.SetItemState(position, LVIS_SELECTED, LVIS_SELECTED);
}

void CTaskDlg::AddTreeItemRows(HTREEITEM item)
{
    if (!item)
        return;
    // Goes down the branch and adds its leaves in tree order. It does not check the row limit, so
    // the caller must have done that.
    if (HTREEITEM child = m_tree.GetChildItem(item)) {
        for (; child; child = m_tree.GetNextSiblingItem(child))
            AddTreeItemRows(child);
        return;
    }
    auto* node = reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item));
    if (IsChannelLeaf(node))
        AppendLeafRow(node);
}

void CTaskDlg::OnAddChannels()
{
    m_nAddCount = 0;
    const int held = m_list.GetItemCount();
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected) {
        Prompt(LANG_KEY("Please select one device to the list!"));
        return;
    }
    // Counted before anything is added, so a branch goes in whole or not at all: with the limit of
    // 100 named in the prompt, 95 rows and a branch of 9 are refused together.
    m_nAddCount = CountTreeChannels(selected);
    if (!WindowRowsFit(held, m_nAddCount)) {
        Prompt(LANG_KEY("the window task cann't input more than 100 channel!"));
        return;
    }
    for (int i = 0; i < held; ++i)
        m_list.SetItemState(i, 0, LVIS_SELECTED);
    // The chosen item keeps the tree's highlight: moved to its department, the highlight told the
    // operator the department had been chosen, and a second ">>" added the whole department.
    m_tree.SelectItem(selected);
    AddTreeItemRows(selected);
    if (m_list.GetItemCount() > 0)
        m_list.EnsureVisible(m_list.GetItemCount() - 1, FALSE);
}

void CTaskDlg::OnTreeDoubleClick()
{
    if (!m_bEditing)
        return;
    // The double-click notification carries no position, so the item is found from where the
    // cursor is now.
    CPoint pt;
    ::GetCursorPos(&pt);
    m_tree.ScreenToClient(&pt);
    HTREEITEM item = m_tree.HitTest(pt);
    if (!item)
        return;
    HTREEITEM selected = m_tree.GetSelectedItem();
    if (!selected) {
        Prompt(LANG_KEY("Please select one device to the list!"));
        return;
    }
    // A double click counts only on the selected item; one on empty space or on another item adds
    // nothing.
    if (item != selected)
        return;
    // Only a leaf is added here. A double click on a branch opens or closes it, so adding a whole
    // branch is left to the ">>" button.
    if (!m_tree.GetChildItem(item)) {
        auto* node = reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item));
        if (!IsChannelLeaf(node))
            return;
        if (!WindowRowsFit(m_list.GetItemCount(), 1)) {
            Prompt(LANG_KEY("the window task cann't input more than 100 channel!"));
            return;
        }
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            m_list.SetItemState(i, 0, LVIS_SELECTED);
        AppendLeafRow(node);
    }
    if (m_list.GetItemCount() > 0)
        m_list.EnsureVisible(m_list.GetItemCount() - 1, FALSE);
}

// Needed after deletions, which leave gaps in the number column. Moves do not need it, because
// SwapListRows leaves that column in place.
void CTaskDlg::Renumber()
{
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetItemText(i, 0, QString::number(i + 1));
}

void CTaskDlg::OnRemoveChannels()
{
    std::vector<bool> selected;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        selected.push_back((m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0);
    if (std::find(selected.begin(), selected.end(), true) == selected.end()) {
        Prompt(LANG_KEY("please select one channel to remove!"));
        return;
    }
    // Worked out from the selection as it was, and applied once the rows are gone, as an index
    // into the shortened list; a negative value selects nothing.
    const int next = RowAfterRemoval(selected);
    // Deletes from the bottom up so the remaining indices stay valid. With rows 1 and 3 marked,
    // deleting 1 first would move the old row 3 to 2 and the wrong row would go next.
    for (int i = int(selected.size()) - 1; i >= 0; --i)
        if (selected[std::size_t(i)])
            m_list.DeleteItem(i);
    if (next >= 0)
        m_list.SetItemState(next, LVIS_SELECTED, LVIS_SELECTED);
    Renumber();
}

void CTaskDlg::SwapListRows(int a, int b)
{
    // Starts at column 1, so the numbers stay in order. Texts and item data must move together, or
    // a row would end up with another row's kind and stream. The selection is not swapped;
    // ApplyRowSelection sets it afterwards.
    for (int c = 1; c <= 6; ++c) {
        const QString text = m_list.GetItemText(a, c);
        m_list.SetItemText(a, c, m_list.GetItemText(b, c));
        m_list.SetItemText(b, c, text);
    }
    const DWORD_PTR data = m_list.GetItemData(a);
    m_list.SetItemData(a, m_list.GetItemData(b));
    m_list.SetItemData(b, data);
}

void CTaskDlg::OnMoveUp()
{
    std::vector<bool> selected;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        selected.push_back((m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0);
    const RowMove move = MoveSelectedRowsUp(selected);
    // The same walk on the list: each selected row changes place with the row above.
    for (int i = 1; i < int(selected.size()) && !selected[0]; ++i)
        if (selected[std::size_t(i)])
            SwapListRows(i, i - 1);
    ApplyRowSelection(move.selected, true);
}

void CTaskDlg::OnMoveDown()
{
    std::vector<bool> selected;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        selected.push_back((m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0);
    const RowMove move = MoveSelectedRowsDown(selected);
    const int n = int(selected.size());
    // Runs from the bottom so a block keeps its order: B and C marked in A B C D give A B D C and
    // then A D B C. A selected last row stops the move, and for an empty list i starts at -2, so
    // selected is not read.
    for (int i = n - 2; i >= 0 && !selected[std::size_t(n - 1)]; --i)
        if (selected[std::size_t(i)])
            SwapListRows(i, i + 1);
    ApplyRowSelection(move.selected, false);
}

void CTaskDlg::ApplyRowSelection(const std::vector<bool>& selected, bool first)
{
    int visible = -1;
    for (int i = 0; i < int(selected.size()); ++i) {
        m_list.SetItemState(i, selected[std::size_t(i)] ? LVIS_SELECTED : 0, LVIS_SELECTED);
        // After a move up the first selected row is brought into view, after a move down the last
        // one, so the leading edge of the moved rows is visible.
        if (selected[std::size_t(i)] && (visible < 0 || !first))
            visible = i;
    }
    if (visible >= 0)
        m_list.EnsureVisible(visible, FALSE);
}

void CTaskDlg::OnListDoubleClick(const NMITEMACTIVATE* click)
{
    if (!m_bEditing)
        return;
    // The stop time editor is tried first; if it does not take the cell, the stop position editor
    // is. Outside edit mode the cells cannot be changed.
    if (!BeginCellEditAt(&m_list, &m_stopTimeEditor, click))
        BeginCellEditAt(&m_list, &m_stopPosEditor, click);
}

void CTaskDlg::OnListClick(const NMITEMACTIVATE* click)
{
    if (!m_bEditing)
        return;
    int row = -1, column = -1;
    // The stream column opens its box on a single click, while the two text columns need a double
    // click.
    if (HitTestCell(&m_list, click, &row, &column) && column == 6)
        BeginCellEditAt(&m_list, &m_streamEditor, click);
}

void CTaskDlg::OnListRightClick(const NMITEMACTIVATE* click)
{
    if (!m_bEditing || !click || click->iItem < 0)
        return;
    // The clicked row's stop time is kept here until a menu command copies it to other rows.
    m_strStopTime = m_list.GetItemText(click->iItem, 4);
    CPoint pt;
    ::GetCursorPos(&pt);
    if (CMenu* popup = m_menu.GetSubMenu(0))
        popup->TrackPopupMenu(TPM_RIGHTBUTTON | TPM_LEFTALIGN, pt.x, pt.y, this);
}

void CTaskDlg::OnApplyStopTimeToWindow()
{
    if (m_strStopTime.isEmpty())
        return;
    // Changes the list only; the times reach m_rows when the window is committed.
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetItemText(i, 4, m_strStopTime);
    m_strStopTime.clear();
}

void CTaskDlg::OnApplyStopTimeToAll()
{
    if (m_strStopTime.isEmpty())
        return;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetItemText(i, 4, m_strStopTime);
    const int value = m_strStopTime.toInt();
    // The other windows exist only in m_rows and the visible one is committed from the list, so
    // both are changed. Without the list, the next commit would put the old times back for this
    // window.
    for (TaskChannelRow& row : m_rows)
        row.stopTime = value;
    m_strStopTime.clear();
}

// ---- messages

BOOL CTaskDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_TASK_NAME_BOX:
        if (code == CBN_SELCHANGE)
            OnSelectTask();
        else if (code == CBN_DROPDOWN)
            OnNameDropDown();
        return TRUE;
    case IDC_TASK_DIVISION:
        if (code == CBN_SELCHANGE)
            OnSelectDivision();
        return TRUE;
    case IDC_TASK_NEW: OnNew(); return TRUE;
    case IDC_TASK_MOD: OnModify(); return TRUE;
    case IDC_TASK_DEL: DeleteTask(); return TRUE;
    case IDC_TASK_SAVE: SaveTask(); return TRUE;
    case IDC_TASK_CANCEL: OnCancelEdit(); return TRUE;
    case IDC_TASK_EXIT: OnClose(); return TRUE;
    case IDC_TASK_ADD: OnAddChannels(); return TRUE;
    case IDC_TASK_REMOVE: OnRemoveChannels(); return TRUE;
    case IDC_TASK_UP: OnMoveUp(); return TRUE;
    case IDC_TASK_DOWN: OnMoveDown(); return TRUE;
    default: break;
    }
    if (UINT(id) == ID_TASK_CUR_WINDOW) {
        OnApplyStopTimeToWindow();
        return TRUE;
    }
    if (UINT(id) == ID_TASK_ALL_WINDOWS) {
        OnApplyStopTimeToAll();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CTaskDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header)
        return CDialog::OnNotify(wParam, lParam, pResult);
    if (header->idFrom == UINT_PTR(IDC_TASK_TABS)) {
        if (header->code == TCN_SELCHANGING) {
            // This notification comes before the tab changes, so CurrentWindow still gives the
            // window being left. The result 0 lets the change go ahead.
            CommitWindowRows(CurrentWindow());
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
        if (header->code == TCN_SELCHANGE) {
            // By now the new tab is current, so the list is filled with the rows of the window
            // being entered.
            ShowWindowRows(CurrentWindow());
            return TRUE;
        }
    }
    if (header->idFrom == UINT_PTR(IDC_TASK_TREE)) {
        if (header->code == NM_DBLCLK) {
            OnTreeDoubleClick();
            return TRUE;
        }
        if (header->code == TVN_GETINFOTIP) {
            auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(lParam);
            const QString text = m_tree.BuildDeviceTip(tip->hItem);
            // The text is cut to the length the control allows. With no text the tip is left as
            // the control set it up.
            if (!text.isEmpty())
                tip->pszText = text.left(tip->cchTextMax);
            return TRUE;
        }
    }
    if (header->idFrom == UINT_PTR(IDC_TASK_LIST)) {
        // The notification is read as a mouse click only for the three click codes below; other
        // list notifications go on to the base class.
        const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
        switch (header->code) {
        case NM_DBLCLK: OnListDoubleClick(click); return TRUE;
        case NM_CLICK: OnListClick(click); return TRUE;
        case NM_RCLICK: OnListRightClick(click); return TRUE;
        default: break;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CTaskDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The refresh is an application message and not a command, so it is caught here before the
    // standard dialog handling.
    if (message == WM_REFRESH_DEVICE_LISTS)
        return OnRefreshDeviceLists(wParam, lParam);
    return CDialog::WindowProc(message, wParam, lParam);
}
