#pragma once
// CWinApp over QApplication: start and end of the program, PreTranslateMessage fed with every
// input event as a MSG, and the thread keyboard hook.

#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <memory>

class CWnd;
class QApplication;
class QObject;

using HHOOK = std::uint32_t;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
constexpr int WH_KEYBOARD = 2;
constexpr int HC_ACTION = 0;

class CWinApp {
public:
    explicit CWinApp(const QString& appName = QString());
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Creates the QApplication, or adopts the one that exists; installs the input filter and
    // then calls OnApplicationCreated (what runs at static construction time on Windows).
    BOOL CreateApplication(int& argc, char** argv);
    BOOL AdoptApplication();
    // CreateApplication, InitInstance, then the event loop and ExitInstance.
    int Start(int& argc, char** argv);

    virtual void OnApplicationCreated() {}
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The event loop; returns ExitInstance's result.
    virtual int Run();
    // Default: the target window and its ancestors up to the main window, then the main window.
    virtual BOOL PreTranslateMessage(MSG* pMsg);

    HCURSOR LoadStandardCursor(HCURSOR id) const { return id; }
    HCURSOR LoadCursor(HCURSOR id) const { return id; }
    QApplication* GetQApplication() const;

    // True while Run's event loop runs; WM_QUIT ends that loop (and the nested ones in it).
    bool IsRunning() const { return m_running; }

    CWnd* m_pMainWnd = nullptr;
    QString m_pszAppName;
    int m_nExitCode = 0;

private:
    class InputFilter;
    void InstallFilter();

    bool m_running = false;
    std::unique_ptr<QApplication> m_ownedApp;
    std::unique_ptr<InputFilter> m_filter;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// The thread keyboard hook: the procedure sees each key down and up (wParam virtual key,
// lParam the key message's flags, bit 31 set on release) before any window; a nonzero result
// swallows the key.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
