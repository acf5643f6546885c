#pragma once
// The PTZ panel's decisions as plain functions: channel keys, which channels accept PTZ, the
// press-and-hold buttons and their lens commands, the pages, the combo entries, the preset
// records and files, the cruise block and the dwell of a cruise point.

#include "core/ChannelDeviceIndex.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <vector>

class XMLCruiseConfig;

// ---- channel keys
// The key of a channel in every map, cruise set, running cruise and timer of the panel: the
// device identifier and the channel number plus one (the channel as notification 605 keys it),
// so two channels never share a key whatever digits their identifiers hold.
MyChannelDeviceIDIndex MakePtzChannelKey(const QString& deviceId, int channel);
// The channel number a key stands for.
inline int PtzKeyChannel(const MyChannelDeviceIDIndex& key) { return key.channel - 1; }

// ---- which channels accept PTZ
struct PtzChannelFacts {
    QByteArray deviceType;   // the device's type text
    int ptzRight = 0;        // the device's PTZ permission value
    bool channelFound = false;
    int channelRight = 0;    // the per-channel PTZ permission byte at the channel's number
    QByteArray cameraKind;   // the channel's camera-kind text
};
// A device typed exactly "IPC" accepts PTZ whenever its permission is not 0; any other needs
// the permission exactly 1, the channel's byte exactly 1 and the camera kind exactly "2".
bool AcceptsPtz(const PtzChannelFacts& facts);

// ---- the press-and-hold buttons
struct PtzButtonDef {
    const char* key;   // layout key
    UINT id;
    int code;          // 1..8 move, 15..20 lens
};
// In the holder's creation order: Up, Left, Down, Right, Leftup, Leftdown, Rightdown, Rightup,
// Addzoom, Reducezoom, Addfocus, Reducefocus, Addaperture, Reduceaperture.
const std::vector<PtzButtonDef>& PtzButtonTable();
constexpr int kPtzRepeatMs = 60;
constexpr int kPtzMoveTimer = 1;
constexpr int kPtzLensTimer = 2;
inline bool IsMoveCode(int code) { return code >= 1 && code <= 8; }
inline bool IsLensCode(int code) { return code >= 15 && code <= 20; }

// Request 602 of a lens button: kind 1 zoom, 2 focus, 3 iris (0 for a code outside 15..20),
// sub-operation 1 plus for 15..17, 2 minus for 18..20.
struct PtzLens {
    int kind = 0;
    int subOperation = 0;
};
PtzLens LensOfCode(int code);

// ---- speed
constexpr int kPtzSpeedMin = 1;
constexpr int kPtzSpeedMax = 8;
constexpr int kPtzSpeedStart = 5;

// ---- pages: 0 presets ("Point"), 1 cruises ("Loop"), 2 auxiliary ("Other")
constexpr int kPtzPages = 3;
// The table-built controls a page shows.
std::vector<UINT> PtzPageControls(int page);
// All twelve table-built controls.
const std::vector<UINT>& PtzTableControls();

// ---- combo entries: the number, two blanks, the name
QString PtzComboText(int number, const QString& name);
// The number a combo text begins with, read from its first three characters as atoi reads
// them ("7  Gate" 7, "12  Gate" 12, "Gate" 0).
int PtzComboNumber(const QString& text);
inline bool IsPresetNumber(long long n) { return n >= 1 && n <= 128; }

// ---- preset records
constexpr int kMaxPresets = 128;
// A record counts when its number byte is 1..128 and its name ends within its 32 bytes.
bool IsValidPresetRecord(const PresetRecord& record);
// The valid records of a list, a later record replacing an earlier one of the same number.
// A count above 128 is refused (ok false, nothing taken): a list never holds more.
std::map<int, PresetRecord> CollectPresetRecords(const PresetRecord* records, unsigned count, bool* ok = nullptr);
// The records of a preset file: its size / 36 whole records, read in order.
std::map<int, PresetRecord> ParsePresetFile(const QByteArray& bytes);
// The file of a preset map: its records in ascending number, 36 bytes each.
QByteArray BuildPresetFile(const std::map<int, PresetRecord>& presets);
// A record with the number and the first 31 bytes (cut on a character boundary) of the name.
PresetRecord MakePresetRecord(int number, const QString& name);
QString PresetRecordName(const PresetRecord& record);

// ---- files in the "Ptz" folder: user "_" server "_" device "_" channel and the ending; the
// user and server parts escape "_" so two logins never share a file
QString PtzFolder();
QString PtzFilePath(const QString& user, const QString& server, const QString& deviceId, int channel,
                    const QString& ending);
inline const QString kPresetEnding = QStringLiteral(".Preset");
inline const QString kCruiseEnding = QStringLiteral(".Cruise");

// ---- the cruise block: the document printed and padded with zero bytes to 7168 bytes; empty
// when the text does not fit
constexpr int kCruiseBlockSize = 7168;
QByteArray BuildCruiseBlock(XMLCruiseConfig& config);
// The text of a cruise file: up to its first zero byte, whatever the file's length.
QByteArray CruiseTextOfFile(const QByteArray& bytes);
// The names of the document are UTF-8 (its declaration says so).
QString CruiseNameText(const char* name);
QByteArray CruiseNameBytes(const QString& name);  // cut to 31 bytes on a character boundary

// ---- cruise points: the dwell is kept within one second and one day
int ClampDwellSeconds(int stay);

// A deep copy of a cruise set: cruises, points and their ids, and each cruise's point counter.
std::unique_ptr<XMLCruiseConfig> CloneCruiseConfig(XMLCruiseConfig& config);
