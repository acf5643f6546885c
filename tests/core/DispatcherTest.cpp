/*
 * Checks the dispatcher's routing against one table, in which each row pairs a record with the
 * exact ordered trace it must leave on a full set of window doubles. One test runs the rows with
 * the doubles registered, the next runs the same rows with an empty window table and expects
 * silence, and the last borrows the rows' codes for pseudo-random records and watches the count of
 * payload buffers. A new row therefore takes part in all three. The trace is shared by the
 * doubles, so Run empties it before each dispatch.
 */
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "tests/core/DispatchDoubles.h"
#include "tests/core/FakeLogic.h"
#include "tests/support/ClientFixture.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Video area handed out by the playback double, recording what the dispatcher does to single
// windows after a playback reply.
class VideoControl : public IVideoWindowControl {
public:
    // Knows one handle: 0x7001 sits at index 4, and any other gives -1. That is where the 4 in
    // Video::SetWindowBusy(4,0) and Video::ClearWindow(4) comes from.
    int GetWindowIndex(HWND hWnd) override { return hWnd == 0x7001 ? 4 : -1; }
    void SetWindowBusy(int index, int busy) override { Trace("Video::SetWindowBusy", index, busy); }
    void ClearWindow(int index) override { Trace("Video::ClearWindow", index); }
};

// Every target the dispatcher reaches, created as hidden windows and registered.
struct Targets {
    // Its one row is 101, where param1 -5 comes back as the argument in the trace.
    TLoginDlg login;
    // Rebuilt by 402 and by 103 with param1 2 and param2 0. The 103 rows with other parameters
    // reach the map page alone. Recording replies 206 and 207 reach the tree on success, with
    // param2 3 as the channel, and not on failure.
    TDeviceTreeDlg tree;
    // Live-view replies 201 to 203 end here, but a 201 or 209 with source 16 and a 201 with
    // payload 1 leave no trace. Talk replies turn their result into flags: 701 with param1 0 gives
    // OnTalkNotify(1,1,1,...), 702 with param1 9 gives OnTalkNotify(1,0,0,...).
    TManageDlg manage;
    // The application object, not a window, so it is registered but missing from Windows(). It
    // reacts to 104 with param1 2 and ignores 104 with param1 1.
    TOrvaZevirEvaradaApp app;
    // For 201 the source decides: 2 reaches the map page before the workspace, while 1 goes to the
    // workspace alone.
    TPictureDlg picture;
    // Gets the playback replies whose window the slice page does not claim. The slice page is
    // asked first through FindSliceIndex: 0x7001, traced as 28673, falls through to this page,
    // while 0x5111, traced as 20753, stays with the slice page. Replies 502 and 506 carry the
    // window in value1, 503 and 504 in param2.
    TPlaybackDlg playback;
    TTaskDlg task;
    // Failures differ by code. A failed 603 traces OnPresetFailed with value2 2 but nothing with
    // value2 1, a failed 604 still sets an empty list (0,0) in place of the 5 entries announced,
    // and a failed 605 does nothing. A good 605 adds one to param2, so 2 becomes the key dev-1/3.
    TPTZControlDlg ptz;
    // Has no entry in the window table. The dispatcher gets it from the PTZ panel through
    // GetCuriseDlg, which is why that call comes first in the 606 rows.
    TCuriseDlg cruise;
    // Both 1530 and 1542 pass param1 and param2 to the menu item, but 1542 also makes the alarm
    // centre reload its configuration.
    TBottomToolDlg bar;
    TVideoDownloadDlg download;
    TConfigAlarmDlg configAlarm;
    TGlobalAlarmDlg globalAlarm;
    TRelateAlarmDlg relateAlarm;
    TAlarmRelateChannelDlg relateChannel;
    // 1526 and 1541 reload the plan names, while 1540 refreshes the lists. All three end with the
    // alarm centre reloading its configuration, so the order of the two lines is part of the
    // check.
    TAlarmPlanDlg alarmPlan;
    TDeviceState deviceState;
    TPasswordDlg password;
    TSoftUpdataDlg update;
    // Alarm 801 fans out by kind and origin. Motion, param1 3 with value2 1, also reaches the map,
    // the workspace and the device list. An alarm with param1 2 and value2 2 skips the workspace
    // and the device list, and param1 7 leaves the OnAlarm line alone.
    TAlarmDlg alarm;
    TRelateChlTreeDlg relateTree;
    // In a 904 record the payload is a small number that picks the picture's target, not a buffer:
    // 1 is this window, 2 to 4 are the alarm, alarm-out and configuration windows, and 5 reaches
    // none of them.
    TTvWallWnd tvWall;
    TAlarmTvWnd alarmTv;
    TAlarmOutTvWnd alarmOutTv;
    TConfigTvWallDlg configTvWall;
    TConfigTvWnd configTv;
    TLogTreeDlg logTree;
    TLocalFileSearchDlg localFiles;
    TUserFavoriteDlg favourites;
    TUserHistoryDlg history;
    TSliceAnalyseDlg slice;
    TSearchAlarmDlg searchAlarm;
    TDevStateShowDlg stateShow;
    // Reached through the playback double, so it is neither a window nor an entry in the table.
    VideoControl video;

    Targets()
    {
        // Both links must be in place before a row runs, because the cruise dialog and the video
        // area are reached through these two owners.
        ptz.cruise = &cruise;
        playback.control = &video;
        // Some routes skip a target that has no window, so each double gets a hidden one;
        // otherwise rows such as 403 would lose lines.
        for (CWnd* wnd : Windows())
            wnd->Create(QString(), QString(), WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0);
    }
    // A window double added to this struct belongs in this list and in Register as well. Missing
    // here it stays without a window, and missing there the dispatcher cannot find it.
    std::vector<CWnd*> Windows()
    {
        return {&login, &tree, &manage, &picture, &playback, &task, &ptz, &cruise, &bar, &download,
                &configAlarm, &globalAlarm, &relateAlarm, &relateChannel, &alarmPlan, &deviceState, &password,
                &update, &alarm, &relateTree, &tvWall, &alarmTv, &alarmOutTv, &configTvWall, &configTv, &logTree,
                &localFiles, &favourites, &history, &slice, &searchAlarm, &stateShow};
    }
    // Stores bare pointers and passes no ownership, so the table is usable for dispatching only
    // while this object lives.
    void Register(CWindowTable& t)
    {
        t.pLoginDlg = &login;
        t.pDeviceTreeDlg = &tree;
        t.pManageDlg = &manage;
        t.pApp = &app;
        t.pPictureDlg = &picture;
        t.pPlaybackDlg = &playback;
        t.pTaskDlg = &task;
        t.pPTZControlDlg = &ptz;
        t.pBottomToolDlg = &bar;
        t.pVideoDownloadDlg = &download;
        t.pConfigAlarmDlg = &configAlarm;
        t.pGlobalAlarmDlg = &globalAlarm;
        t.pRelateAlarmDlg = &relateAlarm;
        t.pAlarmRelateChannelDlg = &relateChannel;
        t.pAlarmPlanDlg = &alarmPlan;
        t.pDeviceState = &deviceState;
        t.pPasswordDlg = &password;
        t.pSoftUpdataDlg = &update;
        t.pAlarmDlg = &alarm;
        t.pRelateChlTreeDlg = &relateTree;
        t.pTvWallWnd = &tvWall;
        t.pAlarmTvWnd = &alarmTv;
        t.pAlarmOutTvWnd = &alarmOutTv;
        t.pConfigTvWallDlg = &configTvWall;
        t.pConfigTvWnd = &configTv;
        t.pLogTreeDlg = &logTree;
        t.pLocalFileSearchDlg = &localFiles;
        t.pUserFavoriteDlg = &favourites;
        t.pUserHistoryDlg = &history;
        t.pSliceAnalyseDlg = &slice;
        t.pSearchAlarmDlg = &searchAlarm;
        t.pDevStateShowDlg = &stateShow;
    }
};

// The callback runs last and can therefore override the default device id. An empty std::function
// throws when called, hence the test before the call.
LogicNotify Rec(UINT code, const std::function<void(LogicNotify&)>& fill = {})
{
    LogicNotify n = MakeLogicCommand(code);
    SetDeviceIdField(n, "dev-1");
    if (fill)
        fill(n);
    return n;
}

class DispatcherTest : public testsupport::ClientTest {
protected:
    DispatcherTest() : ClientTest({.clock = true, .logic = &logic, .context = true, .notificationWindow = false}) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        g_bSessionReady = 1;  // the first-login steps have their own test
        context = client().context();
    }
    // Hands back a copy, so the caller compares a trace that belongs to this one record.
    std::vector<std::string> Run(const LogicNotify& n)
    {
        TraceLog().clear();
        CMsgWnd::Dispatch(n);
        return TraceLog();
    }

    FakeLogic logic;
    CAppContext* context = nullptr;
};

using Lines = std::vector<std::string>;

// One routing case. The trace must match in content and order, and an empty list means that the
// record has to pass without touching a double. The name is printed when a row fails.
struct Row {
    const char* name;
    LogicNotify record;
    Lines expected;
};

// Declared ahead so that the long table can stand after the tests that use it.
std::vector<Row> Routes();

TEST_F(DispatcherTest, RoutesByCode)
{
    Targets targets;
    targets.Register(context->m_windows);
    // The rows share one context and one set of doubles, with nothing but the trace cleared in
    // between, so what a row leaves behind is still there for the next.
    for (const Row& row : Routes())
        EXPECT_EQ(Run(row.record), row.expected) << row.name;
}

TEST_F(DispatcherTest, AbsentTargetsAreSkipped)
{
    // The window table is left empty here, so this loop checks that each route tests its pointer
    // before using it.
    for (const Row& row : Routes())
        EXPECT_EQ(Run(row.record), Lines{}) << row.name;
}

// Records as a module might send them: every code, texts filled to the last byte, payloads
// that are small integers, stale tokens or live buffers. Nothing crashes, and every live
// buffer either went to a handler that keeps it or was given back.
TEST_F(DispatcherTest, ArbitraryRecordsAreHandledSafely)
{
    // Holds one entry per row, so a code with several rows is drawn more often than a code with
    // one. The extra 12345 has no row and covers the unknown case.
    std::vector<UINT> codes;
    for (const Row& row : Routes())
        codes.push_back(row.record.code);
    codes.push_back(12345);
    // The fixed seed gives the same sequence on each run, so a failing record can be reproduced.
    // The unsigned arithmetic wraps by definition, and the shift drops the low bits, which repeat
    // quickly in this kind of generator.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // The doubles are built in both passes but registered in the second one only, so the first
    // pass runs against an empty table.
    for (bool withTargets : {false, true}) {
        Targets targets;
        if (withTargets)
            targets.Register(context->m_windows);
        const std::size_t before = GetLogicMemoryStats().live;
        for (int i = 0; i < 600; ++i) {
            LogicNotify n;
            // Writing over the raw bytes is valid only while LogicNotify stays plain data. About
            // one byte in five is zero and the rest are capital letters, so a text field can end
            // without a terminator. The named fields must be set after this loop, or it would
            // overwrite them.
            auto* bytes = reinterpret_cast<unsigned char*>(&n);
            for (std::size_t b = 0; b < sizeof n; ++b)
                bytes[b] = static_cast<unsigned char>(next() % 5 == 0 ? 0 : 'A' + next() % 26);
            n.code = codes[next() % codes.size()];
            // The cast comes before the subtraction so that 0 becomes -1 rather than a huge
            // unsigned number. The range is -1 to 2, which mixes success, failure and a negative
            // result.
            n.param1 = int(next() % 4) - 1;
            n.param2 = int(next() % 5);
            n.source = int(next() % 20);
            switch (next() % 4) {
            case 0: n.payload = 0; break;
            // Values 0 to 5 cover the numbers that the 904 rows carry in place of a buffer.
            case 1: n.payload = next() % 6; break;
            case 2: n.payload = 0x7FFF0000u + next() % 100; break;  // not a live token
            // A real buffer of 1 to 300 bytes. From here on the dispatcher or a handler is
            // responsible for it, as the loop keeps no token to free it with.
            default: n.payload = NewMemory(1 + next() % 300); break;
            }
            // Random letters would hardly ever spell "Last", so the text that selects the closing
            // branch of these two codes is set on purpose about half the time, and left empty
            // otherwise.
            if (n.code == 1545 || n.code == 1552)
                SetLogText(n, next() % 2 ? QStringLiteral("Last") : QString());
            CMsgWnd::Dispatch(n);
        }
        // Handlers that keep a buffer (record lists, preset and cruise lists) are stubs here.
        const std::size_t kept = GetLogicMemoryStats().live - before;
        // With no target registered nobody can keep a buffer, so the difference must be exactly
        // zero; the unsigned subtraction would turn a drop below the baseline into a huge number
        // and fail as well. The pass with targets has no fixed figure to compare with.
        if (!withTargets) {
            EXPECT_EQ(kept, 0u);
        }
        // Empties the table before this pass ends and destroys the doubles it points to.
        context->m_windows = CWindowTable();
    }
}

// Builds the table afresh on each call. In the expected lines, a class name followed by < and a
// hex number stands for a window message, with its argument in brackets where one is traced, and
// :: marks a direct method call. Lines appear in the order in which the dispatcher reaches its
// targets, so moving a call inside a route breaks its row even when the same targets are reached.
std::vector<Row> Routes()
{
    // The inner lambda outlives this call, so it has to capture the two numbers by value.
    auto p = [](int p1, int p2 = 0) {
        return [=](LogicNotify& n) {
            n.param1 = p1;
            n.param2 = p2;
        };
    };
    // Near the end, rows of one code differ by a selecting field. In 1536 param2 picks the linkage
    // video (2), the alarm centre (3) or the map (4); in 1537 it picks the centre (2) or the map
    // (4). The codes 1537 and 1551 share OnAlarmEnded and differ in its last argument, 0 against
    // 1. In the same way 1545 and 1552 share RunAlarmLinkage, where the last argument but one is 0
    // or 1, and the text "Last" turns a 1545 into UpdateAlarmDetail instead.
    return {
        {"101", Rec(101, p(-5)), {"CLoginDlg<0x530(-5)", "CPictureDlg::OnMapServerData(rec101)"}},
        {"103 reload", Rec(103, p(2, 0)),
         {"CPictureDlg::OnMapServerData(rec103)", "CDeviceTreeDlg<0x531",
          "CDeviceTreeDlg::RebuildSearchIndex()", "CManageDlg<0x531", "CPlaybackDlg<0x531",
          "CPlaybackDlg::RefreshDeviceTree()", "CVideoDownloadDlg<0x531",
          "CVideoDownloadDlg::RefreshDeviceTree()", "CLocalFileSearchDlg<0x531",
          "CLocalFileSearchDlg::RefreshDeviceTree()", "CConfigAlarmDlg<0x531", "CRelateAlarmDlg<0x531",
          "CAlarmRelateChannelDlg<0x531", "CRelateChlTreeDlg<0x531", "CConfigTvWallDlg<0x531",
          "CAlarmDlg<0x531", "CLogTreeDlg<0x531", "CTaskDlg<0x531", "CManageDlg::RecheckVoiceTalk(0,0)",
          "CDeviceState::RebuildDeviceList()", "CAlarmDlg::ReorderDeviceList()", "CSearchAlarmDlg<0x531",
          "CPTZControlDlg::UpdateSelectedChannel()", "CManageDlg::RefreshPlayingWindows()"}},
        {"103 tv wall", Rec(103, p(1, 2)), {"CPictureDlg::OnMapServerData(rec103)"}},
        {"103 other", Rec(103, p(3, 3)), {"CPictureDlg::OnMapServerData(rec103)"}},
        {"104", Rec(104, p(2)), {"COrvaZevirEvaradaApp::OnUserDeleted()"}},
        {"104 other", Rec(104, p(1)), {}},
        {"201 advance", Rec(201, [](LogicNotify& n) { n.payload = 1; }), {}},
        {"201 alarm centre", Rec(201, [](LogicNotify& n) { n.source = 16; }), {}},
        {"201 e-map", Rec(201, [](LogicNotify& n) { n.source = 2; }),
         {"CPictureDlg::OnMapServerData(rec201)", "CManageDlg::OnRealPlayNotify(rec201,201)"}},
        {"201", Rec(201, [](LogicNotify& n) { n.source = 1; }),
         {"CManageDlg::OnRealPlayNotify(rec201,201)"}},
        {"202", Rec(202), {"CManageDlg::OnRealPlayNotify(rec202,202)"}},
        {"203", Rec(203, [](LogicNotify& n) { n.payload = 1; }),
         {"CManageDlg::OnRealPlayNotify(rec203,203)"}},
        {"209 alarm centre", Rec(209, [](LogicNotify& n) { n.source = 16; }), {}},
        {"206 ok", Rec(206, p(0, 3)),
         {"CManageDlg::UpdateWindowToolBar()", "CDeviceTreeDlg::OnRecordStarted('dev-1',3)",
          "CManageDlg::OnStreamListNotify('dev-1',3,1,5)"}},
        {"206 failed", Rec(206, p(1, 3)), {}},
        {"207 ok", Rec(207, p(0, 3)),
         {"CManageDlg::UpdateWindowToolBar()", "CDeviceTreeDlg::OnRecordStopped('dev-1',3)",
          "CManageDlg::OnStreamListNotify('dev-1',3,0,5)"}},
        {"301", Rec(301), {"CPictureDlg::OnMapServerData(rec301)"}},
        {"302", Rec(302), {"CPictureDlg::OnMapServerData(rec302)"}},
        {"303", Rec(303), {"CPictureDlg::OnMapServerData(rec303)"}},
        {"1000401", Rec(1000401), {"CPictureDlg::OnMapServerData(rec1000401)"}},
        {"402", Rec(402),
         {"CDeviceTreeDlg<0x531", "CDeviceTreeDlg::RebuildSearchIndex()", "CManageDlg<0x531",
          "CPlaybackDlg<0x531", "CPlaybackDlg::RefreshDeviceTree()", "CVideoDownloadDlg<0x531",
          "CVideoDownloadDlg::RefreshDeviceTree()", "CLocalFileSearchDlg<0x531",
          "CLocalFileSearchDlg::RefreshDeviceTree()", "CConfigAlarmDlg<0x531", "CRelateAlarmDlg<0x531",
          "CAlarmRelateChannelDlg<0x531", "CRelateChlTreeDlg<0x531", "CConfigTvWallDlg<0x531",
          "CAlarmDlg<0x531", "CLogTreeDlg<0x531", "CTaskDlg<0x531", "CPictureDlg::OnMapServerData(rec402)",
          "CManageDlg::RecheckVoiceTalk(0,0)", "CDeviceState::RebuildDeviceList()",
          "CAlarmDlg::ReorderDeviceList()", "CPTZControlDlg::UpdateSelectedChannel()",
          "CManageDlg::RefreshPlayingWindows()", "CAlarmDlg::RefreshAlarmList(0)", "CSearchAlarmDlg<0x531",
          "CManageDlg::OnVmsConfigData(0,0)", "CDevStateShowDlg::SetDevice(null)"}},
        {"403 one", Rec(403, p(1)),
         {"CDeviceTreeDlg<0x539(ptr)", "CPlaybackDlg<0x539(ptr)", "CVideoDownloadDlg<0x539(ptr)",
          "CLocalFileSearchDlg<0x539(ptr)", "CConfigTvWallDlg<0x539(ptr)",
          "CManageDlg::RecheckVoiceTalk(0,0)", "CPTZControlDlg::UpdateSelectedChannel()",
          "CDeviceState::OnDeviceStatus('dev-1')", "CAlarmDlg::UpdateDeviceOnline('dev-1')",
          "CUserFavoriteDlg::RefreshStatus('dev-1')", "CUserHistoryDlg::RefreshStatus('dev-1')",
          "CPictureDlg::OnMapServerData(rec403)"}},
        {"403 all", Rec(403, p(0)),
         {"CDeviceTreeDlg<0x53C", "CPlaybackDlg<0x53C", "CVideoDownloadDlg<0x53C",
          "CLocalFileSearchDlg<0x53C", "CConfigTvWallDlg<0x53C", "CManageDlg::RecheckVoiceTalk(0,0)",
          "CPTZControlDlg::UpdateSelectedChannel()", "CDeviceState::RefreshDeviceStatus()",
          "CAlarmDlg::UpdateAllDevicesOnline()", "CUserFavoriteDlg::RefreshStatus(null)",
          "CUserHistoryDlg::RefreshStatus(null)", "CPictureDlg::OnMapServerData(rec403)"}},
        {"404 one", Rec(404, p(1)), {"CDeviceTreeDlg<0x53A(ptr)", "CManageDlg<0x531"}},
        {"404 all", Rec(404, p(0)), {"CDeviceTreeDlg<0x53D", "CManageDlg<0x531"}},
        {"405 one", Rec(405, p(1)),
         {"CAlarmDlg::UpdateHostOnline('dev-1')", "CPictureDlg::OnMapServerData(rec405)"}},
        {"405 all", Rec(405, p(0)),
         {"CAlarmDlg::UpdateAllHostsOnline()", "CPictureDlg::OnMapServerData(rec405)"}},
        {"408", Rec(408, p(-3)), {"CPasswordDlg::OnModifyPasswordResult(-3)"}},
        {"409", Rec(409), {}},
        {"410", Rec(410), {"CSoftUpdataDlg::OnUpdateResult(rec410)"}},
        {"411", Rec(411), {"CSoftUpdataDlg::OnFileDownloaded(rec411)"}},
        {"413 one", Rec(413, p(1, 1)),
         {"CAlarmDlg::UpdateTelvOnline('dev-1',1)", "CPictureDlg::OnMapServerData(rec413)"}},
        {"413 all", Rec(413, p(0)),
         {"CAlarmDlg::UpdateAllTelvOnline()", "CPictureDlg::OnMapServerData(rec413)"}},
        {"417", Rec(417), {"CDeviceTreeDlg::VerifyDeviceTime(rec417)"}},
        {"418", Rec(418), {"CDeviceTreeDlg::OnVerifyTimeResult(rec418)"}},
        {"420", Rec(420, p(1, 2)), {}},
        {"421", Rec(421), {"CDevStateShowDlg::RefreshDeviceStates(0,1)"}},
        {"501", Rec(501),
         {"CPlaybackDlg::OnRecordQueryReply(rec501)", "CVideoDownloadDlg::OnRecordQueryReply(rec501)",
          "CSliceAnalyseDlg::OnRecordQueryReply(rec501)", "CAlarmDlg::OnTelvPicture(rec501)"}},
        {"502 page", Rec(502, [](LogicNotify& n) { n.value1 = 0x7001; }),
         {"CSliceAnalyseDlg::FindSliceIndex(28673)", "CPlaybackDlg::OnStartPlaybackReply(rec502)",
          "CPlaybackDlg::GetVideoControl()", "Video::SetWindowBusy(4,0)"}},
        {"502 slice", Rec(502, [](LogicNotify& n) { n.value1 = 0x5111; }),
         {"CSliceAnalyseDlg::FindSliceIndex(20753)", "CSliceAnalyseDlg::OnStartPlaybackReply(rec502)"}},
        {"503 page", Rec(503, p(0, 0x7001)),
         {"CSliceAnalyseDlg::FindSliceIndex(28673)", "CPlaybackDlg::OnPauseReply(rec503)"}},
        {"503 slice", Rec(503, p(0, 0x5111)),
         {"CSliceAnalyseDlg::FindSliceIndex(20753)", "CSliceAnalyseDlg::OnPauseReply(rec503)"}},
        {"504 page", Rec(504, p(0, 0x7001)),
         {"CSliceAnalyseDlg::FindSliceIndex(28673)", "CPlaybackDlg::OnStopPlaybackReply(rec504)",
          "CPlaybackDlg::GetVideoControl()", "Video::SetWindowBusy(4,1)", "Video::ClearWindow(4)"}},
        {"504 page failed", Rec(504, p(1, 0x7001)),
         {"CSliceAnalyseDlg::FindSliceIndex(28673)", "CPlaybackDlg::OnStopPlaybackReply(rec504)",
          "CPlaybackDlg::GetVideoControl()"}},
        {"504 slice", Rec(504, p(0, 0x5111)),
         {"CSliceAnalyseDlg::FindSliceIndex(20753)", "CSliceAnalyseDlg::OnStopPlaybackReply(rec504)"}},
        {"506 page", Rec(506, [](LogicNotify& n) { n.value1 = 0x7001; }),
         {"CSliceAnalyseDlg::FindSliceIndex(28673)", "CPlaybackDlg::OnPlayProgress(rec506)"}},
        {"509", Rec(509), {"CVideoDownloadDlg::OnStartDownloadReply(rec509)"}},
        {"510", Rec(510), {"CVideoDownloadDlg::OnStopDownloadReply(rec510)"}},
        {"511", Rec(511), {"CVideoDownloadDlg::OnDownloadProgress(rec511)"}},
        {"512", Rec(512), {}},
        {"515", Rec(515), {"CSliceAnalyseDlg::OnSliceAnalysed(rec515)"}},
        {"517", Rec(517),
         {"CSliceAnalyseDlg::OnRepaintNotify(rec517)", "CPictureDlg::OnMapServerData(rec517)"}},
        {"603 ok", Rec(603, [](LogicNotify& n) { n.value2 = 2; }),
         {"CPTZControlDlg::OnPresetResult(2)"}},
        {"603 goto failed", Rec(603, [](LogicNotify& n) { n.param1 = 1; n.value2 = 1; }), {}},
        {"603 store failed", Rec(603, [](LogicNotify& n) { n.param1 = 1; n.value2 = 2; }),
         {"CPTZControlDlg::OnPresetFailed()"}},
        {"604 ok", Rec(604, p(0, 5)), {"CPTZControlDlg::SetPresetList(0,5)"}},
        {"604 failed", Rec(604, p(1, 5)), {"CPTZControlDlg::SetPresetList(0,0)"}},
        {"605 ok", Rec(605, p(0, 2)), {"CPTZControlDlg::SetChannelCruises(0,dev-1/3)"}},
        {"605 failed", Rec(605, p(1, 2)), {}},
        {"606 ok", Rec(606, p(0)),
         {"CPTZControlDlg::GetCuriseDlg()", "CCuriseDlg::RefreshCruiseList()"}},
        {"606 failed", Rec(606, p(1)),
         {"CPTZControlDlg::GetCuriseDlg()", "CCuriseDlg::OnCruiseResult()"}},
        {"701 ok", Rec(701, [](LogicNotify& n) { n.source = 1; n.param2 = 2; }),
         {"CManageDlg::OnTalkNotify(1,1,1,'dev-1',2)", "CManageDlg::GetChannelNames(Nothing,'dev-1',,0,3)"}},
        {"702 failed", Rec(702, [](LogicNotify& n) { n.source = 1; n.param1 = 9; }),
         {"CManageDlg::OnTalkNotify(1,0,0,'dev-1',0)", "CManageDlg::GetChannelNames(Nothing,'dev-1',,0,3)"}},
        {"801 motion", Rec(801, [](LogicNotify& n) { n.param1 = 3; n.param2 = 1; n.value1 = 4; n.value2 = 1; }),
         {"CPictureDlg::OnMapServerData(rec801)", "CManageDlg::OnStreamListNotify('dev-1',4,1,3)",
          "CDeviceState::OnChannelAlarm(4,1,3,'dev-1')",
          "CAlarmDlg::UpdateDeviceAlarmState(4,1,3,1,'dev-1')",
          "CAlarmDlg::OnAlarm(rec801,2024-01-15 08:00:00)"}},
        {"801 external of a host", Rec(801, [](LogicNotify& n) { n.param1 = 2; n.param2 = 1; n.value1 = 4; n.value2 = 2; }),
         {"CPictureDlg::OnMapServerData(rec801)", "CAlarmDlg::UpdateDeviceAlarmState(4,1,2,2,'dev-1')",
          "CAlarmDlg::OnAlarm(rec801,2024-01-15 08:00:00)"}},
        {"801 disconnection", Rec(801, [](LogicNotify& n) { n.param1 = 7; n.param2 = 1; }),
         {"CAlarmDlg::OnAlarm(rec801,2024-01-15 08:00:00)"}},
        {"803 reset", Rec(803, p(0, 0)), {"CAlarmDlg::ResetHostArmStates()"}},
        {"803 zone", Rec(803, [](LogicNotify& n) { n.param2 = 1; n.value1 = 3; n.value2 = 2; }),
         {"CAlarmDlg::OnHostArmState('dev-1',3,2)"}},
        {"806", Rec(806, [](LogicNotify& n) { n.param1 = 3; n.param2 = 1; n.value1 = 2; }),
         {"CManageDlg::GetChannelNames(Nothing,'dev-1',Nothing,2,3)"}},
        {"807", Rec(807, [](LogicNotify& n) { n.param1 = 201; n.value1 = 2; }),
         {"CAlarmDlg::OnTelvAlarm(0,'dev-1',2,201,2024-01-15 08:00:00)",
          "CAlarmDlg::InsertTelvAlarm(rec807,telv-text,2024-01-15 08:00:00)"}},
        {"808", Rec(808, [](LogicNotify& n) { n.source = 5; SetText2Field(n, "t2"); SetLogText(n, QStringLiteral("lt")); }),
         {"CAlarmDlg::ErasePendingEntry('t2','lt',5)"}},
        {"903 ok", Rec(903, p(0, 10)), {"CManageDlg::OnVmsConfigData(0,10)"}},
        {"903 failed", Rec(903, p(1)), {"CManageDlg::OnVmsConfigData(0,0)"}},
        {"904 kind 1", Rec(904, [](LogicNotify& n) { n.payload = 1; n.source = 8; }),
         {"CTvWallWnd::OnPictureDownloaded(8,0)"}},
        {"904 kind 2", Rec(904, [](LogicNotify& n) { n.payload = 2; }),
         {"CAlarmTvWnd::OnPictureDownloaded(0,0)"}},
        {"904 kind 3", Rec(904, [](LogicNotify& n) { n.payload = 3; }),
         {"CAlarmOutTvWnd::OnPictureDownloaded(0,0)"}},
        {"904 kind 4", Rec(904, [](LogicNotify& n) { n.payload = 4; }),
         {"CConfigTvWnd::OnPictureDownloaded(0,0)"}},
        {"904 kind 5", Rec(904, [](LogicNotify& n) { n.payload = 5; }), {}},
        {"905", Rec(905), {}},
        {"906 null", Rec(906), {}},
        {"1524", Rec(1524), {}},
        {"1525", Rec(1525), {"CAlarmDlg::ReloadAlarmConfig()"}},
        {"1526", Rec(1526),
         {"CConfigAlarmDlg::ReloadTaskNames()", "CAlarmPlanDlg::ReloadPlanNames()",
          "CAlarmDlg::ReloadAlarmConfig()"}},
        {"1527", Rec(1527), {}},
        {"1528", Rec(1528), {"CGlobalAlarmDlg::EnableEditButtons(1)"}},
        {"1530", Rec(1530, p(3, 1)), {"CBottomToolDlg::CheckAlarmTaskMenuItem(3,1)"}},
        {"1531", Rec(1531), {"CRelateAlarmDlg::EnableEditButtons(1)"}},
        {"1536 video", Rec(1536, p(1, 2)), {"CAlarmDlg::OnLinkageVideo(rec1536)"}},
        {"1536 centre", Rec(1536, p(1, 3)), {"CAlarmDlg::ShowAlarmCentre()"}},
        {"1536 map", Rec(1536, p(1, 4)), {"CPictureDlg::OnMapAlarm(rec1536)"}},
        {"1537 centre", Rec(1537, p(1, 2)), {"CAlarmDlg::OnAlarmEnded(rec1537,0)"}},
        {"1537 map", Rec(1537, p(1, 4)), {"CPictureDlg::OnMapAlarmEnd(rec1537)"}},
        {"1538", Rec(1538),
         {"CDeviceState::RefreshAlarmStates()", "CAlarmDlg::OnAlarmStatesChanged()"}},
        {"1540", Rec(1540), {"CAlarmPlanDlg::RefreshLists()", "CAlarmDlg::ReloadAlarmConfig()"}},
        {"1541", Rec(1541), {"CAlarmPlanDlg::ReloadPlanNames()", "CAlarmDlg::ReloadAlarmConfig()"}},
        {"1542", Rec(1542, p(2, 0)),
         {"CBottomToolDlg::CheckAlarmTaskMenuItem(2,0)", "CAlarmDlg::ReloadAlarmConfig()"}},
        {"1543", Rec(1543), {}},
        {"1544", Rec(1544), {"CAlarmDlg::CloseLinkageVideo()"}},
        {"1545", Rec(1545, [](LogicNotify& n) { n.param1 = 3; n.param2 = 1; n.value1 = 2; }),
         {"CAlarmDlg::ShowAlarmCentre()", "CAlarmDlg::RunAlarmLinkage('','dev-1',2,3,1,0,0)"}},
        {"1545 telv preview", Rec(1545, [](LogicNotify& n) { n.param1 = 201; n.param2 = 3; SetLogText(n, QStringLiteral("yuyan")); }),
         {"CAlarmDlg::ShowAlarmCentre()", "CAlarmDlg::RunAlarmLinkage('','dev-1',0,201,3,0,1)",
          "CAlarmDlg::RunTelvAlarmLinkage('','dev-1',0,201,1)"}},
        {"1545 last", Rec(1545, [](LogicNotify& n) { n.param1 = 3; SetLogText(n, QStringLiteral("Last")); n.value2 = 4; }),
         {"CAlarmDlg::ShowAlarmCentre()", "CAlarmDlg::UpdateAlarmDetail(0,'dev-1',0,3,'',0,4)"}},
        {"1549", Rec(1549), {"CAlarmDlg::ReloadAlarmConfig()"}},
        {"1550", Rec(1550), {"CAlarmDlg::DeleteAlarmConfigFiles()"}},
        {"1551 centre", Rec(1551, p(1, 2)), {"CAlarmDlg::OnAlarmEnded(rec1551,1)"}},
        {"1552", Rec(1552, [](LogicNotify& n) { n.param1 = 3; n.param2 = 1; }),
         {"CAlarmDlg::ShowAlarmCentre()", "CAlarmDlg::RunAlarmLinkage('','dev-1',0,3,1,1,0)"}},
    };
}

}  // namespace
