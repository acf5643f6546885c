// The alarm engine's settings storage: the XML settings file (commands 200 and 201) and the
// four fixed-record files of an import (commands 1, 2, 7, 10, 11, 20, 21, 30, 31, 33).
#include "alarm/AlarmEngine.h"

#include "alarmcfg/AlarmFileUtil.h"
#include "model/XmlRead.h"
#include "platform/logicapi/LogicCodes.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Notifications of the save origins of command 200.
UINT SaveNotification(int origin)
{
    // Origins outside the four editors give 0, which SaveSettingsFile takes as nobody to notify.
    switch (origin) {
    case kSaveByTaskEditor: return LogicNtf::AlarmTasksSaved;
    case kSaveByPlanEditor: return LogicNtf::AlarmPlansSaved;
    case kSaveByGlobalEditor: return LogicNtf::AlarmGlobalSaved;
    case kSaveByRelateEditor: return LogicNtf::AlarmRelateSaved;
    default: return 0;
    }
}

// Completion codes sent by LoadBinary and SaveBinary where the shared notification list is not
// used.
constexpr UINT kGlobalsLoaded = 1529;
constexpr UINT kRelationsLoaded = 1532;
constexpr UINT kTasksAndPlansSaved = 1547;
constexpr UINT kPlansSaved33 = 1548;

}  // namespace

// Gives no path until both the alarm folder and the settings name are set, or when the directory
// cannot be made. The names have their own lock, released before the disk is touched.
std::optional<QString> CAlarmEngine::SettingsPath(AlarmSettingsFile file) const
{
    QString path;
    {
        std::lock_guard<std::mutex> guard(m_csName);
        if (m_strAlarmFolder.isEmpty() || m_strConfigName.isEmpty())
            return std::nullopt;
        path = AlarmSettingsFilePath(m_strAlarmFolder, m_strConfigName, file);
    }
    if (!CreateDirectoryPath(path))
        return std::nullopt;
    return path;
}

void CAlarmEngine::SaveSettingsFile(int origin)
{
    // An editor's notification carries the result (p1 0 written, 1 failed), so a failed
    // write is never reported as saved.
    const UINT code = SaveNotification(origin);
    const auto path = SettingsPath(AlarmSettingsFile::XmlStore);
    if (!path) {
        // No settings name yet, or the alarm folder cannot be made: nothing is written, and an
        // editor waiting for its notification hears that.
        if (code)
            NotifyValue(code, 1, 0);
        return;
    }
    // Orphaned plan rows are pruned just for the engine's own saves; an editor's save writes the
    // rows as they stand.
    if (origin == kSaveByEngine)
        PrunePlanRows();
    {
        std::lock_guard<std::recursive_mutex> data(m_csData);
        // The settings are handed over under the data lock and written after it is released, so a
        // slow disk does not hold up other users of the data.
        m_xml.SetExportData(m_tasks, m_plans, m_globals, m_relations);
    }
    const int result = m_xml.SaveAlarmXmlFile(QFile::encodeName(*path).constData());
    if (code)
        NotifyValue(code, result == XML_OK ? 0 : 1, 0);
}

void CAlarmEngine::LoadSettingsFile()
{
    const auto path = SettingsPath(AlarmSettingsFile::XmlStore);
    if (!path)
        return;
    const QFileInfo info(*path);
    // A regular file of zero bytes counts as absent too, so m_bSettingsLoaded becomes true for it
    // whatever the parser returns.
    const bool absent = !info.exists() || (info.isFile() && info.size() == 0);
    const int result = m_xml.LoadAlarmXmlFile(QFile::encodeName(*path).constData());
    {
        std::lock_guard<std::recursive_mutex> data(m_csData);
        m_xml.GetImportData(m_tasks, m_plans, m_globals, m_relations);
    }
    // A missing store is a new user's empty settings; a damaged one has not been loaded.
    m_bSettingsLoaded = absent || result == 0;
    // Posted as a command and not called directly; the imported tasks are already in place by
    // then, so the rearm works on the new channels.
    PostCommand(MakeAlarmCommand(AlarmCmd::RearmTasks));
    NotifyValue(LogicNtf::AlarmTasksLoaded, 0, 0);
}

void CAlarmEngine::LoadBinary(INT code)
{
    struct Target {
        AlarmSettingsFile file;
        CAlarmFileBase* object;
        UINT done;
    };
    // Tasks are the default, so LoadTasks, like a code without its own case, uses this entry.
    Target t {AlarmSettingsFile::Tasks, &m_taskFile, LogicNtf::AlarmTasksLoaded};
    switch (code) {
    case AlarmCmd::LoadPlans: t = {AlarmSettingsFile::Plans, &m_planFile, LogicNtf::AlarmPlansLoaded}; break;
    case AlarmCmd::LoadGlobals: t = {AlarmSettingsFile::Globals, &m_globalFile, kGlobalsLoaded}; break;
    case AlarmCmd::LoadRelations: t = {AlarmSettingsFile::Relations, &m_relateFile, kRelationsLoaded}; break;
    default: break;
    }
    const auto path = SettingsPath(t.file);
    if (!path)
        return;
    t.object->SetMode(ALARM_FILE_MODE_READ);
    // rb+ needs an existing file and keeps its content; when there is none, wb+ creates an empty
    // one. An object that is already open is left alone.
    if (!t.object->IsOpen() && (t.object->Open(*path, "rb+") || t.object->Open(*path, "wb+"))) {
        // The file is read outside the data lock; only the copy into the engine holds it.
        const bool loaded = code == AlarmCmd::LoadTasks   ? m_taskFile.Load()
                            : code == AlarmCmd::LoadPlans ? m_planFile.Load()
                            : code == AlarmCmd::LoadGlobals ? m_globalFile.Load()
                                                            : m_relateFile.Load();
        if (loaded) {
            std::lock_guard<std::recursive_mutex> data(m_csData);
            // GetData takes a different container in each file class, so the call goes through the
            // concrete members and not through the base pointer.
            if (code == AlarmCmd::LoadTasks)
                m_taskFile.GetData(m_tasks);
            else if (code == AlarmCmd::LoadPlans)
                m_planFile.GetData(m_plans);
            else if (code == AlarmCmd::LoadGlobals)
                m_globalFile.GetData(m_globals);
            else
                m_relateFile.GetData(m_relations);
        }
        // Only tasks carry subscriptions, so the other three kinds need no rearm. It is posted
        // after the copy, once m_tasks holds the loaded data.
        if (loaded && code == AlarmCmd::LoadTasks)
            PostCommand(MakeAlarmCommand(AlarmCmd::RearmTasks));
        t.object->Close();
    }
    NotifyValue(t.done, 0, 0);
}

void CAlarmEngine::SaveBinary(INT code)
{
    AlarmSettingsFile file = AlarmSettingsFile::Tasks;
    CAlarmFileBase* object = &m_taskFile;
    UINT done = LogicNtf::AlarmTasksSaved;
    switch (code) {
    // Writes the same task file as SaveTasks; the code differs in its completion number and in the
    // plan save that follows.
    case AlarmCmd::SaveTasksAndPlans: done = kTasksAndPlansSaved; break;
    case AlarmCmd::SavePlans:
        file = AlarmSettingsFile::Plans, object = &m_planFile, done = LogicNtf::AlarmPlansSaved;
        break;
    case AlarmCmd::SavePlans33: file = AlarmSettingsFile::Plans, object = &m_planFile, done = kPlansSaved33; break;
    case AlarmCmd::SaveGlobals:
        file = AlarmSettingsFile::Globals, object = &m_globalFile, done = LogicNtf::AlarmGlobalSaved;
        break;
    case AlarmCmd::SaveRelations:
        file = AlarmSettingsFile::Relations, object = &m_relateFile, done = LogicNtf::AlarmRelateSaved;
        break;
    default: break;
    }
    const auto path = SettingsPath(file);
    if (!path)
        return;
    object->SetMode(ALARM_FILE_MODE_WRITE);
    if (!object->IsOpen() && object->Open(*path, "wb+")) {
        {
            // SetData runs under the data lock and Save after it, so the engine's data is not
            // locked during the file write.
            std::lock_guard<std::recursive_mutex> data(m_csData);
            if (object == &m_taskFile)
                m_taskFile.SetData(m_tasks);
            else if (object == &m_planFile)
                m_planFile.SetData(m_plans);
            else if (object == &m_globalFile)
                m_globalFile.SetData(m_globals);
            else
                m_relateFile.SetData(m_relations);
        }
        if (object == &m_taskFile)
            m_taskFile.Save();
        else if (object == &m_planFile)
            m_planFile.Save();
        else if (object == &m_globalFile)
            m_globalFile.Save();
        else
            m_relateFile.Save();
        object->Close();
    }
    // Plans refer to tasks by id, so a task save prunes the plans and saves them too.
    // SaveTasksAndPlans calls SavePlans33, which sends 1548 before this call sends 1547. The plan
    // codes fail this test, so the recursion stops after one level.
    if (code == AlarmCmd::SaveTasks || code == AlarmCmd::SaveTasksAndPlans) {
        PrunePlanRows();
        SaveBinary(code == AlarmCmd::SaveTasks ? AlarmCmd::SavePlans : AlarmCmd::SavePlans33);
    }
    NotifyValue(done, 0, 0);
}
