// The device panel's records, orders, grid fill, clicks and the tree (CAlarmDlg).
#include "alarm/AlarmDlg.h"

void CAlarmDlg::CreateDevicePanel() {}
void CAlarmDlg::RebuildDeviceInfos() {}
void CAlarmDlg::AddDepartmentInfos(CFLDepartment*) {}
void CAlarmDlg::AddDeviceInfos(CFLDevice*, CFLDepartment*) {}
void CAlarmDlg::AddAlarmHostInfos(CFLAlarmHost*, CFLDepartment*) {}
void CAlarmDlg::AddTelvInfos(CFLTelv*, CFLDepartment*) {}
int CAlarmDlg::IsEntryShown(const char*, int, int) { return 1; }
void CAlarmDlg::FillDevInfoList() {}
void CAlarmDlg::UpdateBlinkRows() {}
void CAlarmDlg::OnOrderByTree() {}
void CAlarmDlg::OnOrderByName() {}
void CAlarmDlg::OnOrderByState() {}
void CAlarmDlg::SetCellIcon(int, int, int) {}
void CAlarmDlg::ApplyCellRule(tagDeviceInfoList&, int, int, int, int) {}
int CAlarmDlg::MarkHostZonesPending(int, int, CFLAlarmHost*, int) { return -1; }
void CAlarmDlg::RefreshDeviceSummaries() {}
void CAlarmDlg::OnDevInfoListClick() {}
void CAlarmDlg::OnDevInfoListRClick() {}
void CAlarmDlg::OnDevTreeClick() {}
void CAlarmDlg::OnDevKindTab(int) {}
void CAlarmDlg::OnSaveToConfig() {}
void CAlarmDlg::OnSendCds() {}
QString CAlarmDlg::GetDeviceCellText(QString& text, int, int) { text.clear(); return text; }
void CAlarmDlg::OnSwitchMouse(MSG*) {}
void CAlarmDlg::OnWheelTimer() {}
bool CAlarmDlg::ArmingSwitchActs() const { return false; }
