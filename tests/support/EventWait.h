#pragma once
// Waiting on the event loop for something real timers or other threads bring about.

#include <functional>

namespace testsupport {

// Runs the event loop, sleeping until the next event arrives (a 10 ms heartbeat bounds each
// sleep), until `done` holds or `maxWakeups` wake-ups have passed. Returns whether it held.
bool WaitUntil(const std::function<bool()>& done, int maxWakeups = 3000);

}  // namespace testsupport
