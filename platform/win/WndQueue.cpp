// The handle table and the message queue of the interface thread. Every posted message, timer
// tick and message sent from another thread waits in the queue, and one event (a ticket) is
// posted to the queue object per message; each ticket delivers the first sent message or call
// when there is one, else the first posted message. So messages from one thread keep their
// order, and a message sent from a worker is handled before messages posted earlier, as on the
// system.

#include "platform/win/WndImpl.h"

#include "platform/win/WinApp.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cassert>
#include <cstdio>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace {

constexpr HWND kFirstHandle = 0x10010;
constexpr HWND kLastHandle = 0x7FFFFFF0;

const QEvent::Type kTicketType = QEvent::Type(QEvent::registerEventType());

}  // namespace

// The object on the interface thread that receives the tickets.
class CWndMessageQueue : public QObject {
public:
    explicit CWndMessageQueue(QObject* parent) : QObject(parent) {}
    ~CWndMessageQueue() override;

protected:
    bool event(QEvent* e) override;

private:
    static void Deliver(wndimpl::CQueuedMsg& m);
};

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<HWND, CWnd*> windows;
    HWND next = kFirstHandle;
    CWndMessageQueue* queue = nullptr;
    std::deque<std::unique_ptr<wndimpl::CQueuedMsg>> sent;    // sent messages and calls
    std::deque<std::unique_ptr<wndimpl::CQueuedMsg>> posted;  // posted messages, ticks, quit
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

// Queues a message and its ticket; the table's mutex is held.
void Enqueue(HandleTable& t, std::unique_ptr<wndimpl::CQueuedMsg> msg)
{
    using wndimpl::MsgKind;
    const bool sent = msg->kind == MsgKind::Sent || msg->kind == MsgKind::Call;
    (sent ? t.sent : t.posted).push_back(std::move(msg));
    QCoreApplication::postEvent(t.queue, new QEvent(kTicketType));
}

void DefaultWrongThread(const char* function)
{
    std::fprintf(stderr, "%s called from a worker thread: refused (windows belong to the interface thread)\n",
                 function);
#ifndef NDEBUG
    assert(!"a window function whose result would be wrong on a worker was called from one");
#endif
}

std::atomic<WrongThreadHandler> g_wrongThread{DefaultWrongThread};

}  // namespace

namespace wndimpl {

bool IsGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

bool RefusedOffGuiThread(const char* function)
{
    if (IsGuiThread())
        return false;
    if (WrongThreadHandler handler = g_wrongThread.load())
        handler(function);
    return true;
}

HWND AllocHandle(CWnd* wnd)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    HWND h;
    do {
        h = t.next++;
        if (t.next > kLastHandle)
            t.next = kFirstHandle;
    } while (t.windows.count(h));
    t.windows.emplace(h, wnd);
    if (!t.queue && QCoreApplication::instance() && IsGuiThread())
        t.queue = new CWndMessageQueue(QCoreApplication::instance());
    return h;
}

void FreeHandle(HWND h)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.windows.erase(h);
}

bool PostToQueue(HWND h, CQueuedMsg* raw)
{
    std::unique_ptr<CQueuedMsg> msg(raw);
    HandleTable& t = Table();
    std::unique_lock<std::mutex> lock(t.mutex);
    if (!t.queue || !t.windows.count(h)) {
        lock.unlock();
        return false;  // a sent message's sender is released with 0 as msg goes
    }
    Enqueue(t, std::move(msg));
    return true;
}

CWnd* LookupHandle(HWND h)
{
    if (h == 0)
        return nullptr;
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.windows.find(h);
    return it == t.windows.end() ? nullptr : it->second;
}

void PostQuit(int exitCode)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.queue)
        Enqueue(t, std::make_unique<CQueuedMsg>(MsgKind::Quit, 0, WM_QUIT, WPARAM(exitCode), 0));
    else if (CWinApp* app = AfxGetApp(); app && app->IsRunning())
        QCoreApplication::exit(exitCode);
}

}  // namespace wndimpl

using namespace wndimpl;

WrongThreadHandler SetWrongThreadHandler(WrongThreadHandler handler)
{
    return g_wrongThread.exchange(handler ? handler : DefaultWrongThread);
}

bool NeedsMarshalling(const CWnd* wnd) { return wnd->m_hWnd != 0 && !IsGuiThread(); }

bool RunOnWindowThread(HWND h, std::function<void()> call)
{
    if (IsGuiThread()) {
        if (!LookupHandle(h))
            return false;
        call();
        return true;
    }
    auto state = std::make_shared<CResultHandover>();
    auto* msg = new CQueuedMsg(MsgKind::Call, h, 0, 0, 0);
    msg->state = state;
    msg->call = std::move(call);
    if (!PostToQueue(h, msg))
        return false;
    return state->Wait() != 0;
}

DWORD GetQueueStatus(UINT flags)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    UINT present = t.sent.empty() ? 0 : QS_SENDMESSAGE;
    for (const auto& m : t.posted)
        present |= m->kind == MsgKind::Timer ? QS_TIMER : QS_POSTMESSAGE;
    present &= flags;
    return DWORD(MAKELONG(WORD(present), WORD(present)));
}

CWndMessageQueue::~CWndMessageQueue()
{
    std::deque<std::unique_ptr<CQueuedMsg>> sent, posted;
    {
        HandleTable& t = Table();
        std::lock_guard<std::mutex> lock(t.mutex);
        if (t.queue == this) {
            t.queue = nullptr;
            sent.swap(t.sent);
            posted.swap(t.posted);
        }
    }
    // Going here releases the senders still waiting.
}

bool CWndMessageQueue::event(QEvent* e)
{
    if (e->type() != kTicketType)
        return QObject::event(e);
    std::unique_ptr<CQueuedMsg> m;
    {
        HandleTable& t = Table();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto& from = !t.sent.empty() ? t.sent : t.posted;
        if (from.empty())
            return true;
        m = std::move(from.front());
        from.pop_front();
    }
    Deliver(*m);
    return true;
}

void CWndMessageQueue::Deliver(CQueuedMsg& m)
{
    CWnd* wnd = CWnd::FromHandle(m.hwnd);
    switch (m.kind) {
    case MsgKind::Posted:
        if (wnd)
            wnd->CallWindowProc(m.message, m.wParam, m.lParam);
        break;
    case MsgKind::Sent: {
        const LRESULT r = wnd ? wnd->CallWindowProc(m.message, m.wParam, m.lParam) : 0;
        m.state->Complete(r);
        break;
    }
    case MsgKind::Call:
        if (wnd) {
            m.call();
            m.state->Complete(1);
        }
        break;
    case MsgKind::Timer:
        if (wnd)
            wnd->DeliverTimer(m.wParam, m.generation);
        break;
    case MsgKind::Quit:
        // Only the application's loop ends; outside it (tests) a quit would make every later
        // nested loop return at once.
        if (CWinApp* app = AfxGetApp(); app && app->IsRunning())
            QCoreApplication::exit(int(m.wParam));
        break;
    }
}
