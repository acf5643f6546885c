#pragma once
// The device-state lamp panel (template 307), a child of the workspace: the name, address and
// vendor of one device, its disk-error, disk-full and talk lamps and, for up to 16 channels,
// the recording, motion, cover, loss and external-alarm lamps. The device is the one of the
// grid window last clicked; the panel asks for its state once a second for a minute and
// paints the answers (notification 421).

#include "live/DevStateSkin.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Dialog.h"

#include <QString>

constexpr UINT IDD_DEV_STATE_SHOW = 307;
constexpr UINT_PTR kDevStatePollTimer = 1;
// Polls of one device after it was chosen.
constexpr int kDevStatePolls = 60;

// A lamp for a state value: 0 not available (disabled, unlit), 1 active (lit), any other
// available and not active.
struct LampLook {
    bool enabled = false;
    bool lit = false;
};
LampLook LampLookForState(INT state);
// The translated vendor label of a vendor key: the key itself for the known ones, else "orva".
QString VendorLabel(const char* vendorKey);
// The row slots of the lamp rows shown: slot of row r, -1 for a hidden row.
struct StateRowSlots {
    int slot[kStateRows] = {-1, -1, -1, -1, -1};
    int shown = 0;
};
StateRowSlots LayoutStateRows(const bool shown[kStateRows]);

class CDevStateShowDlg : public CDialog {
public:
    CDevStateShowDlg();
    ~CDevStateShowDlg() override;

    // Creates the hidden panel as a child of the workspace.
    BOOL Create(CWnd* pParent);

    BOOL OnInitDialog() override;
    void OnPaint() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnOK() override {}
    void OnCancel() override {}

    // A device id polls that device for a minute; null restarts polling with no device; an
    // empty id does nothing.
    virtual void SetDevice(const char* pszDeviceId);
    // Shows the lamp rows the five switches ask for (record, motion, cover, loss, external),
    // from the top.
    virtual void LayoutStatePanel(int nRecord, int nMotion, int nCover, int nLoss, int nExternal);
    // Notification 421: the state record (an allocator token) and whether the lamps follow.
    virtual void RefreshDeviceStates(DWORD states, int nFlag);
    // The labels from the record (or the "no device" texts without one); with cells the lamps
    // take the record's states, without them every lamp is reset.
    void RefreshDeviceStates(const DeviceStateRecord* pRecord, BOOL bWithCells);

    DevStateSkin m_skin;
    int m_nShownRows = kStateRows;
    char m_szDeviceId[32] = {};
    int m_nPollCount = 0;

private:
    // Asks the logic module for the state of a device (null: none); a refused poll with no
    // device clears the panel.
    void Poll(const char* pszDeviceId);
    static void ApplyLamp(CxSkinButton& lamp, INT state);
};
