/*
 * Maps a flat list of device records to the rows and columns of the alarm grid and back. Records
 * sharing a baseRow form one group: four rows (motion, loss, cover, external) for a device, two
 * rows per 16 zones for an alarm host. Column 0 carries the name, column 1 the row label, and
 * numbered cells start at column 2. StableInsertOrder changes just the record order, so
 * RenumberDeviceInfos must follow it before the cell lookups, which compare baseRow with the
 * caller's group row, fit the new order. The last functions match alarm tasks to channels and find
 * a free task id and name.
 */
#include "alarm/DeviceInfoList.h"

#include <algorithm>
#include <cstring>
#include <list>

const std::vector<int>& TelvAlarmTypes()
{
    // Built once on first use and shared by reference: 9 + 12 + 4 = 25 codes in ascending order.
    static const std::vector<int> types = [] {
        std::vector<int> t;
        for (int v = 100; v <= 108; ++v)
            t.push_back(v);
        for (int v = 200; v <= 211; ++v)
            t.push_back(v);
        t.push_back(300);
        t.push_back(301);
        t.push_back(400);
        t.push_back(401);
        return t;
    }();
    return types;
}

void tagDeviceInfoList::SetId(const char* text)
{
    // Clearing the whole buffer and copying at most size - 1 bytes keeps the id terminated. A
    // longer text is cut, and null leaves an empty id.
    std::memset(id, 0, sizeof id);
    if (text)
        std::strncpy(id, text, sizeof id - 1);
}

bool tagDeviceInfoList::HasId(const char* text) const
{
    return text && std::strncmp(id, text, sizeof id) == 0;
}

AlarmSlot* tagDeviceInfoList::Slot(int key)
{
    auto it = alarmSlots.find(key);
    return it == alarmSlots.end() ? nullptr : &it->second;
}

void tagDeviceInfoList::AddSlot(int key, int alarmType)
{
    // An existing slot under the key is replaced, so its other fields fall back to their defaults.
    AlarmSlot slot;
    slot.alarmType = alarmType;
    alarmSlots[key] = slot;
}

// ---- the grid ----

int DevCellIcon(int alarmType, int state)
{
    // Row 0 is a filler so that the alarm type indexes directly. The rows follow the type numbers,
    // not the grid order: type 2 gives the external icons, although that row is last in a device
    // group.
    static const int icons[5][3] = {{-1, -1, -1},
                                    {kIconLossIdle, kIconLossArmed, kIconLossAlarm},
                                    {kIconExternalIdle, kIconExternalArmed, kIconExternalAlarm},
                                    {kIconMotionIdle, kIconMotionArmed, kIconMotionAlarm},
                                    {kIconCoverIdle, kIconCoverArmed, kIconCoverAlarm}};
    if (alarmType < 1 || alarmType > 4 || state < kCellIdle || state > kCellAlarm)
        return -1;
    return icons[alarmType][state];
}

int AlarmTypeRowOffset(int alarmType)
{
    switch (alarmType) {
    case kTypeMotion: return 0;
    case kTypeLoss: return 1;
    case kTypeCover: return 2;
    case kTypeExternal: return 3;
    default: return -1;
    }
}

// Inverse of AlarmTypeRowOffset. "No type" is 0 here, while "no row" is -1 there.
int RowOffsetAlarmType(int offset)
{
    static const int types[4] = {kTypeMotion, kTypeLoss, kTypeCover, kTypeExternal};
    return offset >= 0 && offset < 4 ? types[offset] : 0;
}

int AlarmTypeSlotKey(int alarmType)
{
    switch (alarmType) {
    case kTypeMotion: return kSlotMotion;
    case kTypeLoss: return kSlotLoss;
    case kTypeCover: return kSlotCover;
    case kTypeExternal: return kSlotExternal;
    default: return -1;
    }
}

int HostGroupRows(int zones)
{
    // 16 zones give 2 * (15 / 16) + 2 = 2 rows, 17 zones give 2 * (16 / 16) + 2 = 4.
    return 2 * ((zones - 1) / 16) + 2;  // truncation makes 0 zones two rows as well
}

GridCell ZoneArmCell(int baseRow, int zone)
{
    // Zones count from 0: zone 17 lies at baseRow + 2, column 3. The odd row below each arm row is
    // the bypass row.
    return {baseRow + (zone / 16) * 2, zone % 16 + 2};
}

TypeColumnSwitch CollectTypeColumnSources(
    const DeviceInfoList& records, int row, int first,
    const std::function<bool(const char* id, int number, int kind)>& heldByTask,
    const std::function<bool(const char* id, int number, int type)>& armed)
{
    TypeColumnSwitch out;
    const int offset = row - first;
    const int type = RowOffsetAlarmType(offset);
    if (type == 0)
        return out;
    const int wanted = offset == 3 ? kEntryInput : kEntryChannel;
    for (const tagDeviceInfoList& r : records) {
        if (r.baseRow != first || r.kind != wanted)
            continue;
        // Held sources drop out before the armed test, so an armed one among them has no effect on
        // newState. An empty callback counts as "none held" or "none armed".
        if (heldByTask && heldByTask(r.id, r.number, r.kind))
            continue;
        out.sources.push_back({QByteArray(r.id, int(strnlen(r.id, sizeof r.id))), r.number, r.kind, type});
        // One armed source is enough to turn the whole row to state 0; otherwise the default
        // newState stands.
        if (armed && armed(r.id, r.number, type))
            out.newState = 0;
    }
    return out;
}

// ---- orders ----

void StableInsertOrder(DeviceInfoList& records,
                       const std::function<bool(const tagDeviceInfoList&, const tagDeviceInfoList&)>& before)
{
    if (records.empty())
        return;
    std::list<tagDeviceInfoList> out;
    // Both pointers refer to elements of records, not of the list, so records must stay untouched
    // until the final assign.
    const tagDeviceInfoList* front = &records.front();
    const tagDeviceInfoList* back = front;
    for (const tagDeviceInfoList& r : records) {
        if (before(r, *front)) {
            out.push_front(r);
            // A record goes to the front only if strictly before the first one, and to the back if
            // not before the last one, so equal records keep their order.
            front = &r;
        } else if (!before(r, *back)) {
            out.push_back(r);
            back = &r;
        } else {
            // The scan passes equal records too. Sorting 3, 1, 2 puts 1 in front, then 2 passes 1
            // and lands before 3.
            auto it = out.begin();
            while (it != out.end() && !before(r, *it))
                ++it;
            out.insert(it, r);
        }
    }
    records.assign(out.begin(), out.end());
}

void RenumberDeviceInfos(DeviceInfoList& records)
{
    // A change in the old baseRow marks a new group, so the records of a group must be adjacent on
    // entry, apart from skipped Telv records between them.
    int base = 0;
    bool started = false;
    int previousOld = 0;
    int previousKind = 0;
    int highestZone = -1;  // a host's rows follow its highest zone number
    for (tagDeviceInfoList& e : records) {
        if (e.kind == kEntryTelv || e.kind == kEntryTelvChannel)
            continue;  // no grid rows
        if (!started) {
            started = true;
            previousOld = e.baseRow;
            previousKind = e.kind;
        } else if (e.baseRow != previousOld) {
            // The height of the finished group moves the base. A host with highest zone 40 takes
            // HostGroupRows(41) = 6 rows. The kind comes from the group's first record, so a
            // host's own record must precede its zones.
            base += previousKind == kEntryHost ? HostGroupRows(highestZone + 1) : 4;
            previousOld = e.baseRow;
            previousKind = e.kind;
            highestZone = -1;
        }
        if (e.kind == kEntryZone && IsValidZone(e.number))
            highestZone = std::max(highestZone, e.number);
        // Written after the comparison above, which needs the old value.
        e.baseRow = base;
    }
}

bool NameBytesBefore(const QByteArray& a, const QByteArray& b)
{
    const int n = std::min(a.size(), b.size());
    for (int i = 0; i < n; ++i) {
        // Unsigned comparison puts bytes above 127 after ASCII whether or not char is signed. A
        // name that is a prefix of another comes first.
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

// ---- the hover switch ----

QString SwitchLabelKey(int offset)
{
    switch (offset) {
    case 0: return QStringLiteral("Moving Detect");
    case 1: return QStringLiteral("Video Lose");
    case 2: return QStringLiteral("Video Cover");
    case 3: return QStringLiteral("OuterAlarm");
    default: return {};
    }
}

SwitchDecision DecideHoverSwitch(const DeviceInfoList& records, int row, int first)
{
    SwitchDecision d;
    const int k = row - first;
    // The group is one adjacent run of records, so the walk stops at the first foreign record
    // after it.
    bool inGroup = false;
    for (const tagDeviceInfoList& r : records) {
        if (r.baseRow != first) {
            if (inGroup)
                break;
            continue;
        }
        inGroup = true;
        if (r.kind == kEntryZone) {
            // The absolute row can stand in for the offset because RenumberDeviceInfos gives each
            // group an even number of rows, starting from 0. Even rows arm zones, odd rows bypass
            // them.
            if (row % 2 == 0) {
                d.show = true;
                d.armLabel = true;
            }
            break;
        }
        // An external-alarm row arms an alarm input, or an IPC's first input; any other row a
        // channel or an IPC. Telv records share base row 0 but arm nothing here.
        const bool qualifies = k == 3 ? r.kind == kEntryInput || (r.kind == kEntryIpc && r.number == 1)
                                      : k >= 0 && k < 3 && (r.kind == kEntryChannel || r.kind == kEntryIpc);
        if (qualifies)
            d.show = true;
    }
    return d;
}

bool ArmingSwitchAllowed(int defendSetting, bool alarmOnOffRight, bool adminMode)
{
    // Admin mode replaces the missing right, but not a setting of 0.
    return defendSetting != 0 && (alarmOnOffRight || adminMode);
}

// ---- the right-click selection ----

namespace {

void SetSelection(DevPanelSelection& s, const tagDeviceInfoList& r, int category, int kind, int number, int hit)
{
    std::memset(s.id, 0, sizeof s.id);
    // Copies the full source field, so the selection's id must be at least as large as the
    // record's.
    std::memcpy(s.id, r.id, sizeof r.id);
    s.category = category;
    s.kind = kind;
    s.number = number;
    s.hit = hit;
}

}  // namespace

// The first matching record wins. A number of -1 means the click addressed a whole row or owner
// rather than one cell.
DevPanelSelection SelectDevCell(const DeviceInfoList& records, int row, int column, int base)
{
    DevPanelSelection s;
    if (row < 0 || column < 0)
        return s;
    s.row = row;
    s.column = column;
    const int offset = row - base;
    s.alarmType = RowOffsetAlarmType(offset);
    const int wanted = offset == 3 ? kEntryInput : kEntryChannel;
    for (const tagDeviceInfoList& r : records) {
        if (r.baseRow != base || r.kind == kEntryTelv || r.kind == kEntryTelvChannel)
            continue;
        if (r.kind == kEntryIpc) {
            // An IPC has a single cell, column 2, reported as number 0. Its external row answers
            // only for the record with number 1.
            if ((column == 1 || column == 2) && (offset != 3 || r.number == 1)) {
                SetSelection(s, r, 1, kEntryIpc, column == 2 ? 0 : -1, column == 2 ? kHitCell : kHitLabel);
                return s;
            }
            if (column == 0 && row == base) {
                SetSelection(s, r, 1, kEntryIpc, -1, kHitOwnerName);
                return s;
            }
            continue;
        }
        if (r.kind == kEntryHost) {
            if (column == 0 && row == base) {
                SetSelection(s, r, 2, 6, -1, kHitHostName);
                return s;
            }
            continue;
        }
        if (r.kind == kEntryZone) {
            const int pair = offset / 2;
            const bool even = offset % 2 == 0;
            // The row label needs no zone match, so the group's first zone record supplies the
            // host id.
            if (even && column == 1) {
                SetSelection(s, r, 2, kEntryZone, -1, kHitLabel);
                s.alarmType = kTypeExternal;
                return s;
            }
            // With base 8, a click on row 10, column 5 has offset 2 and pair 1, hence zone 16 + 5
            // - 2 = 19.
            const int zone = pair * 16 + column - 2;
            if (column < 2 || r.number != zone)
                continue;
            if (even) {
                SetSelection(s, r, 2, kEntryZone, zone, kHitZoneCell);
                s.alarmType = kTypeExternal;
            } else {
                SetSelection(s, r, 2, kEntryZone, zone, kHitBypass);
            }
            return s;
        }
        if (r.kind == wanted && r.number + 2 == column) {
            SetSelection(s, r, 1, r.kind, r.number, kHitCell);
            return s;
        }
        if (r.kind == wanted && column == 1) {
            SetSelection(s, r, 1, r.kind, -1, kHitLabel);
            return s;
        }
        // Whichever of these records comes first supplies the id, and the kind is reported as
        // kEntryDevice.
        if (column == 0 && row == base && (r.kind == kEntryDevice || r.kind == kEntryChannel || r.kind == kEntryInput)) {
            SetSelection(s, r, 1, kEntryDevice, -1, kHitOwnerName);
            return s;
        }
    }
    // Row, column and alarm type stay set even without a hit; PopupOfHit then falls to its default
    // popup.
    s.hit = kHitNone;
    return s;
}

int PopupOfHit(int hit)
{
    switch (hit) {
    case kHitOwnerName: return kPopupDeviceDis;
    case kHitHostName: return kPopupHostInfo;
    case kHitBypass:
    case kHitLabel: return kPopupDefend;
    case kHitZoneCell: return kPopupHostChl;
    case kHitCell: return kPopupDeviceInfo;
    default: return kPopupAlarmInfo;
    }
}

// ---- tooltip ----

const tagDeviceInfoList* CellTextRecord(const DeviceInfoList& records, int row, int column, int first)
{
    if (column < 2)
        return nullptr;
    const int offset = row - first;
    for (const tagDeviceInfoList& r : records) {
        if (r.baseRow != first)
            continue;
        switch (r.kind) {
        case kEntryIpc:
            if (column == 2 && offset != 3)
                return &r;
            break;
        case kEntryChannel:
            if (offset != 3 && r.number == column - 2)
                return &r;
            break;
        case kEntryInput:
            if (offset == 3 && r.number == column - 2)
                return &r;
            break;
        case kEntryZone:
            // Ignores the parity of the offset, so arm and bypass row share a record: zone 19
            // answers in column 5 at offsets 2 and 3.
            if (r.number % 16 == column - 2 && offset / 2 == r.number / 16)
                return &r;
            break;
        default: break;
        }
    }
    return nullptr;
}

// ---- the entry filter ----

QString TaskChannelKey(const char* deviceId, int number, int kind)
{
    return QString::fromLatin1(deviceId ? deviceId : "") + QLatin1Char('|') + QString::number(number) +
           QLatin1Char('|') + QString::number(kind);
}

std::set<QString> ShownTaskChannelKeys(const AlarmTaskMap& tasks)
{
    std::set<QString> keys;
    for (const auto& [id, task] : tasks) {
        if (task.show != 1)
            continue;
        for (const tagAlarmParam& c : task.channels) {
            char devid[33] = {};
            std::memcpy(devid, c.devid, sizeof c.devid);
            // The zones of a host collapse into one key with number -2, so a lookup for a zone
            // must pass -2 as well.
            keys.insert(TaskChannelKey(devid, c.devtype == kEntryZone ? -2 : c.chlindex, c.devtype));
        }
    }
    return keys;
}

bool TaskChannelMatches(const tagAlarmParam& c, const char* deviceId, int number, int kind)
{
    if (!deviceId || std::strncmp(c.devid, deviceId, sizeof c.devid) != 0)
        return false;
    // Number -1 stands for the whole device: any channel or input matches, and kind is not
    // consulted.
    if (number == -1)
        return c.devtype == kEntryChannel || c.devtype == kEntryInput;
    // Any zone entry of the host matches, whatever its number, in line with the shared -2 key.
    if (kind == kEntryZone)
        return c.devtype == kEntryZone;
    return c.chlindex == number && c.devtype == kind;
}

// ---- "SaveToConfig" ----

int FindFreeConfigId(const AlarmTaskMap& tasks)
{
    std::vector<bool> used(256, false);
    // Uses the id stored in the task, not the map key; ids outside 0..255 take no place. The
    // lowest free id wins, and -1 means all 256 are taken.
    for (const auto& [key, task] : tasks)
        if (task.id >= 0 && task.id < 256)
            used[std::size_t(task.id)] = true;
    for (int id = 0; id < 256; ++id)
        if (!used[std::size_t(id)])
            return id;
    return -1;
}

QString FreeConfigName(const AlarmTaskMap& tasks, const QString& prefix, int id)
{
    // Names count from 1 while ids count from 0. For id 2 the first try is prefix + "3"; if "3"
    // and "4" are taken, the result ends in "5". The loop ends because the tasks are finite.
    for (int k = id + 1;; ++k) {
        const QString name = prefix + QString::number(k);
        bool taken = false;
        for (const auto& [key, task] : tasks)
            if (task.Name() == name) {
                taken = true;
                break;
            }
        if (!taken)
            return name;
    }
}
