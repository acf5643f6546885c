#pragma once
// Sends linked videos to free windows of the live grid one at a time, at least 100 ms apart
// on the clock. The owner starts it and polls Step from a window timer, so the interface
// thread never sleeps between two videos.

#include "platform/win/WinTypes.h"

#include <cstdint>
#include <vector>

// One linked camera shown in a window of the centre's video control.
struct LinkageVideoEntry {
    char deviceId[32] = {};
    int channel = 0;
    int category = 0;
    char timeText[32] = {};
    char linkedId[32] = {};
    int linkedChannel = 0;
    HWND window = 0;
    int deviceClass = 0;
    int placeholder = 0;  // 1: stands for an alarm without linked cameras; no window, no video
};

// Where the videos go: the live workspace's grid.
class ILinkageGrid {
public:
    virtual ~ILinkageGrid() = default;
    // Handle of the next free grid window, -1 when none is left.
    virtual int NextFreeWindow() = 0;
    // Opens the video's linked camera (request 201, level 8) in the window.
    virtual void Open(const LinkageVideoEntry& video, int window) = 0;
};

// The workspace of the global context and its logic module; no window without a workspace.
ILinkageGrid& WorkspaceLinkageGrid();

class CLinkageGridSender {
public:
    static constexpr unsigned kPollMs = 20;
    static constexpr std::uint64_t kGapMs = 100;

    // Null: the workspace's grid.
    void SetGrid(ILinkageGrid* grid) { m_grid = grid; }
    // Queues the videos (replacing a send under way) and sends the first one now. Returns
    // whether more are waiting.
    bool Start(const std::vector<LinkageVideoEntry>& videos);
    // Sends the next video once kGapMs passed since the last one; stops when no free window is
    // left. Returns whether more are waiting.
    bool Step();
    bool Pending() const { return !m_queue.empty(); }

private:
    ILinkageGrid& Grid() { return m_grid ? *m_grid : WorkspaceLinkageGrid(); }

    ILinkageGrid* m_grid = nullptr;
    std::vector<LinkageVideoEntry> m_queue;
    std::uint64_t m_lastSent = 0;
    bool m_sentOne = false;
};
