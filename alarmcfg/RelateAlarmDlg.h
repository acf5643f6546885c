#pragma once
// The linkage rule editor.
// Until the window is built it has only what the notification dispatcher calls.

#include "platform/win/Wnd.h"

class CRelateAlarmDlg : public CWnd {
public:
    CRelateAlarmDlg() = default;
    ~CRelateAlarmDlg() override = default;

    virtual void EnableEditButtons(BOOL bEnable);
    // The Telv picker's OK in rule mode: rules for the ticked types of one Telv channel.
    virtual void CreateTelvRules(const char* /*telvId*/, int /*channel*/, const BYTE* /*flags*/, int /*count*/) {}
    // The alarm centre's linkage settings of a source: the editor opens with that source's rule.
    virtual void ShowRelateForAlarm(const char* /*deviceId*/, int /*channel*/, int /*devtype*/, int /*alarmType*/) {}
    virtual void ShowRelateForTelvAlarm(const char* /*telvId*/, int /*channel*/, int /*telvType*/) {}

    int m_bChanged = 0;  // unsaved changes
};
