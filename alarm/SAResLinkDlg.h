#pragma once
// The linkage of a found alarm (dialog 233, "Alarm Linkage"): its linked channels, one row per
// alarm-video window 1 to 4, each played back at the alarm's time by its Playback button, or
// all of them by GoToAllPlayback.

#include "alarm/AlarmLogRecord.h"
#include "platform/win/Dialog.h"
#include "skin/ProcessListCtrl.h"

#include <cstdint>
#include <optional>
#include <vector>

constexpr UINT IDD_SA_RES_LINK = 233;
constexpr UINT IDC_SA_LINK_LIST = 1286;
constexpr UINT IDC_SA_ALL_PLAYBACK = 145;

// What a click in a row plays back: the device by its id ("IPC") or the channel by its id.
struct LinkPlaybackTarget {
    QString key;
    bool deviceKey = false;
};
// The target of the link of a row clicked in the Playback column; empty when nothing plays
// (no link, no device or channel, no right).
std::optional<LinkPlaybackTarget> LinkPlaybackTargetOf(const std::vector<AlarmLogLink>& links, int row, int column);

// What a click in the LocalFile column searches: this machine's local recordings of the row's
// channel (the whole device for an "IPC", channel -1) at the alarm's time.
struct LinkLocalFileTarget {
    QByteArray deviceId;
    int channel = -1;
};
// Empty when the row has no link or the organisation store lacks its device or channel.
std::optional<LinkLocalFileTarget> LinkLocalFileTargetOf(const std::vector<AlarmLogLink>& links, int row, int column);

class CSAResLinkDlg : public CDialog {
public:
    CSAResLinkDlg();
    ~CSAResLinkDlg() override;

    BOOL CreateLinkDlg(CWnd* parent);
    void SetAlarmLinks(const std::vector<AlarmLogLink>& links, std::int64_t alarmTime);
    void FillLinkList();
    void OnGoToAllPlayback();
    LRESULT OnListRowClick(WPARAM wParam);
    // LocalFile: the playback window's local file page searches the row's channel.
    void SearchLocalFiles(const LinkLocalFileTarget& target);

    const std::vector<AlarmLogLink>& Links() const { return m_links; }
    std::int64_t AlarmTime() const { return m_alarmTime; }
    CProcessListCtrl m_List;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    std::vector<AlarmLogLink> m_links;
    std::int64_t m_alarmTime = 0;
};
