/*
 * Takes a program from start to exit over a QApplication and shows its input to the program before
 * Qt's widgets get it. Start creates or adopts the application, installs the filter, and runs
 * InitInstance and then the event loop. The filter turns a mouse or key event for a widget into a
 * MSG; key messages go to the hooks first, and what these let through goes to PreTranslateMessage.
 * An answer of true from either stage keeps the event from the widget. The CWinApp constructed
 * last is the one AfxGetApp returns.
 */
#include "platform/win/WinApp.h"

#include "platform/win/Wnd.h"

#include <QApplication>
#include <QInputEvent>

#include <cstdlib>
#include <vector>

namespace {

CWinApp* g_app = nullptr;

struct HookEntry {
    HHOOK id;
    HOOKPROC proc;
};
std::vector<HookEntry> g_hooks;
// Starts at 1 because SetWindowsHookEx returns 0 for failure.
HHOOK g_nextHook = 1;

bool IsInputEvent(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

// Runs the hooks, newest first, until one swallows the key.
bool RunKeyboardHooks(WPARAM vk, LPARAM flags)
{
    // Works on a copy, since a hook may install or remove hooks and so invalidate iterators into
    // g_hooks. A hook removed during the round is still called in it.
    const std::vector<HookEntry> hooks = g_hooks;
    for (auto it = hooks.rbegin(); it != hooks.rend(); ++it)
        if (it->proc(HC_ACTION, vk, flags) != 0)
            return true;
    return false;
}

}  // namespace

// Qt hands an ignored event to the parent widgets through the same filter; each input event
// is offered once.
class CWinApp::InputFilter : public QObject {
public:
    explicit InputFilter(CWinApp* app) : m_app(app) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Qt offers input to the QWindow object before the widget; the widget test leaves that
        // earlier pass alone.
        if (!IsInputEvent(event->type()) || !watched->isWidgetType())
            return false;
        const auto* input = static_cast<const QInputEvent*>(event);
        // The address alone proves nothing, because a later event can be built at the same place;
        // type and timestamp tell them apart. The stored pointer is compared but never
        // dereferenced.
        if (event == m_lastEvent && event->type() == m_lastType && input->timestamp() == m_lastTime)
            return false;
        m_lastEvent = event;
        m_lastType = event->type();
        m_lastTime = input->timestamp();
        MSG msg;
        if (!QtEventToMsg(watched, event, &msg))
            return false;
        if ((msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
             msg.message == WM_SYSKEYUP) &&
            RunKeyboardHooks(msg.wParam, msg.lParam))
            return true;
        return m_app->PreTranslateMessage(&msg) != FALSE;
    }

private:
    CWinApp* m_app;
    const QEvent* m_lastEvent = nullptr;
    QEvent::Type m_lastType = QEvent::None;
    quint64 m_lastTime = 0;
};

CWinApp::CWinApp(const QString& appName) : m_pszAppName(appName) { g_app = this; }

CWinApp::~CWinApp()
{
    if (m_filter && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(m_filter.get());
    m_filter.reset();
    // The filter goes before the application it was installed on.
    m_ownedApp.reset();
    if (g_app == this)
        g_app = nullptr;
}

BOOL CWinApp::CreateApplication(int& argc, char** argv)
{
    // Qt reads the variable while the QApplication is constructed, so it must be set before that.
    if (!QCoreApplication::instance()) {
        // Every coordinate is a device pixel.
        setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
        m_ownedApp = std::make_unique<QApplication>(argc, argv);
    }
    return AdoptApplication();
}

BOOL CWinApp::AdoptApplication()
{
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return FALSE;
    InstallFilter();
    if (!m_pszAppName.isEmpty())
        QCoreApplication::setApplicationName(m_pszAppName);
    // The program ends through WM_QUIT, which CWnd::OnNcDestroy posts for the main window, and not
    // when Qt sees the last window close.
    QApplication::setQuitOnLastWindowClosed(false);
    OnApplicationCreated();
    return TRUE;
}

void CWinApp::InstallFilter()
{
    if (m_filter)
        return;
    m_filter = std::make_unique<InputFilter>(this);
    QCoreApplication::instance()->installEventFilter(m_filter.get());
}

int CWinApp::Start(int& argc, char** argv)
{
    if (!CreateApplication(argc, argv))
        return -1;
    if (!InitInstance())
        return ExitInstance();
    return Run();
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::ExitInstance() { return m_nExitCode; }

int CWinApp::Run()
{
    m_running = true;
    m_nExitCode = QApplication::exec();
    m_running = false;
    return ExitInstance();
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg)
{
    CWnd* main = m_pMainWnd;
    if (CWnd::WalkPreTranslateTree(main ? main->m_hWnd : 0, pMsg))
        return TRUE;
    if (main && IsWindow(main->m_hWnd)) {
        CWnd* target = CWnd::FromHandle(pMsg->hwnd);
        // A window whose chain of parents and owners ends at the main window was already covered
        // by the walk above; only others still need the main window's turn.
        if (target && target->GetTopLevelParent() != main)
            return main->PreTranslateMessage(pMsg);
    }
    return FALSE;
}

QApplication* CWinApp::GetQApplication() const { return qobject_cast<QApplication*>(QCoreApplication::instance()); }

CWinApp* AfxGetApp() { return g_app; }

CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }

HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD)
{
    if (idHook != WH_KEYBOARD || !lpfn)
        return 0;
    const HHOOK id = g_nextHook++;
    g_hooks.push_back({id, lpfn});
    return id;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    for (auto it = g_hooks.begin(); it != g_hooks.end(); ++it) {
        if (it->id == hhk) {
            g_hooks.erase(it);
            return TRUE;
        }
    }
    return FALSE;
}

// The hooks are chained by the layer itself; the next hook's answer is "not swallowed".
LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { return 0; }
