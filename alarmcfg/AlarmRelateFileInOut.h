#pragma once
// The fixed-record rule file ("-Relation.orvaa"): linkage rules with their linked cameras.
// CDS servers, spoken and short messages and TV-wall targets are not kept in it.

#include "alarmcfg/AlarmFileInOut.h"
#include "alarmcfg/AlarmRelate.h"

class CAlarmRelateFileInOut : public CAlarmFileBase {
public:
    void SetData(const AlarmRelateVector& relations);
    void GetData(AlarmRelateVector& relations) const;
    bool Save();
    bool Load();

private:
    bool SaveRules(std::vector<int>& ruleIds, std::vector<int>& cameraIds);
    bool LoadRules(std::vector<int>& ruleIds, std::vector<int>& cameraIds);
    AlarmRelateVector m_relations;
};
