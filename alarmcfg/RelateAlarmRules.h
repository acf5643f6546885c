#pragma once
// The decisions of the linkage rule editor and of its alarm-type picker: which alarm types a
// source still lacks, the picker's boxes, the rule of a source and type, the alarm centre's
// types as rule types, the merge on saving and the switches read from the rule list. No
// window needed.

#include "alarmcfg/AlarmRelate.h"
#include "platform/win/WinTypes.h"

#include <QByteArray>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class CFLXmlNode;

// The working copy: rules by id, iterated in ascending id.
using RelateRuleMap = std::map<int, AlarmRelate>;

// The rule's devtype: what kind of source it belongs to.
enum RelateSourceKind : int {
    RELATE_SRC_DEVICE = 1,        // a whole device whose type is not "IPC"
    RELATE_SRC_IPC = 2,           // a whole "IPC" device
    RELATE_SRC_CHANNEL = 3,       // a channel of a device
    RELATE_SRC_INPUT = 4,         // an alarm input of a device
    RELATE_SRC_ZONE = 5,          // a zone of an alarm host
    RELATE_SRC_HOST = 6,          // a whole alarm host
    RELATE_SRC_TELV = 7,          // a whole Telv server
    RELATE_SRC_TELV_CHANNEL = 8,  // a channel of a Telv server
};

struct RelateSource {
    QByteArray devid;
    int chlindex = 0;
    int devtype = 0;
};

// The source an item of the editor's tree stands for, from its node and its parent item's
// node: a device, channel, alarm input, alarm host, zone or Telv server. A Telv channel (its
// rules come from the Telv picker), any other node, or a child without a parent node: none.
std::optional<RelateSource> RelateSourceOfNode(CFLXmlNode* node, CFLXmlNode* parentNode);
// Whether a rule belongs to a tree item's node (a device's rules are those of devtype 1 and 2;
// a Telv channel's those of devtype 8 on its number).
bool RuleBelongsToNode(const AlarmRelate& rule, CFLXmlNode* node, CFLXmlNode* parentNode);

// Existing-type flags, in this order: Detect (type 3), Cover (2), Lose (1), External (4),
// Disconnect (5).
using RelateExistingTypes = std::array<int, 5>;
// Fills the flags from the rules of that source; true when the devtype still has a free type.
bool CollectExistingTypes(const RelateRuleMap& rules, const char* devid, int channel, int devtype,
                          RelateExistingTypes& existing);
// The Telv flags of a Telv channel: byte 0 for type 5, byte n (1..25) for type n + 6; true
// when one is still 0.
constexpr int kRelateTelvFlagCount = 26;
bool CollectExistingTelvTypes(const RelateRuleMap& rules, const char* devid, int channel,
                              BYTE flags[kRelateTelvFlagCount]);
// The id of the first rule (ascending id) of that source and alarm type; -1 when none.
int FindRuleId(const RelateRuleMap& rules, const char* devid, int channel, int devtype, int alarmtype);

// The picker's six boxes, in this order.
enum RelatePickerBox : int {
    PICK_DETECT = 0,
    PICK_COVER = 1,
    PICK_LOSE = 2,
    PICK_DISCONNECT = 3,
    PICK_HOST = 4,
    PICK_EXTERNAL = 5,
    kRelatePickerBoxes = 6,
};
// The rule type of a box: 3, 2, 1, 5, 4, 4; -1 for any other index.
int PickerIndexToRuleType(int index);

struct RelatePickerState {
    std::array<int, kRelatePickerBoxes> checked {};
    std::array<int, kRelatePickerBoxes> free {};  // 1: no rule of that type yet, the box may be ticked
    bool disconnectShown = true;
};
// The boxes for a source: a type with a rule ticked and locked, a type without one free.
RelatePickerState PrepareRelatePicker(int devtype, const RelateExistingTypes& existing);
// Marks the one box of an alarm centre alarm (checked and free) and returns its index; -1
// when the devtype has no box for it.
int MarkPickerAlarmType(RelatePickerState& state, int devtype, int centreType);
// The box Add ticks at once for a source with one possible type (devtype 1, 4, 5, 6, 7); -1
// for the devtypes that show the picker.
int SingleTypeBox(int devtype);
// The boxes ticked and free, in index order.
std::vector<int> PickedBoxes(const RelatePickerState& state);

// The alarm centre's alarm type as a rule type: 1 -> 1, 2 -> 4, 3 -> 3, 4 -> 2, 7 -> 5, else 0.
int CentreAlarmToRuleType(int centreType);
// A Telv alarm code as a rule type: 7 -> 5, 100 and above their dense index, else 0.
int TelvCodeToRuleType(int code);

// The rules to hand to the engine: the copy in ascending id, a rule of the same source and
// alarm type as one already taken left out (the lower id remains).
AlarmRelateVector MergeRelateRules(const RelateRuleMap& rules);
// nparam2 with its four switch bits as the rule list's check cells show them.
std::int32_t RelateSwitchBits(std::int32_t nparam2, bool sound, bool tvWall, bool alarmPage, bool emap);
// The outputs page's TV-wall targets over a rule's: a target of the same screen keeps its
// next window.
std::vector<AlarmRelateTv> MergeTvTargets(const std::vector<AlarmRelateTv>& old, std::vector<AlarmRelateTv> chosen);

// The rule list's alarm-type text key of a rule (column 2); empty for a Telv type and for a
// type the source kind has no text for. Telv types take their name by index (alarmtype - 7).
const char* RelateAlarmTypeKey(int devtype, int alarmtype);
