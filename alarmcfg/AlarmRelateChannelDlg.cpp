#include "alarmcfg/AlarmRelateChannelDlg.h"

std::vector<AlarmRelateChannel> LinkedChannelsOfNode(CFLXmlNode*, COrganizationStore*) { return {}; }

namespace {
DlgTemplate RelateChannelTemplate()
{
    DlgTemplate t;
    t.id = IDD_ALARM_RELATE_CHANNEL_DLG;
    t.caption = QStringLiteral("AlarmRelateConfig");
    t.rect = CRect(0, 0, 800, 430);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    return t;
}
}  // namespace

CAlarmRelateChannelDlg::CAlarmRelateChannelDlg() : CAlarmCfgDialog(RelateChannelTemplate()) {}
CAlarmRelateChannelDlg::~CAlarmRelateChannelDlg() = default;
BOOL CAlarmRelateChannelDlg::CreateDlg(CWnd*) { return FALSE; }
BOOL CAlarmRelateChannelDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CAlarmRelateChannelDlg::DoDataExchange(CDataExchange*) {}
BOOL CAlarmRelateChannelDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
BOOL CAlarmRelateChannelDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) { return CDialog::OnNotify(wParam, lParam, pResult); }
LRESULT CAlarmRelateChannelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return CDialog::WindowProc(message, wParam, lParam); }
void CAlarmRelateChannelDlg::OnSize(UINT nType, int cx, int cy) { CDialog::OnSize(nType, cx, cy); }
void CAlarmRelateChannelDlg::OnClose() { CloseDialog(); }
void CAlarmRelateChannelDlg::OnAddChannels() {}
void CAlarmRelateChannelDlg::OnRemoveChannels() {}
void CAlarmRelateChannelDlg::OnOK() {}
void CAlarmRelateChannelDlg::CloseDialog() {}
LRESULT CAlarmRelateChannelDlg::OnRefreshDeviceLists(WPARAM, LPARAM) { return 0; }
void CAlarmRelateChannelDlg::AddChannelRow(const AlarmRelateChannel&) {}
