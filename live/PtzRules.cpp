/*
 * Stateless conversions behind the PTZ panel: permission facts become a yes or no, button codes
 * become lens operations, and presets and cruises pass between records, files and text. Preset
 * records from a list or a file go through the same validity check into a map keyed by number, and
 * the file writer walks that map. Cruise documents are printed into a zero-padded block, whose
 * text is later cut out again at the first zero.
 */
#include "live/PtzRules.h"

#include "model/CruiseConfig.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

MyChannelDeviceIDIndex MakePtzChannelKey(const QString& deviceId, int channel)
{
    return MyChannelDeviceIDIndex {deviceId, channel + 1};
}

bool AcceptsPtz(const PtzChannelFacts& facts)
{
    // This branch ignores the channel facts: a permission of 2 passes here, while any other device
    // type with 2 is refused below.
    if (facts.deviceType == "IPC")
        return facts.ptzRight != 0;
    return facts.channelFound && facts.ptzRight == 1 && facts.channelRight == 1 && facts.cameraKind == "2";
}

const std::vector<PtzButtonDef>& PtzButtonTable()
{
    static const std::vector<PtzButtonDef> table = {
        {"Up", 1306, 1},          {"Left", 1308, 3},         {"Down", 1411, 2},           {"Right", 1309, 4},
        {"Leftup", 1307, 5},      {"Leftdown", 1410, 6},     {"Rightdown", 1412, 8},      {"Rightup", 1413, 7},
        {"Addzoom", 1416, 15},    {"Reducezoom", 1419, 18},  {"Addfocus", 1417, 16},      {"Reducefocus", 1420, 19},
        {"Addaperture", 1421, 17}, {"Reduceaperture", 1422, 20},
    };
    return table;
}

PtzLens LensOfCode(int code)
{
    if (!IsLensCode(code))
        return {};
    // Plus and minus codes of one lens function lie three apart and fold onto the same kind: 16
    // gives 16 - 14 = 2 with sub-operation 1, and 19 gives 19 - 17 = 2 with sub-operation 2.
    const int kind = code <= 17 ? code - 14 : code - 17;
    return {kind, code <= 17 ? 1 : 2};
}

std::vector<UINT> PtzPageControls(int page)
{
    // The three lists together hold exactly the ids of PtzTableControls, so a control added to a
    // page has to be added there too.
    switch (page) {
    case 0: return {1455, 1425, 1426};
    case 1: return {1477, 1427, 1428};
    case 2: return {1429, 1430, 1431, 1432, 1433, 1434};
    default: return {};
    }
}

const std::vector<UINT>& PtzTableControls()
{
    static const std::vector<UINT> ids = {1425, 1426, 1427, 1428, 1429, 1430, 1431, 1432, 1433, 1434, 1455, 1477};
    return ids;
}

QString PtzComboText(int number, const QString& name)
{
    // The name goes in last, so a name that itself contains "%1" is kept as typed and not taken
    // for a place marker.
    return QStringLiteral("%1  %2").arg(number).arg(name);
}

int PtzComboNumber(const QString& text)
{
    // Three characters are enough for 128, the highest preset. "7  Gate" yields "7  ", trimmed to
    // "7"; a sign without digits gives 0.
    const QString head = text.left(3).trimmed();
    int digits = 0;
    const int sign = head.startsWith(QLatin1Char('-')) || head.startsWith(QLatin1Char('+')) ? 1 : 0;
    while (sign + digits < head.size() && head.at(sign + digits).isDigit())
        ++digits;
    return digits ? head.left(sign + digits).toInt() : 0;
}

bool IsValidPresetRecord(const PresetRecord& record)
{
    // Only the low byte counts, so 0x0105 is preset 5. The map keys apply the same mask and must
    // stay in step with it.
    const int number = int(record.number & 0xFF);
    return number >= 1 && number <= kMaxPresets && std::memchr(record.name, 0, sizeof record.name) != nullptr;
}

std::map<int, PresetRecord> CollectPresetRecords(const PresetRecord* records, unsigned count, bool* ok)
{
    std::map<int, PresetRecord> presets;
    // ok reports on the count alone: a null list with count 0 gives true and an empty map.
    const bool taken = count <= unsigned(kMaxPresets);
    if (ok)
        *ok = taken;
    if (!records || !taken)
        return presets;
    for (unsigned i = 0; i < count; ++i)
        if (IsValidPresetRecord(records[i]))
            presets[int(records[i].number & 0xFF)] = records[i];
    return presets;
}

std::map<int, PresetRecord> ParsePresetFile(const QByteArray& bytes)
{
    std::map<int, PresetRecord> presets;
    // The division drops an incomplete tail: 80 bytes hold two records of 36, and the last 8 bytes
    // are not read.
    const qsizetype count = bytes.size() / qsizetype(sizeof(PresetRecord));
    for (qsizetype i = 0; i < count; ++i) {
        PresetRecord record;
        // Copied out because the byte array need not be aligned for a PresetRecord.
        std::memcpy(&record, bytes.constData() + i * qsizetype(sizeof record), sizeof record);
        if (IsValidPresetRecord(record))
            presets[int(record.number & 0xFF)] = record;
    }
    return presets;
}

QByteArray BuildPresetFile(const std::map<int, PresetRecord>& presets)
{
    QByteArray bytes;
    for (const auto& [number, record] : presets) {
        PresetRecord out {};
        out.number = DWORD(number);  // bytes 1 to 3 stay 0
        std::memcpy(out.name, record.name, sizeof out.name);
        // A name without a zero byte would be rejected by IsValidPresetRecord when the file is
        // read back.
        out.name[sizeof out.name - 1] = 0;
        bytes.append(reinterpret_cast<const char*>(&out), sizeof out);
    }
    return bytes;
}

PresetRecord MakePresetRecord(int number, const QString& name)
{
    PresetRecord record {};
    record.number = DWORD(number);
    CopyTextToField(record.name, sizeof record.name, name);
    return record;
}

QString PresetRecordName(const PresetRecord& record)
{
    return FieldText(record.name, sizeof record.name);
}

QString PtzFolder()
{
    return AppPath(QStringLiteral("Ptz"));
}

QString PtzFilePath(const QString& user, const QString& server, const QString& deviceId, int channel,
                    const QString& ending)
{
    const QString joiner = QStringLiteral("_");
    const QString name = SanitizeFileNamePart(user, joiner) + joiner + SanitizeFileNamePart(server, joiner) + joiner +
                         SanitizeFileNamePart(deviceId) + joiner + QString::number(channel) + ending;
    return JoinPath(PtzFolder(), name);
}

QByteArray BuildCruiseBlock(XMLCruiseConfig& config)
{
    QByteArray block(kCruiseBlockSize, '\0');
    int length = 0;
    if (config.BuildToText(block.data(), &length) != 0 || length >= kCruiseBlockSize)
        return QByteArray();
    // The printer may leave bytes behind its text; the block is the text and zeros.
    std::fill(block.begin() + length, block.end(), '\0');
    return block;
}

QByteArray CruiseTextOfFile(const QByteArray& bytes)
{
    // BuildCruiseBlock refuses a text that would fill the block, so its output has a zero to find;
    // bytes without one are taken whole.
    const qsizetype end = bytes.indexOf('\0');
    return end < 0 ? bytes : bytes.left(end);
}

QString CruiseNameText(const char* name)
{
    // The bound stops the read after 32 bytes when the name has no ending zero.
    return QString::fromUtf8(name, qsizetype(strnlen(name, 32)));
}

QByteArray CruiseNameBytes(const QString& name)
{
    return CutOnCharBoundary(name.toUtf8(), 31, CP_UTF8);
}

int ClampDwellSeconds(int stay)
{
    return std::clamp(stay, 1, 86400);
}

std::unique_ptr<XMLCruiseConfig> CloneCruiseConfig(XMLCruiseConfig& config)
{
    auto copy = std::make_unique<XMLCruiseConfig>();
    // NextCruise takes no argument, so the position of the walk is kept outside this loop; do not
    // call this from within another walk over the same config.
    for (XMLCruise* cruise = config.FirstCruise(); cruise; cruise = config.NextCruise()) {
        XMLCruise* target = copy->AddCruise(cruise->name, cruise->id);
        if (!target)
            continue;
        for (XMLPrePoint* point = cruise->FirstPrePoint(); point; point = cruise->NextPrePoint())
            if (XMLPrePoint* p = target->AddPrePoint(point->code, point->stay))
                p->pointId = point->pointId;
        // Set after the points are added, so the copy ends with the source's counter whatever
        // AddPrePoint does to it.
        target->pointId = cruise->pointId;
    }
    return copy;
}
