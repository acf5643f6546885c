#include "alarmcfg/AlarmOutConfig.h"

#include <algorithm>

std::int32_t PortFromText(const QString& text)
{
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        if (value > 0x7FFFFFFF)
            return 0;
    }
    return std::int32_t(value);
}

CRect CdsCheckRect(int n)
{
    const int x = 15 + 215 * (n % 2);
    const int y = 40 + 30 * (n / 2);
    return CRect(x, y, x + 200, y + 15);
}

int OutputsExtraHeight(int cdsCount)
{
    if (cdsCount <= 0)
        return 0;
    return std::max(0, int(CdsCheckRect(cdsCount - 1).bottom) - 315);
}

namespace {
DlgTemplate PageTemplate()
{
    DlgTemplate t;
    t.id = IDD_ALARM_OUT_CONFIG;
    t.caption = QStringLiteral("AlarmOutConfig");
    t.rect = CRect(0, 0, 430, 392);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    return t;
}
}  // namespace

CAlarmOutConfig::CAlarmOutConfig() : CAlarmCfgDialog(PageTemplate()) {}
CAlarmOutConfig::~CAlarmOutConfig() = default;
BOOL CAlarmOutConfig::CreatePage(CWnd*) { return FALSE; }
BOOL CAlarmOutConfig::OnInitDialog() { return CDialog::OnInitDialog(); }
void CAlarmOutConfig::DoDataExchange(CDataExchange*) {}
BOOL CAlarmOutConfig::OnCommand(WPARAM wParam, LPARAM lParam) { return CDialog::OnCommand(wParam, lParam); }
BOOL CAlarmOutConfig::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) { return CDialog::OnNotify(wParam, lParam, pResult); }
void CAlarmOutConfig::OnSize(UINT nType, int cx, int cy) { CDialog::OnSize(nType, cx, cy); }
void CAlarmOutConfig::OnLButtonDown(UINT nFlags, CPoint point) { CDialog::OnLButtonDown(nFlags, point); }
void CAlarmOutConfig::OnClose() { ShowWindow(SW_HIDE); }
void CAlarmOutConfig::ShowRule(const AlarmRelate*, int ruleId) { m_nRuleId = ruleId; }
void CAlarmOutConfig::GetOutputs(std::vector<std::int32_t>& cds, std::vector<AlarmRelateTts>& tts,
                                 std::vector<AlarmRelateSend>& sends, std::vector<AlarmRelateTv>& tvs, int& ruleId) const
{
    cds = m_resultCds;
    tts.clear();
    for (const auto& [i, r] : m_resultTts)
        tts.push_back(r);
    sends.clear();
    for (const auto& [i, r] : m_resultSends)
        sends.push_back(r);
    tvs.clear();
    ruleId = m_nRuleId;
}
BOOL CAlarmOutConfig::IsCdsSelectionModified() const { return FALSE; }
void CAlarmOutConfig::RefreshTvWallCombo() {}
void CAlarmOutConfig::ShowTab(int) {}
void CAlarmOutConfig::ShowTvWall(int) {}
void CAlarmOutConfig::DestroyCdsChecks() {}
void CAlarmOutConfig::OnAdd() {}
void CAlarmOutConfig::OnDel() {}
void CAlarmOutConfig::OnOK() {}
void CAlarmOutConfig::OnCancel() {}
void CAlarmOutConfig::OnTvWallChange() {}
void CAlarmOutConfig::PlaceControls() {}
void CAlarmOutConfig::FillWallCombo() {}
void CAlarmOutConfig::AddTalkRow(const AlarmRelateTts*) {}
void CAlarmOutConfig::AddMessageRow(const AlarmRelateSend*) {}
CProcessListCtrl& CAlarmOutConfig::CurrentList() { return m_msgList; }
