#include "alarmcfg/RelateChannelDlg.h"

int PickCameraWindow(int cameraId, const bool used[kRelateWindows])
{
    if (cameraId >= 1 && cameraId <= kRelateWindows)
        return cameraId;
    for (int w = 0; w < kRelateWindows; ++w)
        if (!used[w])
            return w + 1;
    return -1;
}

std::int32_t WithSwitchBits(std::int32_t nparam2, bool light, bool assist1, bool assist2)
{
    return (nparam2 & ~(RELCHN_LIGHT | RELCHN_ASSIST1 | RELCHN_ASSIST2)) | (light ? RELCHN_LIGHT : 0) |
           (assist1 ? RELCHN_ASSIST1 : 0) | (assist2 ? RELCHN_ASSIST2 : 0);
}

namespace {
DlgTemplate PageTemplate()
{
    DlgTemplate t;
    t.id = IDD_RELATE_CHANNEL_DLG;
    t.caption = QStringLiteral("RelateWindowConfig");
    t.rect = CRect(0, 0, kRelateChannelPageWidth, kRelateChannelPageHeight);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    return t;
}
}  // namespace

CRelateChannelDlg::CRelateChannelDlg() : CAlarmCfgDialog(PageTemplate()) {}
CRelateChannelDlg::~CRelateChannelDlg() = default;
BOOL CRelateChannelDlg::CreatePage(CWnd*) { return FALSE; }
BOOL CRelateChannelDlg::OnInitDialog() { return CDialog::OnInitDialog(); }
void CRelateChannelDlg::DoDataExchange(CDataExchange*) {}
BOOL CRelateChannelDlg::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
LRESULT CRelateChannelDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) { return CDialog::WindowProc(message, wParam, lParam); }
void CRelateChannelDlg::OnSize(UINT nType, int cx, int cy) { CDialog::OnSize(nType, cx, cy); }
void CRelateChannelDlg::OnLButtonDown(UINT nFlags, CPoint point) { CDialog::OnLButtonDown(nFlags, point); }
void CRelateChannelDlg::FillCameras(std::vector<AlarmRelateChannel>&, int ruleId, const char*) { m_nRuleId = ruleId; }
void CRelateChannelDlg::GetCameras(std::vector<AlarmRelateChannel>& out, int& ruleId) const
{
    out.clear();
    for (const auto& [window, camera] : m_windows)
        out.push_back(camera);
    ruleId = m_nRuleId;
}
void CRelateChannelDlg::OnOK() {}
void CRelateChannelDlg::OnCancel() {}
LRESULT CRelateChannelDlg::OnListCellClick(WPARAM, LPARAM) { return 0; }
LRESULT CRelateChannelDlg::OnChannelDrop(WPARAM, LPARAM) { return 0; }
LRESULT CRelateChannelDlg::OnCleanWindow(WPARAM, LPARAM) { return 0; }
BOOL CRelateChannelDlg::FillWindowRow(AlarmRelateChannel&, int) { return FALSE; }
void CRelateChannelDlg::SetEmptyWindow(int) {}
