/*
 * Runs the slice analysis page: it queries one channel's records around a day, cuts a stretch of
 * time into slices, has them analysed one after another in small windows and plays a chosen one in
 * the main window. Requests leave through Send and the answers come back to the On...Reply and
 * On...Notify handlers, which advance the work. The analysis and the main playback share the
 * single state in m_Player, so one must be stopped before the other starts. m_nAnalyseIndex,
 * m_nSelected and m_nPlaying are slice indexes for the analysis, the selection and the playback. A
 * finished query has to precede both slicing and playing.
 */
#include "playback/SliceAnalyseDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/ManageDlg.h"
#include "live/WorkspaceAccess.h"
#include "model/FLNodes.h"
#include "playback/DownloadSliceRequests.h"
#include "playback/DownloadSliceResources.h"
#include "playback/PageNotices.h"
#include "playback/PlaybackDlg.h"
#include "playback/PlaybackIds.h"
#include "playback/PlaybackPaths.h"
#include "playback/PlaybackRequests.h"
#include "playback/PlaybackRules.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "users/ResultNotice.h"

#include <algorithm>
#include <cstring>

// The slots are 115 pixels wide and 117 apart, which leaves a gap of two pixels. The selection
// frame needs it: SelectionFrame grows a slot by one pixel on each side.
const std::array<CRect, kVisibleSlices> kSliceSlotRects = {
    CRect(46, 600, 161, 686),  CRect(163, 600, 278, 686), CRect(280, 600, 395, 686), CRect(397, 600, 512, 686),
    CRect(514, 600, 629, 686), CRect(631, 600, 746, 686), CRect(748, 600, 863, 686), CRect(865, 600, 980, 686)};

namespace {

// FindSliceIndex numbers the slice windows from 1, so 21 follows the twenty of them and 0 remains
// for no match.
constexpr int kMainPlayIndex = 21;
constexpr COLORREF kFrameColour = RGB(21, 167, 252);
constexpr COLORREF kVolumeColour = RGB(36, 119, 189);

QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }

using workspace_access::Send;
using workspace_access::Logic;

std::int64_t Begin(const PlaybackRecordItem& item) { return std::int64_t(item.record.startTime); }
std::int64_t End(const PlaybackRecordItem& item) { return std::int64_t(item.record.endTime); }

// A paused player counts as running, so it can still be stopped, photographed and have its volume
// set.
bool Running(const PlaybackWindowState& w)
{
    return w.nState == PlaybackState::Playing || w.nState == PlaybackState::Paused;
}

// L1 of the slice rules: the record containing t, or the next one (t moves to its start).
int RecordForTime(const PlaybackWindowState& w, std::int64_t& t) { return FindRecordContainingOrNext(w, t, false); }

}  // namespace

// ---- construction

CSliceAnalyseDlg::CSliceAnalyseDlg() : CDialog((RegisterDownloadSliceResources(), IDD_SLICE_ANALYSE), nullptr)
{
    // OnCtlColor hands this brush to Windows, so it has to live as long as the dialog.
    m_backBrush.CreateSolidBrush(RGB(52, 52, 52));
    m_hBackBrush = m_backBrush;
    m_Player.nState = PlaybackState::Idle;
    m_Player.nSpeed = PlaybackSpeed::Normal;
}

CSliceAnalyseDlg::~CSliceAnalyseDlg()
{
    // The notice route set in OnInitDialog captured this object, so it is undone before the object
    // goes.
    if (m_restoreNoticeSink)
        m_restoreNoticeSink();
    // The shared pointer is cleared just when it still names this page, so a page registered later
    // keeps its entry.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pSliceAnalyseDlg == this)
        context->m_windows.pSliceAnalyseDlg = nullptr;
}

BOOL CSliceAnalyseDlg::CreatePage(CWnd* pParent) { return Create(IDD_SLICE_ANALYSE, pParent); }

void CSliceAnalyseDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SLICE_TIME, m_TimeCtrl);
}

BOOL CSliceAnalyseDlg::PreTranslateMessage(MSG* pMsg)
{
    // CDialog would turn Enter and Esc into IDOK and IDCANCEL. IDCANCEL is 2, the same number as
    // IDC_SLICE_EXIT, so Esc would otherwise leave the page.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE))
        return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

BOOL CSliceAnalyseDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    TranslateDialog(this);
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pSliceAnalyseDlg = this;
    m_restoreNoticeSink = RouteNoticesToPage(NoticeSlice, [this](int severity, const QString& text) { ShowNotice(severity, text); });
    m_Skin.Load(this, QStringLiteral("\\SliceAnalyse.ini"), GetAppDirectory() + QStringLiteral("Interface"));
    if (BuildMaskRegion(m_Skin.BackImageUp(), &m_Skin, RGB(255, 0, 255), &m_hWindowRgn))
        SetWindowRgn(&m_hWindowRgn, TRUE);
    for (CSkinCbx* combo : {&m_Skin.m_cbxBefore, &m_Skin.m_cbxAfter, &m_Skin.m_cbxInterval}) {
        if (!combo->GetSafeHwnd())
            continue;
        // The number has to come first in the text, because ChoiceMinutes reads the minutes back
        // from the start of the entry.
        for (int minutes : kSliceMinuteChoices)
            // "Min" would meet the speed text "MIN" in the case-blind language table.
            combo->AddString(QString::number(minutes) + Tr("Minute"));
        combo->SetCurSel(0);
    }
    // The bar is 59 pixels wide and its volume is kept as a pixel offset from the left edge;
    // OpenSoundIfWanted divides by the same 59, so both change together.
    m_rcVolume = CRect(933, 545, 992, 553);
    m_rcSound = m_rcVolume;
    if (m_TimeCtrl.GetSafeHwnd())
        m_TimeCtrl.MoveWindow(652, 566, 76, 21);
    LayoutSliceWindows();
    UpdateButtons(0);
    return TRUE;
}

void CSliceAnalyseDlg::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    m_MsgBar.UpdatePosition();
}

// ---- handles

HWND CSliceAnalyseDlg::MainPlayHandle() const { return m_Skin.m_PlayWnd.GetSafeHwnd(); }

// An index out of range gives 0, so callers may pass the -1 that m_nAnalyseIndex holds before an
// analysis.
HWND CSliceAnalyseDlg::SliceHandle(int slice) const
{
    return slice >= 0 && slice < kMaxSlices ? m_Skin.m_NormalWnd[std::size_t(slice)].GetSafeHwnd() : 0;
}

HWND CSliceAnalyseDlg::ZoomHandle(int zoom) const
{
    return zoom >= 0 && zoom < 3 ? m_Skin.m_ZoomWnd[std::size_t(zoom)].GetSafeHwnd() : 0;
}

// Returns 0 for no window or a strange one, the slice index plus 1 for a slice window and
// kMainPlayIndex for the main one. The null test comes first because windows not yet created have
// the handle 0 as well.
int CSliceAnalyseDlg::FindSliceIndex(HWND hPlay)
{
    if (hPlay == 0)
        return 0;
    if (hPlay == MainPlayHandle())
        return kMainPlayIndex;
    for (int i = 0; i < kMaxSlices; ++i)
        if (hPlay == SliceHandle(i))
            return i + 1;
    return 0;
}

// ---- notices

void CSliceAnalyseDlg::ShowNotice(int severity, const QString& text)
{
    // The text is kept even when there is no window to show it in.
    m_strLastNotice = text;
    if (GetSafeHwnd())
        m_MsgBar.ShowNotice(GetSafeHwnd(), severity == 0 ? kMsgBarInfo : kMsgBarError, text);
}

void CSliceAnalyseDlg::Notice(int statusIndex) { ReportPageStatus(NoticeSlice, statusIndex); }

void CSliceAnalyseDlg::NoticeReply(const LogicNotify& reply) { ReportPageReply(NoticeSlice, reply); }

// ---- opening and leaving

void CSliceAnalyseDlg::OpenSlicePage(const char* pszDeviceId, int nChannel, std::int64_t tTime)
{
    Send(BuildReleaseSlices(0));
    m_nFirstVisible = 0;
    LayoutSliceWindows();
    // LayoutSliceWindows has just written labels from the previous m_Slices, which is reset
    // further down, so they are blanked after it.
    EmptyLabels(0);
    // Zeroing the whole buffer and copying one byte less than its size keeps the id terminated,
    // even when it is too long.
    std::memset(m_szDeviceId, 0, sizeof m_szDeviceId);
    if (pszDeviceId)
        std::strncpy(m_szDeviceId, pszDeviceId, sizeof m_szDeviceId - 1);
    m_nChannel = nChannel;
    m_tDay = tTime;
    m_Slices = {};
    // The reply handlers drop their work while this is 0, so it is set before the query goes out.
    m_bActive = 1;
    m_bQueryIdle = 0;
    m_nAnalyseIndex = -1;
    m_nSliceCount = 0;
    if (m_TimeCtrl.GetSafeHwnd())
        m_TimeCtrl.SetTime(CTime(tTime));
    m_nSelected = m_nPlaying = -1;
    // UpdateButtons takes the caption of the analyse button from this flag, so the reset has to
    // come before that call.
    m_bAnalysing = 0;
    m_nQuerySeq = 0;
    m_nSavedSpeed = PlaybackSpeed::Normal;
    m_Skin.m_sldPlay.SetPos(0);
    UpdateButtons(0);
    // The query reads the device, channel and day stored above, and so comes after them.
    QueryRecords();
    if (GetSafeHwnd()) {
        ShowWindow(SW_SHOW);
        Invalidate(FALSE);
    }
}

// Returns FALSE, with nothing changed, when the user lets a running analysis go on; callers must
// then keep the page open.
BOOL CSliceAnalyseDlg::LeavePage()
{
    if (m_bAnalysing) {
        if (MessageBox(Tr("Now is analysing slice, do you want to stop it?"), Tr("System Prompt"),
                       MB_YESNO | MB_ICONQUESTION) != IDYES)
            return FALSE;
        // StopPlayer looks the record up in the list, so it has to run before ClearRecords empties
        // the player.
        StopPlayer(SliceHandle(m_nAnalyseIndex), m_Player.nRecordId);
    } else {
        StopPlayer(MainPlayHandle(), m_Player.nRecordId);
    }
    m_bAnalysing = 0;
    m_bActive = 0;
    ClearRecords();
    Send(BuildReleaseSlices(0));
    m_MsgBar.Close();
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pPlaybackDlg)
        context->m_windows.pPlaybackDlg->m_bSliceMode = 0;
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
    return TRUE;
}

// The playback window comes back only once the page has really been left.
void CSliceAnalyseDlg::OnExit()
{
    if (!LeavePage())
        return;
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pPlaybackDlg &&
                                                 context->m_windows.pPlaybackDlg->GetSafeHwnd())
        context->m_windows.pPlaybackDlg->ShowWindow(SW_SHOW);
}

void CSliceAnalyseDlg::ClearRecords()
{
    ResetWindowState(m_Player);
    m_Player.nRecordId = 0;
    m_Player.nSpeed = PlaybackSpeed::Normal;
}

// ---- the record query

void CSliceAnalyseDlg::QueryRecords()
{
    // The filters come from the playback page's combo boxes. -1 stands for no choice, and is sent
    // as 0xFFFF below.
    int source = -1;
    int type = -1;
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pPlaybackDlg) {
        CPlaybackDlg* page = context->m_windows.pPlaybackDlg;
        if (page->m_cbxSource.GetSafeHwnd())
            source = RecordSourceOfSelection(page->m_cbxSource.GetCurSel());
        if (page->m_cbxType.GetSafeHwnd())
            type = RecordTypeOfSelection(page->m_cbxType.GetCurSel());
    }
    const CTime day(m_tDay);
    // The day is cut at local midnight and widened by half an hour on both sides, usually 23:30:00
    // the day before to 00:29:59 the day after. A stretch near midnight can thus still find its
    // records.
    const std::int64_t midnight = CTime(day.GetYear(), day.GetMonth(), day.GetDay(), 0, 0, 0).GetTime();
    RecordQuery q;
    q.sequence = NextSequenceNumber();
    q.dayIndex = DayIndexOf(m_tDay);
    q.page = RecordQueryPage::Slice;
    q.source = source < 0 ? 0xFFFF : source;
    q.type = type < 0 ? 0xFFFF : type;
    q.channel = m_nChannel;
    q.start = midnight - 1800;
    q.end = midnight + 86399 + 1800;
    q.deviceId = m_szDeviceId;
    // Stored before sending, so that the replies can be matched to this query and those of an
    // earlier one dropped.
    m_nQuerySeq = q.sequence;
    const std::optional<LogicCommand> cmd = BuildRecordQuery(q);
    if (!cmd) {
        // No request leaves, so no reply would ever end the wait; the query is marked finished
        // here.
        m_bQueryIdle = 1;
        Notice(9);
        return;
    }
    Send(*cmd);
    // Stays 0 until an empty batch or a failure ends the query. StartAnalysis and OnPlay refuse to
    // work until then.
    m_bQueryIdle = 0;
}

// Records arrive in batches: a reply with a positive count adds to the list and more may follow,
// while a count of zero closes the query.
void CSliceAnalyseDlg::OnRecordQueryReply(const LogicNotify* pNotify)
{
    if (!pNotify)
        return;
    const RecordQueryReply r = ReadRecordQueryReply(*pNotify);
    if (r.page != RecordQueryPage::Slice)
        return;  // another page's reply: that page frees it
    // From here on the reply's memory belongs to this page, and the guard covers the early returns
    // below.
    const ScopedLogicMemory items(r.items);
    if (!m_bActive) {
        m_bQueryIdle = 1;
        return;
    }
    if (r.result != 0) {
        m_bQueryIdle = 1;
        NoticeReply(*pNotify);
        return;
    }
    // The reply carries the low 16 bits of the sequence number: a query numbered 70000 is answered
    // as 4464.
    if (r.sequence != (m_nQuerySeq & 0xFFFF))
        return;
    if (r.count > 0) {
        const auto* list = items.as<RemoteRecordItem>();
        // The count in the reply is held against the size of the memory block. If it says 100 and
        // the block has room for 40, 40 are read; without a block it is 0.
        const std::size_t available = MemorySize(r.items) / sizeof(RemoteRecordItem);
        const int count = list ? int(std::min<std::size_t>(std::size_t(r.count), available)) : 0;
        // The local array must stay alive through the next call, which gets a bare pointer into
        // it.
        const QByteArray deviceId = FieldBytes(pNotify->deviceId, 32);
        StoreRecordBatch(m_Player, list, count, r.channel, deviceId.constData(), std::int64_t(r.start), r.dayIndex);
        return;
    }
    // The end of the query: one notice if no record came at all, another if the list is filled.
    m_bQueryIdle = 1;
    Notice(m_Player.m_Records.empty() ? 8 : 26);
}

// ---- slicing and the analysis

int CSliceAnalyseDlg::ChoiceMinutes(CSkinCbx& combo) const
{
    // 0 means no choice could be read; it goes into PlanSlices like any other number.
    if (!combo.GetSafeHwnd() || combo.GetCurSel() < 0)
        return 0;
    return LeadingMinutes(combo.GetLBText(combo.GetCurSel()));
}

// Blanks the labels from a slot to the right end of the strip. A negative start means the first
// slot, and a start past the last slot changes nothing.
void CSliceAnalyseDlg::EmptyLabels(int from)
{
    for (int i = std::max(0, from); i < kVisibleSlices; ++i) {
        if (m_Skin.m_FlagTime[std::size_t(i)].GetSafeHwnd())
            m_Skin.m_FlagTime[std::size_t(i)].SetStaticText(QString());
        if (m_Skin.m_FlagNum[std::size_t(i)].GetSafeHwnd())
            m_Skin.m_FlagNum[std::size_t(i)].SetStaticText(QString());
    }
}

void CSliceAnalyseDlg::ShowSliceLabels(int slot, int slice)
{
    CStaticEx& time = m_Skin.m_FlagTime[std::size_t(slot)];
    CStaticEx& number = m_Skin.m_FlagNum[std::size_t(slot)];
    if (!time.GetSafeHwnd() || !number.GetSafeHwnd())
        return;
    const SliceSpan& s = m_Slices[std::size_t(slice)];
    // An unused slice has a begin of 0, so its slot gets empty labels rather than a date from
    // 1970.
    if (s.begin > 0) {
        time.SetStaticText(CTime(s.begin).Format(QStringLiteral("%H:%M:%S")));
        number.SetStaticText(SliceNumberText(slice, m_nSliceCount));
    } else {
        time.SetStaticText(QString());
        number.SetStaticText(QString());
    }
}

void CSliceAnalyseDlg::RepaintSlots()
{
    if (!GetSafeHwnd())
        return;
    // One pixel wider than the slots on every side, from 45, 599 to 981, 687, so that the
    // selection frame is wiped too.
    CRect strip(kSliceSlotRects.front().left - 1, kSliceSlotRects.front().top - 1, kSliceSlotRects.back().right + 1,
                kSliceSlotRects.back().bottom + 1);
    InvalidateRect(&strip, TRUE);
    for (CSliceVideoWnd& zoom : m_Skin.m_ZoomWnd)
        if (zoom.GetSafeHwnd())
            zoom.Invalidate(TRUE);
}

// One command both starts and stops the analysis. A start ends a running playback after asking,
// drops the old slices, plans new ones around the chosen clock time and sends off the first;
// OnSliceAnalysed then drives the rest.
void CSliceAnalyseDlg::StartAnalysis()
{
    if (!m_bQueryIdle) {
        Notice(25);
        return;
    }
    if (m_bAnalysing) {
        // The same command stops the analysis; the slices analysed so far stay.
        StopPlayer(SliceHandle(m_nAnalyseIndex), m_Player.nRecordId);
        EmptyLabels(m_nAnalyseIndex);
        // The slice in work does not count. If index 3 is being analysed, slices 0 to 2 are done
        // and the count becomes 3. OnSliceAnalysed relies on this to recognise an answer that
        // arrives after the stop.
        m_nSliceCount = std::max(0, m_nAnalyseIndex);
        m_bAnalysing = 0;
        UpdateButtons(0);
        return;
    }
    if (Running(m_Player)) {
        if (MessageBox(Tr("Do you want to stop this playback?"), Tr("System Prompt"), MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
            return;
        SetNormalSpeed();
        StopPlayer(MainPlayHandle(), m_Player.nRecordId);
        m_nPlaying = -1;
    }
    if (m_nSliceCount > 0)
        Send(BuildReleaseSlices(0));
    m_nSliceCount = 0;
    // Cleared before LayoutSliceWindows, which fills the labels from this array.
    m_Slices = {};
    m_nFirstVisible = 0;
    RepaintSlots();
    m_nSelected = -1;
    LayoutSliceWindows();
    EmptyLabels(0);

    const int before = ChoiceMinutes(m_Skin.m_cbxBefore);
    const int after = ChoiceMinutes(m_Skin.m_cbxAfter);
    const int interval = ChoiceMinutes(m_Skin.m_cbxInterval);
    CTime clock(m_tDay);
    if (m_TimeCtrl.GetSafeHwnd())
        m_TimeCtrl.GetTime(clock);
    const CTime day(m_tDay);
    // The control supplies just the clock time and the date comes from m_tDay, so a date in the
    // control has no effect.
    const std::int64_t centre =
        CTime(day.GetYear(), day.GetMonth(), day.GetDay(), clock.GetHour(), clock.GetMinute(), clock.GetSecond())
            .GetTime();
    // A count of 0 means that no slices could be planned; the plan then names the notice to show.
    const SlicePlan plan = PlanSlices(m_Player, centre, before, after, interval);
    if (plan.count == 0) {
        m_nSliceCount = 0;
        Notice(plan.notice);
        UpdateButtons(0);
        return;
    }
    m_nSliceCount = plan.count;
    m_Slices = plan.slices;
    // The strip was scrolled back to the start above, so slot and slice have the same number here.
    // Slices past the last visible slot get their labels when the strip scrolls.
    for (int i = 0; i < std::min(plan.count, kVisibleSlices); ++i)
        ShowSliceLabels(i, i);
    m_nAnalyseIndex = 0;
    // RecordForTime may move this copy to the start of the next record. The slice itself keeps its
    // planned begin, and that is what the request carries.
    std::int64_t t = m_Slices[0].begin;
    const int found = RecordForTime(m_Player, t);
    if (found < 0) {
        Notice(9);
        return;
    }
    // The analysis counts as running only after a request has left; a refusal leaves the flag at
    // 0.
    if (StartSliceAnalysis(0, m_Player.m_Records[std::size_t(found)].itemId, m_Slices[0].begin) == 1) {
        m_bAnalysing = 1;
        UpdateButtons(0);
    }
}

// Returns 1 when the request was sent and -1 when it was refused. MayStart turns down a playing
// player, so the slice before must have been stopped first.
int CSliceAnalyseDlg::StartSliceAnalysis(int slice, int itemId, std::int64_t begin)
{
    if (slice < 0 || slice >= m_nSliceCount)
        return -1;
    if (!MayStart())
        return -1;
    SendStart(FindRecordByIdOrFirst(m_Player, itemId), begin, SliceHandle(slice));
    return 1;
}

// Handles the start answers of both the main window and the slice windows, as both go out through
// SendStart.
void CSliceAnalyseDlg::OnStartPlaybackReply(const LogicNotify* pNotify)
{
    if (!pNotify || !m_bActive)
        return;
    const PlaybackReply r = ReadStartReply(*pNotify);
    // Only the low 16 bits of the sequence come back. An answer to an older start is neither
    // logged nor allowed to change the state.
    if (r.sequence == (m_Player.nStartSeq & 0xFFFF)) {
        SendPlaybackLog(true, r.itemId, r.result);
        if (r.result == 0) {
            const int index = FindRecordById(m_Player, r.itemId);
            if (index >= 0)
                m_Player.m_Records[std::size_t(index)].progress = RecordProgress::Started;
            // SendStart left a time here when the wished moment lies inside the record. It is
            // cleared after the seek, so that it serves one start.
            if (m_Player.tStartAt > 0) {
                SeekPlayer(r.play, r.itemId, m_Player.tStartAt);
                m_Player.tStartAt = 0;
            }
            if (r.play == MainPlayHandle())
                OpenSoundIfWanted();
        } else {
            NoticeReply(*pNotify);
            // A failed start during an analysis keeps the slices finished so far: failing at index
            // 2 leaves a count of 2. Without an analysis the count stays as it is.
            m_nSliceCount = std::max(0, m_bAnalysing ? m_nAnalyseIndex : m_nSliceCount);
            if (m_bAnalysing)
                EmptyLabels(m_nAnalyseIndex);
            m_bAnalysing = 0;
            // Back to Listed, the state from which MayStart allows another try.
            m_Player.nState = PlaybackState::Listed;
            m_Player.nRecordId = 0;
            UpdateButtons(0);
        }
    }
    if (m_Player.nSpeed == PlaybackSpeed::Normal)
        if (ILogicMdl* logic = Logic(); logic && MainPlayHandle())
            logic->PlayNormalSpeed(MainPlayHandle());
}

// Stops the window that has finished and moves the analysis to the next slice, until the last one
// is done or no record is left for it.
void CSliceAnalyseDlg::OnSliceAnalysed(const LogicNotify* pNotify)
{
    if (!pNotify || !m_bActive)
        return;
    // The window handle travels in the low 32 bits of the value.
    const HWND handle = HWND(DWORD(std::uint64_t(pNotify->value1) & 0xFFFFFFFFu));
    const int itemId = RecordWordOf(*pNotify);
    // The player must return to Listed before the next slice, or MayStart would refuse it as still
    // playing.
    StopPlayer(handle, itemId);
    if (pNotify->param1 != 0) {
        m_bAnalysing = 0;
        UpdateButtons(0);
        Notice(31);
        return;
    }
    // An answer from a window other than the one in work must not advance the index.
    if (m_nAnalyseIndex < 0 || handle != SliceHandle(m_nAnalyseIndex))
        return;
    // This is the late answer after the user's stop. Stopping at index 3 set the count to 3, so
    // the index is no longer below it, and the window's result is given up.
    if (!m_bAnalysing && m_nAnalyseIndex >= m_nSliceCount) {
        Send(BuildReleaseSlices(handle));
        return;
    }
    ++m_nAnalyseIndex;
    if (m_nAnalyseIndex >= m_nSliceCount) {
        m_bAnalysing = 0;
        // With the slices finished, mode 1 opens the playback buttons.
        UpdateButtons(1);
        Notice(30);
        return;
    }
    // A copy again: the lookup may shift it, while the request below uses the planned begin.
    std::int64_t t = m_Slices[std::size_t(m_nAnalyseIndex)].begin;
    const int found = RecordForTime(m_Player, t);
    if (found >= 0) {
        StartSliceAnalysis(m_nAnalyseIndex, m_Player.m_Records[std::size_t(found)].itemId,
                           m_Slices[std::size_t(m_nAnalyseIndex)].begin);
    } else {
        m_bAnalysing = 0;
        Notice(12);
    }
}

void CSliceAnalyseDlg::OnRepaintNotify(const LogicNotify* pNotify)
{
    if (!pNotify || !m_bActive || pNotify->param1 < 0)
        return;
    const HWND handle = HWND(DWORD(std::uint64_t(pNotify->value1) & 0xFFFFFFFFu));
    if (handle != 0)
        ::InvalidateRect(handle, nullptr, TRUE);
}

// ---- players

int CSliceAnalyseDlg::StopPlayer(HWND hPlay, int itemId)
{
    // Returns 1 when a stop was sent and -1 otherwise, so callers can stop without first asking
    // whether anything runs.
    if (!Running(m_Player))
        return -1;
    // The id is checked against the list, but the command below names the record held in m_Player.
    if (FindRecordById(m_Player, itemId) < 0) {
        Notice(10);
        return -1;
    }
    // Set at once rather than on the reply, which lets callers stop one record and start the next
    // in the same step.
    m_Player.nState = PlaybackState::Listed;
    m_Player.tPausedSeek = 0;
    Send(BuildStopPlayback(m_Player.nRecordId, hPlay));
    m_nVolume = 0;
    CAppContext* context = PeekAppContext();
    // The sound is closed only if this channel is the audible one, so another channel's sound is
    // left alone.
    if (context && context->IsCurrentSound(m_szDeviceId, m_nChannel, 3))
        context->CloseSoundIfCurrent(m_szDeviceId, m_nChannel, 3);
    m_bSound = FALSE;
    if (GetSafeHwnd())
        InvalidateRect(&m_rcVolume, FALSE);
    return 1;
}

int CSliceAnalyseDlg::SeekPlayer(HWND hPlay, int itemId, std::int64_t t)
{
    // The paused main player moved elsewhere in its record resumes there.
    if (hPlay == MainPlayHandle() && m_Player.nState == PlaybackState::Paused && itemId == m_Player.nRecordId)
        m_Player.tPausedSeek = t;
    // The request carries the time as 32-bit seconds.
    Send(BuildSliceSeek(itemId, hPlay, DWORD(std::uint64_t(t) & 0xFFFFFFFFu)));
    return 1;
}

// The recorded speed returns to normal even when there is no player to tell, so the state and the
// limits in OnFast and OnSlow start afresh.
void CSliceAnalyseDlg::SetNormalSpeed()
{
    if (ILogicMdl* logic = Logic(); logic && MainPlayHandle())
        logic->PlayNormalSpeed(MainPlayHandle());
    m_Player.nSpeed = PlaybackSpeed::Normal;
}

void CSliceAnalyseDlg::OpenSoundIfWanted()
{
    if (m_nVolume <= 0)
        return;
    CAppContext* context = PeekAppContext();
    if (!context || !MainPlayHandle())
        return;
    context->OpenSound(MainPlayHandle(), m_szDeviceId, m_nChannel, 3);
    m_bSound = TRUE;
    // Scales the pixel offset to the player's range: 30 becomes 33322, and 58, the largest a click
    // can give, becomes 64424.
    if (ILogicMdl* logic = context->LogicMdl())
        logic->SetPlayVolume(MainPlayHandle(), m_nVolume * 65535 / 59);
}

// An id missing from the list is still logged, with a zeroed record and an empty file name.
void CSliceAnalyseDlg::SendPlaybackLog(bool start, int itemId, int result)
{
    const int index = FindRecordById(m_Player, itemId);
    RemoteRecordItem record {};
    if (index >= 0)
        record = m_Player.m_Records[std::size_t(index)].record;
    const QString fileName = index >= 0 ? AnsiToWide(FieldBytes(record.fileName, sizeof record.fileName)) : QString();
    // Stands in for both names when there is no manage dialog to look them up.
    QString device = Tr("Nothing");
    QString channel = device;
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pManageDlg)
        context->m_windows.pManageDlg->GetChannelNames(device, m_szDeviceId, channel, m_nChannel, 3);
    const PlaybackTranslator tr = [](const QString& key) { return TranslateText(key); };
    const QString text = PlaybackLogText(start, result, device, channel, fileName, tr);
    // The record is a local variable, so the command gets a copy of its own.
    Send(BuildPlaybackLog(start, result, m_nChannel, NewMemoryCopy(&record, sizeof record), m_szDeviceId, fileName,
                          text));
}

int CSliceAnalyseDlg::StartMainPlayback(int itemId, std::int64_t t)
{
    if (!MayStart())
        return -1;
    // A slice handle of 0 makes SendStart use the main window.
    SendStart(FindRecordByIdOrFirst(m_Player, itemId), t, 0);
    if (m_Player.nSpeed == PlaybackSpeed::Normal)
        SetNormalSpeed();
    return 1;
}

// Goes on in another record without asking MayStart about the state. Instead currentId must still
// be the player's record, which holds right after StopPlayer, since that leaves nRecordId alone.
int CSliceAnalyseDlg::RestartMainPlayback(int currentId, int newId, std::int64_t t)
{
    if (currentId != m_Player.nRecordId || m_Player.m_Records.empty())
        return -1;
    const int index = FindRecordById(m_Player, newId);
    if (index < 0) {
        Notice(10);
        return -1;
    }
    SendStart(index, t, 0);
    return 1;
}

// Paused is accepted besides Listed, because resuming is sent as a new start. An empty list is
// refused without a notice.
bool CSliceAnalyseDlg::MayStart()
{
    if (!MainPlayHandle()) {
        Notice(5);
        return false;
    }
    if (m_Player.nState != PlaybackState::Listed && m_Player.nState != PlaybackState::Paused) {
        Notice(16);
        return false;
    }
    return !m_Player.m_Records.empty();
}

void CSliceAnalyseDlg::SendStart(int index, std::int64_t t, HWND slice)
{
    // At most one record is in work, so the marks of the earlier one are wiped before the new
    // start.
    for (PlaybackRecordItem& item : m_Player.m_Records)
        item.progress = RecordProgress::Listed;
    // The index is used unchecked; callers make sure that the list is not empty and the index
    // valid.
    const PlaybackRecordItem& item = m_Player.m_Records[std::size_t(index)];
    m_Player.nState = PlaybackState::Playing;
    const int sequence = NextSequenceNumber();
    // The player knows what it waits for before the request leaves, so no answer can come first.
    m_Player.nRecordId = item.itemId;
    m_Player.nStartSeq = sequence;
    m_Player.tPausedSeek = 0;
    // Keeps a time only inside the record. For one from 10:00 to 10:30, 10:10 is kept and sought
    // after the start reply, while 10:40 becomes 0 and the record plays without a seek.
    m_Player.tStartAt = t > 0 && Begin(item) <= t && t <= End(item) ? t : 0;
    // A slice window is analysed (513), the main play window plays (502).
    Send(slice ? BuildAnalyseSlice(sequence, item.itemId, slice, m_Player.nChannel, t, m_Player.szDeviceId, item.record)
               : BuildStartPlayback(sequence, item.itemId, MainPlayHandle(), m_Player.nChannel, t, m_Player.szDeviceId,
                                    item.record));
}

// ---- zoom windows

void CSliceAnalyseDlg::StartZoom(int zoom, int slice)
{
    // Callers may pass neighbours that do not exist, such as -1 or the slice after the last;
    // nothing is sent for them.
    if (slice >= 0 && slice < m_nSliceCount)
        Send(BuildZoomSlice(true, SliceHandle(slice), ZoomHandle(zoom)));
}

void CSliceAnalyseDlg::StopZoom(int zoom, int slice)
{
    if (slice >= 0 && slice < m_nSliceCount)
        Send(BuildZoomSlice(false, SliceHandle(slice), ZoomHandle(zoom)));
}

namespace {

// The slices the zoom windows show around s when the player moved there.
std::array<int, 3> ZoomTriple(int s)
{
    // At both ends the three are shifted inwards instead of running out of range. With twenty
    // slices, 0 gives 0, 1, 2, then 5 gives 4, 5, 6 and 19 gives 17, 18, 19.
    if (s <= 0)
        return {0, 1, 2};
    if (s >= kMaxSlices - 1)
        return {kMaxSlices - 3, kMaxSlices - 2, kMaxSlices - 1};
    return {s - 1, s, s + 1};
}

}  // namespace

void CSliceAnalyseDlg::StopZoomTriple(int slice)
{
    const std::array<int, 3> t = ZoomTriple(slice);
    for (int k = 0; k < 3; ++k)
        StopZoom(k, t[std::size_t(k)]);
}

void CSliceAnalyseDlg::StartZoomTriple(int slice)
{
    const std::array<int, 3> t = ZoomTriple(slice);
    for (int k = 0; k < 3; ++k)
        StartZoom(k, t[std::size_t(k)]);
}

// ---- slots and selection

void CSliceAnalyseDlg::LayoutSliceWindows()
{
    for (int i = 0; i < kMaxSlices; ++i) {
        CSliceVideoWnd& w = m_Skin.m_NormalWnd[std::size_t(i)];
        if (!w.GetSafeHwnd())
            continue;
        // With the first visible slice at 3, slice 5 lands in slot 2 and slice 2 in slot -1, which
        // hides it.
        const int slot = i - m_nFirstVisible;
        if (slot >= 0 && slot < kVisibleSlices) {
            w.MoveWindow(&kSliceSlotRects[std::size_t(slot)]);
            w.ShowWindow(SW_SHOW);
            ShowSliceLabels(slot, i);
        } else {
            w.ShowWindow(SW_HIDE);
        }
    }
}

int CSliceAnalyseDlg::SlotAt(CPoint point) const
{
    // The gaps between the slots belong to none of them, so a point there gives -1.
    for (int k = 0; k < kVisibleSlices; ++k)
        if (kSliceSlotRects[std::size_t(k)].PtInRect(point))
            return k;
    return -1;
}

// Gives an empty rectangle when nothing is selected or the slice is scrolled out of sight; callers
// test for that. Otherwise the frame lies one pixel outside the slice window, which would cover it
// if it were drawn inside.
CRect CSliceAnalyseDlg::SelectionFrame(int slice) const
{
    const int slot = slice - m_nFirstVisible;
    if (slice < 0 || slot < 0 || slot >= kVisibleSlices)
        return CRect();
    CRect r = kSliceSlotRects[std::size_t(slot)];
    r.InflateRect(1, 1);
    return r;
}

// Moves the selection from the program's side, as playback reaches the next slice, and scrolls the
// strip until that slice is visible.
void CSliceAnalyseDlg::SelectSlice(int slice)
{
    const int old = m_nSelected;
    // The old frame depends on m_nFirstVisible, so it has to be invalidated before the strip
    // scrolls.
    if (GetSafeHwnd() && !SelectionFrame(old).IsRectEmpty()) {
        const CRect frame = SelectionFrame(old);
        InvalidateRect(&frame, TRUE);
    }
    // The same three zoom windows serve the new selection, so the old slices are detached first.
    if (old != -1)
        StopZoomTriple(old);
    m_nSelected = slice;
    if (slice >= 0 && slice < m_nFirstVisible) {
        m_nFirstVisible = slice;
        LayoutSliceWindows();
    } else if (slice >= m_nFirstVisible + kVisibleSlices) {
        // Scrolls just far enough to bring the slice into the last slot: with eight slots, slice 8
        // makes slice 1 the first one.
        m_nFirstVisible = slice - (kVisibleSlices - 1);
        LayoutSliceWindows();
    }
    if (GetSafeHwnd() && !SelectionFrame(slice).IsRectEmpty()) {
        const CRect frame = SelectionFrame(slice);
        InvalidateRect(&frame, TRUE);
    }
    if (slice != -1)
        StartZoomTriple(slice);
    const bool valid = slice >= 0 && slice < m_nSliceCount;
    // While the player plays or is paused, the buttons follow the player and not the selection.
    if (m_Player.nState == PlaybackState::Listed)
        UpdateButtons(valid ? 1 : 0);
    // StartAnalysis reads this control, so the next analysis is centred on the begin of the
    // selected slice.
    if (valid && m_Slices[std::size_t(slice)].begin != 0 && m_TimeCtrl.GetSafeHwnd())
        m_TimeCtrl.SetTime(CTime(m_Slices[std::size_t(slice)].begin));
}

void CSliceAnalyseDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_rcVolume.PtInRect(point)) {
        if (Running(m_Player) && !m_bAnalysing) {
            // The offset from the left edge is the volume, so a click on the first pixel gives 0
            // and turns the sound off.
            m_nVolume = int(point.x - m_rcVolume.left);
            CAppContext* context = PeekAppContext();
            if (m_nVolume > 0) {
                OpenSoundIfWanted();
            } else if (context) {
                context->CloseSoundIfCurrent(m_szDeviceId, m_nChannel, 3);
                m_bSound = FALSE;
            }
            InvalidateRect(&m_rcVolume, FALSE);
        }
        return;
    }
    // Remembers the frame as it stands now, for OnLButtonUp to wipe once the selection moves.
    if (m_nSelected >= 0)
        m_rcSelFrame = SelectionFrame(m_nSelected);
    if (SlotAt(point) < 0) {
        // The page's background drags the playback window.
        if (CWnd* parent = GetParent()) {
            CPoint screen = point;
            ClientToScreen(&screen);
            // Windows takes this for a press on the title bar and moves the parent window.
            parent->SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
        }
        return;
    }
    CDialog::OnLButtonDown(nFlags, point);
}

// The selection changes on release. It is locked during an analysis, and a click on the selected
// slice does nothing.
void CSliceAnalyseDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    const int slot = SlotAt(point);
    if (slot < 0) {
        CDialog::OnLButtonUp(nFlags, point);
        return;
    }
    const int s = m_nFirstVisible + slot;
    if (s >= kMaxSlices || m_bAnalysing || s == m_nSelected)
        return;
    if (GetSafeHwnd() && !m_rcSelFrame.IsRectEmpty())
        InvalidateRect(&m_rcSelFrame, TRUE);
    const int old = m_nSelected;
    // A click keeps its slice in the middle zoom window even at the ends, unlike ZoomTriple. For
    // slice 0 the left neighbour is -1, which StopZoom and StartZoom skip.
    StopZoom(0, old - 1);
    StopZoom(1, old);
    StopZoom(2, old + 1);
    m_nSelected = s;
    if (GetSafeHwnd()) {
        const CRect frame = SelectionFrame(s);
        InvalidateRect(&frame, TRUE);
    }
    StartZoom(0, s - 1);
    StartZoom(1, s);
    StartZoom(2, s + 1);
    if (m_Player.nState == PlaybackState::Listed)
        UpdateButtons(s < m_nSliceCount ? 1 : 0);
    if (s < m_nSliceCount && m_Slices[std::size_t(s)].begin != 0 && m_TimeCtrl.GetSafeHwnd())
        m_TimeCtrl.SetTime(CTime(m_Slices[std::size_t(s)].begin));
}

// Plays the slice that the first click of the pair has selected.
void CSliceAnalyseDlg::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    if (SlotAt(point) < 0) {
        CDialog::OnLButtonDblClk(nFlags, point);
        return;
    }
    if (m_nSelected < 0 || m_bAnalysing)
        return;
    if (Running(m_Player)) {
        // The start below needs a player in Listed or Paused, so a running playback is stopped
        // first.
        StopPlayer(MainPlayHandle(), m_Player.nRecordId);
        m_nPlaying = -1;
        UpdateButtons(1);
    }
    if (m_nSelected >= m_nSliceCount)
        return;
    std::int64_t t = m_Slices[std::size_t(m_nSelected)].begin;
    const int found = RecordForTime(m_Player, t);
    if (found < 0)
        return;
    if (StartMainPlayback(m_Player.m_Records[std::size_t(found)].itemId, m_Slices[std::size_t(m_nSelected)].begin) ==
        1) {
        // Set only after a successful start, because OnPlayProgress measures the position against
        // this slice.
        m_nPlaying = m_nSelected;
        UpdateButtons(2);
    }
}

// Moves the strip by one slice, not by a full row.
void CSliceAnalyseDlg::OnPreviousPage()
{
    if (m_nFirstVisible > 0)
        --m_nFirstVisible;
    LayoutSliceWindows();
    Invalidate(FALSE);
}

void CSliceAnalyseDlg::OnNextPage()
{
    // Stops once the last slice is in view: with 10 slices and 8 slots the first visible one gets
    // no further than 2.
    if (m_nFirstVisible + kVisibleSlices < m_nSliceCount)
        ++m_nFirstVisible;
    LayoutSliceWindows();
    Invalidate(FALSE);
}

// ---- buttons

void CSliceAnalyseDlg::UpdateButtons(int mode)
{
    // The modes used here are 0 without slices, 1 with slices ready, 2 while playing and 4 while
    // paused.
    m_nButtonMode = mode;
    const SliceButtons b = SliceButtonsOfMode(mode);
    const auto enable = [](CWnd& w, bool on) {
        if (w.GetSafeHwnd())
            w.EnableWindow(on ? TRUE : FALSE);
    };
    enable(m_Skin.m_btnPlay, b.play);
    enable(m_Skin.m_btnStop, b.stop);
    enable(m_Skin.m_btnPause, b.pause);
    enable(m_Skin.m_btnFast, b.fast);
    enable(m_Skin.m_btnSlow, b.slow);
    enable(m_Skin.m_btnNextFrame, b.nextFrame);
    enable(m_Skin.m_btnSnapshot, b.snapshotAndSlider);
    enable(m_Skin.m_sldPlay, b.snapshotAndSlider);
    if (m_Skin.m_btnAnalyse.GetSafeHwnd()) {
        // The caption depends on m_bAnalysing and not on the mode, so that flag must be set before
        // this call.
        m_Skin.m_btnAnalyse.SetButtonText(Tr(m_bAnalysing ? "Stop" : "Slice"));
        m_Skin.m_btnAnalyse.Invalidate(FALSE);
    }
}

// Derives the mode from the player's state, for handlers that do not know what changed.
void CSliceAnalyseDlg::RefreshButtonsByState()
{
    switch (m_Player.nState) {
    case PlaybackState::Listed: UpdateButtons(m_nSliceCount > 0 ? 1 : 0); break;
    case PlaybackState::Playing: UpdateButtons(2); break;
    case PlaybackState::Paused: UpdateButtons(4); break;
    default: UpdateButtons(0); break;
    }
}

// ---- the main player's commands

void CSliceAnalyseDlg::OnPlay()
{
    if (!m_bQueryIdle) {
        Notice(25);
        return;
    }
    // A selection of -1 passes this test; the Listed case below then falls back to the first
    // slice.
    if (m_nSelected >= m_nSliceCount)
        return;
    if (m_Player.nState == PlaybackState::Playing) {
        // Play during playback is the way back to normal speed from fast, slow or single frames.
        if (m_Player.nSpeed != PlaybackSpeed::Normal)
            SetNormalSpeed();
        return;
    }
    if (m_Player.nState == PlaybackState::Listed) {
        if (m_nSliceCount <= 0)
            return;
        const std::int64_t t = m_Slices[std::size_t(std::max(0, m_nSelected))].begin;
        const int found = FindRecordContaining(m_Player, t, false);
        // When no record contains the begin, 0 goes on as the id and FindRecordByIdOrFirst settles
        // the record.
        const int itemId = found >= 0 ? m_Player.m_Records[std::size_t(found)].itemId : 0;
        if (StartMainPlayback(itemId, t) == 1) {
            m_nPlaying = m_nSelected;
            UpdateButtons(2);
        }
        return;
    }
    // SeekPlayer noted a time while the player was paused, so playback resumes there and not at
    // the place of the pause.
    if (m_Player.nState == PlaybackState::Paused && m_Player.tPausedSeek != 0 &&
        FindRecordById(m_Player, m_Player.nRecordId) >= 0) {
        if (StartMainPlayback(m_Player.nRecordId, m_Player.tPausedSeek) == 1)
            UpdateButtons(2);
        return;
    }
    if (m_Player.nState == PlaybackState::Paused) {
        // Without a playing slice there are no bounds to resume within: the player resumes where
        // its record begins.
        std::int64_t t = 0;
        // The slider's percentage is turned back into a time within the playing slice, which then
        // finds the record.
        if (m_nPlaying >= 0 && m_nPlaying < m_nSliceCount)
            t = SliceTimeAt(m_Slices[std::size_t(m_nPlaying)], m_Skin.m_sldPlay.GetPos());
        const int found = t > 0 ? FindRecordContaining(m_Player, t, false) : -1;
        const int itemId = found >= 0 ? m_Player.m_Records[std::size_t(found)].itemId : m_Player.nRecordId;
        // A time of 0 makes SendStart clear tStartAt, so no seek follows the start reply.
        if (StartMainPlayback(itemId, 0) == 1)
            UpdateButtons(2);
    }
}

void CSliceAnalyseDlg::OnPause()
{
    if (m_Player.nState != PlaybackState::Playing)
        return;
    // A record that is no longer in the list cannot be paused; the state stays Playing.
    if (FindRecordById(m_Player, m_Player.nRecordId) < 0) {
        Notice(10);
        return;
    }
    // The state changes without waiting for the answer; OnPauseReply then sets the buttons from
    // it.
    m_Player.nState = PlaybackState::Paused;
    Send(BuildPausePlayback(m_Player.nRecordId, MainPlayHandle()));
    UpdateButtons(4);
}

void CSliceAnalyseDlg::OnStop()
{
    SetNormalSpeed();
    if (StopPlayer(MainPlayHandle(), m_Player.nRecordId) == 1) {
        UpdateButtons(1);
        m_nPlaying = -1;
    }
}

void CSliceAnalyseDlg::OnFast()
{
    // FrameStep is no step on the speed scale, so the speed from before the single frames is put
    // back before it is compared and raised.
    if (m_Player.nSpeed == PlaybackSpeed::FrameStep)
        m_Player.nSpeed = m_nSavedSpeed;
    if (m_Player.nSpeed + 1 > PlaybackSpeed::Fastest)
        return;
    if (ILogicMdl* logic = Logic())
        logic->PlayFaster(MainPlayHandle());
    ++m_Player.nSpeed;
}

void CSliceAnalyseDlg::OnSlow()
{
    // As in OnFast, the saved speed replaces FrameStep before the lower limit is tested.
    if (m_Player.nSpeed == PlaybackSpeed::FrameStep)
        m_Player.nSpeed = m_nSavedSpeed;
    if (m_Player.nSpeed - 1 < PlaybackSpeed::Slowest)
        return;
    if (ILogicMdl* logic = Logic())
        logic->PlaySlower(MainPlayHandle());
    --m_Player.nSpeed;
}

void CSliceAnalyseDlg::OnNextFrame()
{
    // Saved on the first single frame only. A second one would overwrite the real speed with
    // FrameStep.
    if (m_Player.nSpeed != PlaybackSpeed::FrameStep)
        m_nSavedSpeed = m_Player.nSpeed;
    if (ILogicMdl* logic = Logic())
        logic->PlayOneFrame(MainPlayHandle(), 0);
    m_Player.nSpeed = PlaybackSpeed::FrameStep;
}

void CSliceAnalyseDlg::OnSnapshot()
{
    if (!Running(m_Player))
        return;
    const QString base = PlaybackSettings().PicPath;
    const std::int64_t now = CTime::GetCurrentTime().GetTime();
    // The day's folder has to exist before a file path in it is built; an empty result means it
    // could not be had.
    if (MakePlaybackDayFolder(base, PlaybackUserName(), now).isEmpty()) {
        MessageBox(Tr("The path is wrong!"), Tr("System Prompt"), MB_ICONEXCLAMATION);
        return;
    }
    if (FindRecordById(m_Player, m_Player.nRecordId) < 0)
        return;
    const PlaybackPath path =
        BuildPlaybackFilePath(base, PlaybackUserName(), m_szDeviceId, m_nChannel, now, QStringLiteral(".bmp"), 1024);
    if (path.result == PlaybackPathResult::TooLong) {
        ShowNotice(kSeverityError, Tr("The path is wrong!"));
        return;
    }
    if (path.result != PlaybackPathResult::Ok)
        return;
    if (ILogicMdl* logic = Logic())
        logic->CapturePicture(MainPlayHandle(), WideToAnsi(path.path).constData());
    ShowNotice(kSeverityInfo, Tr("Success to catching pic:") + path.path);
}

void CSliceAnalyseDlg::OnSliderPos(LPARAM lParam)
{
    if (HIWORD(lParam) == 1)
        return;
    const int position = std::clamp(int(LOWORD(lParam)), 0, 100);
    if (m_nPlaying < 0 || m_nPlaying >= m_nSliceCount)
        return;
    std::int64_t t = SliceTimeAt(m_Slices[std::size_t(m_nPlaying)], position);
    // In a gap between records t moves to the start of the next one, so the jump lands on recorded
    // time.
    const int found = RecordForTime(m_Player, t);
    if (found < 0) {
        Notice(9);
        return;
    }
    const int newId = m_Player.m_Records[std::size_t(found)].itemId;
    if (Running(m_Player)) {
        // Within the same record a seek is enough; another record needs a stop and a new start.
        if (newId == m_Player.nRecordId) {
            SeekPlayer(MainPlayHandle(), newId, t);
        } else {
            const int current = m_Player.nRecordId;
            StopPlayer(MainPlayHandle(), current);
            if (RestartMainPlayback(current, newId, t) == 1)
                UpdateButtons(2);
        }
    }
    // Covers a player that was already stopped. After a successful restart above the state is
    // Playing, so no second start is sent.
    if (m_Player.nState == PlaybackState::Listed && StartMainPlayback(newId, t) == 1)
        UpdateButtons(2);
}

// ---- the main player's replies

void CSliceAnalyseDlg::OnPauseReply(const LogicNotify* pNotify)
{
    if (!pNotify || !m_bActive)
        return;
    if (pNotify->param1 != 0)
        Notice(15);
    RefreshButtonsByState();
}

// Logs the stop and refreshes the window concerned. The player's state is left alone, since
// StopPlayer has already set it and a new start may be under way.
void CSliceAnalyseDlg::OnStopPlaybackReply(const LogicNotify* pNotify)
{
    if (!pNotify || !m_bActive)
        return;
    const PlaybackReply r = ReadStopReply(*pNotify);
    SendPlaybackLog(false, r.itemId, r.result);
    if (r.result == 0) {
        const int index = FindRecordById(m_Player, r.itemId);
        if (index >= 0)
            m_Player.m_Records[std::size_t(index)].progress = RecordProgress::Stopped;
    }
    if (r.play == MainPlayHandle()) {
        m_Skin.m_PlayWnd.Invalidate(TRUE);
        m_Skin.m_sldPlay.SetPos(0);
        if (m_nSliceCount <= 0)
            UpdateButtons(0);
    } else if (r.play != 0) {
        ::InvalidateRect(r.play, nullptr, TRUE);
    }
}

// Follows both kinds of playback. Sub-code 0 reports a position and 1 the end of a record; for
// slice windows just the end matters, while the main window uses both to run from slice to slice.
void CSliceAnalyseDlg::OnPlayProgress(const LogicNotify* pNotify)
{
    if (!pNotify || !m_bActive || !MainPlayHandle())
        return;
    const PlaybackReply r = ReadProgressReply(*pNotify);
    if (r.play == 0)
        return;
    if (r.play != MainPlayHandle()) {
        // The end of a slice window's record while it is analysed.
        if (r.subCode != 1 || !m_bAnalysing || r.play != SliceHandle(m_nAnalyseIndex))
            return;
        StopPlayer(r.play, r.itemId);
        const SliceSpan& s = m_Slices[std::size_t(m_nAnalyseIndex)];
        const int index = FindRecordById(m_Player, r.itemId);
        // A record that ends exactly where the slice begins has nothing to analyse. Looking one
        // second later finds the record that follows it, and the same slice is tried again there.
        const int next = index >= 0 && End(m_Player.m_Records[std::size_t(index)]) == s.begin
                             ? FindRecordContaining(m_Player, s.begin + 1, false)
                             : -1;
        if (next >= 0) {
            StartSliceAnalysis(m_nAnalyseIndex, m_Player.m_Records[std::size_t(next)].itemId, s.begin);
            return;
        }
        m_bAnalysing = 0;
        // Without such a record the analysis ends here, and the slices before this one stay
        // usable.
        m_nSliceCount = m_nAnalyseIndex;
        EmptyLabels(m_nAnalyseIndex);
        UpdateButtons(m_nSliceCount > 0 ? 1 : 0);
        Notice(33);
        return;
    }
    // Without a playing slice (Play before any selection) nothing follows the player.
    if (m_nPlaying < 0 || m_nPlaying >= m_nSliceCount)
        return;
    if (r.subCode == 0) {
        const std::int64_t p = std::int64_t(r.time);
        const SliceSpan& s = m_Slices[std::size_t(m_nPlaying)];
        if (p > s.begin && p <= s.end) {
            // Percentage of the slice: 150 seconds into a slice of 600 gives 25. The lower bound
            // of 1 prevents a division by zero for a slice without length.
            m_Skin.m_sldPlay.SetPos(int((p - s.begin) * 100 / std::max<std::int64_t>(1, s.end - s.begin)));
            return;
        }
        // A position at or before the begin can occur just after a start or seek and must not move
        // on to the next slice.
        if (p <= s.begin)
            return;
        ++m_nPlaying;
        if (m_nPlaying >= m_nSliceCount) {
            StopPlayer(MainPlayHandle(), r.itemId);
            m_nPlaying = -1;
            return;
        }
        const SliceSpan& n = m_Slices[std::size_t(m_nPlaying)];
        // The player is still ahead of the next slice, so it jumps over the gap, within the record
        // or into another one. Where slices adjoin it simply plays on.
        if (p < n.begin) {
            std::int64_t t = n.begin;
            const int found = RecordForTime(m_Player, t);
            if (found >= 0) {
                const int id = m_Player.m_Records[std::size_t(found)].itemId;
                if (id == m_Player.nRecordId) {
                    SeekPlayer(MainPlayHandle(), id, n.begin);
                } else {
                    StopPlayer(MainPlayHandle(), m_Player.nRecordId);
                    StartMainPlayback(id, n.begin);
                }
            }
        }
        SelectSlice(m_nPlaying);
        Notice(32);
        return;
    }
    if (r.subCode != 1)
        return;
    const int index = FindRecordById(m_Player, r.itemId);
    if (index < 0)
        return;
    StopPlayer(MainPlayHandle(), r.itemId);
    // Playback goes on one second after the record's end. For a slice from 10:00 to 10:10, a
    // record ending at 10:05:00 continues at 10:05:01 in the same slice, and one ending at
    // 10:09:59 reaches 10:10:00 and moves to the next slice.
    std::int64_t t = End(m_Player.m_Records[std::size_t(index)]) + 1;
    bool changed = false;
    if (t >= m_Slices[std::size_t(m_nPlaying)].end) {
        ++m_nPlaying;
        if (m_nPlaying >= m_nSliceCount) {
            m_nPlaying = -1;
            return;
        }
        t = m_Slices[std::size_t(m_nPlaying)].begin;
        changed = true;
    }
    // No search for a later record here: if none contains the time, playback ends.
    const int next = FindRecordContaining(m_Player, t, false);
    if (next < 0)
        return;
    // Goes through RestartMainPlayback, which checks that the ended record is still the player's
    // own.
    if (RestartMainPlayback(r.itemId, m_Player.m_Records[std::size_t(next)].itemId, t) == 1) {
        if (changed)
            SelectSlice(m_nPlaying);
        UpdateButtons(2);
    }
    Notice(14);
}

// ---- painting and messages

BOOL CSliceAnalyseDlg::OnEraseBkgnd(CDC*) { return TRUE; }

void CSliceAnalyseDlg::PaintVolume(CDC& dc)
{
    // The context clears m_bSound when another channel became the audible one.
    if (!m_bSound)
        m_nVolume = 0;
    if (m_nVolume <= 0)
        return;
    // Draws blocks 5 pixels wide, one every 6 pixels. A volume of 20 gives blocks at 933, 939, 945
    // and 951.
    for (int x = m_rcVolume.left; x <= m_rcVolume.left + m_nVolume && x <= 992; x += 6) {
        const CRect block(x, 545, x + 5, 553);
        dc.FillSolidRect(&block, kVolumeColour);
    }
}

void CSliceAnalyseDlg::OnPaint()
{
    CPaintDC dc(this);
    m_Skin.PaintBackgroundOr(&dc, RGB(52, 52, 52));
    PaintVolume(dc);
    // Drawn after the background, which would cover it; the frame is made of four strips one pixel
    // thick.
    const CRect frame = SelectionFrame(m_nSelected);
    if (!frame.IsRectEmpty()) {
        dc.FillSolidRect(CRect(frame.left, frame.top, frame.right, frame.top + 1), kFrameColour);
        dc.FillSolidRect(CRect(frame.left, frame.bottom - 1, frame.right, frame.bottom), kFrameColour);
        dc.FillSolidRect(CRect(frame.left, frame.top, frame.left + 1, frame.bottom), kFrameColour);
        dc.FillSolidRect(CRect(frame.right - 1, frame.top, frame.right, frame.bottom), kFrameColour);
    }
}

HBRUSH CSliceAnalyseDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    // Gives list boxes the page's dark colours. The brush is a member, so it stays valid after the
    // return.
    if (nCtlColor == CTLCOLOR_LISTBOX) {
        pDC->SetBkColor(RGB(52, 52, 52));
        pDC->SetTextColor(RGB(255, 255, 255));
        return m_hBackBrush;
    }
    return CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
}

BOOL CSliceAnalyseDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Notifications with another code, such as a combo box's selection change, go to the base
    // class.
    if (HIWORD(wParam) != BN_CLICKED)
        return CDialog::OnCommand(wParam, lParam);
    switch (LOWORD(wParam)) {
    case IDC_SLICE_ANALYSE: StartAnalysis(); return TRUE;
    case IDC_SLICE_PLAY: OnPlay(); return TRUE;
    case IDC_SLICE_PAUSE: OnPause(); return TRUE;
    case IDC_SLICE_STOP: OnStop(); return TRUE;
    case IDC_SLICE_FAST: OnFast(); return TRUE;
    case IDC_SLICE_SLOW: OnSlow(); return TRUE;
    case IDC_SLICE_NEXT_FRAME: OnNextFrame(); return TRUE;
    case IDC_SLICE_SNAPSHOT: OnSnapshot(); return TRUE;
    case IDC_SLICE_PREV: OnPreviousPage(); return TRUE;
    case IDC_SLICE_NEXT: OnNextPage(); return TRUE;
    // This id equals IDCANCEL, so it is handled here before CDialog can close the dialog by
    // itself.
    case IDC_SLICE_EXIT: OnExit(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CSliceAnalyseDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SKINSLIDER_POS) {
        // The slider sends its own address, which tells it apart from other skinned sliders.
        if (reinterpret_cast<CSkinSlider*>(wParam) == &m_Skin.m_sldPlay)
            OnSliderPos(lParam);
        return 0;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
