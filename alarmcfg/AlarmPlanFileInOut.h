#pragma once
// The fixed-record plan file ("-plan.orvaa"): plans with their rows (id, name, start, end).

#include "alarmcfg/AlarmFileInOut.h"

class CAlarmPlanFileInOut : public CAlarmFileBase {
public:
    void SetData(const AlarmPlanMap& plans);
    void GetData(AlarmPlanMap& plans) const;
    bool Save();
    bool Load();

private:
    AlarmPlanMap m_plans;
};
