#pragma once
// The Telv alarm list (dialog 249): the alarms of one Telv channel and type, one row each with
// its number and time; a pop-up of the alarm centre, hidden with the other pop-ups.

#include "platform/win/Dialog.h"
#include "skin/ProcessListCtrl.h"

#include <QString>

#include <memory>
#include <vector>

constexpr UINT IDD_TELV_ALARM_INFO = 249;
constexpr UINT IDC_TELV_ALARM_LIST = 1298;

// The record each row carries.
struct TelvAlarmRowRecord {
    char devid[32] = {};
    int channel = 0;
    int seq = 0;
};

class CTelvAlarmInfoDlg : public CDialog {
public:
    CTelvAlarmInfoDlg();
    ~CTelvAlarmInfoDlg() override;

    // The window, hidden, registered as a pop-up.
    BOOL CreateInfo(CWnd* parent);
    // Empties the list for a server, channel and type.
    void Reset(const QString& deviceId, int channel, int type);
    void AddRow(const QString& timeText, const QString& deviceId, int channel, int seq);

    const QString& DeviceId() const { return m_deviceId; }
    int Channel() const { return m_channel; }
    int Type() const { return m_type; }
    const std::vector<std::unique_ptr<TelvAlarmRowRecord>>& Rows() const { return m_rows; }

    CProcessListCtrl m_List;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnClose() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void ReleaseRows();

    QString m_deviceId;
    int m_channel = 0;
    int m_type = 0;
    std::vector<std::unique_ptr<TelvAlarmRowRecord>> m_rows;
};
