/*
 * Checks how window calls behave across threads. The test body acts as the interface thread: it
 * creates the windows, starts a std::thread that calls into them, and pumps its queue so that the
 * worker's blocked calls can run. Atomic flags tell the pump when the worker is through, and
 * results are compared after the join. The tests cover the order of sent and posted messages,
 * window functions called from a worker, calls cut short by destruction, and calls refused through
 * a handler.
 */
#include "platform/win/DC.h"
#include "platform/win/Edit.h"
#include "platform/win/Wnd.h"
#include "tests/support/EventWait.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT WM_TEST_SENT = WM_USER + 0x201;
constexpr UINT WM_TEST_POSTED = WM_USER + 0x202;

// Records the private messages it handles and every thread a handler ran on.
class CThreadWnd : public CWnd {
public:
    std::vector<std::pair<UINT, WPARAM>> handled;
    std::vector<QThread*> threads;

    // Notes the thread for every message, not just the private ones, so handlers set off
    // indirectly by calls such as MoveWindow are checked too.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        threads.push_back(QThread::currentThread());
        if (message == WM_TEST_SENT || message == WM_TEST_POSTED)
            handled.emplace_back(message, wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Compares against the calling thread, so call it on the interface thread. It is also true
    // when nothing was recorded.
    bool AllOnThisThread() const
    {
        return std::all_of(threads.begin(), threads.end(), [](QThread* t) { return t == QThread::currentThread(); });
    }
};

BOOL CreateTop(CWnd& w, DWORD style = WS_POPUP | WS_VISIBLE)
{
    return w.CreateEx(0, QString(), QStringLiteral("top"), style, CRect(100, 100, 300, 250), nullptr, 0);
}

// Waits, without running the event loop, until a message sent from another thread waits.
bool SentMessageWaits()
{
    // The high word holds the message kinds in the queue now; the low word holds those added since
    // the last query, so it could miss one already seen.
    return testsupport::SpinUntil([] { return (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) != 0; });
}

// The handler runs on the thread whose call is refused, so the list is guarded.
std::mutex g_refusedMutex;
std::vector<std::string> g_refused;
void RecordRefusal(const char* function)
{
    std::lock_guard<std::mutex> lock(g_refusedMutex);
    g_refused.emplace_back(function);
}

}  // namespace

TEST(WndThreads, ASentMessageIsHandledBeforeMessagesPostedEarlier)
{
    CThreadWnd w;
    ASSERT_TRUE(CreateTop(w));
    const HWND h = w.m_hWnd;
    // Queued before the worker starts, which fixes its place ahead of 1 and 2 among the posted
    // messages.
    w.PostMessage(WM_TEST_POSTED, 0);  // posted by the interface thread itself
    std::atomic<bool> done{false};
    std::thread worker([&] {
        ::PostMessage(h, WM_TEST_POSTED, 1, 0);
        ::PostMessage(h, WM_TEST_POSTED, 2, 0);
        ::SendMessage(h, WM_TEST_SENT, 3, 0);
        done = true;
    });
    // Pumping any earlier could handle the posted messages before the send arrives, and the order
    // would prove nothing.
    ASSERT_TRUE(SentMessageWaits());
    EXPECT_TRUE(HIWORD(GetQueueStatus(QS_POSTMESSAGE)) & QS_POSTMESSAGE);
    // The flag alone is not enough: SendMessage returns once 3 is handled, while 0, 1 and 2 may
    // still be queued.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return done && w.handled.size() == 4; }));
    worker.join();
    const std::vector<std::pair<UINT, WPARAM>> expected{
        {WM_TEST_SENT, 3}, {WM_TEST_POSTED, 0}, {WM_TEST_POSTED, 1}, {WM_TEST_POSTED, 2}};
    EXPECT_EQ(w.handled, expected);
    EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE), 0u);
}

TEST(WndThreads, WindowFunctionsCalledFromAWorkerRunOnTheInterfaceThread)
{
    // The second window exists to be destroyed in the last case, leaving the first usable
    // throughout.
    CThreadWnd w, other;
    ASSERT_TRUE(CreateTop(w));
    ASSERT_TRUE(CreateTop(other));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 105, 25), &w, 7));
    const HWND h = w.m_hWnd;

    struct Case {
        const char* what;
        std::function<void()> fromWorker;  // runs on the worker
        std::function<void()> check;       // runs on the interface thread afterwards
    };
    CRect rect;
    QString text;
    BOOL result = -1;
    // The cases run in order and build on each other. MoveWindow puts the window at 120,130 and
    // SetWindowPos changes only the size to 220 by 170, so GetWindowRect must give right 120 + 220
    // = 340 and bottom 130 + 170 = 300. Likewise GetDlgItemText reads the 42 set just before it.
    const std::vector<Case> cases = {
        {"MoveWindow", [&] { w.MoveWindow(120, 130, 210, 160); },
         [&] { EXPECT_EQ(w.GetQWidget()->geometry(), QRect(120, 130, 210, 160)); }},
        {"SetWindowPos", [&] { ::SetWindowPos(h, HWND_TOP, 0, 0, 220, 170, SWP_NOMOVE); },
         [&] { EXPECT_EQ(w.GetQWidget()->size(), QSize(220, 170)); }},
        {"GetWindowRect", [&] { w.GetWindowRect(&rect); }, [&] { EXPECT_EQ(rect, CRect(120, 130, 340, 300)); }},
        {"ShowWindow", [&] { result = ::ShowWindow(h, SW_HIDE); },
         [&] {
             EXPECT_TRUE(result) << "it was visible";
             EXPECT_TRUE(w.GetQWidget()->isHidden());
         }},
        {"IsWindowVisible", [&] { result = w.IsWindowVisible(); }, [&] { EXPECT_FALSE(result); }},
        {"ShowWindow again", [&] { w.ShowWindow(SW_SHOW); }, [&] { EXPECT_TRUE(w.GetQWidget()->isVisible()); }},
        {"EnableWindow", [&] { result = ::EnableWindow(h, FALSE); },
         [&] {
             // EnableWindow returns whether the window was disabled before, hence FALSE here and
             // TRUE in the next case.
             EXPECT_FALSE(result);
             EXPECT_FALSE(w.GetQWidget()->isEnabled());
         }},
        {"EnableWindow back", [&] { result = w.EnableWindow(TRUE); }, [&] { EXPECT_TRUE(result) << "was disabled"; }},
        {"InvalidateRect", [&] { ::InvalidateRect(h, nullptr, TRUE); }, [] {}},
        {"SetWindowText", [&] { w.SetWindowText(QStringLiteral("from a worker")); },
         [&] { EXPECT_EQ(w.GetQWidget()->windowTitle(), QStringLiteral("from a worker")); }},
        {"a control's SetWindowText", [&] { edit.SetWindowText(QStringLiteral("42")); },
         [&] { EXPECT_EQ(edit.GetLineEdit()->text(), QStringLiteral("42")); }},
        {"GetDlgItemText", [&] { text = w.GetDlgItemText(7); }, [&] { EXPECT_EQ(text, QStringLiteral("42")); }},
        {"ModifyStyleEx", [&] { w.ModifyStyleEx(0, WS_EX_TOPMOST); },
         [&] { EXPECT_TRUE(w.GetQWidget()->windowFlags() & Qt::WindowStaysOnTopHint); }},
        {"GetParent", [&] { result = edit.GetParent() == &w; }, [&] { EXPECT_TRUE(result); }},
        {"DestroyWindow", [&] { result = other.DestroyWindow(); },
         [&] {
             EXPECT_TRUE(result);
             EXPECT_EQ(other.m_hWnd, 0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::atomic<bool> done{false};
        std::thread worker([&] {
            c.fromWorker();
            done = true;
        });
        // Pump before joining: a join here would block the thread that has to carry out the
        // worker's call.
        ASSERT_TRUE(testsupport::PumpUntil([&] { return done.load(); }));
        worker.join();
        c.check();
    }
    EXPECT_TRUE(w.AllOnThisThread()) << "every handler ran on the interface thread";
    EXPECT_TRUE(other.AllOnThisThread());
}

TEST(WndThreads, CallsFromAWorkerEndWhenTheWindowGoesAndWrongOnesAreRefused)
{
    // A call waiting for a window destroyed before it ran returns the empty answer.
    auto w = std::make_unique<CThreadWnd>();
    ASSERT_TRUE(CreateTop(*w));
    w->SetWindowText(QStringLiteral("title"));
    std::atomic<bool> done{false};
    QString seen = QStringLiteral("unset");
    std::thread worker([&] {
        seen = w->GetWindowText();
        done = true;
    });
    // The call must be pending before the window goes, and nothing may be pumped in between, or it
    // would return the title.
    ASSERT_TRUE(SentMessageWaits());
    w->DestroyWindow();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_TRUE(seen.isEmpty());

    // Creating a window or taking a DC on a worker is refused through the handler.
    const WrongThreadHandler previous = SetWrongThreadHandler(RecordRefusal);
    g_refused.clear();
    CThreadWnd live;
    ASSERT_TRUE(CreateTop(live));
    BOOL created = TRUE;
    // A non-null start value shows that the nullptr checked below came from GetDC.
    CDC* dc = reinterpret_cast<CDC*>(1);
    std::thread refused([&] {
        CWnd late;
        created = CreateTop(late);
        dc = live.GetDC();
    });
    // Joins without pumping, so a refused call has to return without waiting for the interface
    // thread.
    refused.join();
    SetWrongThreadHandler(previous);
    EXPECT_FALSE(created);
    EXPECT_EQ(dc, nullptr);
    EXPECT_EQ(g_refused, (std::vector<std::string>{"CWnd::CreateEx", "CWnd::GetDC"}));
}
