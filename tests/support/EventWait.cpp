#include "tests/support/EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace testsupport {

bool WaitUntil(const std::function<bool()>& done, int maxWakeups)
{
    QTimer heartbeat;
    heartbeat.start(10);
    for (int i = 0; i < maxWakeups; ++i) {
        if (done())
            return true;
        QCoreApplication::sendPostedEvents();
        QEventLoop loop;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

}  // namespace testsupport
