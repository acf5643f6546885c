#pragma once
// The CDS server picker of the alarm centre: one check button per CDS server the logic module
// knows (disabled while offline); Send hands the checked ones to the alarm centre.

#include "platform/win/Button.h"
#include "platform/win/Dialog.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

constexpr UINT IDD_SEND_CDS = 204;
constexpr int IDC_CDS_CLOSE = 1150;
constexpr int IDC_CDS_SEND = 1151;
constexpr int IDC_CDS_FIRST_SERVER = 1207;

// Where server button n stands: two columns, a row every 30 pixels.
CRect CdsButtonRect(int n);
// How much taller than 212 pixels the dialog grows for the buttons' last bottom edge.
int CdsExtraHeight(int lastBottom);

class CSendCDSDlg : public CDialog {
public:
    explicit CSendCDSDlg(CWnd* parent = nullptr);
    ~CSendCDSDlg() override;

    BOOL CreatePicker(CWnd* parent);
    void BuildServerButtons();
    void GetCheckedServers(std::vector<int>& out) const;

    // The owner's send to the checked servers; without one, the alarm centre's SendAlarmToCds.
    std::function<void()> m_sendAlarmToCds;
    std::map<int, std::unique_ptr<CButton>> m_serverButtons;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override {}

private:
    void Send();
};
