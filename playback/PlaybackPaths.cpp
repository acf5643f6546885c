/*
 * Builds the paths under which playback files are stored, creating the day folder on the way.
 * BuildRecordFilePath feeds the settings, user name and current time into BuildPlaybackFilePath,
 * which first gets its folder from MakePlaybackDayFolder and then adds a name made from the
 * organisation data. Without a login the user name is empty, so no folder is made and the result
 * is NoFolder.
 */
#include "playback/PlaybackPaths.h"

#include "core/AppContext.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "playback/PlaybackRules.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Clock.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "users/LoginDlg.h"

#include <QDir>
#include <QFileInfo>

QString MakePlaybackDayFolder(const QString& base, const QString& user, std::int64_t moment)
{
    if (base.isEmpty() || user.isEmpty())
        return QString();
    QString root = NormalizePath(base);
    // A relative base such as "Record" becomes a folder below the program's directory, whatever
    // the current folder is.
    if (QFileInfo(root).isRelative())
        root = JoinPath(GetAppDirectory(), root);
    const QString folder = JoinPath(JoinPath(root, SanitizeFileNamePart(user)),
                                    CTime(moment).Format(QStringLiteral("%Y%m%d")));
    // Made from its absolute path: the process's current folder is never changed.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        return QString();
    // Reached only when the folder exists as a directory; a plain file of that name gives an empty
    // result.
    return folder;
}

PlaybackPath BuildPlaybackFilePath(const QString& base, const QString& user, const char* deviceId, int channel,
                                   std::int64_t moment, const QString& extension, int maxAnsiBytes)
{
    PlaybackPath out;
    const QString folder = MakePlaybackDayFolder(base, user, moment);
    if (folder.isEmpty()) {
        out.result = PlaybackPathResult::NoFolder;
        return out;
    }
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    CFLDevice* device = store && deviceId ? store->FindDeviceById(deviceId) : nullptr;
    auto* department = device ? dynamic_cast<CFLDepartment*>(store->GetParent(device)) : nullptr;
    CFLChannel* node = device ? store->FindDeviceChannel(device, channel) : nullptr;
    const QString name = PlaybackFileName(department, device, node, channel,
                                          CTime(moment).Format(QStringLiteral("%H%M%S")), extension);
    // The result still holds its initial NoName here.
    if (name.isEmpty())
        return out;
    out.path = JoinPath(folder, name);
    // The size leaves out the closing zero, so a path of exactly maxAnsiBytes is already too long.
    // TooLong still carries the path.
    out.result = WideToAnsi(out.path).size() >= maxAnsiBytes ? PlaybackPathResult::TooLong : PlaybackPathResult::Ok;
    return out;
}

QString PlaybackUserName()
{
    CAppContext* context = PeekAppContext();
    CLoginDlg* login = context ? context->m_windows.pLoginDlg : nullptr;
    return login ? login->UserName() : QString();
}

const LocalSettings& PlaybackSettings()
{
    if (const COrvaZevirEvaradaApp* app = GetOrvaApp())
        return app->m_settings;
    // Built once, on the first call without an application object; being static, it keeps the
    // returned reference valid.
    static const LocalSettings defaults = DefaultLocalSettings(GetAppDirectory());
    return defaults;
}

int BuildRecordFilePath(const char* deviceId, QString& path, int channel)
{
    const PlaybackPath p = BuildPlaybackFilePath(PlaybackSettings().RecordPath, PlaybackUserName(),
                                                 deviceId, channel, CTime::GetCurrentTime().GetTime(),
                                                 QStringLiteral(".dav"), int(LOGIC_TEXT_FIELD));
    // A path that is too long is still handed to the caller, but with -1; other failures leave
    // path unchanged.
    if (p.result != PlaybackPathResult::Ok && p.result != PlaybackPathResult::TooLong)
        return -1;
    path = p.path;
    return p.result == PlaybackPathResult::Ok ? 1 : -1;
}
