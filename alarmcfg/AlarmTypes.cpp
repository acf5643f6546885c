/*
 * Translates alarm types between the two numberings, first through the shared pair table and then,
 * for Telv types, through the position in kTelvAlarmCodes.
 */
#include "alarmcfg/AlarmTypes.h"

int TelvAlarmIndex(int code)
{
    for (std::size_t i = 0; i < kTelvAlarmCodes.size(); ++i) {
        if (kTelvAlarmCodes[i] == code)
            return int(i);
    }
    return -1;
}

int TelvAlarmCode(int index)
{
    return index >= 0 && index < int(kTelvAlarmCodes.size()) ? kTelvAlarmCodes[std::size_t(index)] : -1;
}

RuleAlarmType CentreToRuleAlarmType(int centreType)
{
    for (const AlarmTypePair& pair : kCentreRuleAlarmTypes) {
        if (int(pair.centre) == centreType)
            return pair.rule;
    }
    const int telv = TelvAlarmIndex(centreType);
    if (telv >= 0)
        return RuleAlarmType(int(RuleAlarmType::TelvFirst) + telv);
    return RuleAlarmType::None;
}

int RuleToCentreAlarmType(int ruleType)
{
    for (const AlarmTypePair& pair : kCentreRuleAlarmTypes) {
        if (int(pair.rule) == ruleType)
            return int(pair.centre);
    }
    // Rule type 16 is index 9 and so code 200; rule type 6 gives index -1, hence code -1, which is
    // returned as 0.
    const int code = TelvAlarmCode(ruleType - int(RuleAlarmType::TelvFirst));
    return code > 0 ? code : 0;
}
