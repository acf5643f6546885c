#pragma once
// The TV-wall picture of the configuration page: at most one selected screen, whose layout the
// page edits. Choosing a screen (a click or a drop) tells the page and asks the screen's VMS
// server for its layout (901 with SendType 3).

#include "tvwall/TvWallPictureWnd.h"

// The query of a screen's layout: 901 to the server with a SendType 3 message that flags the
// channel (no flag outside 0..62); the text in a buffer of the logic module's allocator.
LogicCommand BuildLayoutQuery(int server, int channelIndex);

class CConfigTvWnd : public CTvWallPictureWnd {
public:
    CConfigTvWnd() : CTvWallPictureWnd(TvWallTarget::Config) {}
    ~CConfigTvWnd() override;

    // The list is replaced and the selected screen becomes none.
    void CopyTvWallMap(TvWallMap walls);
    void SetTvWalls(TvWallMap walls) override { CopyTvWallMap(std::move(walls)); }
    // 0 no enabled button under the point (screen coordinates), 1 the selected screen, 2
    // another screen, now selected and queried.
    int DropAt(CPoint point);
    BOOL FindChannelName(int server, int channelIndex, QString& caption);
    BOOL GetSelectedChannel(int& server, int& channelIndex, QString& caption) const;
    void MarkChannel();

    int m_nSelWallKey = -1;
    int m_nSelChannelKey = -1;

protected:
    void RegisterSlot() override;
    bool MarkAtLayout(int wallKey, int channelKey, const TvWallChannelEntry& entry, CVmsChannelButton* button,
                      bool available) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnVmsChannelLButtonUp(int wallKey, int channelKey);
    void Choose(int wallKey, int channelKey, const TvWallChannelEntry& entry);
    void QueryLayout(const TvWallChannelEntry& entry);
};
