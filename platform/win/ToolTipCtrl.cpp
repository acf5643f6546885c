/*
 * Keeps tip texts per tool window and passes them to the Qt widgets, which do the showing. The
 * methods that change a text or the active flag update the maps first and then call Apply, which
 * works out a widget's tip afresh from that state.
 */
#include "platform/win/ToolTipCtrl.h"

#include <QWidget>

CToolTipCtrl::~CToolTipCtrl()
{
    // With the flag off, Apply empties the tips, so no widget keeps showing one after this object
    // is gone.
    m_active = false;
    for (const auto& t : m_tools)
        Apply(t.first.first);
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle)
{
    return CreateEx(WS_EX_TOOLWINDOW, QStringLiteral("tooltips_class32"), QString(), WS_POPUP | dwStyle, CRect(0, 0, 1, 1),
                    pParentWnd, 0);
}

void CToolTipCtrl::Apply(HWND tool)
{
    CWnd* w = CWnd::FromHandle(tool);
    if (!w || !w->GetQWidget())
        return;
    QString text;
    // A widget has room for one tip. The map is ordered by window and then id, so with ids 0 and 5
    // on the same window the text of id 0 is shown.
    for (const auto& t : m_tools)
        if (t.first.first == tool) {
            text = t.second;
            break;
        }
    w->GetQWidget()->setToolTip(m_active ? text : QString());
    auto autopop = m_delays.find(TTDT_AUTOPOP);
    // A duration of -1 leaves the time to Qt. A changed autopop delay reaches a widget at its next
    // Apply.
    w->GetQWidget()->setToolTipDuration(autopop == m_delays.end() ? -1 : autopop->second);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, const QString& text, const RECT*, UINT_PTR nIDTool)
{
    if (!pWnd || !pWnd->GetSafeHwnd())
        return FALSE;
    m_tools[{pWnd->GetSafeHwnd(), nIDTool}] = text;
    Apply(pWnd->GetSafeHwnd());
    return TRUE;
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd)
        return;
    m_tools.erase({pWnd->GetSafeHwnd(), nIDTool});
    Apply(pWnd->GetSafeHwnd());
}

void CToolTipCtrl::UpdateTipText(const QString& text, CWnd* pWnd, UINT_PTR nIDTool)
{
    if (!pWnd)
        return;
    auto it = m_tools.find({pWnd->GetSafeHwnd(), nIDTool});
    if (it == m_tools.end())
        return;
    it->second = text;
    Apply(pWnd->GetSafeHwnd());
}

QString CToolTipCtrl::GetText(CWnd* pWnd, UINT_PTR nIDTool) const
{
    if (!pWnd)
        return QString();
    auto it = m_tools.find({pWnd->GetSafeHwnd(), nIDTool});
    return it == m_tools.end() ? QString() : it->second;
}

void CToolTipCtrl::Activate(BOOL bActivate)
{
    m_active = bActivate != FALSE;
    for (const auto& t : m_tools)
        Apply(t.first.first);
}

void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) { m_delays[dwDuration] = iTime; }

int CToolTipCtrl::GetDelayTime(DWORD dwDuration) const
{
    auto it = m_delays.find(dwDuration);
    return it == m_delays.end() ? -1 : it->second;
}

LRESULT CToolTipCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case TTM_ACTIVATE: Activate(BOOL(wParam)); return 0;
    // The delay travels in the low 16 bits of lParam, so a message can carry 0 to 65535.
    case TTM_SETDELAYTIME: SetDelayTime(DWORD(wParam), int(LOWORD(std::uintptr_t(lParam)))); return 0;
    case TTM_RELAYEVENT: return 0;
    default: return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
