/*
 * Passes each published frame to the sink registered for its window handle and remembers the
 * newest frame per handle. One mutex guards both maps, but sinks are called after it is released,
 * through a local shared pointer that keeps them alive if they are unregistered meanwhile. Frames
 * are kept with or without a sink until PublishEnd removes them, before it tells the sink.
 */
#include "platform/logicapi/FrameRouter.h"

FrameRouter& FrameRouter::Instance()
{
    static FrameRouter router;
    return router;
}

void FrameRouter::RegisterSink(HWND hWnd, std::shared_ptr<IFrameSink> sink)
{
    // Declared before the lock and so destroyed after it: if this was the last reference, the old
    // sink's destructor runs with the mutex free.
    std::shared_ptr<IFrameSink> old;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto& slot = m_sinks[hWnd];
    old.swap(slot);
    slot = std::move(sink);
}

void FrameRouter::UnregisterSink(HWND hWnd)
{
    std::shared_ptr<IFrameSink> old;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_sinks.find(hWnd);
    if (it != m_sinks.end()) {
        old = std::move(it->second);
        m_sinks.erase(it);
    }
}

bool FrameRouter::HasSink(HWND hWnd) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sinks.count(hWnd) != 0;
}

bool FrameRouter::Publish(HWND hWnd, const VideoFrame& frame)
{
    std::shared_ptr<IFrameSink> sink;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_latest[hWnd] = frame;
        auto it = m_sinks.find(hWnd);
        if (it != m_sinks.end())
            sink = it->second;
    }
    if (!sink)
        return false;
    sink->OnFrame(hWnd, frame);
    return true;
}

void FrameRouter::PublishEnd(HWND hWnd)
{
    std::shared_ptr<IFrameSink> sink;
    // Takes the frame out of the map so that its image, too, is released after unlocking.
    VideoFrame last;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto latest = m_latest.find(hWnd);
        if (latest != m_latest.end()) {
            last = std::move(latest->second);
            m_latest.erase(latest);
        }
        auto it = m_sinks.find(hWnd);
        if (it != m_sinks.end())
            sink = it->second;
    }
    if (sink)
        sink->OnStreamEnd(hWnd);
}

VideoFrame FrameRouter::LatestFrame(HWND hWnd) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_latest.find(hWnd);
    return it == m_latest.end() ? VideoFrame{} : it->second;
}
