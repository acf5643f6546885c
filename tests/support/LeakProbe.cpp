// Leaks one block from a timer handler run by Qt's event loop, so the sanitize build can check
// that the leak suppressions still report the client's own leaks.
#include <QCoreApplication>
#include <QTimer>

namespace {
char* volatile g_block = nullptr;
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, [&app] {
        g_block = new char[4321];
        g_block = nullptr;
        app.quit();
    });
    return app.exec();
}
