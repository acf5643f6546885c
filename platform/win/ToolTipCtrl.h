/*
 * Declares a control that is a window for messages and a table of tips for other windows. The tip
 * texts, the delays and the active flag are its whole state; Apply brings one tool's widget into
 * line with them, and the message handler leads to the same public methods as direct calls.
 */
#pragma once
// CToolTipCtrl: tips of tool windows, shown by Qt's own tooltip when the pointer rests on the
// tool. Activate(FALSE) silences every tip; the initial delay is accepted (Qt's delay is global).

#include "platform/win/Wnd.h"

#include <map>
#include <utility>

constexpr UINT TTM_ACTIVATE = WM_USER + 1;
constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 57;
constexpr DWORD TTDT_AUTOMATIC = 0;
constexpr DWORD TTDT_RESHOW = 1;
constexpr DWORD TTDT_AUTOPOP = 2;
constexpr DWORD TTDT_INITIAL = 3;
constexpr DWORD TTS_ALWAYSTIP = 0x01;
constexpr DWORD TTS_NOPREFIX = 0x02;

class CToolTipCtrl : public CWnd {
public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl() override;

    using CWnd::Create;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    BOOL AddTool(CWnd* pWnd, const QString& text, const RECT* lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(const QString& text, CWnd* pWnd, UINT_PTR nIDTool = 0);
    QString GetText(CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const { return int(m_tools.size()); }
    void Activate(BOOL bActivate);
    BOOL IsActive() const { return m_active; }
    void SetDelayTime(UINT nDelay) { SetDelayTime(TTDT_AUTOMATIC, int(nDelay)); }
    void SetDelayTime(DWORD dwDuration, int iTime);
    int GetDelayTime(DWORD dwDuration) const;
    void RelayEvent(MSG*) {}

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Apply(HWND tool);

    // Keyed by tool window and id, so one window may have several entries, and GetToolCount counts
    // entries rather than windows.
    std::map<std::pair<HWND, UINT_PTR>, QString> m_tools;
    // Holds just the delays that were set; GetDelayTime answers -1 for the others.
    std::map<DWORD, int> m_delays;
    bool m_active = true;
};
