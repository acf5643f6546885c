#include "tests/support/EventWait.h"

#include "platform/win/Interaction.h"

namespace testsupport {

bool WaitUntil(const std::function<bool()>& done, int maxWakeups)
{
    return RunEventLoopUntil(done, maxWakeups, 10);
}

}  // namespace testsupport
