// A real race between a worker and the handler of the message it posted, so the thread-checking
// build can check that the suppressions for Qt's event posting still report races in handlers.
#include "platform/win/Wnd.h"

#include <QApplication>

#include <thread>

namespace {

int g_value = 0;

class CProbeWnd : public CWnd {
public:
    int seen = -1;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER) {
            seen = g_value;
            QCoreApplication::quit();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CProbeWnd wnd;
    if (!wnd.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0))
        return 2;
    const HWND h = wnd.GetSafeHwnd();
    std::thread worker([h] {
        ::PostMessage(h, WM_USER, 0, 0);
        for (int i = 0; i < 100000; ++i)
            g_value = i;  // still writing while the handler reads
    });
    app.exec();
    worker.join();
    wnd.DestroyWindow();
    return wnd.seen >= 0 ? 0 : 3;
}
