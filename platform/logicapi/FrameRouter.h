#pragma once
// Routes decoded frames from their producer to the video window of a handle. A video window
// registers a sink for its handle; a producer publishes shared, immutable images to the
// handle. The image is never copied on the way.

#include "platform/win/WinTypes.h"

#include <QImage>

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

struct VideoFrame {
    std::shared_ptr<const QImage> image;
    std::int64_t timestampMs = 0;  // wall clock of the frame, ms since 1970 UTC
    std::uint32_t sequence = 0;    // per-stream frame number
};

// Implemented by the video window (or a test). Called on the producer's thread, outside the
// router's lock; a sink that paints hands the frame over to its own thread.
class IFrameSink {
public:
    virtual ~IFrameSink() = default;
    virtual void OnFrame(HWND hWnd, const VideoFrame& frame) = 0;
    // The stream shown in the window ended (closed or lost).
    virtual void OnStreamEnd(HWND hWnd) = 0;
};

class FrameRouter {
public:
    static FrameRouter& Instance();

    // One sink per handle; a new registration replaces the old one.
    void RegisterSink(HWND hWnd, std::shared_ptr<IFrameSink> sink);
    void UnregisterSink(HWND hWnd);
    bool HasSink(HWND hWnd) const;

    // Returns false when no sink is registered for the handle (the frame is dropped, but it
    // is still kept as the handle's latest frame for captures).
    bool Publish(HWND hWnd, const VideoFrame& frame);
    void PublishEnd(HWND hWnd);

    // The last frame published to the handle since its stream began; empty after the end.
    VideoFrame LatestFrame(HWND hWnd) const;

private:
    FrameRouter() = default;

    mutable std::mutex m_mutex;
    std::unordered_map<HWND, std::shared_ptr<IFrameSink>> m_sinks;
    std::unordered_map<HWND, VideoFrame> m_latest;
};
