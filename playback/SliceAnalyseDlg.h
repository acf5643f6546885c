#pragma once
// The slice analysis page of the playback window: it takes one channel and day from the remote
// playback page, fetches that day's records, cuts a stretch around a chosen time into at most
// 20 slices, has the logic module put the first picture of each into its slice window, shows
// the selected slice and its neighbours in three zoom windows and plays any slice in its main
// play window with pause, speed steps, frame steps, a position slider, volume and snapshots.

#include "playback/PlaybackRecords.h"
#include "playback/SliceAnalyseBmp.h"
#include "playback/SliceAnalysis.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/DateTimeCtrl.h"
#include "platform/win/Dialog.h"
#include "platform/win/GdiObject.h"
#include "platform/win/Geometry.h"
#include "platform/win/Rgn.h"
#include "users/MsgBar.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

// The eight slots of the visible slice windows, in page coordinates.
extern const std::array<CRect, kVisibleSlices> kSliceSlotRects;
// The minutes the three combo boxes offer.
constexpr std::array<int, 7> kSliceMinuteChoices = {1, 2, 5, 10, 15, 20, 30};

class CSliceAnalyseDlg : public CDialog {
public:
    CSliceAnalyseDlg();
    ~CSliceAnalyseDlg() override;

    // ---- what the notification dispatcher calls
    virtual void OnRecordQueryReply(const LogicNotify* pNotify);
    // 21 the main play window, 1..20 slice window n-1, 0 none of the page's.
    virtual int FindSliceIndex(HWND hPlay);
    virtual void OnStartPlaybackReply(const LogicNotify* pNotify);
    virtual void OnPauseReply(const LogicNotify* pNotify);
    virtual void OnStopPlaybackReply(const LogicNotify* pNotify);
    virtual void OnPlayProgress(const LogicNotify* pNotify);
    // 515: the picture of the slice being analysed is shown (or not).
    virtual void OnSliceAnalysed(const LogicNotify* pNotify);
    virtual void OnRepaintNotify(const LogicNotify* pNotify);

    // ---- what the playback window and the remote playback page call
    virtual BOOL CreatePage(CWnd* pParent);
    virtual void OpenSlicePage(const char* pszDeviceId, int nChannel, std::int64_t tTime);
    // FALSE: the operator keeps a running analysis and the caller stays on the page.
    virtual BOOL LeavePage();

    // ---- the analysis
    void QueryRecords();
    void StartAnalysis();
    int StartSliceAnalysis(int slice, int itemId, std::int64_t begin);
    int StopPlayer(HWND hPlay, int itemId);
    int SeekPlayer(HWND hPlay, int itemId, std::int64_t t);
    void StartZoom(int zoom, int slice);
    void StopZoom(int zoom, int slice);
    void ClearRecords();
    void LayoutSliceWindows();
    void SelectSlice(int slice);
    void SetNormalSpeed();
    void UpdateButtons(int mode);
    void RefreshButtonsByState();
    int StartMainPlayback(int itemId, std::int64_t t);
    int RestartMainPlayback(int currentId, int newId, std::int64_t t);
    void ShowNotice(int severity, const QString& text);

    // ---- commands
    void OnPlay();
    void OnPause();
    void OnStop();
    void OnFast();
    void OnSlow();
    void OnNextFrame();
    void OnSnapshot();
    void OnPreviousPage();
    void OnNextPage();
    void OnExit();
    void OnSliderPos(LPARAM lParam);
    // A click in the page (slots and the volume bar), in page coordinates.
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;

    // ---- for the window and tests
    HWND MainPlayHandle() const;
    HWND SliceHandle(int slice) const;
    HWND ZoomHandle(int zoom) const;
    int SliceCount() const { return m_nSliceCount; }
    const SliceSpan& Slice(int i) const { return m_Slices[std::size_t(i)]; }
    int Selected() const { return m_nSelected; }
    int FirstVisible() const { return m_nFirstVisible; }
    int AnalyseIndex() const { return m_nAnalyseIndex; }
    int Playing() const { return m_nPlaying; }
    BOOL IsAnalysing() const { return m_bAnalysing; }
    BOOL IsActive() const { return m_bActive; }
    BOOL IsQueryIdle() const { return m_bQueryIdle; }
    int ButtonMode() const { return m_nButtonMode; }
    int Volume() const { return m_nVolume; }
    const PlaybackWindowState& Player() const { return m_Player; }
    PlaybackWindowState& Player() { return m_Player; }
    const QString& LastNotice() const { return m_strLastNotice; }
    CMsgBar& MsgBar() { return m_MsgBar; }

    // ---- CDialog
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    CSliceAnalyseBmp m_Skin;
    CRgn m_hWindowRgn;
    CDateTimeCtrl m_TimeCtrl;
    char m_szDeviceId[32] = {};
    int m_nChannel = 0;
    // Cleared by the context when another channel became the audible one.
    BOOL m_bSound = FALSE;
    CRect m_rcSound {933, 545, 992, 553};

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnSize(UINT nType, int cx, int cy) override;

private:
    void Notice(int statusIndex);
    void NoticeReply(const LogicNotify& reply);
    void EmptyLabels(int from);
    void ShowSliceLabels(int slot, int slice);
    int SlotAt(CPoint point) const;
    CRect SelectionFrame(int slice) const;
    void RepaintSlots();
    void SendPlaybackLog(bool start, int itemId, int result);
    void OpenSoundIfWanted();
    // Sends the start of the record at index from t: 513 into a slice window, else 502.
    void SendStart(int index, std::int64_t t, HWND slice);
    // The main play window exists, the player is stopped or paused and holds records.
    bool MayStart();
    void StopZoomTriple(int slice);
    void StartZoomTriple(int slice);
    int ChoiceMinutes(CSkinCbx& combo) const;
    void PaintVolume(CDC& dc);

    PlaybackWindowState m_Player;
    std::array<SliceSpan, kMaxSlices> m_Slices {};
    int m_nSliceCount = 0;
    BOOL m_bQueryIdle = 0;
    int m_nSelected = -1;
    int m_nFirstVisible = 0;
    int m_nAnalyseIndex = 0;
    BOOL m_bActive = 0;
    int m_nPlaying = -1;
    BOOL m_bAnalysing = 0;
    int m_nQuerySeq = 0;
    std::int64_t m_tDay = 0;
    CRect m_rcVolume {933, 545, 992, 553};
    int m_nVolume = 0;
    int m_nSavedSpeed = PlaybackSpeed::Normal;
    CBrush m_backBrush;
    HBRUSH m_hBackBrush = nullptr;
    CMsgBar m_MsgBar;
    CRect m_rcSelFrame;
    int m_nButtonMode = 0;
    QString m_strLastNotice;
    std::function<void()> m_restoreNoticeSink;
};
