#include "alarm/AlarmVideoWndDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "platform/win/DC.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Resource.h"
#include "skin/SkinLayout.h"
#include "skin/SkinText.h"

#include <cstdint>

namespace {

DlgTemplate PaneTemplate()
{
    DlgTemplate t;
    t.id = IDD_ALARM_VIDEO_WND;
    t.rect = CRect(0, 0, 765, 690);
    t.style = WS_POPUP;
    return t;
}

}  // namespace

void CAlarmVideo::CreateControls()
{
    using namespace skinlayout;
    CreateSkinButtons({{"Talk", m_btnTalk, IDC_ALARM_PANE_TALK, ""},
                       {"Send", m_btnSend, IDC_ALARM_PANE_SEND, ""},
                       {"Vms", m_btnVms, IDC_ALARM_PANE_VMS, ""},
                       {"Up", m_btnUp, IDC_ALARM_PANE_UP, ""},
                       {"Down", m_btnDown, IDC_ALARM_PANE_DOWN, ""},
                       {"Confirm", m_btnConfirm, IDC_ALARM_PANE_CONFIRM, ""}},
                      kMainButtons, RGB(255, 255, 255), &SkinTranslate);
}

CAlarmVideoWndDlg::~CAlarmVideoWndDlg()
{
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pAlarmVideoWndDlg == this)
        context->m_windows.pAlarmVideoWndDlg = nullptr;
}

BOOL CAlarmVideoWndDlg::CreatePane(CWnd* parent)
{
    if (GetSafeHwnd())
        return TRUE;
    return CreateIndirect(PaneTemplate(), parent);
}

int CAlarmVideoWndDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pAlarmVideoWndDlg = this;
    return 0;
}

BOOL CAlarmVideoWndDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_VideoWnd.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(6, 6, 679, 555), this, IDC_ALARM_PANE_VIDEO);
    m_VideoWnd.Initialize(QString());
    m_VideoWnd.Dispid39(FALSE);
    m_VideoWnd.SetOwner(long(reinterpret_cast<std::intptr_t>(this) & 0x7fffffff));
    m_nDivision = 4;
    m_VideoWnd.SetDivision(m_nDivision);
    for (int i = 0; i < 36; ++i)
        m_VideoWnd.ClearWindow(i);
    m_Text.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, CRect(553, 565, 759, 681), this,
                  IDC_ALARM_PANE_TEXT);
    SetUpList();
    // The skin sizes the pane to its background and shapes it; the children keep their places.
    m_skin.Load(this, QStringLiteral("\\AlarmVideo_config.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    if (BuildMaskRegion(m_skin.BackImageUp(), &m_skin, RGB(255, 0, 255), &m_region))
        SetWindowRgn(&m_region, TRUE);
    return TRUE;
}

void CAlarmVideoWndDlg::SetUpList()
{
    constexpr COLORREF kDark = RGB(27, 27, 27);
    m_List.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_OWNERDRAWFIXED, CRect(8, 563, 542, 684),
                  this, IDC_ALARM_PANE_LIST);
    m_List.SetExtendedStyle(m_List.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    const struct {
        const char* key;
        int width;
    } columns[] = {{LANG_KEY("NO."), 40},
                   {LANG_KEY("Org"), 120},
                   {LANG_KEY("Device"), 120},
                   {LANG_KEY("Channel"), 70},
                   {LANG_KEY("Time"), 165}};
    for (int c = 0; c < 5; ++c)
        m_List.InsertColumn(c, TranslateText(QLatin1String(columns[c].key)), LVCFMT_CENTER, columns[c].width);
    SetHeaderOwnerDraw(m_List.GetHeaderCtrl());
    m_List.SetBkColor(kDark);
    m_List.SetTextBkColor(kDark);
    m_List.m_crRowBack = kDark;
    m_List.m_crGrid = kDark;
    m_List.m_crText = RGB(255, 255, 255);
    m_List.m_header.m_crBack = kDark;
    m_List.m_header.m_crText = RGB(255, 255, 255);
    m_List.ListStyle = 2;
}

void CAlarmVideoWndDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    if (m_VideoWnd.GetSafeHwnd())
        m_VideoWnd.MoveWindow(6, 6, 673, 549, TRUE);
    if (m_List.GetSafeHwnd())
        m_List.MoveWindow(8, 563, 534, 121, TRUE);
    if (m_Text.GetSafeHwnd())
        m_Text.MoveWindow(553, 565, 206, 116, TRUE);
}

void CAlarmVideoWndDlg::OnPaint()
{
    CPaintDC dc(this);
    m_skin.PaintBackground(&dc);
}

HBRUSH CAlarmVideoWndDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    HBRUSH brush = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pDC && pWnd && pWnd->GetDlgCtrlID() == int(IDC_ALARM_PANE_TEXT)) {
        pDC->SetBkMode(TRANSPARENT);
        pDC->SetTextColor(RGB(255, 255, 255));
        return m_brush.GetHandle();
    }
    return brush;
}

void CAlarmVideoWndDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    // Dragging the body moves the borderless pane.
    SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

void CAlarmVideoWndDlg::SendVideosToGrid()
{
    for (int& mark : m_nTalk)
        mark = 1;
    KillTimer(kAlarmPaneSendTimer);
    if (m_gridSender.Start(m_vecShownVideos))
        SetTimer(kAlarmPaneSendTimer, CLinkageGridSender::kPollMs);
}

void CAlarmVideoWndDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kAlarmPaneSendTimer && !m_gridSender.Step())
        KillTimer(kAlarmPaneSendTimer);
    CDialog::OnTimer(nIDEvent);
}

BOOL CAlarmVideoWndDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_ALARM_PANE_SEND) {
        SendVideosToGrid();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

BOOL CAlarmVideoWndDlg::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_RETURN))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}
