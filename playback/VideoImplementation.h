#pragma once
// The playback window: a borderless pop-up around five pages (remote playback, record download,
// local file search, slice analysis, alarm record search) made once and shown one at a time
// under a band of tab buttons; the main tool bar owns it and opens it on the first page the
// user's rights allow.

#include "alarm/SearchAlarmDlg.h"
#include "playback/LocalFileSearchDlg.h"
#include "playback/PlaybackDlg.h"
#include "playback/SliceAnalyseDlg.h"
#include "playback/VideoDownloadDlg.h"
#include "platform/win/Dialog.h"
#include "skin/xSkinButton.h"

#include <array>

struct UserRights;

// The pages behind the four tabs (the slice page stands in for the playback page).
enum PlaybackWindowPage : int {
    kPageNone = -1,
    kPagePlayback = 0,
    kPageDownload = 1,
    kPageLocalFile = 2,
    kPageAlarmSearch = 3,
};

// ---- decisions
// Which tabs the rights allow (rights 6 to 9; all in administrator mode).
std::array<bool, 4> PlaybackTabsAllowed(const UserRights& rights, bool admin);
// The page an opening shows: after closing (keepPage 0) the playback page when allowed, else
// the first allowed one; after hiding (keepPage 1) the page that was visible unless it is no
// longer allowed (administrator mode keeps it always); kPageNone when no page is allowed.
int ChooseOpeningPage(bool keepPage, bool admin, const UserRights& rights, int visiblePage);
// Where a window leaving full screen goes: its former rectangle, or 1024 x 768 on the monitor
// when it had none.
CRect LeaveFullScreenRect(const CRect& normal, const CRect& monitor);

class CVideoImplementation : public CDialog {
public:
    CVideoImplementation();
    ~CVideoImplementation() override;

    // Creates the window (without parent) and its pages; TRUE when it exists afterwards.
    BOOL CreatePlaybackWindow();

    void ResetAndShowAllowedPage();
    void EnableTabsByRights();
    void ToggleFullScreen();
    void ShowPlaybackPage();
    void ShowDownloadPage();
    void ShowLocalFilePage();
    void ShowAlarmSearchPage();
    void OnHideButton();
    void OnCloseButton();
    void LayoutPages(int cx, int cy);
    // The page shown now (kPagePlayback also while the slice page stands in for it).
    int VisiblePage() const;
    BOOL IsFullScreen() const { return m_bFullScreen; }
    BOOL KeepsPage() const { return m_bKeepPage; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}

    CPlaybackDlg m_PlaybackPage;
    CVideoDownloadDlg m_DownloadPage;
    CLocalFileSearchDlg m_LocalFilePage;
    CSliceAnalyseDlg m_SlicePage;
    CSearchAlarmDlg m_AlarmSearchPage;
    CxSkinButton m_btnPlaybackTab, m_btnDownloadTab, m_btnLocalFileTab, m_btnAlarmSearchTab;
    CxSkinButton m_btnHide, m_btnClose;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnMove(int x, int y) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    LRESULT OnNcHitTest(CPoint point) override;
    void OnClose() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowTab(int page);
    void MarkTab(int page);
    static void ShowIfExists(CWnd& page, bool show);

    BYTE m_bFullScreen = 0;
    BOOL m_bKeepPage = 0;
    CRect m_rcNormal;
};
