/*
 * Turns a channel of a grid window into the path of a new snapshot or recording file.
 * LookUpMediaNameParts copies the names out of the organisation store, EnsureDayFolder builds the
 * folder chain, and NewMediaFilePath joins both and raises a counter until the name is free.
 * FitsPathField measures a finished path against a request's text field. No state is kept here:
 * the names already handed out live in the caller's `issued` set.
 */
#include "live/LocalMediaFiles.h"

#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/File.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The search of local files splits a name at "_" and reads the text in the first brackets of
// each group, so a name from the server must bring none of these characters.
QString SafePart(const QString& text)
{
    return SanitizeFileNamePart(text, QStringLiteral("_()"));
}

// The set covers names whose file is not on disk yet; the disk check covers files from earlier
// runs.
bool Taken(const QString& path, const QString& extension, const std::set<QString>& issued)
{
    if (issued.count(path) || QFileInfo::exists(path))
        return true;
    // A talk recording is three files of one stem.
    if (extension == QLatin1String(".dat")) {
        // For "x_101500.dat" the stem is "x_101500", so a leftover "x_101500.src" alone also
        // blocks the name.
        const QString stem = path.left(path.size() - extension.size());
        return QFileInfo::exists(stem + QStringLiteral(".src")) || QFileInfo::exists(stem + QStringLiteral(".des"));
    }
    return false;
}

}  // namespace

bool LookUpMediaNameParts(COrganizationStore& store, const char* deviceId, int channel, MediaNameParts* parts)
{
    // The lock is held until the texts are copied, because the node pointers belong to the store.
    // `parts` is written only on success.
    CSingleLock lock(&store.Lock(), TRUE);
    CFLDevice* device = deviceId ? store.FindDeviceById(deviceId) : nullptr;
    CFLXmlNode* parent = device ? store.GetParent(device) : nullptr;
    if (!device || !parent || parent->GetType() != FL_NODE_DEPARTMENT)
        return false;
    const auto* department = static_cast<const CFLDepartment*>(parent);
    MediaNameParts p;
    p.department = FieldText(department->m_szTitle, sizeof department->m_szTitle);
    p.departmentId = department->m_nId;
    p.deviceTitle = FieldText(device->m_szTitle, sizeof device->m_szTitle);
    p.deviceId = FieldText(device->m_szId, sizeof device->m_szId);
    p.ipc = device->IsIpc();
    // An "IPC" needs no channel node: its channel name and number stay at their defaults, and
    // LocalMediaFileName uses the device title instead.
    if (!p.ipc) {
        CFLChannel* node = store.FindDeviceChannel(device, channel);
        if (!node)
            return false;
        p.channelName = FieldText(node->m_szName, sizeof node->m_szName);
        p.channelNumber = node->m_nNumber;
    }
    *parts = p;
    return true;
}

// Example: department "Gate" 3, device "Door" with id "1001", channel "Cam" 2, at 10:15:00 with
// counter 2 and ".bmp" gives "Gate(3)_Door(1001)_Cam(2)_101500_2.bmp".
QString LocalMediaFileName(const MediaNameParts& parts, const CTime& time, const QString& extension, int counter)
{
    const QString channel = parts.ipc ? SafePart(parts.deviceTitle) + QStringLiteral("(0)")
                                      : SafePart(parts.channelName) + QLatin1Char('(') +
                                            QString::number(parts.channelNumber) + QLatin1Char(')');
    QString name = SafePart(parts.department) + QLatin1Char('(') + QString::number(parts.departmentId) +
                   QStringLiteral(")_") + SafePart(parts.deviceTitle) + QLatin1Char('(') + SafePart(parts.deviceId) +
                   QStringLiteral(")_") + channel + QLatin1Char('_') + time.Format(QStringLiteral("%H%M%S"));
    if (counter >= 2)
        name += QLatin1Char('_') + QString::number(counter);
    return name + extension;
}

QString AbsoluteMediaFolder(const QString& folder)
{
    const QString path = NormalizePath(folder);
    return QDir::isAbsolutePath(path) ? path : JoinPath(GetAppDirectory(), path);
}

bool EnsureDayFolder(const QString& base, const QString& user, const CTime& time, QString* dayFolder)
{
    const QString top = AbsoluteMediaFolder(base);
    const QString userFolder = JoinPath(top, SanitizeFileNamePart(user));
    const QString day = JoinPath(userFolder, time.Format(QStringLiteral("%Y%m%d")));
    // Parents come first, so each sub-folder is made inside one that exists. After a failure the
    // folders already made stay, and `dayFolder` is not written.
    for (const QString& folder : {top, userFolder, day}) {
        if (folder.isEmpty())
            return false;
        if (!QFileInfo(folder).isDir() && !CreateDirectory(folder))
            return false;
    }
    if (dayFolder)
        *dayFolder = day;
    return true;
}

QString NewMediaFilePath(const QString& dayFolder, const MediaNameParts& parts, const CTime& time,
                         const QString& extension, std::set<QString>& issued)
{
    QString path;
    // Counter 1 adds no suffix, so the second file of a second is "_2".
    for (int counter = 1;; ++counter) {
        path = JoinPath(dayFolder, LocalMediaFileName(parts, time, extension, counter));
        if (!Taken(path, extension, issued))
            break;
    }
    // Remembered at once, so a further call before the file is written gets another name.
    issued.insert(path);
    return path;
}

bool FitsPathField(const QString& path)
{
    // The length is counted in bytes after conversion, since one character can take two. The
    // strict comparison keeps a byte for the closing zero: 255 bytes fit, 256 do not.
    return std::size_t(WideToAnsi(path).size()) < LOGIC_TEXT_FIELD;
}

const char* MediaPathErrorText(MediaPathError error)
{
    switch (error) {
    case MediaPathError::Folder: return LANG_KEY("The path is wrong!");
    case MediaPathError::TooLong: return LANG_KEY("The path is too long!");
    default: return "";
    }
}
