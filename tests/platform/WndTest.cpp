/*
 * Covers the core of the window layer: handles, message delivery, timers, input, caption drags,
 * geometry, ownership and widgets wrapped as windows. Most tests create a CRecordingWnd or a small
 * local subclass, provoke it through Win32-style calls or synthetic Qt events, and compare what
 * its handlers recorded. Posted messages, sends from other threads and deferred deletions need the
 * interface thread to pump events, so such tests pump until a condition holds before they check.
 * Windows are usually locals whose destructors tear them down.
 */
#include "platform/win/Wnd.h"
#include "platform/win/Screens.h"

#include "tests/support/EventWait.h"
#include "tests/support/Input.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// WM_USER is 0x400, so the number is 0x52F.
constexpr UINT WM_TEST_PRIVATE = WM_USER + 0x12F;  // a private message by number

// Records every message it sees and answers private messages with wParam * 2.
class CRecordingWnd : public CWnd {
public:
    std::vector<UINT> messages;
    std::vector<UINT_PTR> timers;
    std::vector<CPoint> clicks;
    std::vector<UINT> clickFlags;
    std::vector<UINT> keys;
    std::vector<UINT> chars;
    int destroyed = 0;
    int ncDestroyed = 0;
    // Optional log shared by several windows, each adding itself when it is destroyed. It is not
    // owned, so the vector must outlive the windows; null means no logging.
    std::vector<CRecordingWnd*>* destroyOrder = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Recorded before dispatch, so messages without an override here, such as a button
        // release, can be checked too.
        messages.push_back(message);
        // Answered without the base class. The doubled wParam lets a sender tell a handled message
        // (21 gives 42) from the 0 that a dead handle returns.
        if (message == WM_TEST_PRIVATE)
            return LRESULT(wParam * 2);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    void OnTimer(UINT_PTR id) override { timers.push_back(id); }
    void OnLButtonDown(UINT flags, CPoint p) override
    {
        clicks.push_back(p);
        clickFlags.push_back(flags);
    }
    void OnKeyDown(UINT vk, UINT, UINT) override { keys.push_back(vk); }
    void OnChar(UINT ch, UINT, UINT) override { chars.push_back(ch); }
    void OnDestroy() override
    {
        ++destroyed;
        if (destroyOrder)
            destroyOrder->push_back(this);
    }
    void PostNcDestroy() override { ++ncDestroyed; }
};

// By default a visible popup of 300 by 200 without frame or owner, so client and window
// coordinates share their origin.
BOOL CreateTop(CWnd& w, const CRect& r = CRect(100, 100, 400, 300), DWORD style = WS_POPUP | WS_VISIBLE)
{
    return w.CreateEx(0, QString(), QStringLiteral("top"), style, r, nullptr, 0);
}

// A window whose whole area is its caption.
class CCaptionWnd : public CWnd {
public:
    // Every point counts as caption, so a left press begins a window move wherever it lands.
    LRESULT OnNcHitTest(CPoint) override { return HTCAPTION; }
};

BOOL CreateChild(CWnd& w, CWnd& parent, UINT id, const CRect& r = CRect(10, 10, 60, 40))
{
    return w.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, r, &parent, id);
}

}  // namespace

TEST(WndHandles, TableAndStaleHandles)
{
    // The handles live outside the block because they are tried again after both windows are gone.
    HWND first = 0, second = 0;
    {
        CRecordingWnd a, b;
        ASSERT_TRUE(CreateTop(a));
        ASSERT_TRUE(CreateTop(b));
        first = a.m_hWnd;
        second = b.m_hWnd;
        EXPECT_GT(first, 0x10000u);
        EXPECT_NE(first, second);
        EXPECT_EQ(CWnd::FromHandle(first), &a);
        EXPECT_EQ(CWnd::FromQWidget(a.GetQWidget()), &a);
        EXPECT_TRUE(IsWindow(first));
        // One window is destroyed by this call and the other by its destructor, so both ways of
        // leaving a stale handle are covered.
        ASSERT_TRUE(a.DestroyWindow());
        EXPECT_EQ(a.m_hWnd, 0u);
        EXPECT_EQ(a.GetQWidget(), nullptr);
        // With the window already gone there is nothing to destroy, and the call reports that
        // instead of failing.
        EXPECT_FALSE(a.DestroyWindow());
    }
    // Both gone: stale handles do nothing harmful.
    struct Case {
        HWND h;
    };
    // Two handles that were valid once, the null handle and a number that was not handed out here
    // must all behave alike.
    for (const Case& c : {Case{first}, Case{second}, Case{0}, Case{0xDEADBEEF}}) {
        SCOPED_TRACE(c.h);
        EXPECT_FALSE(IsWindow(c.h));
        EXPECT_EQ(CWnd::FromHandle(c.h), nullptr);
        EXPECT_FALSE(::PostMessage(c.h, WM_TEST_PRIVATE, 1, 0));
        EXPECT_EQ(::SendMessage(c.h, WM_TEST_PRIVATE, 1, 0), 0);
        EXPECT_FALSE(::ShowWindow(c.h, SW_SHOW));
    }
    // Handles are not reused at once.
    CRecordingWnd c;
    ASSERT_TRUE(CreateTop(c));
    // If a number came back at once, a stale handle would silently reach the new window.
    EXPECT_NE(c.m_hWnd, first);
    EXPECT_NE(c.m_hWnd, second);
}

TEST(WndHandles, PostToWindowDestroyedBeforeDeliveryIsDropped)
{
    auto w = std::make_unique<CRecordingWnd>();
    ASSERT_TRUE(CreateTop(*w));
    // Copied out because the object itself is gone when the handle is checked at the end.
    const HWND h = w->m_hWnd;
    EXPECT_TRUE(::PostMessage(h, WM_TEST_PRIVATE, 1, 0));
    w.reset();  // destroyed with the message still queued
    CRecordingWnd other;
    ASSERT_TRUE(CreateTop(other));
    // The dropped message leaves nothing to wait for. This one is posted later, so its arrival
    // shows that the queue has moved past the point where the first one stood.
    other.PostMessage(WM_TEST_PRIVATE, 2, 0);
    ASSERT_TRUE(testsupport::PumpUntil([&] {
        return std::find(other.messages.begin(), other.messages.end(), WM_TEST_PRIVATE) != other.messages.end();
    }));
    EXPECT_FALSE(IsWindow(h));
}

TEST(WndMessages, DestroyOrderAndChildren)
{
    // Declared before the windows so that it is destroyed after them; their OnDestroy writes into
    // it.
    std::vector<CRecordingWnd*> order;
    CRecordingWnd parent, child1, child2, grandchild;
    ASSERT_TRUE(CreateTop(parent));
    // The tree is parent with child1 and child2, and grandchild below child1. The lookups and the
    // order of destruction below both depend on it.
    ASSERT_TRUE(CreateChild(child1, parent, 101));
    ASSERT_TRUE(CreateChild(child2, parent, 102));
    ASSERT_TRUE(CreateChild(grandchild, child1, 201));
    for (CRecordingWnd* w : {&parent, &child1, &child2, &grandchild})
        w->destroyOrder = &order;

    EXPECT_EQ(parent.GetDlgItem(102), &child2);
    EXPECT_EQ(parent.GetDlgItem(201), nullptr);  // not a direct child
    EXPECT_EQ(child1.GetDlgItem(201), &grandchild);
    EXPECT_EQ(child2.GetDlgCtrlID(), 102);
    EXPECT_EQ(grandchild.GetParent(), &child1);
    EXPECT_EQ(grandchild.GetTopLevelParent(), &parent);
    EXPECT_TRUE(parent.IsChild(&grandchild));
    // Siblings are walked in the order of creation: child1 first, then child2.
    EXPECT_EQ(parent.GetWindow(GW_CHILD), &child1);
    EXPECT_EQ(child1.GetWindow(GW_HWNDNEXT), &child2);
    EXPECT_EQ(::GetDlgItem(parent.m_hWnd, 101), child1.m_hWnd);

    const HWND gh = grandchild.m_hWnd;
    // This single call takes down all four windows, while the C++ objects stay alive on the stack
    // and can still be examined.
    parent.DestroyWindow();
    // Parent first, then its children, depth first; every window torn down once.
    ASSERT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], &parent);
    EXPECT_EQ(order[1], &child1);
    EXPECT_EQ(order[2], &grandchild);
    EXPECT_EQ(order[3], &child2);
    for (CRecordingWnd* w : {&parent, &child1, &child2, &grandchild}) {
        // A count of 2 would mean that a child was torn down both by its parent and on its own
        // account.
        EXPECT_EQ(w->ncDestroyed, 1);
        EXPECT_EQ(w->m_hWnd, 0u);
    }
    EXPECT_FALSE(IsWindow(gh));
}

TEST(WndMessages, DestroyInsideOwnHandlerKeepsWidgetUntilLoop)
{
    class CSelfDestroying : public CRecordingWnd {
    public:
        // The window is destroyed while Qt is still delivering the mouse event to its widget.
        void OnLButtonDown(UINT, CPoint) override { DestroyWindow(); }
    };
    CSelfDestroying w;
    ASSERT_TRUE(CreateTop(w));
    // A QPointer turns null when its widget is deleted, so the test can watch for that moment
    // without touching freed memory.
    QPointer<QWidget> widget = w.GetQWidget();
    testsupport::MouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5));
    // The handle and the object are finished as soon as the click returns. Only the widget
    // lingers, because the code delivering the event may still use it.
    EXPECT_EQ(w.m_hWnd, 0u);
    EXPECT_EQ(w.ncDestroyed, 1);
    EXPECT_TRUE(testsupport::PumpUntil([&] { return widget.isNull(); }));
}

TEST(WndMessages, CloseDestroysByDefault)
{
    CRecordingWnd w;
    ASSERT_TRUE(CreateTop(w));
    // Nothing in CRecordingWnd handles WM_CLOSE, so it falls through to the base class, whose
    // default is to destroy the window.
    w.SendMessage(WM_CLOSE);
    EXPECT_EQ(w.destroyed, 1);
    EXPECT_FALSE(IsWindow(w.m_hWnd));
}

TEST(WndMessages, CrossThreadSendBlocksAndReturnsHandlerResult)
{
    CRecordingWnd w;
    ASSERT_TRUE(CreateTop(w));
    const HWND h = w.m_hWnd;
    std::atomic<bool> returned{false};
    std::atomic<LRESULT> result{0};
    std::thread worker([&] {
        result = ::SendMessage(h, WM_TEST_PRIVATE, 21, 0);
        returned = true;
    });
    // The worker stays blocked until the interface thread handles the message.
    ASSERT_TRUE(testsupport::PumpUntil([&] { return returned.load(); }));
    // Joining is possible only after pumping. Done earlier, this thread would wait for the worker
    // while the worker waited for this thread to handle its message.
    worker.join();
    // The private message returns wParam * 2, so 21 comes back as 42 and the result is known to
    // come from the handler.
    EXPECT_EQ(result.load(), 42);
    EXPECT_EQ(std::count(w.messages.begin(), w.messages.end(), WM_TEST_PRIVATE), 1);
}

TEST(WndMessages, CrossThreadSendToWindowDestroyedWhileWaitingReturns)
{
    auto w = std::make_unique<CRecordingWnd>();
    ASSERT_TRUE(CreateTop(*w));
    const HWND h = w->m_hWnd;
    std::atomic<bool> returned{false};
    // Starts at a value that is neither 0 nor 42, so a result that was not written would be
    // noticed.
    std::atomic<LRESULT> result{-1};
    std::thread worker([&] {
        result = ::SendMessage(h, WM_TEST_PRIVATE, 21, 0);
        returned = true;
    });
    // Destroy before the interface thread processes the queue.
    while (!returned.load() && IsWindow(h) && w) {
        // The worker may be about to send or already waiting at this point; either way the send
        // has to come back.
        w.reset();
    }
    ASSERT_TRUE(testsupport::PumpUntil([&] { return returned.load(); }));
    worker.join();
    // 0 means the window was gone, 42 that the message was still handled. Timing decides which,
    // and the test is about the sender not hanging.
    EXPECT_TRUE(result.load() == 0 || result.load() == 42);
}

TEST(WndMessages, PostOrderKeptPerThread)
{
    class CCollector : public CWnd {
    public:
        // The posting thread's number, carried in wParam, and its running count, carried in
        // lParam.
        std::vector<std::pair<int, int>> got;
        LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override
        {
            if (m == WM_TEST_PRIVATE)
                got.emplace_back(int(w), int(l));
            return CWnd::WindowProc(m, w, l);
        }
    };
    CCollector w;
    ASSERT_TRUE(CreateTop(w));
    const HWND h = w.m_hWnd;
    constexpr int kThreads = 4, kPerThread = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([=] {
            for (int i = 0; i < kPerThread; ++i)
                ::PostMessage(h, WM_TEST_PRIVATE, WPARAM(t), LPARAM(i));
        });
    // The interface thread uses number 4, one past the workers' 0 to 3, and so has its own
    // sequence.
    for (int i = 0; i < 100; ++i)
        w.PostMessage(WM_TEST_PRIVATE, kThreads, i);  // the interface thread posts too
    // Joining without pumping is fine here: PostMessage only queues and does not wait for the
    // handler, unlike SendMessage.
    for (auto& t : threads)
        t.join();
    ASSERT_TRUE(testsupport::PumpUntil([&] { return w.got.size() == std::size_t(kThreads * kPerThread + 100); }));
    // Holds the count expected next from each thread. Messages of different threads may mix
    // freely, but after (2, 0) and (2, 1) the next from thread 2 must be (2, 2).
    std::vector<int> next(kThreads + 1, 0);
    for (auto [thread, seq] : w.got) {
        ASSERT_EQ(seq, next[thread]) << "thread " << thread;
        ++next[thread];
    }
}

TEST(WndMessages, TimersById)
{
    CRecordingWnd w;
    ASSERT_TRUE(CreateTop(w));
    EXPECT_EQ(w.SetTimer(7, 10), 7u);
    EXPECT_EQ(w.SetTimer(9, 10), 9u);
    ASSERT_TRUE(testsupport::WaitUntil([&] {
        return std::count(w.timers.begin(), w.timers.end(), 7) >= 2 && std::count(w.timers.begin(), w.timers.end(), 9) >= 2;
    }));
    EXPECT_TRUE(w.KillTimer(7));
    // A timer can be killed once. The second call, like one for an id that was not set, reports
    // FALSE.
    EXPECT_FALSE(w.KillTimer(7));
    EXPECT_FALSE(w.KillTimer(1234));
    // Timers belong to the interface thread: a worker can neither set nor kill one.
    BOOL killed = TRUE;
    // Both results start as the opposite of what is expected, so the checks cannot pass unless the
    // worker's calls really set them.
    UINT_PTR set = 1;
    std::thread([&] {
        killed = ::KillTimer(w.m_hWnd, 9);
        set = ::SetTimer(w.m_hWnd, 11, 10, nullptr);
    }).join();
    EXPECT_FALSE(killed);
    EXPECT_EQ(set, 0u);
    // After the kill (and anything already queued), only id 9 arrives.
    testsupport::PumpEvents();
    // Entries before this point may still hold id 7. Only what arrives later is checked, and it
    // also shows that the worker's KillTimer left id 9 running.
    const std::size_t mark = w.timers.size();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return w.timers.size() >= mark + 3; }));
    for (std::size_t i = mark; i < w.timers.size(); ++i)
        EXPECT_EQ(w.timers[i], 9u);
    // Timers go with the window.
    w.DestroyWindow();
    // m_hWnd is 0 after the destruction, and no timer is set for it.
    EXPECT_EQ(::SetTimer(w.m_hWnd, 1, 10, nullptr), 0u);
}

TEST(WndMessages, ReflectsAndDispatchesCommandAndNotify)
{
    class CParent : public CWnd {
    public:
        std::vector<std::pair<WORD, WORD>> commands;
        std::vector<UINT> notifies;
        BOOL OnCommand(WPARAM w, LPARAM) override
        {
            // The low word carries the control id and the high word the notification code.
            commands.emplace_back(LOWORD(w), HIWORD(w));
            return TRUE;
        }
        BOOL OnNotify(WPARAM, LPARAM l, LRESULT* r) override
        {
            // lParam is the address of a header on the sender's stack. That works because
            // SendMessage returns only after the handler has finished.
            notifies.push_back(reinterpret_cast<NMHDR*>(l)->code);
            *r = 5;
            return TRUE;
        }
    };
    class CReflecting : public CWnd {
    public:
        int reflected = 0;
        // The control is offered its own notifications before the parent's handler sees them. TRUE
        // ends the matter there, while FALSE lets the parent have it.
        BOOL OnChildNotify(UINT m, WPARAM w, LPARAM, LRESULT*) override
        {
            if (m == WM_COMMAND && HIWORD(w) == EN_CHANGE) {
                ++reflected;
                return TRUE;
            }
            return FALSE;
        }
    };
    CParent parent;
    CReflecting button;
    ASSERT_TRUE(CreateTop(parent));
    ASSERT_TRUE(button.Create(QString(), QStringLiteral("OK"), WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), &parent, 1001));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), LPARAM(button.m_hWnd));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(1001, EN_CHANGE), LPARAM(button.m_hWnd));
    NMHDR hdr{button.m_hWnd, 1001, NM_DBLCLK};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 1001, reinterpret_cast<LPARAM>(&hdr)), 5);
    // Two commands were sent, but EN_CHANGE was taken by the control, so only BN_CLICKED reached
    // the parent.
    ASSERT_EQ(parent.commands.size(), 1u);
    EXPECT_EQ(parent.commands[0], std::make_pair(WORD(1001), BN_CLICKED));
    EXPECT_EQ(button.reflected, 1);
    ASSERT_EQ(parent.notifies.size(), 1u);
    EXPECT_EQ(parent.notifies[0], NM_DBLCLK);
}

TEST(WndInput, MouseAndKeysBecomeMessages)
{
    CRecordingWnd w;
    ASSERT_TRUE(CreateTop(w));
    QWidget* q = w.GetQWidget();
    testsupport::MousePress(q, Qt::LeftButton, Qt::ControlModifier, QPoint(12, 34));
    testsupport::MouseRelease(q, Qt::LeftButton, Qt::ControlModifier, QPoint(12, 34));
    ASSERT_EQ(w.clicks.size(), 1u);
    EXPECT_EQ(w.clicks[0], CPoint(12, 34));
    // The flags include the button being pressed as well as the modifier held with it.
    EXPECT_EQ(w.clickFlags[0], UINT(MK_LBUTTON | MK_CONTROL));
    EXPECT_NE(std::find(w.messages.begin(), w.messages.end(), WM_LBUTTONUP), w.messages.end());

    w.SetFocus();
    testsupport::KeyClick(q, Qt::Key_A);
    testsupport::KeyClick(q, Qt::Key_F5);
    testsupport::KeyClick(q, Qt::Key_Escape);
    // Virtual keys name the key, characters the text. The A key gives 'A' here but 'a' below, F5
    // has no character at all, and Escape has 0x1B.
    EXPECT_EQ(w.keys, (std::vector<UINT>{'A', VK_F5, VK_ESCAPE}));
    EXPECT_EQ(w.chars, (std::vector<UINT>{'a', 0x1B}));
}

TEST(WndInput, VirtualKeyTable)
{
    struct Case {
        int qt;
        Qt::KeyboardModifiers mods;
        UINT vk;
    };
    // The keypad modifier separates the two 7 keys but not the two Enter keys. A shifted symbol
    // maps to the key that carries it, so '!' gives '1', and an unknown key gives 0.
    const Case cases[] = {
        {Qt::Key_A, {}, 'A'},           {Qt::Key_7, {}, '7'},
        {Qt::Key_7, Qt::KeypadModifier, VK_NUMPAD0 + 7},
        {Qt::Key_Return, {}, VK_RETURN}, {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_PageUp, {}, VK_PRIOR},  {Qt::Key_F12, {}, VK_F12},
        {Qt::Key_Exclam, {}, '1'},       {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {Qt::Key_Comma, {}, VK_OEM_COMMA}, {Qt::Key_unknown, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qt);
        EXPECT_EQ(VirtualKeyFromQt(c.qt, c.mods), c.vk);
    }
}

TEST(WndInput, HitTestCaptionDragsWindow)
{
    CCaptionWnd w;
    ASSERT_TRUE(CreateTop(w, CRect(100, 100, 300, 200)));
    QWidget* q = w.GetQWidget();
    CRect before;
    w.GetWindowRect(&before);
    testsupport::MousePress(q, Qt::LeftButton, {}, QPoint(10, 10));
    testsupport::MouseMove(q, QPoint(40, 30), Qt::LeftButton);
    testsupport::MouseRelease(q, Qt::LeftButton, {}, QPoint(40, 30));
    CRect after;
    w.GetWindowRect(&after);
    // From (10, 10) to (40, 30) the pointer travels 30 right and 20 down, and the window must
    // follow by the same amount.
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 20);
}

// A caption drag lasts from the press to the release, wherever the release goes: after any of
// these ends it, the pointer moving with the button held (no new press) moves nothing.
TEST(WndInput, CaptionDragEndsOnReleaseAnywhere)
{
    struct Case {
        const char* name;
        // Each case receives all three widgets and uses the one where its drag is meant to end.
        std::function<void(QWidget* dragged, QWidget* disabledChild, QWidget* plain)> end;
    };
    const Case cases[] = {
        {"release on a plain Qt widget",
         [](QWidget*, QWidget*, QWidget* plain) { testsupport::MouseRelease(plain, Qt::LeftButton, {}, QPoint(5, 5)); }},
        {"release on a disabled child",
         [](QWidget*, QWidget* child, QWidget*) { testsupport::MouseRelease(child, Qt::LeftButton, {}, QPoint(2, 2)); }},
        {"move without the button",
         [](QWidget* q, QWidget*, QWidget*) { testsupport::MouseMove(q, QPoint(25, 25)); }},
        {"window deactivated",
         [](QWidget* q, QWidget*, QWidget*) {
             QEvent e(QEvent::WindowDeactivate);
             QApplication::sendEvent(q, &e);
         }},
        {"mouse grab lost",
         [](QWidget* q, QWidget*, QWidget*) {
             QEvent e(QEvent::UngrabMouse);
             QApplication::sendEvent(q, &e);
         }},
    };
    // Every case gets new windows, so a drag that one case failed to end cannot affect the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCaptionWnd w;
        ASSERT_TRUE(CreateTop(w, CRect(100, 100, 300, 200)));
        CWnd child;
        ASSERT_TRUE(CreateChild(child, w, 7, CRect(150, 10, 190, 30)));
        // A disabled window takes no mouse input of its own, so the release must be noticed in
        // spite of that.
        child.EnableWindow(FALSE);
        // No CWnd stands on this widget, so the release sent to it does not pass through any
        // window's own message handling.
        QWidget plain;
        plain.setGeometry(500, 500, 50, 50);
        QWidget* q = w.GetQWidget();
        testsupport::MousePress(q, Qt::LeftButton, {}, QPoint(10, 10));
        testsupport::MouseMove(q, QPoint(20, 15), Qt::LeftButton);  // the drag moves the window
        CRect during;
        w.GetWindowRect(&during);
        // The pointer moved by (10, 5) from the press, which takes the window from (100, 100) to
        // (110, 105).
        EXPECT_EQ(during.TopLeft(), CPoint(110, 105));
        c.end(q, child.GetQWidget(), &plain);
        // The button is reported as held but no new press came. A drag still alive would move the
        // window with this step.
        testsupport::MouseMove(q, QPoint(60, 60), Qt::LeftButton);
        testsupport::MouseMove(q, QPoint(80, 70));
        CRect after;
        w.GetWindowRect(&after);
        EXPECT_EQ(after, during);
    }
}

// The program's idiom "drag by the body" sends WM_NCLBUTTONDOWN with the client point; the drag
// follows the pointer from the press, as the system's move loop does.
TEST(WndInput, BodyDragFollowsThePointer)
{
    class CBodyDrag : public CWnd {
    public:
        void OnLButtonDown(UINT, CPoint point) override
        {
            // The point is in client coordinates, though Windows sends this message with a screen
            // point.
            SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
        }
    };
    CBodyDrag w;
    ASSERT_TRUE(CreateTop(w, CRect(300, 200, 500, 300)));
    QWidget* q = w.GetQWidget();
    testsupport::MousePress(q, Qt::LeftButton, {}, QPoint(10, 10));
    testsupport::MouseMove(q, QPoint(40, 30), Qt::LeftButton);
    testsupport::MouseRelease(q, Qt::LeftButton, {}, QPoint(40, 30));
    CRect after;
    w.GetWindowRect(&after);
    // The window moves by the pointer's (30, 20) from (300, 200). Measuring from the point in
    // lParam as a screen position would make it jump.
    EXPECT_EQ(after.TopLeft(), CPoint(330, 220));
}

// A click without movement moves nothing, and never asks the window system for its move; the
// system's move starts at the first movement with the button held.
TEST(WndInput, CaptionClickWithoutMovementMovesNothing)
{
    CCaptionWnd w;
    ASSERT_TRUE(CreateTop(w, CRect(100, 100, 300, 200)));
    QWidget* q = w.GetQWidget();
    CRect before;
    w.GetWindowRect(&before);
    testsupport::MouseClick(q, Qt::LeftButton, {}, QPoint(10, 10));
    // The click has already ended, so this movement must not find a drag left over from it.
    testsupport::MouseMove(q, QPoint(70, 50));
    CRect after;
    w.GetWindowRect(&after);
    EXPECT_EQ(after, before);

    int systemMoves = 0;
    // Stands in for the window system's own move: it counts the requests and returns true, as if
    // the system had taken the move over.
    SetSystemMoveStarterForTest([&](QWindow*) { return ++systemMoves, true; });
    testsupport::MousePress(q, Qt::LeftButton, {}, QPoint(10, 10));
    testsupport::MouseMove(q, QPoint(10, 10), Qt::LeftButton);  // no movement yet
    testsupport::MouseRelease(q, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(systemMoves, 0);
    testsupport::MousePress(q, Qt::LeftButton, {}, QPoint(10, 10));
    testsupport::MouseMove(q, QPoint(30, 20), Qt::LeftButton);
    testsupport::MouseMove(q, QPoint(50, 30), Qt::LeftButton);
    // The hook refers to a local counter, so it has to be removed before the test returns.
    SetSystemMoveStarterForTest(nullptr);
    EXPECT_EQ(systemMoves, 1);  // the window system moves it from there on, not the layer
    w.GetWindowRect(&after);
    EXPECT_EQ(after, before);
}

TEST(WndGeometry, MoveClientScreenAndHiddenSize)
{
    class CSized : public CWnd {
    public:
        std::vector<CSize> sizes;
        void OnSize(UINT, int cx, int cy) override { sizes.emplace_back(cx, cy); }
    };
    CRecordingWnd parent;
    ASSERT_TRUE(CreateTop(parent, CRect(200, 150, 600, 450)));
    CSized child;
    // Created without WS_VISIBLE, so all the sizes recorded up to the ShowWindow call reach a
    // hidden window.
    ASSERT_TRUE(child.Create(QString(), QString(), WS_CHILD, CRect(10, 20, 110, 70), &parent, 5));
    EXPECT_FALSE(child.IsWindowVisible());
    ASSERT_FALSE(child.sizes.empty());
    EXPECT_EQ(child.sizes.back(), CSize(100, 50));
    // A hidden window hears of its new size at once, and only once.
    child.MoveWindow(5, 6, 30, 40);
    EXPECT_EQ(child.sizes.back(), CSize(30, 40));
    // Qt holds back resize events for hidden widgets until they are shown. The layer has to report
    // the size itself, and showing the window must not report it a second time.
    const std::size_t n = child.sizes.size();
    child.ShowWindow(SW_SHOW);
    EXPECT_EQ(child.sizes.size(), n);
    EXPECT_TRUE(child.IsWindowVisible());

    CRect client;
    child.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 30, 40));
    CPoint p(1, 2);
    child.ClientToScreen(&p);
    CRect pr;
    parent.GetWindowRect(&pr);
    // The child sits at (5, 6) in its parent, so its client point (1, 2) is 6 right and 8 down
    // from the parent's corner.
    EXPECT_EQ(p, CPoint(pr.left + 6, pr.top + 8));
    child.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(1, 2));

    child.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
    EXPECT_FALSE(child.IsWindowVisible());
    EXPECT_FALSE(child.GetStyle() & WS_VISIBLE);
    // The return value tells whether the window was disabled before the call: FALSE the first
    // time, TRUE when it is enabled again.
    EXPECT_FALSE(child.EnableWindow(FALSE));
    EXPECT_TRUE(child.GetStyle() & WS_DISABLED);
    EXPECT_TRUE(child.EnableWindow(TRUE));
}

TEST(WndStyles, ChildPopupToolWindow)
{
    CRecordingWnd owner, popup, tool, plainTop;
    ASSERT_TRUE(CreateTop(owner));
    ASSERT_TRUE(popup.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 50, 50), &owner, 0));
    ASSERT_TRUE(tool.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, QString(), QString(), WS_POPUP, CRect(0, 0, 50, 50), &owner, 0));
    ASSERT_TRUE(CreateTop(plainTop, CRect(0, 0, 50, 50), WS_OVERLAPPEDWINDOW));
    EXPECT_TRUE(popup.GetQWidget()->isWindow());
    EXPECT_EQ(popup.GetParent(), &owner);          // owned
    EXPECT_EQ(popup.GetWindow(GW_OWNER), &owner);
    EXPECT_TRUE(popup.GetQWidget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(plainTop.GetQWidget()->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(tool.GetQWidget()->windowType(), Qt::Tool);
    EXPECT_TRUE(tool.GetQWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
    // Owner and parent are reported by the same GetParent, yet owned windows must stay out of the
    // list of children.
    EXPECT_TRUE(owner.GetChildWindows().empty());  // owned pop-ups are not children
    CWnd orphan;
    // A child window cannot exist without a parent, so creation is refused.
    EXPECT_FALSE(orphan.Create(QString(), QString(), WS_CHILD, CRect(0, 0, 1, 1), nullptr, 1));
    // Owned windows go with their owner.
    owner.DestroyWindow();
    EXPECT_EQ(popup.ncDestroyed, 1);
    EXPECT_EQ(tool.ncDestroyed, 1);
}

// An owned window is one the window system keeps above its owner: a dialog with the owner's
// window as its transient parent, also when it was shown once before its owner had a window.
TEST(WndStyles, OwnedWindowsStayAboveTheirOwner)
{
    CRecordingWnd owner, owned, early;
    // Created hidden on purpose: until it is first shown, the owner has no native window that
    // others could be attached to.
    ASSERT_TRUE(owner.CreateEx(0, QString(), QString(), WS_POPUP, CRect(100, 100, 500, 400), nullptr, 0));
    ASSERT_TRUE(owned.CreateEx(0, QString(), QString(), WS_POPUP | WS_CAPTION, CRect(150, 150, 300, 250), &owner, 0));
    ASSERT_TRUE(early.CreateEx(0, QString(), QString(), WS_POPUP, CRect(320, 150, 450, 250), &owner, 0));
    early.ShowWindow(SW_SHOW);  // before the owner has a window of its own
    early.ShowWindow(SW_HIDE);
    owner.ShowWindow(SW_SHOW);
    owned.ShowWindow(SW_SHOW);
    early.ShowWindow(SW_SHOW);
    QWindow* ownerWindow = owner.GetQWidget()->windowHandle();
    ASSERT_NE(ownerWindow, nullptr);
    for (CWnd* w : {static_cast<CWnd*>(&owned), static_cast<CWnd*>(&early)}) {
        EXPECT_EQ(w->GetQWidget()->windowType(), Qt::Dialog);
        ASSERT_NE(w->GetQWidget()->windowHandle(), nullptr);
        // The transient parent is what makes the window system stack a window above its owner. For
        // the early window it has to be set afterwards, once the owner's window exists.
        EXPECT_EQ(w->GetQWidget()->windowHandle()->transientParent(), ownerWindow);
    }
    EXPECT_EQ(owner.GetQWidget()->windowType(), Qt::Window);
    // Raised after it, the owner still lies under its owned window for the pointer too (a drop
    // finds the dialog).
    owner.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    CRect ownedRect;
    owned.GetWindowRect(&ownedRect);
    // The centre, (225, 200), lies inside the owner as well but not inside the early window.
    // Ownership has to win over the owner having just been raised.
    EXPECT_EQ(CWnd::WindowFromPoint(ownedRect.CenterPoint()), &owned);
    // Without an owner it is a plain window again, and a dialog once owned.
    owned.SetParent(nullptr);
    EXPECT_EQ(owned.GetQWidget()->windowType(), Qt::Window);
    owned.SetParent(&owner);
    EXPECT_EQ(owned.GetQWidget()->windowType(), Qt::Dialog);
    // Changing the window type twice must not leave the window hidden.
    EXPECT_TRUE(owned.IsWindowVisible());
}

// The program's placements of owned windows stay within the work area; a panel laid over its
// owner, and a window without owner, stay where they are put.
TEST(WndGeometry, OwnedPopupsArePlacedWithinTheWorkArea)
{
    // One made-up monitor of 1280 by 1024 whose lowest 40 rows are outside the work area, so the
    // expected positions do not depend on the real screen.
    SetMonitorsForTest({{CRect(0, 0, 1280, 1024), CRect(0, 0, 1280, 984), true}});
    CRecordingWnd owner, picker, panel;
    ASSERT_TRUE(CreateTop(owner, CRect(100, 100, 900, 700)));
    ASSERT_TRUE(picker.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 236, 477), &owner, 0));
    ASSERT_TRUE(panel.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 100, 50), &owner, 0));
    picker.MoveWindow(500, 900, 236, 477);  // opened at a click near the bottom
    CRect r;
    picker.GetWindowRect(&r);
    // Opened at 900 the picker would reach 1377, past the work area's end at 984, so its top moves
    // up to 984 - 477 = 507.
    EXPECT_EQ(r, CRect(500, 507, 736, 984));
    picker.SetWindowPos(nullptr, 1200, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    picker.GetWindowRect(&r);
    // Likewise 1200 + 236 = 1436 exceeds 1280, so the left edge becomes 1280 - 236 = 1044. The top
    // at 20 fits and is kept.
    EXPECT_EQ(r, CRect(1044, 20, 1280, 497));
    owner.MoveWindow(-200, 600, 800, 600);  // the owner itself goes where it is put
    owner.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(-200, 600, 600, 1200));
    panel.MoveWindow(-150, 1000, 100, 50);  // within the owner: follows it off screen
    panel.GetWindowRect(&r);
    // The panel lies wholly inside the owner's rectangle of (-200, 600) to (600, 1200), which
    // exempts it from being pulled back on screen.
    EXPECT_EQ(r, CRect(-150, 1000, -50, 1050));
    SetMonitorsForTest({});
}

TEST(WndWidgets, SubclassWidgetGetsDefaultProcessing)
{
    // A window standing on a QLineEdit: unhandled keys reach the edit; a handler that does not
    // call the default keeps the key from it.
    class CEditLike : public CWnd {
    public:
        bool swallowDigits = false;
        void OnChar(UINT ch, UINT r, UINT f) override
        {
            if (swallowDigits && ch >= '0' && ch <= '9')
                return;
            // The base handler is what passes the character on to the line edit; returning before
            // it swallows the key.
            CWnd::OnChar(ch, r, f);
        }

    protected:
        // Overriding the creation of the widget lets a window stand on any Qt widget class, with
        // the widget's events going through the window first.
        QWidget* CreateWidget(QWidget* parent) override { return new TWndWidget<QLineEdit>(this, parent); }
    };
    CRecordingWnd parent;
    ASSERT_TRUE(CreateTop(parent));
    CEditLike edit;
    ASSERT_TRUE(edit.Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 3));
    auto* line = qobject_cast<QLineEdit*>(edit.GetQWidget());
    ASSERT_NE(line, nullptr);
    edit.SetFocus();
    testsupport::KeyClicks(line, "a1");
    EXPECT_EQ(line->text(), QStringLiteral("a1"));
    edit.swallowDigits = true;
    testsupport::KeyClicks(line, "b2");
    EXPECT_EQ(line->text(), QStringLiteral("a1b"));
}

TEST(WndMessages, MessageHandlerByNumberAndText)
{
    CWnd w;
    ASSERT_TRUE(CreateTop(w));
    // Registers a handler for a single message number, which lets a plain CWnd answer a message
    // without a subclass.
    w.SetMessageHandler(0x52F, [](WPARAM wp, LPARAM lp) { return LRESULT(wp + LPARAM(lp)); });
    EXPECT_EQ(w.SendMessage(0x52F, 3, 4), 7);
    w.SetWindowText(QStringLiteral("报警中心"));
    char16_t buffer[3];
    // The size of 3 units includes the terminator, so two of the four characters are copied, and
    // the returned length leaves the terminator out.
    EXPECT_EQ(w.SendMessage(WM_GETTEXT, 3, reinterpret_cast<LPARAM>(buffer)), 2);
    EXPECT_EQ(QString::fromUtf16(buffer), QStringLiteral("报警"));
    EXPECT_EQ(w.GetRuntimeClassName(), QStringLiteral("CWnd"));
}

TEST(WndGeometry, PlacementRoundTrip)
{
    CWnd w;
    ASSERT_TRUE(CreateTop(w, CRect(10, 20, 210, 170), WS_POPUP));
    WINDOWPLACEMENT wp;
    ASSERT_TRUE(w.GetWindowPlacement(&wp));
    // The window was created without WS_VISIBLE, so its placement says hidden while the normal
    // rectangle is already valid.
    EXPECT_EQ(wp.showCmd, UINT(SW_HIDE));
    EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(10, 20, 210, 170));
    wp.showCmd = SW_SHOWNORMAL;
    wp.rcNormalPosition = CRect(0, 0, 1024, 768);
    // One call applies both fields: it moves the window to the new rectangle and shows it.
    ASSERT_TRUE(w.SetWindowPlacement(&wp));
    EXPECT_TRUE(w.IsWindowVisible());
    CRect r;
    w.GetWindowRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 1024, 768));
}
