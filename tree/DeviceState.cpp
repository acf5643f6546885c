/*
 * Shows the live state of each listed device as a block of rows in a report list: alarm icons and
 * stream rates, one column per channel. A fill walks the organization tree under its lock, inserts
 * the rows and records in m_rows which device, channel or alarm input belongs to which block.
 * Alarm and status events look their records up there by device identifier and redraw single
 * cells. Channels with an open stream are also kept in m_openStreams, which a one-second timer
 * reads to refresh the rates. Both lists hold row numbers, so a refill empties them before laying
 * out new rows.
 */
#include "tree/DeviceState.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/win/Text.h"
#include "tree/PaneIcons.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kAlarmCategoryDevice = 1;
constexpr int kOtherRightTable = 2;  // the per-channel table of the third right
constexpr int kListWidth = 852;
constexpr int kListHeight = 420;

DlgTemplate DeviceStateTemplate()
{
    DlgTemplate t;
    t.id = IDD_DEVICE_STATE;
    t.caption = QStringLiteral("DeviceState");
    t.rect = CRect(0, 0, kListWidth, kListHeight);
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.items = {
        {QStringLiteral("SysListView32"), IDC_DEVICE_STATE_LIST, CRect(0, 0, kListWidth, kListHeight),
         WS_VISIBLE | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS, QString()},
    };
    return t;
}

// The list's images in index order: DVR, camera, the four alarm kinds red, grey and green,
// DVR and camera crossed out.
const int kStateIcons[16] = {IconRecorder,      IconNetCamera,    IconLossRed,      IconLossGrey,
                             IconExternalRed,   IconExternalGrey, IconMotionRed,    IconMotionGrey,
                             IconCoverRed,      IconCoverGrey,    IconLossGreen,    IconExternalGreen,
                             IconMotionGreen,   IconCoverGreen,   IconRecorderOff,  IconNetCameraOff};

// Indexed by the row offset within a device's block, so the order must agree with AlarmCellRow,
// which leaves offset 1 to the rate text.
const char* const kRowTexts[kStateBlockRows] = {LANG_KEY("OuterAlarm"), LANG_KEY("MaLiuInfo"), LANG_KEY("Moving Detect"),
                                                LANG_KEY("Video Cover"), LANG_KEY("Video Lose")};

// Reads a fixed-width field that may fill its whole width without a terminating zero.
QByteArray Id(const char* field, std::size_t width)
{
    return QByteArray(field, int(strnlen(field, width)));
}

// The identifier as a record holds it: at most 31 bytes.
QByteArray RecordId(const char* deviceId)
{
    return QByteArray(deviceId, int(strnlen(deviceId, sizeof tagDeviceStateList::deviceId - 1)));
}

// One of the three rights is enough for the channel to be shown.
bool ChannelRight(const CFLRights& r, int number)
{
    return r.CanLiveViewChannel(number) || r.CanPlaybackChannel(number) || r.NumberByte(kOtherRightTable, number) != 0;
}

// The three video alarms of a channel's column, in the order they are asked.
const int kVideoAlarms[3] = {AlarmVideoLoss, AlarmVideoCover, AlarmMotion};

}  // namespace

// ---- decisions

int AlarmCellImage(int alarmType, bool active, bool armed)
{
    // active, armed, neither
    static const int kImages[4][3] = {{2, 10, 3}, {4, 11, 5}, {6, 12, 7}, {8, 13, 9}};
    if (alarmType < AlarmVideoLoss || alarmType > AlarmVideoCover)
        return -1;
    // The type serves as a row index starting at 1, and the numbers are positions in kStateIcons.
    // Active wins over armed: for motion the row is {6, 12, 7}, so an armed but quiet detector
    // gives 12, the green icon, and an active one gives 6, the red icon, whether armed or not.
    const int* row = kImages[alarmType - 1];
    return active ? row[0] : armed ? row[1] : row[2];
}

int AlarmCellRow(int alarmType)
{
    // Offsets within a device's block. Callers add the result to firstRow without testing for -1,
    // so they must pass one of these four types.
    switch (alarmType) {
    case AlarmExternal: return 0;
    case AlarmMotion: return 2;
    case AlarmVideoCover: return 3;
    case AlarmVideoLoss: return 4;
    default: return -1;
    }
}

int DeviceStateImage(bool ipc, bool online)
{
    // Positions in kStateIcons: 0 and 1 are the plain recorder and camera, 14 and 15 the
    // crossed-out ones for offline devices.
    return ipc ? (online ? 1 : 15) : (online ? 0 : 14);
}

QString RateText(int bytesPerSecond)
{
    // Converts bytes to kilobits of 1024 bits, cutting off the fraction: 128000 gives 1000, while
    // 100 gives 0. The 64-bit product keeps rates from 268435456 bytes upward from overflowing an
    // int.
    return QString::number(int(std::int64_t(bytesPerSecond) * 8 / 1024));
}

int RecordChannel(const tagDeviceStateList& record)
{
    // A StateIpc record uses number as an alarm-input flag, so its channel is fixed at 0. Device
    // and alarm-input records have no channel and give -1.
    switch (record.kind) {
    case StateIpc: return 0;
    case StateDvrChannel: return record.number;
    default: return -1;
    }
}

int RecordColumn(const tagDeviceStateList& record)
{
    // Columns 0 and 1 hold the name and the row type, and channel numbers count from 0: channel 3
    // goes to column 5, whose heading is "4".
    return record.kind == StateIpc ? 2 : record.number + 2;
}

// Empty cells convert to 0 and so add nothing to the sum.
int SumRates(const std::vector<QString>& cells)
{
    int sum = 0;
    for (const QString& cell : cells)
        sum += cell.toInt();
    return sum;
}

// ---- the panel

CDeviceState::CDeviceState() : CDialog(DeviceStateTemplate()) {}

// Clears the shared pointer only while it still names this panel, so the registration of another
// instance survives.
CDeviceState::~CDeviceState()
{
    CAppContext* context = PeekAppContext();
    if (context && context->m_windows.pDeviceState == this)
        context->m_windows.pDeviceState = nullptr;
}

BOOL CDeviceState::CreatePanel(CWnd* parent)
{
    return CreateIndirect(DeviceStateTemplate(), parent);
}

ILogicMdl* CDeviceState::Logic() const
{
    CAppContext* context = PeekAppContext();
    return context ? context->LogicMdl() : nullptr;
}

COrganizationStore* CDeviceState::Store() const
{
    CAppContext* context = PeekAppContext();
    return context ? context->OrganizationStore() : nullptr;
}

int CDeviceState::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CDialog::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (CAppContext* context = PeekAppContext())
        context->m_windows.pDeviceState = this;
    return 0;
}

void CDeviceState::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, IDC_DEVICE_STATE_LIST, m_stateList);
}

BOOL CDeviceState::OnInitDialog()
{
    // The base call has to come first: it runs DoDataExchange, which binds m_stateList to the
    // control used below.
    CDialog::OnInitDialog();
    TranslateDialog(this);
    m_stateList.InsertColumn(0, TranslateText(QStringLiteral("Devicelist")), LVCFMT_LEFT, 90);
    m_stateList.InsertColumn(1, TranslateText(QStringLiteral("Type")), LVCFMT_LEFT, 100);
    for (int n = 1; n <= 16; ++n)
        m_stateList.InsertColumn(n + 1, QString::number(n), LVCFMT_CENTER, 40);
    // The position at which an icon is added becomes its image index, and AlarmCellImage and
    // DeviceStateImage return such indices as plain numbers. A reordering of kStateIcons must be
    // matched there.
    m_images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    for (int id : kStateIcons)
        m_images.Add(PaneIcon(id));
    m_stateList.SetImageList(&m_images, LVSIL_SMALL);
    // Without LVS_EX_SUBITEMIMAGES the list would draw icons in the first column only, and the
    // alarm cells would stay blank.
    m_stateList.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_SUBITEMIMAGES | LVS_EX_FULLROWSELECT);
    SetTimer(kDeviceStateRateTimer, 1000);
    return TRUE;
}

void CDeviceState::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A size message can arrive before the list control has been bound.
    if (m_stateList.GetSafeHwnd())
        m_stateList.MoveWindow(0, 0, cx, cy, TRUE);
}

void CDeviceState::OnClose()
{
    // Closing only hides the panel. Its rows, records and rate timer stay alive, so it is current
    // when shown again; the timer stops in OnDestroy.
    ShowWindow(SW_HIDE);
}

void CDeviceState::OnDestroy()
{
    KillTimer(kDeviceStateRateTimer);
    CDialog::OnDestroy();
}

void CDeviceState::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kDeviceStateRateTimer)
        RefreshStreamRates();
    else
        CDialog::OnTimer(nIDEvent);
}

// ---- cells

void CDeviceState::SetCellText(int row, int column, const QString& text)
{
    m_stateList.SetItemText(row, column, text);
}

void CDeviceState::SetCellImage(int row, int column, int image)
{
    LVITEM item;
    // Only the image is marked as valid, so the cell's text stays untouched.
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    item.iImage = image;
    m_stateList.SetItem(&item);  // a channel beyond 16 has no column: nothing is shown
}

void CDeviceState::SetAlarmCell(const tagDeviceStateList& r, int column, int channel, int alarmType)
{
    // The armed state is queried only when no alarm is active, since an active alarm decides the
    // icon alone. Without the logic module both flags stay 0 and the grey icon is shown.
    ILogicMdl* logic = Logic();
    BYTE active = 0;
    BYTE armed = 0;
    if (logic) {
        logic->QueryAlarmFlag(r.deviceId, channel, alarmType, &active, kAlarmCategoryDevice);
        if (!active)
            logic->QueryAlarmState(r.deviceId, channel, alarmType, &armed, kAlarmCategoryDevice);
    }
    SetCellImage(r.firstRow + AlarmCellRow(alarmType), column, AlarmCellImage(alarmType, active != 0, armed != 0));
}

// Used when an alarm has ended: the active flag is taken as false without a query, leaving green
// for armed and grey for not armed.
void CDeviceState::SetArmedCell(const tagDeviceStateList& r, int column, int channel, int alarmType)
{
    BYTE armed = 0;
    if (ILogicMdl* logic = Logic())
        logic->QueryAlarmState(r.deviceId, channel, alarmType, &armed, kAlarmCategoryDevice);
    SetCellImage(r.firstRow + AlarmCellRow(alarmType), column, AlarmCellImage(alarmType, false, armed != 0));
}

// The result is -1 when there is no logic module or the query leaves the value untouched. Callers
// treat -1 as "no rate known", which differs from a rate of 0.
int CDeviceState::ByteRate(const char* deviceId, int channel) const
{
    int rate = -1;
    if (ILogicMdl* logic = Logic())
        logic->GetChannelByteRate(deviceId, channel, 1, &rate);
    return rate;
}

int CDeviceState::StreamCount(const char* deviceId, int channel) const
{
    ILogicMdl* logic = Logic();
    if (!logic)
        return 0;
    // Only the count is of interest, but the call may also hand over a memory block, which is
    // released here whether or not the call succeeded. A failed call or a negative count is
    // reported as 0.
    DWORD buffer = 0;
    int count = 0;
    if (logic->GetChannelStreams(deviceId, channel, 1, &buffer, &count) != 0)
        count = 0;
    DeleteMemory(buffer);
    return std::max(count, 0);
}

const std::vector<std::size_t>& CDeviceState::RowsOf(const char* deviceId) const
{
    static const std::vector<std::size_t> kNone;
    // The index is rebuilt when the number of records differs from the number indexed, so it
    // notices appended records but not a replacement that keeps the size. That is why a refill
    // resets m_indexedRows along with m_rows. Indices are stored in ascending order, which puts a
    // device's own record ahead of its channels and inputs.
    if (m_indexedRows != m_rows.size()) {
        m_rowsOfDevice.clear();
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            m_rowsOfDevice[RecordId(m_rows[i].deviceId)].push_back(i);
        m_indexedRows = m_rows.size();
    }
    if (!deviceId)
        return kNone;
    // A record holds at most 31 bytes: a longer identifier is no record's.
    const auto it = m_rowsOfDevice.constFind(QByteArray(deviceId));
    return it == m_rowsOfDevice.constEnd() ? kNone : *it;
}

std::vector<QString> CDeviceState::RateRow(int row) const
{
    std::vector<QString> cells;
    for (int column = 2; column < kStateColumns; ++column)
        cells.push_back(m_stateList.GetItemText(row, column));
    return cells;
}

// ---- the refill

void CDeviceState::RebuildDeviceList()
{
    // A find left over from an earlier request is dropped. A list that already has rows is
    // refilled at once; an empty one goes through m_keptFill, which may hold the fill back, and
    // the find requested meanwhile is carried out after it.
    m_keptFind.clear();
    if (!m_rows.empty()) {
        FillDeviceStateList();
        return;
    }
    m_keptFill.RunOrKeep(*this, [this] {
        if (m_rows.empty())
            FillDeviceStateList();
        // The identifier is moved out of the member before use, so a kept find runs once.
        const QByteArray find = m_keptFind;
        m_keptFind.clear();
        if (!find.isEmpty())
            FindDeviceState(find.constData());
    });
}

void CDeviceState::FillDeviceStateList()
{
    // This fill replaces one that may still be waiting.
    m_keptFill.Drop();
    m_rows.clear();
    m_rowsOfDevice.clear();
    m_indexedRows = 0;
    m_nNextRow = 0;
    // The open streams are found again by device and channel below, so no record names a row
    // of the earlier layout.
    m_openStreams.clear();
    if (m_stateList.GetSafeHwnd())
        m_stateList.DeleteAllItems();
    COrganizationStore* store = Store();
    if (!store || !m_stateList.GetSafeHwnd())
        return;
    // The lock covers the entire walk, because the nodes are used through plain pointers into the
    // store.
    CSingleLock lock(&store->Lock(), TRUE);
    for (const auto& [key, department] : store->GetOrganization()->Departments())
        if (department && department->GetType() == FL_NODE_DEPARTMENT)
            AddDepartmentRows(static_cast<CFLDepartment*>(department));
}

void CDeviceState::AddDepartmentRows(CFLDepartment* department)
{
    // Sub-departments come before the department's own devices, which fixes the order of the
    // blocks in the list.
    for (const auto& [key, sub] : department->Departments())
        if (sub && sub->GetType() == FL_NODE_DEPARTMENT)
            AddDepartmentRows(static_cast<CFLDepartment*>(sub));
    for (const auto& [key, node] : department->Devices()) {
        if (!node || node->GetType() != FL_NODE_DEVICE)
            continue;
        auto* device = static_cast<CFLDevice*>(node);
        if (device->m_rights.IsListed())
            AddDeviceRows(device);
    }
}

void CDeviceState::AddDeviceRows(CFLDevice* device)
{
    // Each device takes kStateBlockRows consecutive rows, and all its records carry the first of
    // them. The device's own record must be pushed before those of its channels and inputs, since
    // FindDeviceState takes the first one.
    const int first = m_nNextRow;
    const bool ipc = device->IsIpc();
    const bool online = Store()->GetDeviceState(device->m_szId) != 0;
    m_stateList.InsertItem(first, AnsiToWide(Id(device->m_szTitle, sizeof device->m_szTitle)),
                           DeviceStateImage(ipc, online));
    for (int row = 1; row < kStateBlockRows; ++row)
        m_stateList.InsertItem(first + row, QString());
    for (int row = 0; row < kStateBlockRows; ++row) {
        const char* text = row == 3 && ipc ? LANG_KEY("VideoCover") : kRowTexts[row];
        SetCellText(first + row, 1, TranslateText(QString::fromLatin1(text)));
    }
    tagDeviceStateList record{};
    record.firstRow = first;
    std::memcpy(record.deviceId, device->m_szId, sizeof record.deviceId);
    // The copied identifier may fill the field completely, so the last byte is forced to zero.
    record.deviceId[sizeof record.deviceId - 1] = 0;
    if (ipc) {
        record.kind = StateIpc;
        // For this kind number is no channel but a flag: 1 if the device has alarm inputs. It
        // later decides whether external alarms are drawn.
        record.number = device->Alarms().empty() ? 0 : 1;
        m_rows.push_back(record);
        AddIpcCells(device, record);
    } else {
        record.kind = StateDvr;
        record.number = 0;
        m_rows.push_back(record);
        AddDvrCells(device, record);
    }
    m_nNextRow += kStateBlockRows;
}

// Such a device has a single channel, 0, shown in column 2. Its rate is therefore also the device
// total in column 0.
void CDeviceState::AddIpcCells(const CFLDevice* device, const tagDeviceStateList& record)
{
    for (int type : kVideoAlarms)
        SetAlarmCell(record, 2, 0, type);
    if (record.number != 0 && device->m_rights.CanAlarmInput(0))
        SetAlarmCell(record, 2, 0, AlarmExternal);
    const int rateRow = record.firstRow + kStateRateRow;
    if (StreamCount(record.deviceId, 0) == 0) {
        SetCellText(rateRow, 2, QString());
        SetCellText(rateRow, 0, QString());
        return;
    }
    // Recorded even when the rate is still unknown, so that the timer can fill it in later.
    m_openStreams.push_back(record);
    if (const int rate = ByteRate(record.deviceId, 0); rate != -1) {
        SetCellText(rateRow, 2, RateText(rate));
        SetCellText(rateRow, 0, RateText(rate));
    }
}

void CDeviceState::AddDvrCells(const CFLDevice* device, const tagDeviceStateList& record)
{
    // The total is gathered in bytes over all permitted channels and converted once at the end.
    m_nDeviceRate = 0;
    const int rateRow = record.firstRow + kStateRateRow;
    std::vector<int> channels;
    for (const auto& [key, channel] : device->Channels())
        if (channel && ChannelRight(device->m_rights, channel->m_nNumber))
            channels.push_back(channel->m_nNumber);
    // Sorted so that the records follow the channel numbers, whatever order the container yields.
    std::sort(channels.begin(), channels.end());
    for (int number : channels) {
        tagDeviceStateList channelRecord = record;
        channelRecord.kind = StateDvrChannel;
        channelRecord.number = number;
        m_rows.push_back(channelRecord);
        for (int type : kVideoAlarms)
            SetAlarmCell(channelRecord, number + 2, number, type);
        const int rate = ByteRate(record.deviceId, number);
        if (StreamCount(record.deviceId, number) == 0) {
            SetCellText(rateRow, number + 2, QString());
        } else {
            m_openStreams.push_back(channelRecord);
            if (rate != -1)
                SetCellText(rateRow, number + 2, RateText(rate));
        }
        if (rate != -1)
            m_nDeviceRate += rate;
    }
    // Alarm inputs have their own numbers and rights, hence their own records. Input 2 appears in
    // column 4 of the external-alarm row even if the user has no right to channel 2.
    std::vector<int> inputs;
    for (const auto& [key, input] : device->Alarms())
        if (input && device->m_rights.CanAlarmInput(input->m_nNumber))
            inputs.push_back(input->m_nNumber);
    std::sort(inputs.begin(), inputs.end());
    for (int number : inputs) {
        tagDeviceStateList inputRecord = record;
        inputRecord.kind = StateDvrAlarmIn;
        inputRecord.number = number;
        m_rows.push_back(inputRecord);
        SetAlarmCell(inputRecord, number + 2, number, AlarmExternal);
    }
    // Two channels of 1000 bytes each show 7 apiece, but their total here is 2000 * 8 / 1024 = 15.
    // RefreshStreamRates adds the displayed figures instead and gets 14.
    SetCellText(rateRow, 0, m_nDeviceRate ? RateText(m_nDeviceRate) : QString());
}

// ---- rates

void CDeviceState::RefreshStreamRates()
{
    for (const tagDeviceStateList& r : m_openStreams) {
        const int channel = RecordChannel(r);
        const int column = RecordColumn(r);
        const int row = r.firstRow + kStateRateRow;
        const int rate = ByteRate(r.deviceId, channel);
        // An unknown rate blanks the cell. The device total is blanked with it only if nothing
        // else in the row still counts.
        if (rate == -1) {
            SetCellText(row, column, QString());
            if (r.kind == StateIpc || SumRates(RateRow(row)) == 0)
                SetCellText(row, 0, QString());
            continue;
        }
        // A rate of 0 is shown as "0" while a stream is open and as an empty cell when none is, so
        // an idle stream can be told from a closed one.
        if (rate != 0)
            SetCellText(row, column, RateText(rate));
        else
            SetCellText(row, column, StreamCount(r.deviceId, channel) > 0 ? QStringLiteral("0") : QString());
        // The sum is read back from the cells, so the channel's new text has to be written before
        // this point.
        const int sum = SumRates(RateRow(row));
        SetCellText(row, 0, QString::number(sum));
    }
}

void CDeviceState::UpdateChannelCell(const char* pszDeviceId, BOOL bOpened, int nChannel)
{
    // Records are matched by device and channel: an "IPC" device by its channel 0.
    const auto matches = [pszDeviceId, nChannel](const tagDeviceStateList& r) {
        return (r.kind == StateIpc || r.kind == StateDvrChannel) && pszDeviceId &&
               std::strncmp(r.deviceId, pszDeviceId, sizeof r.deviceId) == 0 && RecordChannel(r) == nChannel;
    };
    const auto open = std::find_if(m_openStreams.begin(), m_openStreams.end(), matches);
    // Opening only adds the channel to m_openStreams; its rate appears at the next timer tick. A
    // channel already there is not added twice, and one without a record, such as a channel the
    // user has no right to, is ignored.
    if (bOpened) {
        if (open != m_openStreams.end())
            return;
        for (std::size_t i : RowsOf(pszDeviceId)) {
            if (matches(m_rows[i])) {
                m_openStreams.push_back(m_rows[i]);
                break;
            }
        }
        return;
    }
    // A channel can carry several streams, so it counts as closed only when none is left.
    if (open == m_openStreams.end() || StreamCount(pszDeviceId, nChannel) > 0)
        return;
    // Both cells are cleared before the erase, which invalidates the iterator. If other channels
    // of the device are still delivering, the next tick writes the total again.
    SetCellText(open->firstRow + kStateRateRow, RecordColumn(*open), QString());
    SetCellText(open->firstRow + kStateRateRow, 0, QString());
    m_openStreams.erase(open);
}

// ---- alarms and states

void CDeviceState::OnChannelAlarm(int nChannel, int nState, int nAlarmType, const char* pszDeviceId)
{
    // State 1 means the alarm began and its icon is drawn without a query. Any other value counts
    // as its end, and the armed state then picks the icon.
    const bool began = nState == 1;
    const bool video = nAlarmType == AlarmVideoLoss || nAlarmType == AlarmMotion || nAlarmType == AlarmVideoCover;
    const auto set = [&](const tagDeviceStateList& r, int column) {
        if (began)
            SetCellImage(r.firstRow + AlarmCellRow(nAlarmType), column, AlarmCellImage(nAlarmType, true, false));
        else
            SetArmedCell(r, column, nChannel, nAlarmType);
    };
    // The index list is copied, and so is each record below, so neither refers into containers
    // that may change while cells are being set. The bounds test ends the loop if m_rows has
    // become shorter.
    const std::vector<std::size_t> rows = RowsOf(pszDeviceId);
    for (std::size_t i : rows) {
        if (i >= m_rows.size())
            break;
        const tagDeviceStateList r = m_rows[i];
        // The reported channel is not compared for this kind, since all its alarms share column 2.
        if (r.kind == StateIpc && (video || (nAlarmType == AlarmExternal && r.number != 0)))
            set(r, 2);
        else if (r.kind == StateDvrChannel && r.number == nChannel && video)
            set(r, r.number + 2);
        else if (r.kind == StateDvrAlarmIn && r.number == nChannel && nAlarmType == AlarmExternal)
            set(r, r.number + 2);
    }
}

// Queries the logic module again for the cells one record stands for. A StateDvr record draws
// nothing, because its channels and inputs have records of their own.
void CDeviceState::RefreshRecordAlarms(const tagDeviceStateList& r)
{
    switch (r.kind) {
    case StateIpc:
        for (int type : kVideoAlarms)
            SetAlarmCell(r, 2, 0, type);
        if (r.number != 0)
            SetAlarmCell(r, 2, 0, AlarmExternal);
        break;
    case StateDvrChannel:
        for (int type : kVideoAlarms)
            SetAlarmCell(r, r.number + 2, r.number, type);
        break;
    case StateDvrAlarmIn: SetAlarmCell(r, r.number + 2, r.number, AlarmExternal); break;
    default: break;
    }
}

void CDeviceState::RefreshAlarmStates()
{
    for (const tagDeviceStateList& r : m_rows)
        RefreshRecordAlarms(r);
}

void CDeviceState::OnDeviceStatus(const char* pszDeviceId)
{
    COrganizationStore* store = Store();
    if (!store || !pszDeviceId)
        return;
    for (std::size_t i : RowsOf(pszDeviceId)) {
        const tagDeviceStateList& device = m_rows[i];
        if (device.kind != StateDvr && device.kind != StateIpc)
            continue;
        const int state = store->GetDeviceState(pszDeviceId);
        // A state other than 0 or 1 leaves the present icon in place.
        if (state == 0 || state == 1)
            SetCellImage(device.firstRow, 0, DeviceStateImage(device.kind == StateIpc, state == 1));
        return;
    }
}

void CDeviceState::RefreshDeviceStatus()
{
    for (const tagDeviceStateList& r : m_rows)
        if (r.kind == StateDvr || r.kind == StateIpc)
            OnDeviceStatus(Id(r.deviceId, sizeof r.deviceId).constData());
}

void CDeviceState::FindDeviceState(const char* pszDeviceId)
{
    // While a fill is waiting there may be no rows to search, so the identifier is remembered for
    // the end of that fill. A later request replaces it, and a null one cancels it.
    if (m_keptFill.Pending()) {
        m_keptFind = pszDeviceId ? QByteArray(pszDeviceId) : QByteArray();
        return;
    }
    const std::vector<std::size_t>& rows = RowsOf(pszDeviceId);
    if (rows.empty() || !m_stateList.GetSafeHwnd())
        return;
    const tagDeviceStateList* device = &m_rows[rows.front()];
    // The list allows several selected rows, so earlier selections are removed by hand before the
    // device's row is selected.
    for (int row = m_stateList.GetItemCount() - 1; row >= 0; --row)
        if (m_stateList.GetItemState(row, LVIS_SELECTED))
            m_stateList.SetItemState(row, 0, LVIS_SELECTED);
    m_stateList.SetItemState(device->firstRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CRect rowRect;
    m_stateList.GetItemRect(device->firstRow, &rowRect, LVIR_BOUNDS);
    // Scroll expects pixels in report view, so the row distance is multiplied by the row height:
    // with rows of 17 pixels, top row 10 and target row 25, it moves 255 pixels down. A target
    // above the top row gives a negative distance and scrolls up.
    m_stateList.Scroll(CSize(0, rowRect.Height() * (device->firstRow - m_stateList.GetTopIndex())));
}
