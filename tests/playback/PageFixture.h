#pragma once
// The playback window with its remote playback page over the simulated platform (the demo
// description with its recordings, no frame thread), logged in as admin, on the fake clock's
// 2024-01-15 08:00.

#include "core/AppContext.h"
#include "core/MsgWnd.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "playback/PlaybackRequests.h"
#include "playback/VideoImplementation.h"
#include "platform/logic/SimLogicMdl.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "tests/support/ClientFixture.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

inline std::int64_t At(int day, int h, int m, int s = 0) { return CTime(2024, 1, day, h, m, s).GetTime(); }

class PlaybackPageTest : public testsupport::ClientTest {
protected:
    explicit PlaybackPageTest(const QString& language = QStringLiteral("English"))
        : ClientTest({.clock = true, .language = language, .skin = true, .simulated = true, .context = true})
    {
    }

    void SetUp() override
    {
        ClientTest::SetUp();
        m_baseline = GetLogicMemoryStats().live;
        window = std::make_unique<CVideoImplementation>();
        ASSERT_TRUE(window->CreatePlaybackWindow());
        window->MoveWindow(0, 0, 1024, 768);
        window->ShowWindow(SW_SHOW);
        window->ResetAndShowAllowedPage();
        window->ShowPlaybackPage();
        const LogicCommand login = BuildLoginCommand(9000, 0, QStringLiteral("admin"), QStringLiteral("127.0.0.1"),
                                                     QStringLiteral("admin123"));
        client().context()->SendLogicCommand(&login);
        ASSERT_TRUE(testsupport::PumpUntil([this] { return page().m_Tree.GetCount() > 0; }));
        Settle();
        sim()->ClearReceivedCommands();
    }

    void TearDown() override
    {
        window.reset();
        Settle();
        client().context()->m_windows.pPlaybackDlg = nullptr;
        ClientTest::TearDown();
    }

    CPlaybackDlg& page() { return window->m_PlaybackPage; }
    CSimLogicMdl* sim() { return client().sim(); }
    // Every request answered and every notification dispatched.
    void Settle()
    {
        for (int round = 0; round < 3; ++round) {
            ASSERT_TRUE(sim()->WaitIdle());
            CMsgWnd* queue = client().context()->MsgWnd();
            ASSERT_TRUE(testsupport::PumpUntil([queue] { return queue->QueuedCount() == 0; }));
            testsupport::PumpEvents(3);
        }
    }
    std::vector<LogicCommand> Sent(UINT code)
    {
        std::vector<LogicCommand> out;
        for (const LogicCommand& c : sim()->ReceivedCommands())
            if (c.code == code)
                out.push_back(c);
        return out;
    }
    // The tree item of a channel (by its organisation id) or of an "IPC" device.
    HTREEITEM ChannelItem(int channelId) { return page().m_Tree.FindItemInMap1(QString::number(channelId)); }
    HTREEITEM DeviceItem(const char* deviceId) { return page().m_Tree.FindItemInMap2(QString::fromLatin1(deviceId)); }
    // Picks the calendar's day and the bar's time as the operator would.
    void PickTime(std::int64_t t)
    {
        const CTime c(t);
        page().m_Calendar.SetDate(c.GetDay(), c.GetMonth(), c.GetYear());
        page().m_TimeSection.SetHourPosition(c.GetHour(), c.GetMinute());
        page().m_TimeSection.SetMinutePosition(c.GetMinute(), c.GetSecond());
    }
    // Selects a tree item (a record query of the whole picked day follows) and lets it finish.
    void QueryItem(HTREEITEM item)
    {
        ASSERT_NE(item, nullptr);
        page().m_Tree.SelectItem(item);
        Settle();
    }
    // Plays the record containing t in the current window and lets the start be answered.
    void PlayAt(std::int64_t t)
    {
        PickTime(t);
        page().OnPlay();
        Settle();
    }
    // Advances the clock and lets the platform draw and report what is due.
    void Run(std::uint64_t ms)
    {
        client().clock().Advance(ms);
        sim()->RenderFrames();
        Settle();
    }
    void ExpectNoTokensLeft() { EXPECT_EQ(GetLogicMemoryStats().live, m_baseline) << "allocator tokens left"; }

    std::unique_ptr<CVideoImplementation> window;
    std::size_t m_baseline = 0;
};
