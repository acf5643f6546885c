/*
 * Shows one TV wall at a time for the send-to-VMS dialog and turns the marks on its channel
 * buttons into a stored send model, and back. Selecting a wall keeps the model pointer, and each
 * layout then asks MarkAtLayout which buttons to enable and mark. Saving collects the buttons that
 * are both marked and enabled, so a mark on a disabled screen stays visible to the code but is not
 * part of the choice.
 */
#include "tvwall/TvWallWnd.h"

#include "core/AppContext.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/MonitorScheme.h"
#include "platform/win/Text.h"
#include "tvwall/SendtoVMSDlg.h"
#include "tvwall/VmsChannelButton.h"

#include <cstring>

CTvWallWnd::~CTvWallWnd()
{
    // The dispatcher reaches the window through its slot: it leaves with the window.
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pTvWallWnd == this)
        context->m_windows.pTvWallWnd = nullptr;
}

void CTvWallWnd::RegisterSlot()
{
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pTvWallWnd = this;
}

// The model is stored before the base call so that a layout run by that call already finds it in
// MarkAtLayout. The pointer is kept, not copied, and later layouts read it again; null means that
// no marks are restored.
void CTvWallWnd::SelectTvWall(int wallKey, XMLSend* model)
{
    m_pModel = model;
    CTvWallPictureWnd::SelectTvWall(wallKey);
}

bool CTvWallWnd::MarkAtLayout(int wallKey, int, const TvWallChannelEntry& entry, CVmsChannelButton* button,
                              bool available)
{
    if (!available)
        return false;
    // A model made for another wall marks nothing here, though the available buttons are still
    // enabled.
    if (m_pModel && m_pModel->tvid == wallKey) {
        for (XMLSendServer* row = m_pModel->FirstServer(); row; row = m_pModel->NextServer()) {
            // The comparison is bounded by the size of the row's own array, so an id filling it
            // without a terminator is not read past its end.
            if (std::strncmp(row->serverid, entry.sid, sizeof row->serverid) == 0 && row->num == entry.channelIndex) {
                // Set directly, because SetMarked would repaint the parent for each button.
                button->m_bMarked = true;
                break;
            }
        }
    }
    return true;
}

void CTvWallWnd::GetMarkedChannels(std::vector<TvWallChannelEntry>& out) const
{
    // Cleared first, so the caller gets an empty list when no wall is shown.
    out.clear();
    auto wall = m_tvWalls.find(m_nSelectedTvWall);
    if (wall == m_tvWalls.end())
        return;
    for (const auto& [key, channel] : wall->second.channels) {
        const CVmsChannelButton* b = ButtonOf(channel);
        if (b && b->IsMarked() && b->IsWindowEnabled())
            out.push_back(channel);
    }
}

void CTvWallWnd::SaveShownWallAsModel(QString name)
{
    auto wall = m_tvWalls.find(m_nSelectedTvWall);
    auto* dialog = dynamic_cast<CSendtoVMSDlg*>(GetParent());
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (wall == m_tvWalls.end() || !app)
        return;
    // These zeros are what is stored when the parent is not the send dialog.
    int kind = 0, method = 0, interval = 0;
    if (dialog)
        dialog->GetSendSettings(kind, method, interval);
    XMLSend* model = app->m_schemeStore.VmsScheme().AddSend(WideToAnsi(name).constData(), kind, method, interval,
                                                             m_nSelectedTvWall);
    if (!model)
        return;
    std::vector<TvWallChannelEntry> marked;
    GetMarkedChannels(marked);
    int row = 0;
    // Rows are numbered by position among the marked screens: if only the second and fifth are
    // marked, they get rows 0 and 1.
    for (const TvWallChannelEntry& channel : marked)
        model->AddServer(channel.sid, row++, channel.channelIndex);
    const int result = app->m_schemeStore.SaveVmsScheme();
    if (dialog)
        dialog->OnModelSaved(result);
}

// Changes only the enabled state. A screen that goes offline drops out of GetMarkedChannels but
// keeps its mark, so it is chosen again once available.
void CTvWallWnd::MarkChannel()
{
    auto wall = m_tvWalls.find(m_nSelectedTvWall);
    if (wall == m_tvWalls.end())
        return;
    bool changed = false;
    for (const auto& [key, channel] : wall->second.channels) {
        CVmsChannelButton* b = ButtonOf(channel);
        if (!b || !b->GetSafeHwnd())
            continue;
        const bool available = IsAvailable(channel);
        if (available != bool(b->IsWindowEnabled())) {
            b->EnableWindow(available ? TRUE : FALSE);
            changed = true;
        }
    }
    if (changed)
        Invalidate(FALSE);
}
