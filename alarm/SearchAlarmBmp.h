#pragma once
// The skin of the alarm record search page ("SearchAlarm_config.ini"): the Search, DeviceList
// and HostList buttons, the user, type and state combo boxes and the labels with the Result line.

#include "platform/win/GdiObject.h"
#include "skin/LoadBmp.h"
#include "skin/SkinCbx.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

constexpr UINT IDC_SA_SEARCH = 145;
constexpr UINT IDC_SA_DEVICE_LIST = 1228;
constexpr UINT IDC_SA_HOST_LIST = 1245;
constexpr UINT IDC_SA_USER_LIST = 1284;
constexpr UINT IDC_SA_ALARM_TYPE = 1283;
constexpr UINT IDC_SA_ALARM_STATUS = 1285;

class CSearchAlarmBmp : public CLoadBmp {
public:
    CSearchAlarmBmp() = default;
    ~CSearchAlarmBmp() override;
    void CreateControls() override;

    CxSkinButton m_btnDeviceList, m_btnHostList, m_btnSearch;
    CSkinCbx m_cbxUserList, m_cbxAlarmType, m_cbxAlarmStatus;
    CStaticEx m_stDate, m_stStartTime, m_stEndTime, m_stUserList, m_stAlarmType, m_stAlarmStatus, m_stResult;

private:
    CFont m_comboFonts[3];
};
