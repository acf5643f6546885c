#include "core/AlarmTypeNames.h"

#include "core/InitLanguage.h"

const int kTelvAlarmTypeCodes[kTelvAlarmTypeCount] = {
    100, 101, 102, 103, 104, 105, 106, 107, 108,
    200, 201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211,
    300, 301, 400, 401,
};

const char* const kTelvAlarmTypeKeys[kTelvAlarmTypeCount] = {
    LANG_KEY("PasteAlarm"), LANG_KEY("InvalidCardAlarm"), LANG_KEY("CdpBlockedAlarm"),
    LANG_KEY("MnpBlockAlarm"), LANG_KEY("MnpInsertAlarm"), LANG_KEY("MoneyLeftAlarm"),
    LANG_KEY("PanelBlockedAlarm"), LANG_KEY("FaceBlockedAlarm"), LANG_KEY("GpioAlarm"),
    LANG_KEY("BaggageAlarm"), LANG_KEY("LieAlarm"), LANG_KEY("ManyPeopleAlarm"),
    LANG_KEY("LingeringAlarm"), LANG_KEY("GatheringAlarm"), LANG_KEY("ForbidAccessAlarm"),
    LANG_KEY("CameraBlockedAlarm"), LANG_KEY("CameraBrightAlarm"), LANG_KEY("CameraColorAlarm"),
    LANG_KEY("CameraNoSignalAlarm"), LANG_KEY("CameraBlurAlarm"), LANG_KEY("CameraNoiseAlarm"),
    LANG_KEY("FaceUnknownAlarm"), LANG_KEY("FaceKnownAlarm"), LANG_KEY("PlateUnknownAlarm"),
    LANG_KEY("PlateKnownAlarm"),
};

QString& TelvAlarmTypeName(QString& out, int code)
{
    out = TranslateText(QStringLiteral("TelvAlarm"));
    for (int i = 0; i < kTelvAlarmTypeCount; ++i) {
        if (kTelvAlarmTypeCodes[i] == code) {
            out = TranslateText(QString::fromLatin1(kTelvAlarmTypeKeys[i]));
            break;
        }
    }
    return out;
}

QString& TelvAlarmTypeNameByIndex(QString& out, int position)
{
    out = TranslateText(QStringLiteral("TelvAlarm"));
    if (position >= 0 && position < kTelvAlarmTypeCount)
        out = TranslateText(QString::fromLatin1(kTelvAlarmTypeKeys[position]));
    return out;
}

int AlarmTypeToIndex(int code)
{
    if (code < 100)
        return 7;
    if (code < 200)
        return code - 93;
    if (code < 300)
        return code - 184;
    if (code < 400)
        return code - 272;
    return code - 370;
}

int IndexToAlarmType(int index)
{
    const int d = index - 7;
    if (d < 9)
        return index + 93;
    if (d <= 20)
        return index + 184;
    if (d <= 22)
        return index + 272;
    if (d <= 24)
        return index + 370;
    return -1;
}
