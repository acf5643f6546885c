#pragma once
// The remote playback page's tool bar in full screen: a borderless strip at the top of the
// screen that repeats the page's playback buttons, shows its status line and the selected
// window's volume meter, and hands every button to the page.

#include "platform/win/Dialog.h"
#include "skin/xSkinButton.h"

class CPlaybackDlg;

// The play handle of one of the page's video windows: the handle of that window of its
// video-window control, 0 for none.
HWND GetPlayHandle(int window, CPlaybackDlg* page);

class CPbToolDlg : public CDialog {
public:
    CPbToolDlg();
    ~CPbToolDlg() override;

    // Creates the bar hidden, owned by the page.
    BOOL CreateToolBar(CPlaybackDlg* page);
    void EnableButtons(int mode);
    void InvalidateStatus();
    void InvalidateVolume();
    const CRect& VolumeBar() const { return m_rcVolume; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

    CxSkinButton m_btnFullScreen, m_btnCapture, m_btnRecord, m_btnPause, m_btnPlay, m_btnQuick, m_btnSlow,
        m_btnNextFrame, m_btnStop, m_btnVolume;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CPlaybackDlg* Page() const;

    CRect m_rcVolume {405, 11, 469, 23};
    CPlaybackDlg* m_pPage = nullptr;
};
