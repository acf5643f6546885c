/*
 * Opens a list of linked videos in free workspace windows one at a time, with a minimum gap
 * between them. Start replaces the queue and sends the first at once; the caller then repeats Step
 * while it returns true. The grid behind it finds a window and posts the open command.
 */
#include "alarm/LinkageGridSender.h"

#include "core/AppContext.h"
#include "live/ManageDlg.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"

#include <cstdint>

namespace {

class CWorkspaceGrid : public ILinkageGrid {
public:
    int NextFreeWindow() override
    {
        CAppContext* context = PeekAppContext();
        CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr;
        // Without a workspace, -1 reads as "no free window", which ends the run.
        return workspace ? workspace->NextFreeVideoWindow() : -1;
    }
    void Open(const LinkageVideoEntry& video, int window) override
    {
        CAppContext* context = PeekAppContext();
        if (ILogicMdl* logic = context ? context->LogicMdl() : nullptr) {
            const LogicCommand open =
                BuildOpenVideoCommand(8, HWND(std::intptr_t(window)), video.linkedChannel, 0, 0, video.linkedId);
            logic->PostCommand(&open);
        }
    }
};

}  // namespace

ILinkageGrid& WorkspaceLinkageGrid()
{
    static CWorkspaceGrid grid;
    return grid;
}

bool CLinkageGridSender::Start(const std::vector<LinkageVideoEntry>& videos)
{
    m_queue = videos;
    // Lifts the gap for the new list's first video.
    m_sentOne = false;
    return Step();
}

bool CLinkageGridSender::Step()
{
    if (m_queue.empty())
        return false;
    const std::uint64_t now = GetClock().TickMs();
    if (m_sentOne && now - m_lastSent < kGapMs)
        return true;
    const int window = Grid().NextFreeWindow();
    if (window < 0) {
        // No free window drops the remaining videos instead of retrying.
        m_queue.clear();
        return false;
    }
    // Copied because the erase destroys the front element.
    const LinkageVideoEntry video = m_queue.front();
    m_queue.erase(m_queue.begin());
    Grid().Open(video, window);
    m_lastSent = now;
    m_sentOne = true;
    return !m_queue.empty();
}
