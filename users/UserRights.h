#pragma once
// The logged-in user's 28 function rights and the rights file "Right/<server>_<user>.pw" (the
// 28 bytes in index order). The file is plain, so an integrity tag beside it ("….pw.tag",
// keyed with the protector's per-installation key and bound to the file's name) is written
// with it; a file whose tag is missing or does not match gives no rights beyond the defaults.

#include "platform/win/WinTypes.h"

#include <QString>

#include <cstddef>

class CSecretProtector;

enum UserRightIndex : int {
    RightMainMonitor = 0,
    RightMonitorProject,
    RightTask,
    RightPlan,
    RightProjectImportExport,
    RightQuery,
    RightPlaybackType,
    RightRecordDownload,
    RightLocalFileSearch,
    RightSearchAlarm,
    RightAlarmWindow,
    RightRelateConfig,
    RightAlarmGlobal,
    RightAlarmRelate,
    RightAlarmConfig,
    RightAlarmTask,
    RightAlarmPlan,
    RightAlarmInputOutput,
    RightAlarmOnOff,
    RightTaskAlarmOnOff,
    RightEmap,
    RightSettings,
    RightLogSearch,
    RightLocalSetting,
    RightAdminConfig,
    RightConfigImportExport,
    RightUser,
    RightExit,
};

struct UserRights {
    static constexpr std::size_t kCount = 28;
    BYTE flags[kCount];

    // MainMonitor and Settings granted, nothing else.
    UserRights();
    void GrantAll();
    bool Has(int index) const { return index >= 0 && index < int(kCount) && flags[index] != 0; }
    bool operator==(const UserRights& other) const;
};
static_assert(sizeof(UserRights) == 28);

// The rights tree: the item texts (translation keys) and each item's parent (-1 for the root).
extern const char* const kUserRightNames[UserRights::kCount];
extern const int kUserRightParents[UserRights::kCount];

// "<programDirectory>Right/<server>_<user>.pw"; both parts through the file-name sanitiser.
QString GetRightsFilePath(const QString& programDirectory, const QString& server, const QString& user);
QString RightsTagPath(const QString& rightsPath);

enum class RightsFileResult { Read, Missing, Refused };

// Reads the file read-only into `rights`: a missing file leaves them unchanged; a file whose
// tag does not verify sets the defaults (Refused); a shorter file is read as far as it goes.
RightsFileResult ReadRightsFile(const QString& path, UserRights& rights, CSecretProtector& protector);
// Writes the 28 bytes and the tag beside them, creating the folder; false when either fails.
bool WriteRightsFile(const QString& path, const UserRights& rights, CSecretProtector& protector);
