#pragma once
// The floating tool bar over the selected video window (template 203), 156 x 24 pixels: record,
// snapshot, colour, voice talk and playback of the selected window, and the stream's data rate.

#include "platform/win/Dialog.h"
#include "platform/win/Rgn.h"
#include "skin/LoadBmp.h"
#include "skin/xSkinButton.h"

#include <QString>

constexpr UINT IDD_WINDOW_TOOLBAR = 203;
constexpr UINT ID_WTB_RECORD = 4712;
constexpr UINT ID_WTB_PIC = 4713;
constexpr UINT ID_WTB_COLOR = 4714;
constexpr UINT ID_WTB_TALK = 4715;
constexpr UINT ID_WTB_PLAYBACK = 4716;
constexpr int kWindowToolBarWidth = 156;
constexpr int kWindowToolBarHeight = 24;
// Where the rate figure is drawn.
inline const CRect kRateFigureRect {111, 0, 155, 24};

// The rate figure of a stream of `bytesPerSecond`: kilobits per second as a whole number,
// shown with two decimals ("7.00" for 1000); empty for a negative rate.
QString RateFigureText(int bytesPerSecond);

// The tool bar's talk state for the selected window: -1 (disabled) when its device is unknown
// or offers no talk, or while a talk is connecting; 1 while a talk with its device runs (the
// first 32 characters of the identifiers equal); else 0.
int WindowToolBarTalkState(bool deviceCanTalk, int talkState, bool talkWithThisDevice);

// The tool bar's skin ("\ToolBar_config.ini"): the five buttons, without captions.
class CWindowToolBarBmp : public CLoadBmp {
public:
    void CreateControls() override;

    CxSkinButton m_btnRecord;
    CxSkinButton m_btnPic;
    CxSkinButton m_btnColor;
    CxSkinButton m_btnTalk;
    CxSkinButton m_btnPlayback;
};

class CWindowToolBarDlg : public CDialog {
public:
    CWindowToolBarDlg();
    ~CWindowToolBarDlg() override;

    // Creates the hidden tool bar (no owner).
    BOOL Create(CWnd* pParent = nullptr);

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnOK() override {}
    void OnCancel() override {}

    // Talk state -1 (no talk possible: disabled), 0 or 1 (pressed); the recording flag
    // (pressed record button).
    virtual void SetState(int nTalkState, BOOL bRecording);
    // The rate of the selected window's channel in bytes per second, -1 when there is none.
    int SelectedWindowRate();

    CWindowToolBarBmp m_skin;

private:
    CRgn m_region;
};
