#pragma once
// The per-user alarm settings XML store (".orvaalarm"): tasks, plans, global options and
// linkage rules, read with TinyXML and printed by the shared XML writer.

#include "alarmcfg/AlarmGlobal.h"
#include "alarmcfg/AlarmRelate.h"
#include "alarmcfg/AlarmTask.h"

#include <QByteArray>

#include <cstddef>
#include <string>

class TiXmlDocument;
class TiXmlElement;

// A file whose last load failed or stopped part-way is never replaced by what little of it
// could be read: the next save first renames it to "<name>.unreadable", and is refused when
// that rename fails.
constexpr int ALARM_XML_SAVE_REFUSED = -103;
constexpr const char* ALARM_XML_MSG_SAVE_REFUSED = "Save Refused, The File Failed To Load";

// Parses an alarm store's text (CR LF read as LF, text after a NUL ignored) through the
// model's safe parse; false when it nests too deep or does not parse.
bool ParseAlarmXmlText(TiXmlDocument& document, const QByteArray& bytes);

class CAlarmXmlInOut {
public:
    CAlarmXmlInOut();

    // 0; -101 no path; -102 missing, empty, unreadable or unparsable file; -201 no "Alarm"
    // root; -202 a required attribute is missing (records read before it are kept).
    int LoadAlarmXmlFile(const char* path);
    int ParseAlarmXml(const TiXmlElement* alarm);
    // 0; -101 no path; -102 cannot be written; ALARM_XML_SAVE_REFUSED when the path's last
    // load failed and the file cannot be set aside. The file is replaced atomically.
    int SaveAlarmXmlFile(const char* path);
    int BuildAlarmXml(TiXmlDocument& document) const;

    void SetExportData(const AlarmTaskMap& tasks, const AlarmPlanMap& plans, const AlarmGlobalVector& globals,
                       const AlarmRelateVector& relations);
    void GetImportData(AlarmTaskMap& tasks, AlarmPlanMap& plans, AlarmGlobalVector& globals,
                       AlarmRelateVector& relations) const;

    const char* GetErrorText() const { return m_szError; }

private:
    bool ReadTask(const TiXmlElement* element, AlarmTask& task);
    bool ReadChannel(const TiXmlElement* element, tagAlarmParam& channel);
    bool ReadPlan(const TiXmlElement* element, AlarmPlan& plan);
    bool ReadGlobal(const TiXmlElement* element, AlarmGlobal& global);
    bool ReadRelate(const TiXmlElement* element, AlarmRelate& rule);
    bool Int(const TiXmlElement* element, const char* name, std::int32_t& value);
    bool UInt(const TiXmlElement* element, const char* name, std::uint32_t& value);
    bool Time(const TiXmlElement* element, const char* name, std::int64_t& value);
    void SetError(const char* text);

    AlarmTaskMap m_tasks;
    AlarmPlanMap m_plans;
    AlarmGlobalVector m_globals;
    AlarmRelateVector m_relations;
    char m_szError[1024];
    std::string m_refusedPath;  // the file whose last load failed
};
