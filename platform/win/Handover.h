#pragma once
// A result handed from the interface thread to a worker that waits for it. Only the first
// result counts, so a call that is dropped unrun can still release its waiter with 0.

#include "platform/win/WinTypes.h"

#include <condition_variable>
#include <mutex>

class CResultHandover {
public:
    void Complete(LRESULT result)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_finished)
            return;
        m_result = result;
        m_finished = true;
        m_done.notify_all();
    }

    LRESULT Wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_finished; });
        return m_result;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    LRESULT m_result = 0;
};
