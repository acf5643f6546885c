// The handle table and the message queue of the interface thread: every posted and
// cross-thread sent message goes through one object, so messages keep the order they were posted in.

#include "platform/win/WndImpl.h"

#include "platform/win/WinApp.h"

#include <QCoreApplication>
#include <QThread>

#include <mutex>
#include <unordered_map>

namespace {

constexpr HWND kFirstHandle = 0x10010;
constexpr HWND kLastHandle = 0x7FFFFFF0;

}  // namespace

// One object on the interface thread receives every posted and cross-thread sent message, so
// messages keep the order they were posted in.
class CWndMessageQueue : public QObject {
public:
    explicit CWndMessageQueue(QObject* parent) : QObject(parent) {}
    ~CWndMessageQueue() override;

protected:
    bool event(QEvent* e) override;
};

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_map<HWND, CWnd*> windows;
    HWND next = kFirstHandle;
    CWndMessageQueue* queue = nullptr;
};

HandleTable& Table()
{
    static HandleTable table;
    return table;
}

}  // namespace

namespace wndimpl {

const QEvent::Type kMsgEventType = QEvent::Type(QEvent::registerEventType());

bool IsGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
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
    if (!t.queue && QCoreApplication::instance())
        t.queue = new CWndMessageQueue(QCoreApplication::instance());
    return h;
}

void FreeHandle(HWND h)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.windows.erase(h);
}

// Posts to the queue if the window is live; takes ownership of the event.
bool PostToQueue(HWND h, CMsgEvent* ev)
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (!t.queue || !t.windows.count(h)) {
        ev->state.reset();
        delete ev;
        return false;
    }
    QCoreApplication::postEvent(t.queue, ev);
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
        QCoreApplication::postEvent(t.queue, new CMsgEvent(MsgKind::Quit, 0, WM_QUIT, WPARAM(exitCode), 0));
    else if (CWinApp* app = AfxGetApp(); app && app->IsRunning())
        QCoreApplication::exit(exitCode);
}

}  // namespace wndimpl

using namespace wndimpl;

CWndMessageQueue::~CWndMessageQueue()
{
    HandleTable& t = Table();
    std::lock_guard<std::mutex> lock(t.mutex);
    if (t.queue == this)
        t.queue = nullptr;
}

bool CWndMessageQueue::event(QEvent* e)
{
    if (e->type() != kMsgEventType)
        return QObject::event(e);
    auto* m = static_cast<CMsgEvent*>(e);
    CWnd* wnd = CWnd::FromHandle(m->hwnd);
    switch (m->kind) {
    case MsgKind::Posted:
        if (wnd)
            wnd->CallWindowProc(m->message, m->wParam, m->lParam);
        break;
    case MsgKind::Sent: {
        const LRESULT r = wnd ? wnd->CallWindowProc(m->message, m->wParam, m->lParam) : 0;
        m->state->Complete(r);
        break;
    }
    case MsgKind::Timer:
        if (wnd)
            wnd->DeliverTimer(m->wParam, m->generation);
        break;
    case MsgKind::Quit:
        // Only the application's loop ends; outside it (tests) a quit would make every later
        // nested loop return at once.
        if (CWinApp* app = AfxGetApp(); app && app->IsRunning())
            QCoreApplication::exit(int(m->wParam));
        break;
    }
    return true;
}
