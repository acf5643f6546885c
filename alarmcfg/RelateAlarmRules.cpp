/*
 * Works out, without keeping state, what a linkage rule belongs to and which rules may still be
 * added. A tree node becomes a source of device id, number and kind, and a rule belongs to it when
 * those three values agree. For adding, data runs from the existing-type flags through
 * PrepareRelatePicker, optionally MarkPickerAlarmType, to PickedBoxes, whose box indexes
 * PickerIndexToRuleType turns into rule types. For saving, MergeRelateRules flattens the map into
 * the list for the engine. Rule types, picker boxes, flag slots and alarm centre types are four
 * different numberings, so a value has to be converted before it crosses from one to another.
 */
#include "alarmcfg/RelateAlarmRules.h"

#include "core/AlarmTypeNames.h"
#include "model/FLNodes.h"
#include "platform/win/LangKey.h"
#include "platform/win/Text.h"

#include <algorithm>
#include <cstring>

namespace {

QByteArray Id(const char* field) { return FieldBytes(field, 32); }

// The two numbers are compared first, so the id bytes are built only when they agree. A null devid
// counts as the empty id and then matches a rule whose id is empty.
bool SameSource(const AlarmRelate& rule, const char* devid, int channel, int devtype)
{
    return rule.chlindex == channel && rule.devtype == devtype && Id(rule.devid) == QByteArray(devid ? devid : "");
}

// The type tag decides the cast, so tag and class must agree. Other nodes give 0, which is also
// the number of a whole device, so callers look at the node type before relying on it.
int NodeNumber(CFLXmlNode* node)
{
    switch (node->GetType()) {
    case FL_NODE_CHANNEL: return static_cast<CFLChannel*>(node)->m_nNumber;
    case FL_NODE_ALARM: return static_cast<CFLAlarm*>(node)->m_nNumber;
    case FL_NODE_HOSTCHANNEL: return static_cast<CFLHostChannel*>(node)->m_nNumber;
    case FL_NODE_TELVCHANNEL: return static_cast<CFLTelvChannel*>(node)->m_nNumber;
    default: return 0;
    }
}

// The identifier of a device, alarm host or Telv server node; empty for any other node.
QByteArray OwnerId(CFLXmlNode* node)
{
    if (!node)
        return {};
    switch (node->GetType()) {
    case FL_NODE_DEVICE: return Id(static_cast<CFLDevice*>(node)->m_szId);
    case FL_NODE_ALARMHOST: return Id(static_cast<CFLAlarmHost*>(node)->m_szId);
    case FL_NODE_TELV: return Id(static_cast<CFLTelv*>(node)->m_szId);
    default: return {};
    }
}

}  // namespace

// Channel 2 of device "A" gives {"A", 2, RELATE_SRC_CHANNEL}, while the device itself gives number
// 0 and kind 1 or 2.
std::optional<RelateSource> RelateSourceOfNode(CFLXmlNode* node, CFLXmlNode* parentNode)
{
    if (!node)
        return std::nullopt;
    switch (node->GetType()) {
    case FL_NODE_DEVICE: {
        auto* device = static_cast<CFLDevice*>(node);
        return RelateSource {Id(device->m_szId), 0, device->IsIpc() ? RELATE_SRC_IPC : RELATE_SRC_DEVICE};
    }
    case FL_NODE_CHANNEL:
    case FL_NODE_ALARM:
        // A number is unique only within its owner. Without a device as parent there is no id to
        // pair it with, so no source is returned rather than one with an empty id.
        if (!parentNode || parentNode->GetType() != FL_NODE_DEVICE)
            return std::nullopt;
        return RelateSource {OwnerId(parentNode), NodeNumber(node),
                             node->GetType() == FL_NODE_CHANNEL ? RELATE_SRC_CHANNEL : RELATE_SRC_INPUT};
    case FL_NODE_ALARMHOST: return RelateSource {OwnerId(node), 0, RELATE_SRC_HOST};
    case FL_NODE_HOSTCHANNEL:
        if (!parentNode || parentNode->GetType() != FL_NODE_ALARMHOST)
            return std::nullopt;
        return RelateSource {OwnerId(parentNode), NodeNumber(node), RELATE_SRC_ZONE};
    // A whole Telv server carries -1, not 0. SameSource compares the number exactly, so its rules
    // are found only if they were stored with -1.
    case FL_NODE_TELV: return RelateSource {OwnerId(node), -1, RELATE_SRC_TELV};
    default: return std::nullopt;
    }
}

bool RuleBelongsToNode(const AlarmRelate& rule, CFLXmlNode* node, CFLXmlNode* parentNode)
{
    if (!node)
        return false;
    // Telv channels are matched here because RelateSourceOfNode returns none for them.
    if (node->GetType() == FL_NODE_TELVCHANNEL) {
        return parentNode && parentNode->GetType() == FL_NODE_TELV &&
               SameSource(rule, OwnerId(parentNode).constData(), NodeNumber(node), RELATE_SRC_TELV_CHANNEL);
    }
    const std::optional<RelateSource> source = RelateSourceOfNode(node, parentNode);
    if (!source)
        return false;
    // Both whole-device kinds are accepted, so a rule stored with devtype 1 still belongs to its
    // device when IsIpc now says otherwise.
    if (source->devtype == RELATE_SRC_DEVICE || source->devtype == RELATE_SRC_IPC)
        return SameSource(rule, source->devid.constData(), 0, RELATE_SRC_DEVICE) ||
               SameSource(rule, source->devid.constData(), 0, RELATE_SRC_IPC);
    return SameSource(rule, source->devid.constData(), source->chlindex, source->devtype);
}

bool CollectExistingTypes(const RelateRuleMap& rules, const char* devid, int channel, int devtype,
                          RelateExistingTypes& existing)
{
    existing.fill(0);
    for (const auto& [id, rule] : rules) {
        if (rule.alarmtype < 1 || !SameSource(rule, devid, channel, devtype))
            continue;
        // The slot is not the type number. A channel with rules of types 3 and 1 ends as {1, 0, 1,
        // 0, 0}.
        switch (rule.alarmtype) {
        case 3: existing[0] = 1; break;
        case 2: existing[1] = 1; break;
        case 1: existing[2] = 1; break;
        case 4: existing[3] = 1; break;
        case 5: existing[4] = 1; break;
        default: break;
        }
    }
    // Only types this kind can have are tested: in that example Cover is free, so the answer is
    // true, and the empty slots 3 and 4 play no part for a channel.
    switch (devtype) {
    case RELATE_SRC_DEVICE:
    case RELATE_SRC_HOST:
    case RELATE_SRC_TELV: return existing[4] == 0;
    case RELATE_SRC_IPC: return !existing[0] || !existing[1] || !existing[2] || !existing[4];
    case RELATE_SRC_CHANNEL: return !existing[0] || !existing[1] || !existing[2];
    case RELATE_SRC_INPUT:
    case RELATE_SRC_ZONE: return existing[3] == 0;
    default: return false;
    }
}

bool CollectExistingTelvTypes(const RelateRuleMap& rules, const char* devid, int channel,
                              BYTE flags[kRelateTelvFlagCount])
{
    std::fill(flags, flags + kRelateTelvFlagCount, BYTE(0));
    for (const auto& [id, rule] : rules) {
        if (!SameSource(rule, devid, channel, RELATE_SRC_TELV_CHANNEL))
            continue;
        // Type 5 takes byte 0, type 7 byte 1 and type 31 byte 25. Types below 5 come out negative
        // and types above 31 fall past the end, and the range test drops both.
        const int index = rule.alarmtype == 5 ? 0 : rule.alarmtype - 6;
        if (index >= 0 && index < kRelateTelvFlagCount)
            flags[index] = 1;
    }
    return std::find(flags, flags + kRelateTelvFlagCount, BYTE(0)) != flags + kRelateTelvFlagCount;
}

// The map runs in ascending id, so among duplicates this finds the rule that MergeRelateRules
// would keep.
int FindRuleId(const RelateRuleMap& rules, const char* devid, int channel, int devtype, int alarmtype)
{
    for (const auto& [id, rule] : rules) {
        if (rule.alarmtype == alarmtype && SameSource(rule, devid, channel, devtype))
            return id;
    }
    return -1;
}

int PickerIndexToRuleType(int index)
{
    // Host and External share rule type 4; the source's devtype tells them apart, so a type alone
    // does not lead back to a box.
    static constexpr int kTypes[kRelatePickerBoxes] = {3, 2, 1, 5, 4, 4};
    return index >= 0 && index < kRelatePickerBoxes ? kTypes[index] : -1;
}

RelatePickerState PrepareRelatePicker(int devtype, const RelateExistingTypes& existing)
{
    RelatePickerState s;
    // Writes the two flags as opposites. Boxes not set for this devtype keep 0 in both, so they
    // are neither ticked nor free.
    auto set = [&s](int box, int exists) {
        s.checked[std::size_t(box)] = exists ? 1 : 0;
        s.free[std::size_t(box)] = exists ? 0 : 1;
    };
    switch (devtype) {
    case RELATE_SRC_DEVICE:
    case RELATE_SRC_HOST:
    case RELATE_SRC_TELV: set(PICK_DISCONNECT, existing[4]); break;
    case RELATE_SRC_IPC:
    case RELATE_SRC_CHANNEL:
        set(PICK_DETECT, existing[0]);
        set(PICK_COVER, existing[1]);
        set(PICK_LOSE, existing[2]);
        if (devtype == RELATE_SRC_IPC)
            set(PICK_DISCONNECT, existing[4]);
        else
            s.disconnectShown = false;
        break;
    case RELATE_SRC_INPUT: set(PICK_EXTERNAL, existing[3]); break;
    case RELATE_SRC_ZONE: set(PICK_HOST, existing[3]); break;
    default: break;
    }
    return s;
}

int MarkPickerAlarmType(RelatePickerState& state, int devtype, int centreType)
{
    int box = -1;
    switch (devtype) {
    case RELATE_SRC_DEVICE:
    case RELATE_SRC_HOST:
    case RELATE_SRC_TELV: box = PICK_DISCONNECT; break;
    case RELATE_SRC_IPC:
    case RELATE_SRC_CHANNEL:
        // Centre type 4 marks Cover, whose rule type is 2, in step with CentreAlarmToRuleType. An
        // unmatched type such as 7 falls to Disconnect on a whole IPC device but leaves a channel
        // with no box.
        box = centreType == 3 ? PICK_DETECT : centreType == 1 ? PICK_LOSE : centreType == 4 ? PICK_COVER : -1;
        if (box < 0 && devtype == RELATE_SRC_IPC)
            box = PICK_DISCONNECT;
        break;
    case RELATE_SRC_INPUT: box = PICK_EXTERNAL; break;
    case RELATE_SRC_ZONE: box = PICK_HOST; break;
    default: break;
    }
    if (box >= 0) {
        state.checked[std::size_t(box)] = 1;
        // This frees a box that PrepareRelatePicker had locked, so afterwards a free box no longer
        // proves that the type has no rule yet.
        state.free[std::size_t(box)] = 1;
    }
    return box;
}

int SingleTypeBox(int devtype)
{
    switch (devtype) {
    case RELATE_SRC_DEVICE:
    case RELATE_SRC_HOST:
    case RELATE_SRC_TELV: return PICK_DISCONNECT;
    case RELATE_SRC_INPUT: return PICK_EXTERNAL;
    case RELATE_SRC_ZONE: return PICK_HOST;
    default: return -1;
    }
}

std::vector<int> PickedBoxes(const RelatePickerState& state)
{
    std::vector<int> out;
    for (int i = 0; i < kRelatePickerBoxes; ++i)
        if (state.checked[std::size_t(i)] && state.free[std::size_t(i)])
            out.push_back(i);
    return out;
}

int CentreAlarmToRuleType(int centreType)
{
    switch (centreType) {
    case 1: return 1;
    case 2: return 4;
    case 3: return 3;
    case 4: return 2;
    case 7: return 5;
    default: return 0;
    }
}

int TelvCodeToRuleType(int code)
{
    // Code 7 is mapped by hand; other codes below 100 give 0, which is no rule type.
    if (code == 7)
        return 5;
    return code >= 100 ? AlarmTypeToIndex(code) : 0;
}

AlarmRelateVector MergeRelateRules(const RelateRuleMap& rules)
{
    AlarmRelateVector out;
    out.reserve(rules.size());
    for (const auto& entry : rules) {
        const AlarmRelate& rule = entry.second;  // a named reference: lambdas may not capture a binding
        // A duplicate is dropped whole, not combined: if ids 4 and 9 share source and type, the
        // switches and cameras of 9 are lost. The search over the output makes the cost grow with
        // the square of the rule count.
        const bool taken = std::any_of(out.begin(), out.end(), [&rule](const AlarmRelate& r) {
            return r.alarmtype == rule.alarmtype && SameSource(r, Id(rule.devid).constData(), rule.chlindex, rule.devtype);
        });
        if (!taken)
            out.push_back(rule);
    }
    return out;
}

std::int32_t RelateSwitchBits(std::int32_t nparam2, bool sound, bool tvWall, bool alarmPage, bool emap)
{
    // Clears the low four bits and keeps the rest, so 0x2F starts again from 0x20. A switch that
    // is off therefore really goes off.
    std::int32_t bits = nparam2 & ~std::int32_t(0xF);
    if (sound)
        bits |= RELATE_SOUND_PROMPT;
    if (alarmPage)
        bits |= RELATE_ALARM_PAGE;
    if (emap)
        bits |= RELATE_EMAP;
    if (tvWall)
        bits |= RELATE_TV_WALL;
    return bits;
}

// The chosen list decides which targets remain: an old one not chosen again disappears, and a new
// one keeps the next window it came with.
std::vector<AlarmRelateTv> MergeTvTargets(const std::vector<AlarmRelateTv>& old, std::vector<AlarmRelateTv> chosen)
{
    for (AlarmRelateTv& tv : chosen) {
        auto it = std::find_if(old.begin(), old.end(),
                               [&tv](const AlarmRelateTv& o) { return o.devid == tv.devid && o.chlindex == tv.chlindex; });
        if (it != old.end())
            tv.nextwnd = it->nextwnd;
    }
    return chosen;
}

const char* RelateAlarmTypeKey(int devtype, int alarmtype)
{
    // Kinds with one possible type ignore alarmtype. Type 4 thus reads External on an input and
    // Host on a zone.
    switch (devtype) {
    case RELATE_SRC_DEVICE:
    case RELATE_SRC_HOST:
    case RELATE_SRC_TELV: return LANG_KEY("Disconnect");
    case RELATE_SRC_INPUT: return LANG_KEY("External");
    case RELATE_SRC_ZONE: return LANG_KEY("Host");
    case RELATE_SRC_IPC:
    case RELATE_SRC_CHANNEL:
        switch (alarmtype) {
        case 3: return LANG_KEY("Detect");
        case 2: return LANG_KEY("Cover");
        case 1: return LANG_KEY("Lose");
        case 5: return LANG_KEY("Disconnect");
        default: return "";
        }
    case RELATE_SRC_TELV_CHANNEL: return alarmtype == 5 ? LANG_KEY("Disconnect") : "";
    default: return "";
    }
}
