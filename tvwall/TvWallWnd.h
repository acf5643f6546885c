#pragma once
// The TV-wall picture of the send-to-VMS dialog: a click only toggles a screen's mark, and the
// marked, available screens are the choice; a send model marks its screens again.

#include "tvwall/TvWallPictureWnd.h"

#include <vector>

class XMLSend;

class CTvWallWnd : public CTvWallPictureWnd {
public:
    CTvWallWnd() : CTvWallPictureWnd(TvWallTarget::SendToVms) {}
    ~CTvWallWnd() override;

    void SelectTvWall(int wallKey, XMLSend* model);
    // Stores the shown wall's marked screens as a send model with the dialog's settings.
    void SaveShownWallAsModel(QString name);
    void GetMarkedChannels(std::vector<TvWallChannelEntry>& out) const;
    // Re-synchronises the shown wall's buttons with the servers' state; marks stay.
    void MarkChannel();

    XMLSend* m_pModel = nullptr;

protected:
    void RegisterSlot() override;
    bool MarkAtLayout(int wallKey, int channelKey, const TvWallChannelEntry& entry, CVmsChannelButton* button,
                      bool available) override;
    bool ErasesBackground() const override { return false; }
};
