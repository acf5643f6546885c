// The alarm centre as a window: hidden at creation, shown and placed once, maximised on the
// monitor under it and restored, its keys, and what the user sees (screenshots).

#include "alarm/AlarmDlg.h"
#include "alarm/AlarmFrame.h"
#include "alarm/AlarmShowBtn.h"
#include "alarm/AlarmSkin.h"
#include "alarm/AlarmTaskPages.h"
#include "alarm/RelateWndToolDlg.h"
#include "alarm/AlarmEngine.h"
#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/Screens.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinLayout.h"
#include "tests/alarm/EngineFixture.h"
#include "tests/support/ClientFixture.h"
#include "tests/skin/SkinLookCheck.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QTreeWidget>

namespace {

// The filter tabs' captions whose text reaches the tab's left or right edge: white text
// pixels in the outermost columns inside the border (the caption was clipped).
QStringList ClippedTabCaptions(CAlarmDlg& centre)
{
    const QImage shot = testsupport::RenderWindow(&centre);
    QStringList clipped;
    for (CxSkinButton& button : centre.m_Btn) {
        if (!button.GetSafeHwnd() || !button.IsWindowVisible() || button.GetButtonText().isEmpty())
            continue;
        CRect r;
        button.GetWindowRect(&r);
        centre.ScreenToClient(&r);
        if (r.top != 640)
            continue;
        bool touches = false;
        for (int x : {r.left + 1, r.right - 2})
            for (int y = r.top + 3; y < r.bottom - 3; ++y) {
                const QRgb c = shot.pixel(x, y);
                touches = touches || (qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) > 200);
            }
        if (touches)
            clipped << button.GetButtonText();
    }
    return clipped;
}

class CentreWindowTest : public testsupport::ClientTest {
protected:
    CentreWindowTest() : ClientTest({.clock = true, .language = "English", .skin = true, .context = true}) {}
    void SetUp() override
    {
        ClientTest::SetUp();
        SetMonitorsForTest({{CRect(0, 0, 1280, 1024), CRect(0, 0, 1280, 984), true},
                            {CRect(1280, 0, 3200, 1080), CRect(1280, 0, 3200, 1040), false}});
        ASSERT_TRUE(m_centre.CreateCentre(nullptr));
    }
    void TearDown() override
    {
        m_centre.DestroyWindow();
        SetMonitorsForTest({});
        ClientTest::TearDown();
    }
    void Alarm(const char* id, int type, int channel, int deviceClass = 1)
    {
        const LogicNotify n = alarmtest::AlarmNotice(id, type, channel, deviceClass);
        m_centre.OnAlarm(&n, QString());
    }
    CRect Rect()
    {
        CRect rc;
        m_centre.GetWindowRect(&rc);
        return rc;
    }
    BOOL Key(UINT key, HWND target)
    {
        MSG msg;
        msg.hwnd = target;
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        return static_cast<CWnd&>(m_centre).PreTranslateMessage(&msg);
    }

    CAlarmDlg m_centre;
};

TEST_F(CentreWindowTest, HiddenUntilShownAndShownOnce)
{
    EXPECT_FALSE(m_centre.IsWindowVisible());
    EXPECT_EQ(client().context()->m_windows.pAlarmDlg, &m_centre);
    Alarm("dvr1", 3, 0);
    EXPECT_EQ(m_centre.PendingAlarmCount(), 1);
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), 0);

    m_centre.ShowAlarmCentre();
    EXPECT_TRUE(m_centre.IsWindowVisible());
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), 1);
    const CRect first = Rect();
    EXPECT_EQ(first.Width(), 1024);
    m_centre.MoveWindow(10, 10, 1024, 768, TRUE);
    m_centre.ShowAlarmCentre();  // shown already: nothing moves
    EXPECT_EQ(Rect(), CRect(10, 10, 1034, 778));
}

// The frame's pieces carry the key colour where the shape cuts them; drawn, none of it shows,
// normal or maximised, even where the window system keeps no shape.
TEST_F(CentreWindowTest, TheFrameNeverShowsItsKeyColour)
{
    const auto keyPixels = [this] {
        const QImage image = testsupport::RenderWindow(&m_centre).convertToFormat(QImage::Format_RGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == qRgb(255, 0, 255) ? 1 : 0;
        return count;
    };
    m_centre.ShowAlarmCentre();
    EXPECT_EQ(keyPixels(), 0);
    m_centre.SendMessage(WM_COMMAND, ID_ALARM_MAXIMISE, 0);
    ASSERT_TRUE(m_centre.m_bMaximized);
    EXPECT_EQ(keyPixels(), 0);
}

// The device tree and the device information list sit in the centre's dark with white text.
TEST_F(CentreWindowTest, TheDevicePanelsAreDarkWithWhiteText)
{
    m_centre.ShowAlarmCentre();
    struct Panel {
        const char* name;
        CWnd* wnd;
        QWidget* view;
    };
    for (const Panel& panel : {Panel{"tree", &m_centre.m_DevTree, m_centre.m_DevTree.GetTreeWidget()},
                               Panel{"list", &m_centre.m_DevInfoList, m_centre.m_DevInfoList.GetTreeWidget()}}) {
        SCOPED_TRACE(panel.name);
        ASSERT_NE(panel.view, nullptr);
        panel.wnd->ShowWindow(SW_SHOW);
        const QImage image = testsupport::RenderWindow(panel.wnd).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        // Below the last row: the panel's own background.
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() - 8), qRgb(52, 52, 52));
        EXPECT_EQ(panel.view->palette().color(QPalette::Text), QColor(255, 255, 255));
    }
}

// The frame is each store piece with its key colour filled in, scaled to its place; a paint
// of part of the window draws that part alike and nothing else.
TEST_F(CentreWindowTest, TheFrameIsItsFilledPiecesWhereverItIsRepainted)
{
    const auto reference = [](BOOL stretched, const CRect& frame) {
        QImage image(frame.Width(), frame.Height(), QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        const auto places = AlarmFramePlaces(stretched, frame);
        for (int piece = 0; piece < kAlarmFramePieces; ++piece) {
            const CBitmap* bitmap = LoadAlarmSkinBitmap(piece);
            const CRect to = places[std::size_t(piece)];
            if (!bitmap || to.Width() <= 0 || to.Height() <= 0)
                continue;
            const QImage filled = FillKeyColour(bitmap->GetImage(), kSkinKeyColour);
            painter.drawImage(to.left, to.top, filled.scaled(to.Width(), to.Height(), Qt::IgnoreAspectRatio));
        }
        return image;
    };
    const auto paint = [](CAlarmFrame& frame, BOOL stretched, const CRect& rect, const CRect& clip) {
        QImage image(rect.Width(), rect.Height(), QImage::Format_RGB32);
        image.fill(qRgb(1, 2, 3));
        {
            CDC dc;
            dc.AttachImage(&image);
            frame.Paint(&dc, stretched, rect, clip);
        }
        return image;
    };
    ASSERT_NE(LoadAlarmSkinBitmap(0), nullptr);
    CAlarmFrame frame;
    for (const auto& [stretched, rect] : {std::pair{FALSE, CRect(0, 0, 1024, 768)}, std::pair{TRUE, CRect(0, 0, 1280, 1024)}}) {
        SCOPED_TRACE(stretched ? "maximised" : "normal");
        const QImage full = paint(frame, stretched, rect, CRect());
        EXPECT_EQ(full, reference(stretched, rect));
        // The list's edge and a rectangle across four pieces.
        for (const CRect& clip : {CRect(996, 659, 1010, 752), CRect(880, 280, 910, 300)}) {
            const QImage part = paint(frame, stretched, rect, clip);
            int wrong = 0;
            for (int y = 0; y < rect.Height(); ++y)
                for (int x = 0; x < rect.Width(); ++x)
                    wrong += part.pixel(x, y) != (clip.PtInRect(CPoint(x, y)) ? full.pixel(x, y) : qRgb(1, 2, 3));
            EXPECT_EQ(wrong, 0) << clip.left << "," << clip.top;
        }
    }

    // Made once; made again when the store's bitmap changes.
    const QSize size = LoadAlarmSkinBitmap(0)->GetImage().size();
    const CBitmap* ready = frame.ReadyPiece(0, size);
    ASSERT_NE(ready, nullptr);
    const qint64 key = ready->GetImage().cacheKey();
    EXPECT_EQ(frame.ReadyPiece(0, size)->GetImage().cacheKey(), key);
    const QString name = AlarmBitmapNames()[0];
    const QImage original = LoadAlarmSkinBitmap(0)->GetImage().copy();
    QImage green(size, QImage::Format_RGB32);
    green.fill(qRgb(0, 200, 0));
    auto replaced = std::make_unique<CBitmap>();
    ASSERT_TRUE(replaced->CreateFromImage(green));
    GetSkinBitmapStore().Store(name, std::move(replaced));
    EXPECT_EQ(frame.ReadyPiece(0, size)->GetImage().pixel(10, 10), qRgb(0, 200, 0));
    auto back = std::make_unique<CBitmap>();
    ASSERT_TRUE(back->CreateFromImage(original));
    GetSkinBitmapStore().Store(name, std::move(back));
}

TEST_F(CentreWindowTest, MaximisesOnTheMonitorUnderItAndRestores)
{
    m_centre.ShowAlarmCentre();
    m_centre.MoveWindow(1500, 100, 1024, 768, TRUE);  // its centre is on the second monitor
    m_centre.SendMessage(WM_COMMAND, ID_ALARM_MAXIMISE, 0);
    EXPECT_TRUE(m_centre.m_bMaximized);
    EXPECT_EQ(Rect(), CRect(1280, 0, 3200, 1080));
    EXPECT_EQ(m_centre.m_extra, AlarmExtraSize(1920, 1080));
    testsupport::SaveScreenshot(&m_centre, QStringLiteral("alarm_centre_maximised"));

    // Escape restores, Enter does nothing, Up and Down never reach the list.
    EXPECT_TRUE(Key(VK_RETURN, m_centre.GetSafeHwnd()));
    EXPECT_TRUE(m_centre.m_bMaximized);
    EXPECT_TRUE(Key(VK_ESCAPE, m_centre.GetSafeHwnd()));
    EXPECT_FALSE(m_centre.m_bMaximized);
    EXPECT_EQ(Rect(), CRect(1500, 100, 2524, 868));
    EXPECT_TRUE(Key(VK_ESCAPE, m_centre.GetSafeHwnd()));
    EXPECT_TRUE(m_centre.IsWindowVisible()) << "Escape never closes the centre";
    EXPECT_TRUE(Key(VK_DOWN, m_centre.m_AlarmList.GetSafeHwnd()));
    EXPECT_FALSE(Key(VK_DOWN, m_centre.GetSafeHwnd()));
}

TEST_F(CentreWindowTest, HideAndCloseLetTheNextShowPlaceItAgain)
{
    m_centre.ShowAlarmCentre();
    m_centre.SendMessage(WM_COMMAND, ID_ALARM_HIDE, 0);
    EXPECT_FALSE(m_centre.IsWindowVisible());
    EXPECT_FALSE(m_centre.m_state.m_bShown);
    Alarm("dvr1", 1, 0);
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), 0);
    m_centre.ShowAlarmCentre();
    EXPECT_TRUE(m_centre.IsWindowVisible());
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), 1);
}

// Closing forgets the view: the next showing starts on the device page of ordinary devices,
// in tree order, at the normal information size.
TEST_F(CentreWindowTest, CloseResetsTheOrderThePagesAndTheInformationSize)
{
    m_centre.ShowAlarmCentre();
    m_centre.SendMessage(WM_COMMAND, 1198, 0);  // alarm hosts
    m_centre.SendMessage(WM_COMMAND, 1188, 0);  // by name
    m_centre.SendMessage(WM_COMMAND, 1206, 0);  // large
    m_centre.m_LeftSection = 1;
    ASSERT_EQ(m_centre.m_DevKindPage, 1);
    ASSERT_EQ(m_centre.m_OrderMode, 1);
    ASSERT_EQ(m_centre.m_nInfoSize, 1);
    m_centre.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_centre.IsWindowVisible());
    EXPECT_EQ(m_centre.m_DevKindPage, 0);
    EXPECT_EQ(m_centre.m_OrderMode, 0);
    EXPECT_EQ(m_centre.m_nInfoSize, 0);
    EXPECT_EQ(m_centre.m_LeftSection, 0);
    m_centre.ShowAlarmCentre();
    EXPECT_TRUE(m_centre.m_DevInfoList.IsWindowVisible()) << "the normal size shows the device list again";
}

// Only arrivals make a storm: however often the list was brought up to date otherwise (a
// login's reloads, tab switches), the next alarm is listed at once.
TEST_F(CentreWindowTest, UpdatesOtherThanArrivalsKeepTheNextRowFromWaiting)
{
    m_centre.ShowAlarmCentre();
    m_centre.m_AlarmList.SetBatchMsForTest(60 * 60 * 1000);
    for (int i = 0; i < 3 * CAlarmInfoListCtrl::kBurstSyncs; ++i)
        m_centre.m_AlarmList.SyncFromModel();
    Alarm("dvr1", 3, 0);
    EXPECT_FALSE(m_centre.m_AlarmList.SyncPending());
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), 1);
}

// In a storm the rows that come after a burst of arrivals join the list together: when
// the batch time is over, or at once when the selection is read for a confirmation.
TEST_F(CentreWindowTest, AStormsRowsJoinTheListTogether)
{
    m_centre.ShowAlarmCentre();
    m_centre.m_AlarmList.SetBatchMsForTest(60 * 60 * 1000);
    const int burst = CAlarmInfoListCtrl::kBurstSyncs;
    for (int channel = 0; channel < burst; ++channel)
        Alarm("dvr1", 3, channel);
    ASSERT_EQ(m_centre.m_AlarmList.GetItemCount(), burst) << "a burst is listed at once";
    const QColor motion = m_centre.m_state.m_Rows.RowColour(0);
    for (int channel = burst; channel < burst + 4; ++channel)
        Alarm("dvr1", 1, channel);
    EXPECT_TRUE(m_centre.m_AlarmList.SyncPending());
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), burst);
    // Meanwhile the listed rows are drawn as their own alarms, not as the model's top rows.
    const QColor loss = m_centre.m_state.m_Rows.RowColour(0);
    ASSERT_NE(loss, motion);
    const QImage list = testsupport::RenderWindow(&m_centre.m_AlarmList);
    CRect first;
    ASSERT_TRUE(m_centre.m_AlarmList.GetItemRect(0, &first, LVIR_BOUNDS));
    int ofMotion = 0;
    int ofLoss = 0;
    for (int y = first.top; y < first.bottom; ++y)
        for (int x = first.left; x < first.right; ++x) {
            const QRgb c = list.pixel(x, y) & 0xFFFFFF;
            ofMotion += c == (motion.rgb() & 0xFFFFFF) ? 1 : 0;
            ofLoss += c == (loss.rgb() & 0xFFFFFF) ? 1 : 0;
        }
    EXPECT_GT(ofMotion, 0);
    EXPECT_EQ(ofLoss, 0);
    m_centre.m_AlarmList.SendMessage(WM_TIMER, CAlarmInfoListCtrl::kBatchTimer, 0);
    ASSERT_EQ(m_centre.m_AlarmList.GetItemCount(), burst + 4);
    for (int item = 0; item < burst + 4; ++item)
        EXPECT_EQ(m_centre.m_AlarmList.GetItemText(item, 0), QString::number(burst + 4 - item));

    Alarm("dvr1", 1, 0);
    ASSERT_TRUE(m_centre.m_AlarmList.SyncPending());
    m_centre.m_AlarmList.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);  // what the operator clicked
    const int clicked = int(m_centre.m_AlarmList.GetItemData(1));
    m_centre.m_AlarmList.SyncSelectionToModel();
    EXPECT_FALSE(m_centre.m_AlarmList.SyncPending());
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), burst + 5);
    EXPECT_TRUE(m_centre.m_state.m_Rows.IsSelected(m_centre.m_state.m_Rows.ItemOfSerial(clicked)));
    EXPECT_FALSE(m_centre.m_state.m_Rows.IsSelected(0));
}

TEST_F(CentreWindowTest, ConfirmAllEmptiesTheListAndTheCount)
{
    m_centre.ShowAlarmCentre();
    Alarm("dvr1", 3, 0);
    Alarm("dvr1", 1, 1);
    Alarm("host", 2, 4, 2);
    ASSERT_EQ(m_centre.m_AlarmList.GetItemCount(), 3);
    EXPECT_EQ(m_centre.m_AlarmList.GetItemText(0, 0), QStringLiteral("3"));
    // The time and state are read whole at their columns' widths.
    const QImage alarms(testsupport::SaveScreenshot(&m_centre, QStringLiteral("alarm_centre_alarms")));
    const QStringList cut = skintest::CellTextsThatAreCut(alarms, &m_centre, &m_centre.m_AlarmList, {0, 2, 3});
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QStringLiteral("; ")).toStdString();
    m_centre.SendMessage(WM_COMMAND, ID_ALARM_ALL_OK, 0);
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), 0);
    EXPECT_EQ(m_centre.PendingAlarmCount(), 0);
    const QImage shot = testsupport::SaveScreenshot(&m_centre, QStringLiteral("alarm_centre_empty")).isEmpty()
                            ? QImage()
                            : testsupport::RenderWindow(&m_centre);
    ASSERT_FALSE(shot.isNull());
    // The frame is painted (not the default grey), and a corner is cut away.
    EXPECT_NE(shot.pixel(500, 15) & 0xFFFFFF, 0xF0F0F0u);
    // The detail box wears the centre's dark grey.
    EXPECT_EQ(shot.pixel(100, 660) & 0xFFFFFF, 0x1B1B1Bu);
    EXPECT_EQ(ClippedTabCaptions(m_centre), QStringList()) << "a wide caption takes a smaller font";
}

// The large information size: the list, its tabs and its confirmation buttons move up into
// the place of the video and device panels, and the bar that brings the normal size back
// takes the top; a page or device-kind change gives the normal size again.
TEST_F(CentreWindowTest, TheLargeInformationSizeGivesTheListThePanelsPlace)
{
    m_centre.ShowAlarmCentre();
    Alarm("dvr1", 3, 0);
    auto place = [this](CWnd& wnd) {
        CRect r;
        wnd.GetWindowRect(&r);
        m_centre.ScreenToClient(&r);
        return r;
    };
    auto button = [this](UINT id) -> CxSkinButton& {
        const SkinRowTable& table = AlarmSkinTable();
        std::size_t row = 0;
        while (row < table.rows.size() && UINT(table.rows[row].id) != id)
            ++row;
        return m_centre.m_Btn.at(row);
    };
    CxSkinButton& normalBar = button(1205);
    CxSkinButton& largeBar = button(1206);
    ASSERT_TRUE(normalBar.GetSafeHwnd() && largeBar.GetSafeHwnd());
    EXPECT_FALSE(normalBar.IsWindowVisible());
    EXPECT_TRUE(largeBar.IsWindowVisible());
    EXPECT_EQ(place(largeBar), CRect(284, 621, 1017, 630));
    EXPECT_EQ(place(m_centre.m_AlarmList), CRect(290, 659, 1010, 752));
    EXPECT_TRUE(m_centre.m_DevInfoList.IsWindowVisible());

    m_centre.SendMessage(WM_COMMAND, 1206, 0);
    EXPECT_EQ(m_centre.m_nInfoSize, 1);
    EXPECT_EQ(place(m_centre.m_AlarmList), CRect(290, 99, 1010, 752));
    EXPECT_EQ(place(button(1108)), CRect(865, 71, 939, 99));
    EXPECT_EQ(place(button(1166)), CRect(939, 71, 1013, 99));
    EXPECT_EQ(place(button(1173)), CRect(287, 80, 346, 99));
    EXPECT_EQ(place(button(1178)), CRect(701, 80, 760, 99));
    EXPECT_EQ(place(normalBar), CRect(284, 63, 1017, 72));
    EXPECT_TRUE(normalBar.IsWindowVisible());
    EXPECT_FALSE(largeBar.IsWindowVisible());
    EXPECT_FALSE(m_centre.m_DevInfoList.IsWindowVisible());
    EXPECT_FALSE(m_centre.m_VideoWnd.IsWindowVisible());
    EXPECT_FALSE(m_centre.GetDlgItem(IDC_ALARM_DEVICE_INFO)->IsWindowVisible());
    testsupport::SaveScreenshot(&m_centre, QStringLiteral("alarm_centre_large_list"));

    // The current size again changes nothing; the panels stay hidden while the size is large.
    m_centre.m_AlarmList.MoveWindow(290, 300, 720, 100, TRUE);
    m_centre.SendMessage(WM_COMMAND, 1206, 0);
    EXPECT_EQ(place(m_centre.m_AlarmList), CRect(290, 300, 1010, 400));
    m_centre.ShowPanels();
    EXPECT_FALSE(m_centre.m_DevInfoList.IsWindowVisible());

    // The normal bar, a left page and a device kind each give the normal size back.
    for (UINT back : {1205u, unsigned(ID_ALARM_BAR_TASKS), unsigned(ID_ALARM_KIND_HOSTS)}) {
        m_centre.SendMessage(WM_COMMAND, 1206, 0);
        ASSERT_EQ(m_centre.m_nInfoSize, 1);
        m_centre.SendMessage(WM_COMMAND, back, 0);
        EXPECT_EQ(m_centre.m_nInfoSize, 0) << back;
        EXPECT_EQ(place(m_centre.m_AlarmList), CRect(290, 659, 1010, 752)) << back;
        EXPECT_TRUE(largeBar.IsWindowVisible()) << back;
        EXPECT_FALSE(normalBar.IsWindowVisible()) << back;
        EXPECT_TRUE(m_centre.m_DevInfoList.IsWindowVisible()) << back;
    }
}

// The live workspace's replay of a last linkage whose alarm is gone: the engine gets the
// linked cameras with the event and answers with the replay, which lists a linkage entry,
// opens the cameras in the centre's windows and switches the list to the linkage tab.
TEST_F(CentreWindowTest, AReplayOfTheLastLinkageRoundTripsThroughTheEngine)
{
    m_centre.ShowAlarmCentre();
    Alarm("dvr1", 1, 0);
    ASSERT_EQ(m_centre.m_AlarmList.GetItemCount(), 1);
    LastLinkageAlarm& last = m_centre.m_state.m_LastAlarm;
    std::strcpy(last.deviceId, "dvr1");
    last.channel = 2;
    last.type = 3;
    last.deviceClass = 1;
    for (int i = 1; i <= 2; ++i) {
        AlarmRelateChannel camera;
        camera.id = i;
        std::strcpy(camera.devid, "ipc1");
        camera.chlindex = i - 1;
        last.cameras.push_back(camera);
    }
    m_centre.m_DetailEdit.SetWindowText(QStringLiteral("before"));
    m_centre.PostAlarmEvent();
    CAlarmEngine* engine = GetAppContext()->AlarmEngine();
    ASSERT_NE(engine, nullptr);
    // The engine's worker takes events once the organisation is loaded.
    g_bOrganizationLoaded = 1;
    engine->SetEvent();
    const bool answered = testsupport::PumpUntil(
        [this] { return m_centre.m_LinkageVideos.size() == 2 && !m_centre.m_state.m_Linkages.empty(); });
    g_bOrganizationLoaded = 0;
    ASSERT_TRUE(answered);
    ASSERT_EQ(m_centre.m_state.m_Linkages.size(), 1u);
    const LinkageEntry& entry = m_centre.m_state.m_Linkages[0];
    EXPECT_STREQ(entry.deviceId, "dvr1");
    EXPECT_EQ(entry.channel, 2);
    EXPECT_EQ(entry.category, 3);
    EXPECT_EQ(entry.serial, -1);
    EXPECT_EQ(entry.cameras.size(), 2u);
    EXPECT_EQ(m_centre.m_state.m_FilterTab, kAlarmTabRelate);
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), 0) << "the linkage tab lists no alarm of the replay";
    EXPECT_EQ(m_centre.m_Linkage.m_bLinkageShown, 1);
    EXPECT_EQ(m_centre.m_DetailEdit.GetWindowText(), QStringLiteral("before")) << "dvr1 is not in the store";
    EXPECT_TRUE(m_centre.m_VideoWnd.IsWindowVisible());
}

// A replay of a stored last linkage alarm brings the linkage videos back in the normal size.
TEST_F(CentreWindowTest, AReplayOfAStoredAlarmGivesTheNormalSizeAndTheLinkageTab)
{
    m_centre.ShowAlarmCentre();
    Alarm("dvr1", 3, 0);
    const int serial = m_centre.m_state.m_Alarms.rbegin()->first;
    m_centre.m_state.m_LastAlarm.serial = serial;
    std::strcpy(m_centre.m_state.m_LastAlarm.deviceId, "dvr1");
    m_centre.SendMessage(WM_COMMAND, 1206, 0);
    ASSERT_EQ(m_centre.m_nInfoSize, 1);
    m_centre.PostAlarmEvent();
    EXPECT_EQ(m_centre.m_nInfoSize, 0);
    EXPECT_EQ(m_centre.m_Linkage.m_bLinkageShown, 1);
    EXPECT_EQ(m_centre.m_state.m_CurrentLinkage, serial);
    EXPECT_EQ(m_centre.m_state.m_FilterTab, kAlarmTabRelate);
    EXPECT_EQ(m_centre.m_state.m_Rows.ItemOfSerial(serial), -1) << "its linkage never ran, so the tab omits it";
}

// The strip's Up and Down and the replay of a stored last linkage alarm leave its row
// selected, focused and in view, wherever the list was scrolled.
TEST_F(CentreWindowTest, TheLinkageAlarmsRowIsFocusedAndScrolledIntoView)
{
    m_centre.ShowAlarmCentre();
    for (int channel = 0; channel < 40; ++channel)
        Alarm("dvr1", 3, channel);
    for (const auto& [serial, a] : m_centre.m_state.m_Alarms)
        m_centre.m_state.RunAlarmLinkage(a.deviceId, a.channel, a.type, a.deviceClass, a.timeTextA);
    m_centre.RefreshAlarmList(kAlarmTabRelate);
    CAlarmInfoListCtrl& list = m_centre.m_AlarmList;
    ASSERT_EQ(list.GetItemCount(), 40);
    ASSERT_LT(list.GetCountPerPage(), 20);
    const int bottom = list.GetItemCount() - 1;
    auto shown = [&](int item) {
        const int top = list.GetTopIndex();
        return item >= top && item < top + list.GetCountPerPage();
    };
    auto focusedOnly = [&](int item) {
        return list.GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED) == (LVIS_SELECTED | LVIS_FOCUSED) &&
               list.GetNextItem(-1, LVNI_FOCUSED) == item && shown(item);
    };
    const struct {
        const char* what;
        int currentItem;  // the row of the current linkage alarm before (-1 none)
        int scrolledTo;
        UINT command;     // 0: the replay of the row below
        int expected;
    } cases[] = {
        {"replay of the bottom row", -1, 0, 0, bottom},
        {"up from the bottom row", bottom, 0, IDC_RELATE_UP, bottom - 1},
        {"down from the top row", 0, bottom, IDC_RELATE_DOWN, 1},
        {"replay of the top row", -1, bottom, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list.EnsureVisible(c.scrolledTo, FALSE);
        ASSERT_FALSE(shown(c.expected));
        m_centre.m_state.m_CurrentLinkage = c.currentItem < 0 ? -1 : int(list.GetItemData(c.currentItem));
        if (c.command) {
            m_centre.SendMessage(WM_COMMAND, c.command, 0);
        } else {
            // The replay clears the current-linkage mark of every listed alarm.
            m_centre.m_state.m_Alarms.at(int(list.GetItemData(bottom / 2))).marked = 1;
            m_centre.m_state.m_LastAlarm.serial = int(list.GetItemData(c.expected));
            std::strcpy(m_centre.m_state.m_LastAlarm.deviceId, "dvr1");
            m_centre.PostAlarmEvent();
            EXPECT_EQ(m_centre.m_state.m_Alarms.at(int(list.GetItemData(bottom / 2))).marked, 0);
        }
        EXPECT_TRUE(focusedOnly(c.expected));
    }

    // The linkage run of an alarm while no linkage is shown selects its row the same way.
    CAlarmEngine* engine = GetAppContext()->AlarmEngine();
    ASSERT_NE(engine, nullptr);
    engine->SetAlarmGlobals({alarmtest::Option(3, 0, {}, {}, {}, "")});
    engine->CopyAlarmRelations({alarmtest::Rule("dvr1", 40, 0, 3, 0)});
    Alarm("dvr1", 3, 40);
    const tagAlarmInfo& newest = m_centre.m_state.m_Alarms.rbegin()->second;
    m_centre.m_state.m_Linkages.clear();
    m_centre.m_state.m_CurrentLinkage = -1;
    list.EnsureVisible(bottom, FALSE);
    m_centre.RunAlarmLinkage(newest.timeTextA, "dvr1", 40, 3, 1, 1, 0);
    ASSERT_EQ(m_centre.m_state.m_CurrentLinkage, newest.serial);
    EXPECT_TRUE(focusedOnly(m_centre.m_state.m_Rows.ItemOfSerial(newest.serial)));

    // A sort marks the current linkage alarm's row again: focused and in view.
    NMLISTVIEW header{};
    header.hdr.hwndFrom = list.GetSafeHwnd();
    header.hdr.idFrom = IDC_ALARM_LIST;
    header.hdr.code = LVN_COLUMNCLICK;
    header.iSubItem = 2;  // time: the oldest on top, the newest alarm's row at the bottom
    m_centre.SendMessage(WM_NOTIFY, IDC_ALARM_LIST, LPARAM(&header.hdr));
    const int sorted = m_centre.m_state.m_Rows.ItemOfSerial(newest.serial);
    ASSERT_EQ(sorted, bottom + 1);
    EXPECT_TRUE(focusedOnly(sorted));
}

TEST_F(CentreWindowTest, AReloadKeepsTheArmedTasksOnlyWhileTheTaskPageIsShown)
{
    CAlarmEngine* engine = GetAppContext()->AlarmEngine();
    ASSERT_NE(engine, nullptr);
    engine->SetAlarmTasks({{1, alarmtest::Task(1, QStringLiteral("Lobby"), 1)},
                           {2, alarmtest::Task(2, QStringLiteral("Yard"), 0)},
                           {3, alarmtest::Task(3, QStringLiteral("Dock"), 1)}});
    auto armed = [this] {
        std::vector<int> ids;
        for (const auto& [id, task] : m_centre.m_ArmedTasks)
            ids.push_back(id);
        return ids;
    };
    // The device pages keep no armed set: nothing changes.
    m_centre.m_LeftSection = 0;
    EXPECT_FALSE(m_centre.ReloadAlarmLists());
    ASSERT_EQ(m_centre.m_TaskList.GetItemCount(), 3);
    EXPECT_TRUE(armed().empty());
    // Each armed task's row shows it armed.
    for (int row = 0; row < 3; ++row) {
        const ListCheckRecord* check = m_centre.m_TaskList.FindCheck(row);
        ASSERT_NE(check, nullptr) << row;
        EXPECT_EQ((check->checkedColumns >> 2) & 1u, row == 1 ? 0u : 1u) << row;
    }

    // The task page keeps the running ones, and follows a task switched off.
    m_centre.m_LeftSection = 2;
    EXPECT_TRUE(m_centre.ReloadAlarmLists());
    EXPECT_EQ(armed(), (std::vector<int> {1, 3}));
    engine->SetAlarmTasks({{1, alarmtest::Task(1, QStringLiteral("Lobby"), 1)},
                           {2, alarmtest::Task(2, QStringLiteral("Yard"), 0)},
                           {3, alarmtest::Task(3, QStringLiteral("Dock"), 0)}});
    m_centre.ReloadAlarmConfig();  // the dispatcher's call on 1525, 1542 and 1549
    EXPECT_EQ(armed(), std::vector<int> {1});

    // Another page empties the set once.
    m_centre.m_LeftSection = 1;
    EXPECT_TRUE(m_centre.ReloadAlarmLists());
    EXPECT_TRUE(armed().empty());
    EXPECT_FALSE(m_centre.ReloadAlarmLists());
}

TEST_F(CentreWindowTest, TheListMenuConfirmsTheRightClickedAlarm)
{
    m_centre.ShowAlarmCentre();
    Alarm("dvr1", 3, 0);
    ASSERT_EQ(m_centre.m_AlarmList.GetItemCount(), 1);
    m_centre.m_AlarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    QStringList items;
    bool shot = false;
    client().script().RunReal(ModalKind::PopupMenu, QString(), [&](ModalRequest& r) {
        if (auto* menu = qobject_cast<QMenu*>(r.widget)) {
            for (QAction* action : menu->actions())
                items << action->text();
            shot = menu->grab().save(testsupport::ScreenshotPath(QStringLiteral("alarm_centre_list_menu")));
            menu->close();
        }
    });
    NMHDR click {};
    click.hwndFrom = m_centre.m_AlarmList.GetSafeHwnd();
    click.idFrom = IDC_ALARM_LIST;
    click.code = NM_RCLICK;
    m_centre.SendMessage(WM_NOTIFY, IDC_ALARM_LIST, reinterpret_cast<LPARAM>(&click));
    EXPECT_TRUE(shot);
    EXPECT_EQ(items, QStringList {QStringLiteral("Confirm")});
    testsupport::PumpEvents(3);
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), 1) << "a menu closed without a choice confirms nothing";
    // The item chosen.
    client().script().Answer(ModalKind::PopupMenu, QStringLiteral("Confirm"), ID_ALARM_LIST_OK);
    m_centre.SendMessage(WM_NOTIFY, IDC_ALARM_LIST, reinterpret_cast<LPARAM>(&click));
    testsupport::PumpEvents(3);
    EXPECT_EQ(m_centre.m_AlarmList.GetItemCount(), 0) << "its one item confirms the alarm";
    EXPECT_EQ(m_centre.PendingAlarmCount(), 0);
}

TEST_F(CentreWindowTest, AClickShowsTheDetailADoubleClickAlsoMovesTheLinkageVideos)
{
    m_centre.ShowAlarmCentre();
    Alarm("dvr1", 3, 0);
    Alarm("dvr1", 1, 1);
    ASSERT_EQ(m_centre.m_AlarmList.GetItemCount(), 2);
    // The older alarm (serial 1, the bottom row) has one linked camera in window 2.
    LinkageEntry entry;
    entry.serial = 1;
    std::strncpy(entry.deviceId, "dvr1", sizeof entry.deviceId - 1);
    AlarmRelateChannel camera;
    camera.id = 2;
    std::strncpy(camera.devid, "ipc1", sizeof camera.devid - 1);
    camera.chlindex = 0;
    entry.cameras.push_back(camera);
    m_centre.m_state.m_Linkages.push_back(entry);
    const int row = 1;
    ASSERT_EQ(int(m_centre.m_AlarmList.GetItemData(row)), 1);
    m_centre.m_AlarmList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_centre.m_AlarmList.SyncSelectionToModel();

    NMHDR click {};
    click.idFrom = IDC_ALARM_LIST;
    click.code = NM_CLICK;
    click.hwndFrom = m_centre.m_AlarmList.GetSafeHwnd();
    // The store does not hold dvr1: the detail text stays as it was.
    m_centre.m_DetailEdit.SetWindowText(QStringLiteral("before"));
    m_centre.SendMessage(WM_NOTIFY, IDC_ALARM_LIST, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(m_centre.m_DetailEdit.GetWindowText(), QStringLiteral("before"));
    EXPECT_TRUE(m_centre.m_LinkageVideos.empty()) << "a click leaves the videos";
    EXPECT_EQ(m_centre.m_state.m_CurrentLinkage, -1);

    m_centre.OnAlarmRowDoubleClick();
    ASSERT_EQ(m_centre.m_LinkageVideos.size(), 1u);
    EXPECT_STREQ(m_centre.m_LinkageVideos[0].linkedId, "ipc1");
    EXPECT_EQ(m_centre.m_LinkageVideos[0].window, HWND(std::intptr_t(m_centre.VideoControl().GetWindowHwnd(1))));
    EXPECT_EQ(m_centre.m_state.m_CurrentLinkage, 1);
    EXPECT_EQ(m_centre.m_state.m_Alarms[1].marked, 1);

    // A double click on an alarm without linkage shows its detail and keeps the videos.
    m_centre.m_AlarmList.SetItemState(row, 0, LVIS_SELECTED);
    m_centre.m_AlarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_centre.m_AlarmList.SyncSelectionToModel();
    m_centre.OnAlarmRowDoubleClick();
    EXPECT_EQ(m_centre.m_DetailEdit.GetWindowText(), QStringLiteral("before"));
    EXPECT_EQ(m_centre.m_LinkageVideos.size(), 1u);
    EXPECT_EQ(m_centre.m_state.m_CurrentLinkage, 1);
}

TEST_F(CentreWindowTest, IndicatorTilesInTheirPalettes)
{
    CWnd host;
    host.Create(QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(0, 0, 390, 100), nullptr, 0);
    CAlarmShowBtn tiles[3];
    const struct {
        int kind;
        bool selected;
        const char* name;
    } kinds[] = {{7, false, "HQ recorder"}, {3, true, "Lobby"}, {205, false, "Lane 1"}};
    for (int i = 0; i < 3; ++i) {
        tiles[i].Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10 + 125 * i, 5, 130 + 125 * i, 90), &host,
                        UINT(100 + i));
        tiles[i].m_selected = kinds[i].selected ? 1 : 0;
        tiles[i].SetContent(kinds[i].kind, QString::fromLatin1(kinds[i].name), QStringLiteral("HQ recorder"),
                            QStringLiteral("Headquarters"), i != 2, TRUE);
        tiles[i].SetCounts(4, 1, 3);
        tiles[i].SetOpenAlarmCount(2);
        tiles[i].SetArmState(1);
    }
    tiles[1].SetAlarmState(1);
    EXPECT_TRUE(tiles[1].m_tip && tiles[1].m_tip->GetText(&tiles[1]).startsWith(QStringLiteral("Lobby(")));
    EXPECT_EQ(tiles[1].m_tip->GetDelayTime(TTDT_INITIAL), 0) << "the tip shows at once";
    const QImage shot = testsupport::RenderWindow(&host);
    testsupport::SaveScreenshot(&host, QStringLiteral("alarm_indicator_tiles"));
    EXPECT_EQ(shot.pixel(10 + 60, 85) & 0xFFFFFF, 0x002979u) << "device tile: dark blue";
    EXPECT_EQ(shot.pixel(135 + 60, 85) & 0xFFFFFF, 0x1463B4u) << "selected tile: light blue";
    EXPECT_EQ(shot.pixel(260 + 60, 85) & 0xFFFFFF, 0x343434u) << "other tile: grey";
    // The state icons: motion in its first alarm phase (2), the armed Telv type 205 (46).
    const auto rgb = [](COLORREF c) { return QRgb(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)); };
    EXPECT_EQ(shot.pixel(135 + 14, 5 + 11) & 0xFFFFFF, rgb(AlarmShowIconColour(2)));
    EXPECT_EQ(shot.pixel(260 + 14, 5 + 11) & 0xFFFFFF, rgb(AlarmShowIconColour(46)));
    host.DestroyWindow();
}

TEST(CentreIcons, TheSkinGeneratorDrawsTheIndicatorIconsOfTheTable)
{
    for (int i = 0; i < kAlarmShowIconCount; ++i) {
        const QImage icon(testsupport::BuildPath(QStringLiteral("Icon/AlarmShow/alarmshow_%1.bmp")
                                                     .arg(i, 2, 10, QLatin1Char('0'))));
        ASSERT_FALSE(icon.isNull()) << i;
        EXPECT_EQ(icon.size(), QSize(16, 16)) << i;
        const COLORREF c = AlarmShowIconColour(i);
        EXPECT_EQ(icon.pixel(8, 8) & 0xFFFFFF, QRgb(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c))) << i;
    }
}

// The marked row's flag cell shows the generated icon, its key colour see-through.
TEST_F(CentreWindowTest, TheMarkedRowShowsTheFlagIcon)
{
    m_centre.ShowAlarmCentre();
    Alarm("dvr1", 3, 0);
    m_centre.m_state.m_Rows.SetMarkedRow(0, false);
    m_centre.m_AlarmList.Invalidate();
    CRect cell;
    ASSERT_TRUE(m_centre.m_AlarmList.GetSubItemRect(0, 1, int(LVIR_LABEL), cell));
    m_centre.m_AlarmList.ClientToScreen(&cell);
    m_centre.ScreenToClient(&cell);
    const QImage shot = testsupport::RenderWindow(&m_centre);
    const QPoint icon(cell.left + 12, cell.top + 2);
    EXPECT_EQ(shot.pixel(icon + QPoint(0, 8)) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(shot.pixel(icon + QPoint(6, 4)) & 0xFFFFFF, 0xE61E1Eu);
    EXPECT_NE(shot.pixel(icon + QPoint(10, 12)) & 0xFFFFFF, 0xFF00FFu);
}

TEST(CentreIcons, TheSkinGeneratorDrawsTheListFlagOnTheKeyColour)
{
    const QImage flag(testsupport::BuildPath(QStringLiteral("Icon/AlarmShow/alarmflag.bmp")));
    ASSERT_FALSE(flag.isNull());
    EXPECT_EQ(flag.size(), QSize(16, 16));
    EXPECT_EQ(flag.pixel(0, 8) & 0xFFFFFF, 0xFFFFFFu);  // the pole
    EXPECT_EQ(flag.pixel(6, 4) & 0xFFFFFF, 0xE61E1Eu);  // the pennant
    EXPECT_EQ(flag.pixel(10, 12) & 0xFFFFFF, 0xFF00FFu);
}

class CentreChineseTest : public testsupport::ClientTest {
protected:
    CentreChineseTest() : ClientTest({.clock = true, .language = "Chinese", .skin = true, .context = true}) {}
};

TEST_F(CentreChineseTest, CaptionsAreTranslated)
{
    CAlarmDlg centre;
    ASSERT_TRUE(centre.CreateCentre(nullptr));
    centre.ShowAlarmCentre();
    EXPECT_EQ(centre.m_Btn[27].GetButtonText(), QStringLiteral("全部确认"));
    testsupport::SaveScreenshot(&centre, QStringLiteral("alarm_centre_chinese"));
    EXPECT_EQ(ClippedTabCaptions(centre), QStringList());
    centre.DestroyWindow();
}

}  // namespace
