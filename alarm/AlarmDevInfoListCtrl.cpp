#include "alarm/AlarmDevInfoListCtrl.h"

CAlarmDevInfoListCtrl::~CAlarmDevInfoListCtrl() = default;

QIcon DevGridIconImage(int) { return {}; }
void CAlarmDevInfoListCtrl::OnMouseMove(UINT nFlags, CPoint point) { CListCtrl::OnMouseMove(nFlags, point); }
void CAlarmDevInfoListCtrl::SetTipText(const QString&) {}
void CAlarmDevInfoListCtrl::RelayMouseMove(UINT, CPoint) {}
QString CAlarmDevInfoListCtrl::TipText() const { return {}; }
void CAlarmDevInfoListCtrl::SetCellImage(int, int, int) {}
int CAlarmDevInfoListCtrl::CellImage(int, int) const { return -1; }
void CAlarmDevInfoListCtrl::HitCell(CPoint, int* row, int* column) const { *row = -1; *column = -1; }
