// The main tool bar's task and plan items of the Monitor menu, and plan files in and out.
#include "core/BottomToolDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "core/QuickSort.h"
#include "live/ManageDlg.h"
#include "tvwall/MonitorDlg.h"
#include "tvwall/SelectTaskDlg.h"
#include "model/SchemeStore.h"
#include "platform/win/FileDialog.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int kCollectLimit = 256;
const QString kPlanFilter = QStringLiteral("XML Files (*.orvaplan) | *.orvaplan|All Files(*.*)|*.*|");

// The collected ids and names (as the document holds them), sorted by id; entries of id 0
// are left out, so that one of them cannot hide the others.
struct Collected {
    std::int32_t ids[kCollectLimit] = {};
    SortName names[kCollectLimit] = {};
    int count = 0;

    void Add(int id, const char* ansiName, std::size_t width)
    {
        // Entries beyond the limit are dropped without a message.
        if (count >= kCollectLimit)
            return;
        ids[count] = id;
        // The arrays start zeroed and at most kSortNameBytes - 1 bytes are copied, so Sorted()
        // finds a terminating zero behind even the longest name.
        std::memcpy(names[count], ansiName, std::min<std::size_t>(qstrnlen(ansiName, width), kSortNameBytes - 1));
        ++count;
    }
    std::vector<TaskPlanEntry> Sorted()
    {
        // The last index is inclusive: with nothing collected the range is 0 to -1, which is
        // empty.
        QuickSortNamesByKey(ids, names, 0, count - 1);
        std::vector<TaskPlanEntry> entries;
        for (int k = 0; k < count; ++k)
            if (ids[k] != 0)
                entries.push_back({ids[k], AnsiToWide(QByteArray(names[k]))});
        return entries;
    }
};

}  // namespace

std::vector<TaskPlanEntry> SortedTaskEntries(XMLMonitorScheme& document)
{
    auto collected = std::make_unique<Collected>();
    for (XMLTask* t = document.FirstTask(); t; t = document.NextTask())
        collected->Add(t->id, t->name, sizeof t->name);
    return collected->Sorted();
}

std::vector<TaskPlanEntry> SortedPlanEntries(XMLMonitorScheme& document)
{
    auto collected = std::make_unique<Collected>();
    for (XMLProject* p = document.FirstProject(); p; p = document.NextProject())
        collected->Add(p->id, p->name, sizeof p->name);
    return collected->Sorted();
}

// Matches by name: a task or plan the target already holds under that name is overwritten, any
// other is added. Tasks go first because plan rows refer to tasks by id, and ids may differ in the
// target. The result counts tasks and plans together; ids not found in the source count neither as
// merged nor as refused.
int MergePickedTasksAndPlans(XMLMonitorScheme& target, XMLMonitorScheme& source, const std::vector<int>& taskIds,
                             const std::vector<int>& planIds, MergeRefusals* refused)
{
    int merged = 0;
    MergeRefusals none;
    MergeRefusals& refusals = refused ? *refused : none;
    std::map<int, int> idMap;  // source task id -> its id in the target
    for (int id : taskIds) {
        XMLTask* s = source.FindTaskById(id);
        if (!s)
            continue;
        XMLTask* d = target.FindTask(s->name);
        if (d) {
            d->ClearWindows();
            d->SetWindowCount(s->windows);
        } else {
            d = target.AddTask(s->name, s->windows);
        }
        if (!d) {
            ++refusals.tasks;
            continue;
        }
        // Both bounds matter: the task's own window count, and XML_MAX_WINDOWS because d->window
        // is indexed directly.
        for (int slot = 0; slot < s->windows && slot < XML_MAX_WINDOWS; ++slot) {
            const XMLProtocalWindow* window = s->GetWindow(slot);
            if (!window)
                continue;
            // The old window is released before its pointer is overwritten, and the target gets a
            // clone, so the two documents do not share window objects.
            delete d->window[slot];
            d->window[slot] = window->Clone();
        }
        // Plan rows are translated through this map: if source task 7 became target task 3, a row
        // for 7 is added as a row for 3.
        idMap[s->id] = d->id;
        ++merged;
    }
    for (int id : planIds) {
        XMLProject* s = source.FindProjectById(id);
        if (!s)
            continue;
        XMLProject* d = target.FindProject(s->name);
        if (d)
            d->ClearITasks();
        else
            d = target.AddProject(s->name);
        if (!d) {
            ++refusals.plans;
            continue;
        }
        for (XMLITask* row = s->FirstITask(); row; row = s->NextITask()) {
            const auto mapped = idMap.find(row->id);
            // The map holds tasks merged in this call, so a row whose task was not picked or was
            // refused is left out, even if the target has a task with that id.
            if (mapped != idMap.end())
                d->AddITask(mapped->second, row->beginTime, row->endTime);
        }
        ++merged;
    }
    return merged;
}

// A store set in m_pSchemes takes precedence over the application's. The result is null when
// neither exists, so callers test it.
CSchemeStore* CBottomToolDlg::SchemeStore() const
{
    if (m_pSchemes)
        return m_pSchemes;
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    return app ? &app->m_schemeStore : nullptr;
}

XMLMonitorScheme* CBottomToolDlg::PlanDocument() const
{
    CSchemeStore* store = SchemeStore();
    return store ? &store->PlanScheme() : nullptr;
}

// A non-zero m_nPlanLoaded leaves the document in memory untouched; ImportPlanFile() zeroes it so
// that the next call here reads again.
void CBottomToolDlg::LoadPlanDocumentIfNeeded()
{
    CSchemeStore* store = SchemeStore();
    if (!store || store->m_nPlanLoaded)
        return;
    store->LoadPlanScheme();
}

bool CBottomToolDlg::SavePlanDocument()
{
    CSchemeStore* store = SchemeStore();
    return store && store->SavePlanScheme() >= 0;
}

// Rebuilds the variable tail of the menu and, in step with it, the name lists. OnRunTask() and
// OnRunPlan() turn a command id back into a name by its offset, so menu item k and names[k] must
// stay the same entry.
void CBottomToolDlg::BuildTaskPlanMenus()
{
    // The running-project panel follows the runner first.
    if (CManageDlg* workspace = Workspace(); workspace && workspace->m_monitorDlg && workspace->m_monitorDlg->GetSafeHwnd())
        workspace->m_monitorDlg->SetPauseText(m_bPaused ? TRUE : FALSE, m_bNoTask ? TRUE : FALSE);
    CMenu* popup = m_menuMonitor.GetSubMenu(0);
    if (popup) {
        const QString pause = TranslateText(m_bPaused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
        // ModifyMenu() replaces the item's flags as well as its text, so the grey state has to be
        // set afterwards.
        popup->ModifyMenu(2, MF_BYPOSITION | MF_STRING, ID_MENU_PAUSE, pause);
        m_menuMonitor.EnableMenuItem(ID_MENU_PAUSE, MF_BYCOMMAND | (m_bNoTask ? MF_GRAYED : MF_ENABLED));
        // The first five items are fixed. Deleting at position 5 pulls the rest up, so a menu of 8
        // items takes three rounds.
        while (popup->GetMenuItemCount() > 5)
            popup->DeleteMenu(5, MF_BYPOSITION);
    }
    // Emptied before the document is tested, so that without a document no old command id still
    // resolves to a name.
    m_taskNames.clear();
    m_planNames.clear();
    XMLMonitorScheme* document = PlanDocument();
    if (!document)
        return;
    const auto append = [&](const std::vector<TaskPlanEntry>& entries, UINT first, const QString& running,
                            QStringList& names) {
        if (entries.empty())
            return;
        if (popup)
            popup->AppendMenu(MF_SEPARATOR);
        // The cap keeps command ids below first + kMenuItemsPerKind; entries beyond it get neither
        // an item nor a name.
        for (std::size_t k = 0; k < entries.size() && int(k) < kMenuItemsPerKind; ++k) {
            const TaskPlanEntry& e = entries[k];
            if (popup) {
                const bool checked = !running.isEmpty() && running == e.name;
                popup->AppendMenu(MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), first + UINT(k),
                                  QStringLiteral("%1 %2").arg(e.id).arg(e.name));
            }
            names << e.name;
        }
    };
    append(SortedTaskEntries(*document), ID_TASK_ITEM_FIRST, m_taskEditor.runningTask, m_taskNames);
    append(SortedPlanEntries(*document), ID_PLAN_ITEM_FIRST, m_taskEditor.runningPlan, m_planNames);
}

void CBottomToolDlg::ExportPlanFile()
{
    XMLMonitorScheme* document = PlanDocument();
    CFileDialog dialog(FALSE, QStringLiteral("orvaplan"), QString(), OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT,
                       kPlanFilter, this);
    dialog.m_ofn.lpstrInitialDir = GetAppDirectory();
    if (dialog.DoModal() != IDOK || !document)
        return;
    const QByteArray path = WideToAnsi(dialog.GetPathName());
    ShowPrompt(document->Save(path.constData()) < 0 ? LANG_KEY("Failed to export file!")
                                                    : LANG_KEY("Success to export file!"));
}

// Refused while a task or plan is being edited or is running, since the import can overwrite
// entries of the same name.
void CBottomToolDlg::ImportPlanFile()
{
    if (!m_planEditor.editedPlan.isEmpty() || !m_taskEditor.editedTask.isEmpty()) {
        ShowPrompt(LANG_KEY("please stop in config!"));
        return;
    }
    if (!m_taskEditor.runningTask.isEmpty() || !m_planEditor.runningPlan.isEmpty()) {
        ShowPrompt(LANG_KEY("please stop in!"));
        return;
    }
    CFileDialog dialog(TRUE, QStringLiteral("orvaplan"), QString(),
                       OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_READONLY, kPlanFilter, this);
    dialog.m_ofn.lpstrInitialDir = GetAppDirectory();
    if (dialog.DoModal() != IDOK)
        return;
    ShowImportPicker(dialog.GetPathName());
    // Runs whether or not the picker opened. ImportSelectedTasks() then reloads the stored plans
    // first and merges the picked items into those.
    if (CSchemeStore* store = SchemeStore())
        store->m_nPlanLoaded = 0;
}

void CBottomToolDlg::ShowImportPicker(const QString& path)
{
    if (CAppContext* context = PeekAppContext())
        context->HideRegisteredPopups();
    if (!m_pSelectTaskDlg)
        m_pSelectTaskDlg = std::make_unique<CSelectTaskDlg>(this);
    if (!m_pSelectTaskDlg->CreatePicker())
        return;
    const QByteArray ansi = WideToAnsi(path);
    // The limit applies to the converted bytes, not to characters, so a path with multi-byte
    // characters reaches it sooner. A path that is too long is not loaded at all.
    if (ansi.size() > 255 || m_importSource.Load(ansi.constData()) < 0) {
        ShowPrompt(LANG_KEY("Failed to import file!"));
        return;
    }
    if (m_importSource.GetTaskCount() == 0 && m_importSource.GetProjectCount() == 0) {
        ShowPrompt(LANG_KEY("No Task and Plan to In!"));
        return;
    }
    m_pSelectTaskDlg->BuildItemButtons();
    if (CAppContext* context = PeekAppContext())
        context->RegisterPopup(m_pSelectTaskDlg->GetSafeHwnd());
}

void CBottomToolDlg::ImportSelectedTasks(const std::vector<int>& taskIds, const std::vector<int>& planIds)
{
    LoadPlanDocumentIfNeeded();
    XMLMonitorScheme* document = PlanDocument();
    if (!document)
        return;
    MergeRefusals refused;
    MergePickedTasksAndPlans(*document, m_importSource, taskIds, planIds, &refused);
    // A failed save has shown "failed to save xml!" and says no more; success only when every
    // picked item was merged and written.
    if (SavePlanDocument()) {
        // One message is shown even if both kinds were refused; tasks take precedence.
        if (refused.tasks)
            ShowPrompt(LANG_KEY("Task number can't more than 100!"));
        else if (refused.plans)
            ShowPrompt(LANG_KEY("Project number can't more than 100!"));
        else
            ShowPrompt(LANG_KEY("Success to import file!"));
    }
    // Also needed after a failed save, because the merge has already changed the document in
    // memory.
    BuildTaskPlanMenus();
}
