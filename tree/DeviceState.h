#pragma once
// CDeviceState: the device-state list panel (dialog 146, "DeviceState"), a pop-up of the right
// tool strip. One list control shows every device the operator has rights to in a block of
// five rows: its name and online image with the external alarm of each alarm input, its
// channels' live rates in kbit/s (refreshed every second for the open streams) and total, and
// the motion-detection, video-cover and video-loss cells of each channel; a cell is red while
// its alarm is active, green while it is armed, grey otherwise. Closing the panel hides it.

#include "platform/win/Dialog.h"
#include "platform/win/FillOnShow.h"
#include "platform/win/ImageList.h"
#include "platform/win/ListCtrl.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

class CFLDepartment;
class CFLDevice;
class COrganizationStore;
class ILogicMdl;

// ---- dialog 146 and its list
constexpr UINT IDD_DEVICE_STATE = 146;
constexpr int IDC_DEVICE_STATE_LIST = 32800;
constexpr UINT_PTR kDeviceStateRateTimer = 1;

// One shown device, DVR channel or DVR alarm input.
struct tagDeviceStateList {
    int kind;          // DeviceStateKind
    int firstRow;      // the first of the device block's five rows
    char deviceId[32];
    int number;        // channel (3), alarm input (4), 0 (1), 1 when the camera has alarm inputs (2)
};

enum DeviceStateKind : int { StateDvr = 1, StateIpc = 2, StateDvrChannel = 3, StateDvrAlarmIn = 4 };

// Alarm types of the cells and the block's rows.
enum DeviceStateAlarm : int { AlarmVideoLoss = 1, AlarmExternal = 2, AlarmMotion = 3, AlarmVideoCover = 4 };
constexpr int kStateColumns = 18;       // name, type, channels 1 to 16
constexpr int kStateBlockRows = 5;
constexpr int kStateRateRow = 1;

// The three-state rule: red while active, green while armed, grey otherwise.
int AlarmCellImage(int alarmType, bool active, bool armed);
// The block row of an alarm type's cells: external 0, motion 2, cover 3, loss 4.
int AlarmCellRow(int alarmType);
// Row 0 column 0: a DVR 0 / 14 offline, an "IPC" device 1 / 15 offline.
int DeviceStateImage(bool ipc, bool online);
// kbit/s of a byte rate, rounded toward zero ("%d").
QString RateText(int bytesPerSecond);
// The channel a record stands for: an "IPC" device its channel 0, a DVR channel its number,
// -1 for devices and alarm inputs.
int RecordChannel(const tagDeviceStateList& record);
// The column of a record's cells: 2 for an "IPC" device, number + 2 otherwise.
int RecordColumn(const tagDeviceStateList& record);
// The sum of the figures of row texts (empty cells count nothing).
int SumRates(const std::vector<QString>& cells);

class CDeviceState : public CDialog {
public:
    CDeviceState();
    ~CDeviceState() override;

    // Created hidden, owned by the right tool strip.
    BOOL CreatePanel(CWnd* parent);

    // ---- called by the dispatcher (while the window exists)
    // After an organisation reload: FillDeviceStateList; while the panel is hidden and lists
    // nothing yet, when it is shown.
    virtual void RebuildDeviceList();
    virtual void OnDeviceStatus(const char* pszDeviceId);
    virtual void RefreshDeviceStatus();
    // Notification 801 (not type 7, not from an alarm host): state 1 began, any other ended.
    virtual void OnChannelAlarm(int nChannel, int nState, int nAlarmType, const char* pszDeviceId);
    virtual void RefreshAlarmStates();

    // ---- called by the windows that show video
    void FillDeviceStateList();
    // A stream of the channel was opened (TRUE) or closed or failed (FALSE).
    void UpdateChannelCell(const char* pszDeviceId, BOOL bOpened, int nChannel);
    // Selects the device's first row and scrolls its block to the top (after a fill kept for
    // the panel's showing, once it ran).
    void FindDeviceState(const char* pszDeviceId);
    // Timer 1: the rate cells of the open streams.
    void RefreshStreamRates();

    CListCtrl m_stateList;
    int m_nNextRow = 0;
    int m_nDeviceRate = 0;
    CImageList m_images;
    std::vector<tagDeviceStateList> m_rows;
    std::vector<tagDeviceStateList> m_openStreams;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnClose() override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnDestroy() override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }

private:
    void AddDepartmentRows(CFLDepartment* department);
    void AddDeviceRows(CFLDevice* device);
    void AddIpcCells(const CFLDevice* device, const tagDeviceStateList& record);
    void AddDvrCells(const CFLDevice* device, const tagDeviceStateList& record);
    void SetCellText(int row, int column, const QString& text);
    void SetCellImage(int row, int column, int image);
    // A cell by the three-state rule (active and armed asked of the module).
    void SetAlarmCell(const tagDeviceStateList& record, int column, int channel, int alarmType);
    void SetArmedCell(const tagDeviceStateList& record, int column, int channel, int alarmType);
    void RefreshRecordAlarms(const tagDeviceStateList& record);
    int ByteRate(const char* deviceId, int channel) const;
    int StreamCount(const char* deviceId, int channel) const;
    std::vector<QString> RateRow(int row) const;
    ILogicMdl* Logic() const;
    COrganizationStore* Store() const;
    // The indexes into m_rows of a device's records, in order (its device record first).
    const std::vector<std::size_t>& RowsOf(const char* deviceId) const;

    CFillOnShow m_keptFill;
    QByteArray m_keptFind;  // the device FindDeviceState asked for while the fill was kept

    // Each device's records by identifier, made again when m_rows changed size.
    mutable QHash<QByteArray, std::vector<std::size_t>> m_rowsOfDevice;
    mutable std::size_t m_indexedRows = 0;
};
