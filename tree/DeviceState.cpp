#include "tree/DeviceState.h"

void CDeviceState::RebuildDeviceList()
{
}

void CDeviceState::OnDeviceStatus(const char* /*pszDeviceId*/)
{
}

void CDeviceState::RefreshDeviceStatus()
{
}

void CDeviceState::OnChannelAlarm(int /*nChannel*/, int /*nState*/, int /*nAlarmType*/, const char* /*pszDeviceId*/)
{
}

void CDeviceState::RefreshAlarmStates()
{
}
