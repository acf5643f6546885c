#pragma once
// Waiting for what real timers or other threads bring about. Every wait ends as soon as its
// condition holds; kWaitBound only decides when a condition that never comes counts as failed.

#include <chrono>
#include <functional>

namespace testsupport {

// Long enough for every build mode (the sanitized builds run many times slower than the plain
// one, more so on a loaded machine); ctest's timeout stays the backstop.
inline constexpr std::chrono::seconds kWaitBound {120};

// Runs the event loop, sleeping until the next event arrives (a 10 ms heartbeat bounds each
// sleep), until `done` holds or kWaitBound has passed. Returns whether it held.
bool WaitUntil(const std::function<bool()>& done);

// Without the event loop (threads that need none): yields until `done` holds or kWaitBound
// has passed. Returns whether it held.
bool SpinUntil(const std::function<bool()>& done);

}  // namespace testsupport
