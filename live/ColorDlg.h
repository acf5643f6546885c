#pragma once
// The colour dialog (template 147): brightness, contrast, saturation and hue of one live
// channel on four sliders, sent to the logic module at every move. A modeless pop-up of the
// workspace, opened by the window's Color command for the selected window's channel.

#include "platform/win/Dialog.h"
#include "skin/LoadBmp.h"
#include "skin/SkinCtlColor.h"
#include "skin/StaticEx.h"
#include "skin/xSkinButton.h"

#include <QString>

constexpr UINT IDD_COLOR_DLG = 147;
constexpr int IDC_COLOR_BRIGHTNESS = 1258;
constexpr int IDC_COLOR_CONTRAST = 1259;
constexpr int IDC_COLOR_SATURATION = 1300;
constexpr int IDC_COLOR_HUE = 1301;
constexpr int IDC_COLOR_BRIGHTNESS_EDIT = 1302;
constexpr int IDC_COLOR_CONTRAST_EDIT = 1303;
constexpr int IDC_COLOR_SATURATION_EDIT = 1304;
constexpr int IDC_COLOR_HUE_EDIT = 1305;
constexpr int IDC_COLOR_DEFAULT = 149;
constexpr int IDC_COLOR_RESTORE = 150;
constexpr int IDC_COLOR_CLOSE = 151;

// The four values of a channel's picture, each 0..100 on the sliders.
struct VideoColor {
    int brightness = 50;
    int contrast = 50;
    int saturation = 50;
    int hue = 50;
    bool operator==(const VideoColor&) const = default;
};
// What is sent: every value within 20..80.
VideoColor ClampVideoColor(const VideoColor& color);

// The dialog's skin ("\Color_config.ini"): the title, the four labels, Default, Restore and
// the close button.
class CColorDlgBmp : public CLoadBmp {
public:
    void CreateControls() override;

    CStaticEx m_stTitle;
    CStaticEx m_stLabels[4];
    CxSkinButton m_btnDefault;
    CxSkinButton m_btnRestore;
    CxSkinButton m_btnClose;
};

class CColorDlg : public CDialog {
public:
    CColorDlg();
    ~CColorDlg() override;

    // Creates the hidden dialog as a pop-up owned by the workspace.
    BOOL Create(CWnd* pParent);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnClose() override;
    void OnOK() override {}
    void OnCancel() override { OnClose(); }

    // The channel it adjusts and the title it shows.
    void SetChannel(const char* pszDeviceId, int nChannel);
    void SetTitle(const QString& title);
    // Reads the channel's colour into the saved values, the sliders and the edits.
    void ReadColor();
    // Sends the four values, each clamped to 20..80.
    void ApplyColor(int hue, int brightness, int saturation, int contrast);
    void OnHScroll();
    void OnDefault();
    void OnRestore();

    VideoColor Current() const { return m_current; }
    VideoColor Saved() const { return m_saved; }
    const char* DeviceId() const { return m_szDeviceId; }
    int Channel() const { return m_nChannel; }

    BOOL m_bClosed = TRUE;  // 0 while the dialog is open for a channel

private:
    void ShowValues(const VideoColor& color);
    void ApplyCurrent();

    VideoColor m_current {0, 0, 0, 0};
    VideoColor m_saved;
    char m_szDeviceId[32] = {};
    int m_nChannel = -1;
    CColorDlgBmp m_skin;
    CSkinCtlColor m_ctlColor;
};
