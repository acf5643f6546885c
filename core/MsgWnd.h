#pragma once
// The hidden notification window: the three producers (logic module, scheduler, alarm engine)
// copy records into its locked queue from any thread; a 10 ms timer drains the queue on the
// user-interface thread and the dispatcher routes each record by its code.

#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Wnd.h"

#include <atomic>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>
#include <mutex>

// Set by the first notification 402 after login, never cleared.
extern std::atomic<int> g_bSessionReady;
// Set by every notification 402; the alarm engine's worker waits for it.
extern std::atomic<BYTE> g_bOrganizationLoaded;

class CMsgWnd : public CWnd {
public:
    static constexpr UINT_PTR kDrainTimer = 1;
    static constexpr UINT kDrainMs = 10;
    static constexpr std::size_t kBlockRecords = 64;
    static constexpr std::size_t kSpareBlocks = 4;

    CMsgWnd() = default;
    ~CMsgWnd() override;

    // Copies the record into the queue; any thread, also before the window exists. 0.
    int PostLogicMsg(const LogicNotify* notify);
    // Takes one record from the queue and dispatches it; 0. A negative wParam does nothing.
    LRESULT OnLogicMsg(WPARAM wParam, LPARAM lParam);
    // Records waiting (read without the lock).
    std::size_t QueuedCount() const { return m_count.load(); }

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // Routes one record (the dispatcher proper).
    static void Dispatch(const LogicNotify& notify);

private:
    // The queue is a list of blocks of records; emptied blocks are kept for reuse, a few at
    // most, so a steady flow allocates nothing and a burst's memory goes back afterwards.
    struct Block {
        tagOrvaMsgArea records[kBlockRecords];
    };
    std::deque<std::unique_ptr<Block>> m_blocks;
    std::vector<std::unique_ptr<Block>> m_spare;
    std::size_t m_head = 0;  // index of the first record in the first block
    std::size_t m_tail = 0;  // records used in the last block
    std::mutex m_lock;
    std::atomic<std::size_t> m_count {0};
};

// Clears both flags (tests only: in the program they go from 0 to 1 once).
void ResetSessionFlagsForTest();
