#pragma once
// The fixed-record global-options file ("-global.orvaa"): one block per record, at most 32.
// TV-wall targets are not kept in it.

#include "alarmcfg/AlarmFileInOut.h"
#include "alarmcfg/AlarmGlobal.h"

class CAlarmGlobalFileInOut : public CAlarmFileBase {
public:
    void SetData(const AlarmGlobalVector& globals);
    void GetData(AlarmGlobalVector& globals) const;
    // True when every record was written (none beyond the 32nd left out) and at least one.
    bool Save();
    bool Load();

private:
    AlarmGlobalVector m_globals;
};
