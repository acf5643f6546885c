/*
 * Holds the table of function rights and stores a user's flags as 28 raw bytes with a separate tag
 * file. WriteRightsFile computes the tag over the bytes and the file name, and ReadRightsFile
 * accepts the bytes only if that tag verifies. Both derive the tag's path and context through the
 * same helpers, so a change there makes existing files fail the check.
 */
#include "users/UserRights.h"

#include "platform/system/SecretProtector.h"
#include "platform/win/File.h"
#include "platform/win/Paths.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

// Indexed by UserRightIndex, in step with kUserRightParents. The spellings are lookup keys, so
// correcting one here alone would lose its translation.
const char* const kUserRightNames[UserRights::kCount] = {
    "MainMonitor", "MonitorProject", "Task", "Plan", "Imput&Output", "query", "PlaybackType",
    "Reocrd download", "LocalFileSearch", "SearchAlarm", "AlarmWindow", "RelateConfig", "AlarmGlobal",
    "AlarmRelate", "AlarmConfig", "AlarmTask", "AlarmPlan", "AlarmInputOutput", "AlarmOnOff",
    "TaskAlarmOnOff", "Emap", "Settings", "LogSearch", "LocalSetting", "AdminConfig", "Imput&Output",
    "User", "Exit",
};

// Each parent has a lower index than its child, so one forward pass can build the tree.
// RightAlarmTask, 15, leads to 14, then 10, then 0.
const int kUserRightParents[UserRights::kCount] = {
    -1, 0, 1, 1, 1, 0, 5, 5, 5, 5, 0, 10, 11, 11, 10, 14, 14, 10, 10, 10, 0, 0, 21, 21, 21, 21, 0, 0,
};

UserRights::UserRights()
{
    std::fill(std::begin(flags), std::end(flags), BYTE(0));
    flags[RightMainMonitor] = 1;
    flags[RightSettings] = 1;
}

void UserRights::GrantAll()
{
    std::fill(std::begin(flags), std::end(flags), BYTE(1));
}

bool UserRights::operator==(const UserRights& other) const
{
    return std::memcmp(flags, other.flags, kCount) == 0;
}

QString GetRightsFilePath(const QString& programDirectory, const QString& server, const QString& user)
{
    return JoinPath(JoinPath(programDirectory, QStringLiteral("Right")),
                    ComposeFileName(server, QStringLiteral("_"), user) + QStringLiteral(".pw"));
}

QString RightsTagPath(const QString& rightsPath)
{
    return rightsPath + QStringLiteral(".tag");
}

namespace {

// The tag is bound to the file's name, so a file copied over another user's does not pass.
QByteArray TagContext(const QString& path)
{
    return QByteArrayLiteral("rights:") + QFileInfo(path).fileName().toUtf8();
}

}  // namespace

RightsFileResult ReadRightsFile(const QString& path, UserRights& rights, CSecretProtector& protector)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::typeBinary))
        return RightsFileResult::Missing;
    BYTE bytes[UserRights::kCount];
    const UINT got = file.Read(bytes, UserRights::kCount);
    file.Close();
    QByteArray tagText;
    const QByteArray data(reinterpret_cast<const char*>(bytes), int(got));
    // A tag is 64 hexadecimal digits; anything much larger is not ours and is not read.
    const QString tagPath = RightsTagPath(path);
    // A missing or unreadable tag file is refused just like a wrong tag.
    if (QFileInfo(tagPath).size() > 256 || !ReadWholeFile(tagPath, tagText) ||
        !protector.VerifyTag(TagContext(path), data, QByteArray::fromHex(tagText.trimmed()))) {
        rights = UserRights();
        return RightsFileResult::Refused;
    }
    // Only the bytes read were verified and are copied; after a shorter file the remaining flags
    // keep the caller's values.
    std::memcpy(rights.flags, bytes, got);
    return RightsFileResult::Read;
}

bool WriteRightsFile(const QString& path, const UserRights& rights, CSecretProtector& protector)
{
    const QByteArray data(reinterpret_cast<const char*>(rights.flags), int(UserRights::kCount));
    const QByteArray tag = protector.Tag(TagContext(path), data);
    // An empty tag stops here, before either file is touched.
    if (tag.isEmpty() || !MakeSureDirectoryPathExists(path))
        return false;
    // The tag first: a failure between the two writes leaves a file that is refused, never a
    // changed file that is believed.
    return AtomicWriteFile(RightsTagPath(path), tag.toHex() + '\n', 0600) && AtomicWriteFile(path, data);
}
