#pragma once
// The TV-wall picture of the global alarm options: any number of chosen screens, each with a
// screen value (the windows of its division, 4 when chosen), set by the host's six division
// buttons for the screen clicked last.

#include "alarmcfg/AlarmGlobal.h"
#include "tvwall/TvWallPictureWnd.h"

#include <QString>

#include <functional>
#include <map>
#include <set>
#include <vector>

class CAlarmTvWnd : public CTvWallPictureWnd {
public:
    CAlarmTvWnd() : CTvWallPictureWnd(TvWallTarget::AlarmGlobal) {}
    ~CAlarmTvWnd() override;

    void SetSelectedScreens(std::vector<AlarmGlobalTv> screens);
    // The chosen screens, in wall key then channel key order: those marked and enabled, then
    // those of walls not laid out since they were set (from the selection map), so no target
    // on a wall the operator did not look at is lost.
    void GetSelectedScreens(std::vector<AlarmGlobalTv>& out) const;
    void SetScreenValue(int value);

    int m_nCurWallKey = -1;
    int m_nCurChannelKey = -1;
    std::map<QString, int> m_selection;   // screen key -> screen value
    // The host's six division buttons: the count to show (1 .. 36), -1 to disable them.
    std::function<void(int)> m_selectSplitButton;

protected:
    void RegisterSlot() override;
    bool MarkAtLayout(int wallKey, int channelKey, const TvWallChannelEntry& entry, CVmsChannelButton* button,
                      bool available) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnVmsChannelLButtonDown(int wallKey, int channelKey);
    LRESULT OnVmsChannelRButtonDown(int wallKey, int channelKey);
    void SelectSplitButton(int windows);
    std::set<int> m_laidOut;   // walls laid out since the screens were set
};
