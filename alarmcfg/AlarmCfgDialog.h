#pragma once
// The common frame of the alarm configuration dialogs: the dark palette of the plain dialogs,
// the prompts (caption "System Prompt", raising the application's busy counter while a
// question is open), and the engine and alarm-centre lookups they share.

#include "alarmcfg/AlarmTask.h"
#include "platform/win/Dialog.h"
#include "skin/SkinCtlColor.h"

class CAlarmEngine;

constexpr COLORREF kAlarmCfgBackColour = 0x404040;
constexpr COLORREF kAlarmCfgTextColour = 0xB3B3B3;

class CAlarmCfgDialog : public CDialog {
public:
    CAlarmCfgDialog(const DlgTemplate& dlgTemplate, CWnd* parent = nullptr);

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    void Warn(const char* key);
    int Ask(const char* key);
    static CAlarmEngine* Engine();
    // Whether the engine runs the task now (it is used or shown): a running task is not edited.
    static bool IsTaskRunning(int taskId);
    void ShowControl(int id, bool show);
    void EnableControl(int id, bool enable);
    // A resize keeps the control where it is at its own fixed size.
    void KeepControlSize(CWnd& control, int width, int height);

    CSkinCtlColor m_ctlColor;
};
