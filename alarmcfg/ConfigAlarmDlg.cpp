/*
 * Edits alarm tasks in a modeless dialog on a private working copy, m_tasks, which LoadTasks takes
 * from the alarm engine and OnSave hands back. Each name in the combo box and each row in the
 * channel list carries an id as item data, and those ids lead from the controls back to the tasks
 * and channels. m_nEditMode drives the rest: 0 browsing, 1 new task, 2 modifying, 3 deleting. A
 * task's own change mark says whether it is stored, edited or deleted. An edit begins by swapping
 * the name box for an edit field and ends in OnSave or OnCancelEdit, while OnExit empties the
 * working copy and only hides the window.
 */
#include "alarmcfg/ConfigAlarmDlg.h"

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmEngine.h"
#include "alarmcfg/AlarmIdTable.h"
#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Resource.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"
#include "users/ResultNotice.h"

#include "platform/win/Sync.h"

#include <algorithm>
#include <mutex>

namespace {

// The name combo box and the name edit share the same place, 74,12 to 330, and the edit starts
// without WS_VISIBLE. BeginNameEdit and EndNameEdit must therefore show one and hide the other.
DlgTemplate ConfigAlarmTemplate()
{
    DlgTemplate t;
    t.id = IDD_CONFIG_ALARM_DLG;
    t.caption = QStringLiteral("AlarmTask");
    t.rect = CRect(0, 0, 831, 525);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // Shared by the buttons that are visible from the start. Save and Cancel spell out their style
    // without WS_VISIBLE, since they appear only during an edit.
    const DWORD button = WS_VISIBLE | WS_TABSTOP;
    t.items = {
        {QStringLiteral("Static"), IDC_CFGALARM_NAME_LABEL, CRect(12, 16, 70, 32), WS_VISIBLE, QStringLiteral("Name")},
        {QStringLiteral("ComboBox"), IDC_CFGALARM_NAMES, CRect(74, 12, 330, 212),
         WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, QString()},
        {QStringLiteral("Edit"), IDC_CFGALARM_NAME_EDIT, CRect(74, 12, 330, 34), WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP,
         QString()},
        {QStringLiteral("Button"), IDC_CFGALARM_NEW, CRect(350, 11, 430, 35), button, QStringLiteral("New")},
        {QStringLiteral("Button"), IDC_CFGALARM_MODIFY, CRect(438, 11, 518, 35), button, QStringLiteral("Modify")},
        {QStringLiteral("Button"), IDC_CFGALARM_DEL, CRect(526, 11, 606, 35), button, QStringLiteral("Del")},
        {QStringLiteral("Static"), -1, CRect(8, 44, 823, 46), WS_VISIBLE | SS_ETCHEDFRAME, QString()},
        {QStringLiteral("Static"), IDC_CFGALARM_TREE_LABEL, CRect(12, 54, 212, 70), WS_VISIBLE,
         QStringLiteral("DeviceTree")},
        {QStringLiteral("SysTreeView32"), IDC_CFGALARM_TREE, CRect(12, 72, 212, 454),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS | TVS_INFOTIP, QString()},
        {QStringLiteral("Button"), IDC_CFGALARM_ADD, CRect(220, 220, 264, 244), button, QStringLiteral(">>")},
        {QStringLiteral("Button"), IDC_CFGALARM_REMOVE, CRect(220, 270, 264, 294), button, QStringLiteral("<<")},
        {QStringLiteral("Static"), IDC_CFGALARM_LIST_LABEL, CRect(272, 54, 817, 70), WS_VISIBLE,
         QStringLiteral("AlarmTaskInfo")},
        {QStringLiteral("SysListView32"), IDC_CFGALARM_LIST, CRect(272, 72, 272 + kConfigAlarmListWidth, 72 + kConfigAlarmListHeight),
         WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, QString()},
        {QStringLiteral("Static"), -1, CRect(8, 464, 823, 466), WS_VISIBLE | SS_ETCHEDFRAME, QString()},
        {QStringLiteral("Button"), IDC_CFGALARM_SAVE, CRect(590, 480, 664, 504), WS_TABSTOP, QStringLiteral("Save")},
        {QStringLiteral("Button"), IDC_CFGALARM_CANCEL, CRect(670, 480, 744, 504), WS_TABSTOP, QStringLiteral("Cancel")},
        {QStringLiteral("Button"), IDC_CFGALARM_EXIT, CRect(750, 480, 824, 504), button, QStringLiteral("Exit")},
    };
    return t;
}

QString Tr(const QString& key) { return TranslateText(key); }

// Passes 32 as the field length, so it suits only fixed name fields of that size; the bytes are
// then converted from the ANSI code page.
QString FieldText(const char* field) { return AnsiToWide(FieldBytes(field, 32)); }

}  // namespace

CConfigAlarmDlg::CConfigAlarmDlg() : CAlarmCfgDialog(ConfigAlarmTemplate()), m_telvDlg(this) {}

// The shared pointer is cleared only if it still names this dialog, so destroying an old instance
// cannot unregister a newer one.
CConfigAlarmDlg::~CConfigAlarmDlg()
{
    if (CAppContext* context = PeekAppContext()) {
        if (context->m_windows.pConfigAlarmDlg == this)
            context->m_windows.pConfigAlarmDlg = nullptr;
    }
    if (GetSafeHwnd())
        DestroyWindow();
}

// May be called again at no cost: an existing window is kept and reported as success. A new one is
// created without a parent and left hidden, so showing it is up to the caller.
BOOL CConfigAlarmDlg::CreateEditor()
{
    if (GetSafeHwnd())
        return TRUE;
    if (!CreateIndirect(ConfigAlarmTemplate(), nullptr))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

void CConfigAlarmDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_CFGALARM_NAMES, m_nameBox);
    DDX_Control(pDX, IDC_CFGALARM_NAME_EDIT, m_nameEdit);
    DDX_Control(pDX, IDC_CFGALARM_TREE, m_tree);
    DDX_Control(pDX, IDC_CFGALARM_LIST, m_list);
}

BOOL CConfigAlarmDlg::OnInitDialog()
{
    // The base call comes first because in MFC it runs DoDataExchange, and the lines below use the
    // control members bound there.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_tree.SetFillWhenShown(true);  // hidden until opened: filled when first shown
    if (CAppContext* context = PeekAppContext()) {
        context->m_windows.pConfigAlarmDlg = this;
        m_tree.SetImageList(&context->ImageList(), TVSIL_NORMAL);
    }
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const COLORREF face = RGB(173, 171, 166);
    m_list.SetBkColor(face);
    m_list.SetTextBkColor(face);
    m_list.m_crRowBack = face;
    m_list.m_header.m_crBack = face;
    m_list.ListStyle = 8;
    // The order here fixes the column numbers used elsewhere: 0 to 2 are number, device and
    // channel, and 3 to 6 are the check columns that AlarmBitOfColumn maps to flag bits. Moving a
    // column means changing AddChannelRow too.
    const struct {
        const char* key;
        int format, width;
    } columns[] = {{LANG_KEY("NO."), LVCFMT_CENTER, 40},     {LANG_KEY("Device"), LVCFMT_LEFT, 100},
                   {LANG_KEY("Channel"), LVCFMT_LEFT, 100},  {LANG_KEY("Detect"), LVCFMT_CENTER, 70},
                   {LANG_KEY("Lose"), LVCFMT_CENTER, 70},    {LANG_KEY("Cover"), LVCFMT_CENTER, 70},
                   {LANG_KEY("External"), LVCFMT_CENTER, 70}};
    for (int i = 0; i < int(std::size(columns)); ++i)
        m_list.InsertColumn(i, Tr(QLatin1String(columns[i].key)), columns[i].format, columns[i].width);
    if (CHeaderCtrl* header = m_list.GetHeaderCtrl())
        SetHeaderOwnerDraw(header);
    m_nameEdit.ShowWindow(SW_HIDE);
    // The dialog starts in browse state, with Save and Cancel hidden and both transfer buttons
    // disabled.
    EndNameEdit();
    return TRUE;
}

void CConfigAlarmDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    KeepControlSize(m_list, kConfigAlarmListWidth, kConfigAlarmListHeight);
}

BOOL CConfigAlarmDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDC_CFGALARM_NAMES) {
        // Other notifications of the box, such as opening the list, are swallowed here without
        // effect.
        if (HIWORD(wParam) == CBN_SELCHANGE) {
            const int sel = m_nameBox.GetCurSel();
            if (sel >= 0) {
                // The box index is only a position; the task id comes from the item data. With ids
                // 0, 2 and 5 in the box, choosing index 1 makes task 2 current.
                m_nCurrentTask = int(m_nameBox.GetItemData(sel));
                ShowTaskChannels(m_nCurrentTask);
                AfterSelection();
            }
        }
        return TRUE;
    }
    switch (id) {
    case IDC_CFGALARM_NEW: OnNew(); return TRUE;
    case IDC_CFGALARM_MODIFY: OnModify(); return TRUE;
    case IDC_CFGALARM_DEL: OnDelete(); return TRUE;
    case IDC_CFGALARM_SAVE: OnSave(); return TRUE;
    case IDC_CFGALARM_CANCEL: OnCancelEdit(); return TRUE;
    case IDC_CFGALARM_EXIT: OnExit(); return TRUE;
    case IDC_CFGALARM_ADD: OnAddFromTree(); return TRUE;
    case IDC_CFGALARM_REMOVE: OnRemoveEntries(); return TRUE;
    default: break;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// Only the tree's double click and tooltip request are handled here; notifications from other
// controls go on to the base class.
BOOL CConfigAlarmDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header && header->idFrom == UINT_PTR(IDC_CFGALARM_TREE)) {
        if (header->code == NM_DBLCLK) {
            OnTreeDoubleClick();
            return TRUE;
        }
        if (header->code == TVN_GETINFOTIP) {
            m_tree.FillInfoTip(reinterpret_cast<NMTVGETINFOTIP*>(lParam));
            if (pResult)
                *pResult = 0;
            return TRUE;
        }
    }
    return CDialog::OnNotify(wParam, lParam, pResult);
}

LRESULT CConfigAlarmDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_LISTCELL_CHECK: return OnListCellCheck(wParam, lParam);
    case WM_LISTROW_CLICK: return OnListRowClick(wParam, lParam);
    case WM_REFRESH_DEVICE_LISTS: return OnRefreshDeviceLists(wParam, lParam);
    default: break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

// The title bar's close button takes the same path as Exit, so unsaved edits raise the question
// and the window is hidden, not destroyed.
void CConfigAlarmDlg::OnClose() { OnExit(); }

// ---- the task list

AlarmTask* CConfigAlarmDlg::CurrentTask()
{
    // Returns a pointer into m_tasks, not a copy, so writes through it change the working copy. It
    // must not be kept across a reload, an erase or OnExit. An id that is not in the map, such as
    // -1, gives null.
    auto it = m_tasks.find(m_nCurrentTask);
    return it == m_tasks.end() ? nullptr : &it->second;
}

int CConfigAlarmDlg::SelectedCentreTaskId() const
{
    // The alarm centre's selection; without it (-1) the first task is shown.
    CAppContext* context = PeekAppContext();
    const CAlarmDlg* centre = context ? context->m_windows.pAlarmDlg : nullptr;
    return centre ? centre->GetSelectedTaskId() : -1;
}

// Discards the edits held in m_tasks. Without an engine the map stays empty, and the dialog then
// offers only New.
void CConfigAlarmDlg::LoadTasks()
{
    m_tasks.clear();
    if (CAlarmEngine* engine = Engine())
        engine->GetAlarmTasks(m_tasks);
    m_tasks = EditableAlarmTasks(m_tasks);
    RefreshTaskList();
}

// Leaves the box without a selection and the channel list empty, so each caller has to select a
// task again and refill the rows.
void CConfigAlarmDlg::FillNameList()
{
    m_list.DeleteAllRows();
    m_nameBox.ResetContent();
    m_nameBox.SetWindowText(QString());
    for (const auto& [id, task] : m_tasks) {
        const int item = m_nameBox.AddString(task.Name());
        m_nameBox.SetItemData(item, DWORD_PTR(id));
    }
}

void CConfigAlarmDlg::RefreshTaskList()
{
    PostAlarmCommand(Engine(), AlarmCmd::RebuildChannelIds, 0, 0);
    FillNameList();
    // The selection is forced because FillNameList has just emptied the rows. Unforced, SelectTask
    // would return early for a task that is already current and leave the list blank.
    if (m_nameBox.GetCount() > 0)
        SelectTask(SelectedCentreTaskId(), TRUE);
    else
        EnableBrowseButtons(true, false);
    EndNameEdit();
    CRect rc;
    // GetWindowRect gives screen coordinates while MoveWindow on a child expects the parent's
    // client coordinates, hence the conversion. The position is kept and only the size is reset.
    m_list.GetWindowRect(&rc);
    ScreenToClient(&rc);
    m_list.MoveWindow(rc.left, rc.top, kConfigAlarmListWidth, kConfigAlarmListHeight);
}

void CConfigAlarmDlg::ReloadTaskNames()
{
    FillNameList();
    for (int i = 0; i < m_nameBox.GetCount(); ++i) {
        // Selection is restored by id, not by index, because a refill can shift positions. If the
        // current task is gone, nothing is selected.
        if (int(m_nameBox.GetItemData(i)) == m_nCurrentTask) {
            m_nameBox.SetCurSel(i);
            ShowTaskChannels(m_nCurrentTask);
        }
    }
    // From here on the working copy counts as stored, so OnExit asks no question until something
    // is edited again.
    for (auto& [id, task] : m_tasks)
        task.change = ALARM_CHANGE_STORED;
}

void CConfigAlarmDlg::OnTasksSaveFailed()
{
    // Nothing was written: the current task counts as edited again and Save stays offered.
    if (AlarmTask* task = CurrentTask())
        task->change = ALARM_CHANGE_EDITED;
    Warn(LANG_KEY("failed to save xml!"));
    // After OnExit the map is empty and no task is current, so a late failure then shows the
    // warning but does not reopen the edit.
    if (IsWindowVisible() && CurrentTask()) {
        m_nEditMode = 2;
        m_savedTask = *CurrentTask();
        EnableBrowseButtons(false, false);
        BeginNameEdit();
    }
}

void CConfigAlarmDlg::SelectTask(int taskId, BOOL force)
{
    // In a visible dialog a hidden name box means that a name is being edited, and a selection
    // from elsewhere must not replace that task. While the whole dialog is hidden the box is
    // invisible too, so the second test still lets the selection through.
    if (!m_nameBox.IsWindowVisible() && IsWindowVisible())
        return;
    if (taskId == m_nCurrentTask && !force)
        return;
    int sel = -1;
    for (int i = 0; i < m_nameBox.GetCount(); ++i)
        if (int(m_nameBox.GetItemData(i)) == taskId)
            sel = i;
    // An unknown id falls back to the first entry. This is how the -1 from SelectedCentreTaskId
    // ends up showing the first task.
    if (sel < 0)
        sel = 0;
    if (m_nameBox.GetCount() == 0)
        return;
    m_nameBox.SetCurSel(sel);
    m_nCurrentTask = int(m_nameBox.GetItemData(sel));
    ShowTaskChannels(m_nCurrentTask);
    AfterSelection();
}

// The buttons follow the task's own change mark, not m_nEditMode, so choosing a task still marked
// as edited shows the edit controls again.
void CConfigAlarmDlg::AfterSelection()
{
    const AlarmTask* task = CurrentTask();
    if (task && task->change == ALARM_CHANGE_EDITED) {
        EnableBrowseButtons(false, false);
        BeginNameEdit();
    } else {
        EnableBrowseButtons(true, true);
        EndNameEdit();
    }
}

void CConfigAlarmDlg::EnableBrowseButtons(bool newOn, bool modifyDelOn)
{
    EnableControl(IDC_CFGALARM_NEW, newOn);
    EnableControl(IDC_CFGALARM_MODIFY, modifyDelOn);
    EnableControl(IDC_CFGALARM_DEL, modifyDelOn);
}

void CConfigAlarmDlg::BeginNameEdit()
{
    EnableControl(IDC_CFGALARM_ADD, true);
    EnableControl(IDC_CFGALARM_REMOVE, true);
    ShowControl(IDC_CFGALARM_SAVE, true);
    ShowControl(IDC_CFGALARM_CANCEL, true);
    // The selected name is copied into the edit, so callers must select the right item first. With
    // no selection the edit starts empty.
    const int sel = m_nameBox.GetCurSel();
    const QString text = sel >= 0 ? m_nameBox.GetLBText(sel) : QString();
    m_nameBox.ShowWindow(SW_HIDE);
    m_nameEdit.ShowWindow(SW_SHOW);
    m_nameEdit.SetWindowText(text);
    m_nameEdit.SetFocus();
    // Selects the whole text, so typing replaces the old name at once.
    m_nameEdit.SetSel(0, -1);
}

void CConfigAlarmDlg::EndNameEdit()
{
    EnableControl(IDC_CFGALARM_ADD, false);
    EnableControl(IDC_CFGALARM_REMOVE, false);
    ShowControl(IDC_CFGALARM_SAVE, false);
    ShowControl(IDC_CFGALARM_CANCEL, false);
    m_nameBox.ShowWindow(SW_SHOW);
    // Focus moves to the box before the edit is hidden; otherwise the keyboard focus would stay on
    // an invisible control.
    m_nameBox.SetFocus();
    m_nameEdit.ShowWindow(SW_HIDE);
}

// ---- New, Modify, Del, Save, Cancel, Exit

void CConfigAlarmDlg::OnNew()
{
    m_list.DeleteAllRows();
    const int id = NextFreeTaskId(m_tasks);
    // A negative id means that none is free, and no task is created.
    if (id < 0)
        return;
    AlarmTask task;
    task.id = id;
    task.SetName(NewTaskName(m_tasks, id, Tr(QStringLiteral("Subzone"))));
    task.change = ALARM_CHANGE_EDITED;
    m_nEditMode = 1;
    // The new task enters the map at once, so the channel functions can find it through
    // CurrentTask. Mode 1 tells OnCancelEdit to erase it again.
    m_tasks[id] = task;
    const int item = m_nameBox.AddString(task.Name());
    m_nameBox.SetItemData(item, DWORD_PTR(id));
    // Must come before BeginNameEdit, which reads the proposed name from the selected item.
    m_nameBox.SetCurSel(item);
    m_nCurrentTask = id;
    EnableBrowseButtons(false, false);
    BeginNameEdit();
}

void CConfigAlarmDlg::OnModify()
{
    if (IsTaskRunning(m_nCurrentTask)) {
        Warn(LANG_KEY("Alarmtask is running!"));
        return;
    }
    AlarmTask* task = CurrentTask();
    if (m_nameBox.GetCurSel() < 0 || !task)
        return;
    // Taken before the change mark is set, so that Cancel brings back the old mark along with the
    // name and channels. A copy taken one line later would leave the task marked as edited after
    // Cancel.
    m_savedTask = *task;
    task->change = ALARM_CHANGE_EDITED;
    m_nEditMode = 2;
    EnableBrowseButtons(false, false);
    BeginNameEdit();
}

void CConfigAlarmDlg::OnDelete()
{
    if (IsTaskRunning(m_nCurrentTask)) {
        Warn(LANG_KEY("Alarmtask is running!"));
        return;
    }
    const int sel = m_nameBox.GetCurSel();
    if (sel < 0)
        return;
    if (Ask(LANG_KEY("Are you sure to delete the task?")) == IDYES) {
        auto it = m_tasks.find(int(m_nameBox.GetItemData(sel)));
        if (it != m_tasks.end()) {
            // The entry stays in the map, marked as deleted, so that CommitTaskEdits in OnSave can
            // still see it and report its name.
            it->second.channels.clear();
            it->second.change = ALARM_CHANGE_DELETED;
        }
        m_list.DeleteAllRows();
        m_nameBox.DeleteString(UINT(sel));
        // Mode 3 makes OnSave skip the name check, which would otherwise test whatever text is
        // left in the hidden edit field.
        m_nEditMode = 3;
        OnSave();
    }
    // The last name in the box becomes current: with three names left, index 2 is chosen. With
    // none left, only New stays enabled.
    const int count = m_nameBox.GetCount();
    if (count > 0) {
        m_nameBox.SetCurSel(count - 1);
        m_nCurrentTask = int(m_nameBox.GetItemData(count - 1));
        ShowTaskChannels(m_nCurrentTask);
        EnableBrowseButtons(true, true);
    } else {
        EnableBrowseButtons(true, false);
        m_nameBox.SetWindowText(QString());
    }
    EndNameEdit();
}

// Returns FALSE only when the task is running or its name is refused, and the edit then stays
// open. TRUE means that the tasks were accepted here, not that the file has been written; a failed
// write is handled by OnTasksSaveFailed.
BOOL CConfigAlarmDlg::OnSave()
{
    if (IsTaskRunning(m_nCurrentTask)) {
        Warn(LANG_KEY("Alarmtask is running!"));
        return FALSE;
    }
    const QString name = m_nameEdit.GetWindowText();
    if (m_nEditMode != 3) {
        const TaskNameError error = CheckTaskName(m_tasks, m_nCurrentTask, name);
        if (error == TaskNameError::TooLong) {
            Warn(LANG_KEY("The alarmtask name is too long!"));
            m_nameEdit.SetFocus();
            return FALSE;
        }
        if (error == TaskNameError::Exists) {
            Warn(LANG_KEY("This alarmtask exists!"));
            return FALSE;
        }
    }
    // Applies the name and the change marks to the map and returns the names of deleted tasks,
    // which are needed below because a deleted task has no name left in the box.
    const QStringList deleted = CommitTaskEdits(m_tasks, m_nCurrentTask, name);
    if (CAlarmEngine* engine = Engine()) {
        // The engine must hold the new tasks before the save command is posted, or the command
        // could write the old ones.
        engine->SetAlarmTasks(m_tasks);
        PostAlarmCommand(engine, AlarmCmd::SaveSettings, kSaveByTaskEditor, 0);
    }
    // Has to run before m_nEditMode is reset, since the mode selects both the kind of record and
    // the name. value(0) yields an empty string when no deleted name was returned.
    SendSaveRecord(m_nEditMode, m_nEditMode == 3 ? deleted.value(0) : name);
    // The name list shows the committed name until the engine's notification refills it.
    const int sel = m_nameBox.GetCurSel();
    // A combo box cannot rename an item in place, so it is deleted and inserted at the same index.
    // That loses its item data and the selection, and both are set again; without the id, later
    // lookups would find the wrong task.
    if (sel >= 0 && m_nEditMode != 3 && m_nameBox.GetLBText(sel) != name) {
        m_nameBox.DeleteString(UINT(sel));
        m_nameBox.InsertString(sel, name);
        m_nameBox.SetItemData(sel, DWORD_PTR(m_nCurrentTask));
        m_nameBox.SetCurSel(sel);
    }
    m_nEditMode = 0;
    EnableBrowseButtons(true, true);
    EndNameEdit();
    return TRUE;
}

void CConfigAlarmDlg::SendSaveRecord(int mode, const QString& name)
{
    // A mode for which TaskSaveRequest gives 0 sends no record.
    const UINT code = TaskSaveRequest(mode);
    CAppContext* context = PeekAppContext();
    if (!code || !context)
        return;
    const LogicCommand rec = BuildSchemeChangeCommand(code, name, [](const QString& k) { return TranslateText(k); });
    context->SendLogicCommand(&rec);
}

void CConfigAlarmDlg::OnCancelEdit()
{
    // Undo depends on how the edit began: a new task is erased from both map and box, while a
    // modified one is overwritten with the copy in m_savedTask.
    if (m_nEditMode == 1) {
        const int sel = m_nameBox.GetCurSel();
        if (sel < 0)
            return;
        auto it = m_tasks.find(int(m_nameBox.GetItemData(sel)));
        if (it == m_tasks.end())
            return;
        m_tasks.erase(it);
        m_nameBox.DeleteString(UINT(sel));
        m_list.DeleteAllRows();
    } else if (m_nEditMode == 2) {
        if (AlarmTask* task = CurrentTask())
            *task = m_savedTask;
    }
    m_nEditMode = 0;
    // Must precede SelectTask, which refuses to act in a visible dialog while the name box is
    // hidden.
    EndNameEdit();
    if (m_nameBox.GetCount() > 0) {
        SelectTask(SelectedCentreTaskId(), TRUE);
    } else {
        m_nCurrentTask = -1;
        m_nameBox.SetWindowText(QString());
        EnableBrowseButtons(true, false);
    }
}

void CConfigAlarmDlg::OnExit()
{
    // Looks at all tasks, not just the current one, because the change mark belongs to each task.
    const bool edited = std::any_of(m_tasks.begin(), m_tasks.end(),
                                    [](const auto& e) { return e.second.change == ALARM_CHANGE_EDITED; });
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // When the application is closing all its dialogs no question is asked, and the edits are
    // dropped with the map below.
    if (edited && !(app && app->m_bClosingAllDialogs)) {
        if (Ask(LANG_KEY("Do you save this alarmtask?")) == IDYES) {
            if (IsTaskRunning(m_nCurrentTask)) {
                Warn(LANG_KEY("Alarmtask is running!"));
                return;
            }
            // A refused save, for example because of a name already in use, leaves the dialog open
            // with the edits intact.
            if (!OnSave())
                return;
        }
    }
    PostAlarmCommand(Engine(), AlarmCmd::RebuildChannelIds, 0, 0);
    // Answering No needs no undo: the edits exist only in this working copy, and the engine still
    // holds its own tasks.
    m_tasks.clear();
    m_nEditMode = 0;
    m_nCurrentTask = -1;
    m_list.DeleteAllRows();
    m_nameBox.ResetContent();
    m_nameBox.SetWindowText(QString());
    EndNameEdit();
    ShowWindow(SW_HIDE);
}

// ---- channel rows

void CConfigAlarmDlg::ShowTaskChannels(int taskId)
{
    m_list.DeleteAllRows();
    auto it = m_tasks.find(taskId);
    if (it == m_tasks.end())
        return;
    int row = 0;
    // Each channel is taken by value, so the current names that AddChannelRow writes into it serve
    // only the display and do not alter the task.
    for (tagAlarmParam entry : it->second.channels) {
        // The row number advances only when a row was added, so numbering has no gaps. If the
        // second of three channels is no longer in the store, the other two show as 1 and 2.
        if (AddChannelRow(row, &entry))
            ++row;
    }
}

// Looks up the channel's device in the store, takes the present names from there and fills one
// row. Returns FALSE, adding nothing, when the store or the device is missing. The device and
// channel names in *entry are overwritten as a side effect.
BOOL CConfigAlarmDlg::AddChannelRow(int row, tagAlarmParam* entry)
{
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    if (!store || !entry)
        return FALSE;
    // Held until the function returns, because the device pointers found below belong to the
    // store.
    CSingleLock guard(&store->Lock(), TRUE);
    QString device, channel;
    const QByteArray devid = FieldBytes(entry->devid, sizeof entry->devid);
    // devtype decides which lookup is used and what the channel column shows. Types 7, 3 and 4
    // look up chlindex and fall back to the saved chlname when it is not found; types 5 and 2
    // repeat the device name.
    if (entry->devtype == 7) {
        CFLTelv* telv = store->FindTelvById(devid.constData());
        if (!telv)
            return FALSE;
        device = FieldText(telv->m_szName);
        auto found = telv->Channels().find(entry->chlindex);
        channel = found != telv->Channels().end() && found->second ? FieldText(found->second->m_szName) : FieldText(entry->chlname);
    } else if (entry->devtype == 5) {
        CFLAlarmHost* host = store->FindAlarmHostById(devid.constData());
        if (!host)
            return FALSE;
        device = channel = FieldText(host->m_szTitle);
    } else {
        CFLDevice* dev = store->FindDeviceById(devid.constData());
        if (!dev)
            return FALSE;
        device = FieldText(dev->m_szTitle);
        channel = FieldText(entry->chlname);
        if (entry->devtype == 2) {
            channel = device;
        } else if (entry->devtype == 3) {
            auto found = dev->Channels().find(entry->chlindex);
            if (found != dev->Channels().end() && found->second)
                channel = FieldText(found->second->m_szName);
        } else if (entry->devtype == 4) {
            auto found = dev->Alarms().find(entry->chlindex);
            if (found != dev->Alarms().end() && found->second)
                channel = FieldText(found->second->m_szName);
        }
    }
    CopyTextToField(entry->devname, sizeof entry->devname, device);
    CopyTextToField(entry->chlname, sizeof entry->chlname, channel);

    const int item = m_list.InsertItem(row, QString::number(row + 1));
    m_list.SetItemText(item, 1, device);
    m_list.SetItemText(item, 2, channel);
    // The channel id ties the row to its entry in the task. Row numbers change on removal, so the
    // edit functions look channels up by this id.
    m_list.SetItemData(item, DWORD_PTR(entry->id));
    // One bit per column is tested in two separate masks: alarmtype goes to AddCheckRow and valid
    // to SetCellCheck.
    for (int column = 3; column <= 6; ++column) {
        const std::uint32_t bit = AlarmBitOfColumn(column);
        m_list.AddCheckRow(item, column, (entry->alarmtype & bit) ? TRUE : FALSE);
        m_list.SetCellCheck(item, column, (entry->valid & bit) ? TRUE : FALSE);
    }
    // For type 7 the last column also gets a button, labelled with the number that CountTelvTypes
    // returns for the entry.
    if (entry->devtype == 7)
        m_list.SetCellButton(item, 6, QString(), QString::number(CountTelvTypes(*entry)));
    return TRUE;
}

void CConfigAlarmDlg::ApplyTelvTypes(const BYTE* flags, int count, int row)
{
    AlarmTask* task = CurrentTask();
    if (!task || !flags || row < 0 || row >= m_list.GetItemCount())
        return;
    const int id = int(m_list.GetItemData(row));
    for (tagAlarmParam& p : task->channels) {
        if (p.id != id)
            continue;
        // The copy is limited to the size of telvalarm, so a larger count cannot write past it.
        // With a smaller count, the remaining flags keep their old values.
        std::copy(flags, flags + std::min(count, int(sizeof p.telvalarm)), p.telvalarm);
        m_list.SetCellButton(row, 6, QString(), QString::number(CountTelvTypes(p)));
        return;
    }
}

// Needs a current task, which both callers check. It collects the channels below the node that the
// task lacks, then adds a row and a task entry for each.
void CConfigAlarmDlg::AddEntries(CFLXmlNode* node)
{
    AlarmTask* task = CurrentTask();
    CAlarmEngine* engine = Engine();
    std::vector<tagAlarmParam> entries;
    {
        // Ids are drawn under the engine's data lock, so a rebuild of the table cannot interleave.
        std::unique_lock<std::recursive_mutex> lock;
        // A default-constructed lock owns nothing, so without an engine the block simply runs
        // unlocked. The engine's lock is taken before the store's, and other code that needs both
        // must keep this order to avoid a deadlock.
        if (engine)
            lock = std::unique_lock<std::recursive_mutex>(engine->m_csData);
        CAppContext* context = PeekAppContext();
        COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
        if (store) {
            CSingleLock guard(&store->Lock(), TRUE);
            entries = CollectTaskChannels(node, *task, [] { return AllocAlarmChannelId(); });
        }
    }
    // Also reached when there is no store, since nothing was collected then.
    if (entries.empty()) {
        Warn(LANG_KEY("The Channel is exist!"));
        return;
    }
    int n = m_list.GetItemCount();
    // Old selections are cleared so that only the new rows end up selected, and pressing "<<"
    // straight afterwards would remove just those.
    for (int i = 0; i < n; ++i)
        m_list.SetItemState(i, 0, LVIS_SELECTED);
    // Taken by reference, so the names filled in by AddChannelRow are saved with the task. An
    // entry that gets no row is not added to the task either, which keeps list and task in step.
    for (tagAlarmParam& entry : entries) {
        if (!AddChannelRow(n, &entry))
            continue;
        m_list.SetItemState(n, LVIS_SELECTED, LVIS_SELECTED);
        task->channels.push_back(entry);
        ++n;
    }
    if (n > 0)
        m_list.EnsureVisible(n - 1, FALSE);
}

void CConfigAlarmDlg::OnAddFromTree()
{
    AlarmTask* task = CurrentTask();
    if (!task)
        return;
    task->change = ALARM_CHANGE_EDITED;
    HTREEITEM item = m_tree.GetSelectedItem();
    if (!item) {
        ShowIndexedStatusText(23);
        return;
    }
    auto* node = reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item));
    if (!node)
        return;
    AddEntries(node);
    // Moves on to the next sibling, so pressing ">>" repeatedly adds neighbouring nodes one after
    // another.
    if (HTREEITEM next = m_tree.GetNextSiblingItem(item))
        m_tree.SelectItem(next);
}

void CConfigAlarmDlg::OnTreeDoubleClick()
{
    // Ignored while browsing, so a double click cannot change a task that is not being edited.
    if (m_nEditMode == 0 || !CurrentTask())
        return;
    // NM_DBLCLK is delivered without a position, so the cursor is read and converted for the hit
    // test.
    CPoint pt;
    ::GetCursorPos(&pt);
    m_tree.ScreenToClient(&pt);
    HTREEITEM item = m_tree.HitTest(pt);
    // Only a selected node without children counts. Double clicking a parent is left to expand or
    // collapse it, and empty space does nothing.
    if (!item || item != m_tree.GetSelectedItem() || m_tree.GetChildItem(item))
        return;
    auto* node = reinterpret_cast<CFLXmlNode*>(m_tree.GetItemData(item));
    if (!node)
        return;
    CurrentTask()->change = ALARM_CHANGE_EDITED;
    AddEntries(node);
}

void CConfigAlarmDlg::OnRemoveEntries()
{
    AlarmTask* task = CurrentTask();
    if (!task)
        return;
    int last = -1;
    // Runs from the bottom up, so deleting a row does not shift the ones still to be checked. With
    // rows 1 and 3 of five selected, row 3 goes first, then row 1, and last ends as 1 with three
    // rows left.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if (!(m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        // The row is deleted only if the task really held that id, so the two cannot drift apart.
        if (RemoveAlarmParamById(*task, int(m_list.GetItemData(row)))) {
            task->change = ALARM_CHANGE_EDITED;
            m_list.DeleteRow(row, TRUE);
            last = row;
        }
    }
    if (last < 0) {
        Warn(LANG_KEY("please select one channel to remove!"));
        return;
    }
    const int select = RowToSelectAfterRemoval(last, m_list.GetItemCount());
    if (select >= 0)
        m_list.SetItemState(select, LVIS_SELECTED, LVIS_SELECTED);
    // The number column is plain text, so all rows are renumbered to close the gaps.
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        m_list.SetItemText(row, 0, QString::number(row + 1));
}

LRESULT CConfigAlarmDlg::OnListCellCheck(WPARAM wParam, LPARAM lParam)
{
    AlarmTask* task = CurrentTask();
    // The message packs two values into wParam: the row in the low word and the column in the high
    // word.
    const int row = LOWORD(wParam);
    const int column = HIWORD(wParam);
    if (!task || row >= m_list.GetItemCount())
        return 0;
    tagAlarmParam entry;
    const int id = int(m_list.GetItemData(row));
    if (FindAlarmParamById(*task, id, &entry) != 1)
        return 0;
    const tagAlarmParam changed = WithColumnFlag(entry, column, (lParam & 1) != 0);
    // A click that leaves the mask as it was stops here, before it can open an edit or mark the
    // task.
    if (changed.alarmtype == entry.alarmtype)
        return 0;
    // A flag edit in browse mode opens the edit as Modify does, so Save, Cancel and the
    // question on Exit all see it.
    if (m_nEditMode == 0) {
        // The copy is taken before the flag is written, so Cancel restores the old setting.
        m_savedTask = *task;
        m_nEditMode = 2;
        EnableBrowseButtons(false, false);
        BeginNameEdit();
    }
    task->change = ALARM_CHANGE_EDITED;
    UpdateAlarmParamById(*task, id, changed);
    return 0;
}

LRESULT CConfigAlarmDlg::OnRefreshDeviceLists(WPARAM, LPARAM)
{
    // The items carry raw node pointers as item data, so they are dropped before the tree is
    // refilled from the changed device data.
    m_tree.ResetItems();
    if (m_tree.GetSafeHwnd()) {
        SetDeviceTreeFillProfile(&m_tree, TreePurposeAlarm, TreeContentAlarmCfg, kTreeAnyStream, TreeSourceAll, -1);
        RefreshDeviceTree();
    }
    return 0;
}

LRESULT CConfigAlarmDlg::OnListRowClick(WPARAM wParam, LPARAM)
{
    AlarmTask* task = CurrentTask();
    const int row = LOWORD(wParam);
    // The picker opens only during an edit; in browse state a row click has no effect.
    if (m_nEditMode == 0 || !task || row >= m_list.GetItemCount())
        return 0;
    tagAlarmParam entry;
    if (FindAlarmParamById(*task, int(m_list.GetItemData(row)), &entry) != 1)
        return 0;
    if (!m_telvDlg.CreatePicker(this))
        return 0;
    m_telvDlg.ShowForTaskChannel(row, entry.telvalarm);
    CRect on;
    GetWindowRect(&on);
    const CPoint centre = on.CenterPoint();
    // Half the picker's size is subtracted from the dialog's centre point to centre it: a picker
    // 200 wide over a centre at x = 500 would start at 400.
    m_telvDlg.MoveWindow(centre.x - kTelvPickerWidth / 2, centre.y - kTelvPickerHeight / 2, kTelvPickerWidth,
                         kTelvPickerHeight);
    m_telvDlg.ShowWindow(SW_SHOW);
    if (CAppContext* context = PeekAppContext())
        context->RegisterPopup(m_telvDlg.GetSafeHwnd());
    return 0;
}
