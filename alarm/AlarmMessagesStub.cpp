// Until the CDS messages and the VMS window linkage are built, an alarm's linkage sends none.

#include "alarm/AlarmDlg.h"

void SendAlarmMessages(std::vector<int>&, const char*, int, int, int, std::int64_t) {}

void RunVmsLinkage(std::vector<VmsLinkageRecord>&, int, CAlarmDlg*, const char*, int, int, const char*) {}
