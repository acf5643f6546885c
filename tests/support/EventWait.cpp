/*
 * Tests a condition over and over against a real-time deadline, either between rounds of Qt events
 * or between thread yields.
 */
#include "tests/support/EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <thread>

namespace testsupport {

bool WaitUntil(const std::function<bool()>& done)
{
    // A condition set by another thread may post no event, so the timer wakes the loop to test it
    // again.
    QTimer heartbeat;
    heartbeat.start(10);
    const auto deadline = std::chrono::steady_clock::now() + kWaitBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        QCoreApplication::sendPostedEvents();
        QEventLoop loop;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool SpinUntil(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + kWaitBound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        std::this_thread::yield();
    }
    return true;
}

}  // namespace testsupport
