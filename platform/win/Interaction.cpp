/*
 * Puts message boxes through one replaceable service, which either brings up real Qt UI or plays a
 * test script. The box functions at the end all go through ShowOnInterfaceThread, which moves the
 * call to the application's thread when needed, builds a ModalRequest and gives it to the
 * installed service. The real service just calls the request's runReal, while the script looks for
 * a matching step, records the request and decides whether runReal is called at all. Callers hold
 * only a reference to the service, so it has to stay alive until RunModal returns.
 */
#include "platform/win/Interaction.h"

#include "platform/win/Handover.h"
#include "platform/win/WinApp.h"
#include "platform/win/Wnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {

std::unique_ptr<IInteractionService>& Installed()
{
    static std::unique_ptr<IInteractionService> service;
    return service;
}

CRealInteraction& RealService()
{
    static CRealInteraction real;
    return real;
}

bool Matches(const CInteractionScript::Step& step, const ModalRequest& r)
{
    // The class name must be equal in full, while caption and text need only contain the match,
    // with case respected. "Save" fits the caption "Save changes?" but not the class "CSaveDlg".
    if (step.kind != r.kind)
        return false;
    if (step.match.isEmpty())
        return true;
    return r.className == step.match || r.caption.contains(step.match) || r.text.contains(step.match);
}

// Runs onShown once the real UI of the request is visible. The caller deletes the timer once
// the real UI has returned.
QTimer* WhenShown(ModalRequest& request, std::function<void(ModalRequest&)> onShown)
{
    // runReal blocks its caller, so the check is made by a timer that fires inside the nested
    // loop. It reads widget and window through the request on each tick, because runReal may set
    // them only after this function has returned. The request must therefore outlive the timer.
    auto* poll = new QTimer;
    poll->setInterval(1);
    ModalRequest* req = &request;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, req, onShown] {
        const bool up = (req->widget && req->widget->isVisible()) || (req->window && req->window->IsWindowVisible());
        if (!up)
            return;
        // Stopped before onShown, which may run a loop of its own; a timer still running would
        // call onShown again from there.
        poll->stop();
        if (onShown)
            onShown(*req);
    });
    poll->start();
    return poll;
}

}  // namespace

bool RunEventLoopUntil(const std::function<bool()>& done, int maxWakeups, int heartbeatMs)
{
    // Without this timer the wait below could sleep on when `done` becomes true without any event
    // being posted, for example through a variable set by another thread.
    QTimer heartbeat;
    heartbeat.start(heartbeatMs);
    // The condition is tested before each sleep and once more after the last, so even a maxWakeups
    // of 0 tests it once. With a script's default of 100000 rounds and a 20 ms heartbeat, an
    // otherwise idle loop gives up after about 2000 seconds.
    for (int i = 0; i < maxWakeups; ++i) {
        if (done())
            return true;
        QCoreApplication::sendPostedEvents();
        QEventLoop loop;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

INT_PTR CRealInteraction::RunModal(ModalRequest& request)
{
    // Without runReal nothing is shown, and the 0 returned is not the id of a button.
    return request.runReal ? request.runReal(request) : 0;
}

IInteractionService& GetInteraction()
{
    auto& s = Installed();
    return s ? *s : RealService();
}

std::unique_ptr<IInteractionService> SetInteraction(std::unique_ptr<IInteractionService> service)
{
    // The result is null when the real service was in use, and passing that null back later
    // restores it.
    auto previous = std::move(Installed());
    Installed() = std::move(service);
    return previous;
}

// ---- the script ----

CInteractionScript& CInteractionScript::Add(Step step)
{
    // Steps are tried in the order they were added, so a specific match belongs before an empty
    // one of the same kind.
    m_steps.push_back(std::move(step));
    return *this;
}

CInteractionScript& CInteractionScript::Answer(ModalKind kind, const QString& match, INT_PTR answer)
{
    Step s;
    s.kind = kind;
    s.match = match;
    s.answer = answer;
    return Add(std::move(s));
}

CInteractionScript& CInteractionScript::AnswerWhen(ModalKind kind, const QString& match, INT_PTR answer,
                                                   std::function<bool()> waitUntil)
{
    Step s;
    s.kind = kind;
    s.match = match;
    s.answer = answer;
    s.waitUntil = std::move(waitUntil);
    return Add(std::move(s));
}

CInteractionScript& CInteractionScript::RunReal(ModalKind kind, const QString& className,
                                                std::function<void(ModalRequest&)> onShown)
{
    Step s;
    s.kind = kind;
    s.match = className;
    // The answer keeps its default of IDOK, which is returned only if the request brings no
    // runReal.
    s.runReal = true;
    s.onShown = std::move(onShown);
    return Add(std::move(s));
}

INT_PTR CInteractionScript::CloseAnswer(const ModalRequest& request)
{
    if (request.kind != ModalKind::MessageBox)
        return request.kind == ModalKind::Dialog ? IDCANCEL : 0;
    // The mask drops icon and default button bits: 0x24, a question box with Yes and No, becomes
    // 4, MB_YESNO, and gives IDNO.
    switch (request.type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_YESNO: return IDNO;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    default: return IDCANCEL;
    }
}

std::size_t CInteractionScript::UnexpectedCount() const
{
    std::size_t n = 0;
    for (const Record& r : m_shown)
        n += r.expected ? 0 : 1;
    return n;
}

INT_PTR CInteractionScript::RunModal(ModalRequest& request)
{
    // The record is written before any nested loop runs, so nested boxes keep their order.
    const std::size_t index = m_shown.size();
    // The entry starts as unexpected with the closing answer and is corrected later. It is reached
    // by index, not by reference, because a nested call can push to m_shown and move its elements.
    m_shown.push_back({request.kind, request.className, request.caption, request.text, request.type,
                       CloseAnswer(request), false, true});
    auto it = std::find_if(m_steps.begin(), m_steps.end(), [&](const Step& s) { return Matches(s, request); });
    if (it == m_steps.end())
        return m_shown[index].answer;
    // The step is taken out before it runs, so a nested request cannot use it again or disturb it
    // by changing m_steps.
    Step step = std::move(*it);
    m_steps.erase(it);
    m_shown[index].expected = true;

    INT_PTR answer = step.answer;
    if (step.runReal && request.runReal) {
        std::unique_ptr<QTimer> poll(WhenShown(request, step.onShown));
        answer = request.runReal(request);
    } else {
        // If the wait runs out, the scripted answer is still returned; only `completed` in the
        // record tells of it.
        if (step.waitUntil)
            m_shown[index].completed = RunEventLoopUntil(step.waitUntil, step.maxRounds, 20);
        // Runs after the wait, so it can pass on values that came about while the loop was
        // running.
        if (step.fill)
            step.fill(request);
    }
    m_shown[index].answer = answer;
    return answer;
}

// ---- message boxes ----

INT_PTR RunRealMessageBox(ModalRequest& request)
{
    QWidget* parent = request.owner && request.owner->GetQWidget() ? request.owner->GetQWidget()->window()
                                                                   : QApplication::activeWindow();
    QMessageBox box(parent);
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.type & MB_ICONMASK) {
    case MB_ICONHAND: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONASTERISK: box.setIcon(QMessageBox::Information); break;
    default: break;
    }
    struct Button {
        QMessageBox::StandardButton qt;
        int id;
    };
    // Pairs each Qt button with its Windows id. The order matters, as the default button is chosen
    // by position.
    std::vector<Button> buttons;
    switch (request.type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_ABORTRETRYIGNORE:
        buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
        break;
    case MB_YESNOCANCEL:
        buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
        break;
    case MB_YESNO: buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    case MB_RETRYCANCEL: buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}}; break;
    default: buttons = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons set;
    for (const Button& b : buttons)
        set |= b.qt;
    box.setStandardButtons(set);
    // MB_DEFBUTTON2 is 0x100 and gives index 1, the second button. An index past the end is held
    // to the last one: MB_DEFBUTTON3 on a Yes/No box gives 2, cut to 1, so No is the default.
    const std::size_t def = std::min<std::size_t>((request.type & MB_DEFMASK) >> 8, buttons.size() - 1);
    box.setDefaultButton(buttons[def].qt);
    if (request.type & (MB_TOPMOST | MB_SYSTEMMODAL))
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    // Lets the timer of WhenShown find the box. It is cleared after exec because the box is a
    // local that dies with this function.
    request.widget = &box;
    box.exec();
    request.widget = nullptr;
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const Button& b : buttons)
        if (b.qt == clicked)
            return b.id;
    return CInteractionScript::CloseAnswer(request);
}

namespace {

int ShowMessageBox(CWnd* owner, const QString& text, const QString& caption, UINT type)
{
    ModalRequest request;
    request.kind = ModalKind::MessageBox;
    request.className = QStringLiteral("MessageBox");
    request.caption = caption;
    request.text = text;
    request.type = type;
    request.owner = owner;
    request.runReal = RunRealMessageBox;
    return int(GetInteraction().RunModal(request));
}

int ShowOnInterfaceThread(HWND owner, const QString& text, const QString& caption, UINT type)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return 0;
    // Called directly here, since queuing the call and then waiting would block the very thread
    // that has to run it.
    if (QThread::currentThread() == app->thread())
        return ShowMessageBox(CWnd::FromHandle(owner), text, caption, type);
    // The worker waits on its own condition variable (not a blocking queued call), so the
    // hand-over is visible to thread checkers.
    // Releases the worker also when the call is dropped unrun (the application is ending).
    struct Releaser {
        std::shared_ptr<CResultHandover> handover;
        ~Releaser()
        {
            if (handover)
                handover->Complete(0);
        }
    };
    auto handover = std::make_shared<CResultHandover>();
    auto releaser = std::make_shared<Releaser>();
    releaser->handover = handover;
    // The window is passed as a handle and looked up inside the lambda, so the CWnd is touched
    // only on the interface thread.
    QMetaObject::invokeMethod(
        app,
        [releaser, owner, text, caption, type] {
            releaser->handover->Complete(ShowMessageBox(CWnd::FromHandle(owner), text, caption, type));
        },
        Qt::QueuedConnection);
    // Leaves the queued call as the only holder. If this reference stayed, a dropped call would
    // not destroy the Releaser and the worker would wait forever.
    releaser.reset();
    return int(handover->Wait());
}

}  // namespace

int MessageBox(HWND hWnd, const QString& text, const QString& caption, UINT uType)
{
    return ShowOnInterfaceThread(hWnd, text, caption, uType);
}

int AfxMessageBox(const QString& text, UINT nType, UINT)
{
    // The help id is ignored. An application without a name of its own gets Qt's application name
    // as caption.
    CWinApp* app = AfxGetApp();
    const QString caption = app && !app->m_pszAppName.isEmpty() ? app->m_pszAppName : QCoreApplication::applicationName();
    CWnd* main = AfxGetMainWnd();
    return ShowOnInterfaceThread(main ? main->m_hWnd : 0, text, caption, nType);
}

int CWnd::MessageBox(const QString& text, const QString& caption, UINT nType)
{
    return ShowOnInterfaceThread(m_hWnd, text, caption, nType);
}
