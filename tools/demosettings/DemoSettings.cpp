/*
 * Installs demo settings into a program directory with three independent functions: alarm
 * settings, configuration keys and PTZ preset files. Each reads its source first, then looks at
 * what the target already holds, and writes only where nothing of the user's would be lost. The
 * result is Installed when something was written, Kept when nothing had to be, and Failed with a
 * text in the error string. Alarm times are converted on the way, so that file is parsed and
 * written anew, while a missing configuration file is created as a plain byte copy.
 */
#include "tools/demosettings/DemoSettings.h"

#include "alarmcfg/AlarmSettingsFiles.h"
#include "alarmcfg/AlarmXmlInOut.h"
#include "live/PtzRules.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/win/File.h"
#include "platform/win/Profile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

// An empty file and one that cannot be opened both give empty bytes; only ok, which must not be
// null, tells them apart.
QByteArray ReadAll(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// Callers may pass a null error when they do not want the text.
void Say(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Whether the section of the file has the key (names compared without regard to case).
bool HasKey(const QString& file, const QString& section, const QString& key)
{
    // An entry is "key=value" text. Only the part before the first equals sign is compared,
    // without outer blanks, so "Port = 80" counts as the key "port".
    for (const QString& entry : GetPrivateProfileSection(section, file))
        if (entry.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void MoveIntoLocalZone(AlarmTask& task)
{
    task.start = DemoTimeInLocalZone(task.start);
    task.end = DemoTimeInLocalZone(task.end);
}

}  // namespace

// Reads the clock at UTC+8 and finds the moment when the local clock shows the same. For example,
// 0 shows 08:00 on 1 January 1970 at UTC+8; on a machine at UTC+1 that reading is 07:00 UTC, so
// the result is 25200. On a machine at UTC+8 the value stays as it is.
std::int64_t DemoTimeInLocalZone(std::int64_t stored)
{
    const QDateTime shipped = QDateTime::fromSecsSinceEpoch(stored, Qt::OffsetFromUTC, kDemoSettingsUtcOffset);
    return QDateTime(shipped.date(), shipped.time(), Qt::LocalTime).toSecsSinceEpoch();
}

DemoInstall InstallDemoAlarmSettings(const QString& programDir, const QString& source, const QString& user,
                                     const QString& server, QString* error)
{
    bool read = false;
    const QByteArray shipped = ReadAll(source, &read);
    if (!read) {
        Say(error, QStringLiteral("cannot read %1").arg(source));
        return DemoInstall::Failed;
    }
    const QString folder = QDir(programDir).filePath(QStringLiteral("Alarm")) + QLatin1Char('/');
    const QString target =
        AlarmSettingsFilePath(folder, AlarmSettingsName(user, server), AlarmSettingsFile::XmlStore);
    if (QFileInfo::exists(target)) {
        bool ok = false;
        // A target that differs from the source, or cannot be read, counts as the user's own.
        // Equal bytes mean an unconverted copy, which falls through and is written again with
        // moved times.
        if (ReadAll(target, &ok) != shipped || !ok)
            return DemoInstall::Kept;
    }

    CAlarmXmlInOut store;
    if (store.LoadAlarmXmlFile(QFile::encodeName(source).constData()) != 0) {
        Say(error, QStringLiteral("%1: %2").arg(source, QString::fromUtf8(store.GetErrorText())));
        return DemoInstall::Failed;
    }
    AlarmTaskMap tasks;
    AlarmPlanMap plans;
    AlarmGlobalVector globals;
    AlarmRelateVector relations;
    store.GetImportData(tasks, plans, globals, relations);
    for (auto& [id, task] : tasks)
        MoveIntoLocalZone(task);
    for (auto& [id, plan] : plans)
        for (AlarmTask& row : plan.rows)
            MoveIntoLocalZone(row);

    // A second store takes the converted data, so the one that loaded the source is used for
    // reading only.
    CAlarmXmlInOut installed;
    installed.SetExportData(tasks, plans, globals, relations);
    // The folder has to exist before the save, and mkpath also succeeds when it is there already.
    // The save reports success as 0.
    if (!QDir().mkpath(folder) || installed.SaveAlarmXmlFile(QFile::encodeName(target).constData()) != 0) {
        Say(error, QStringLiteral("cannot write %1").arg(target));
        return DemoInstall::Failed;
    }
    return DemoInstall::Installed;
}

DemoInstall InstallDemoConfiguration(const QString& programDir, const QString& source, QString* error)
{
    bool read = false;
    const QByteArray shipped = ReadAll(source, &read);
    // Checked even when the target exists: an unreadable source would otherwise look like one with
    // no keys and end as Kept.
    if (!read) {
        Say(error, QStringLiteral("cannot read %1").arg(source));
        return DemoInstall::Failed;
    }
    const QString target = QDir(programDir).filePath(QString::fromLatin1(kDemoConfigurationFile));
    if (!QFileInfo::exists(target)) {
        if (!AtomicWriteFile(target, shipped)) {
            Say(error, QStringLiteral("cannot write %1").arg(target));
            return DemoInstall::Failed;
        }
        return DemoInstall::Installed;
    }
    bool added = false;
    for (const QString& section : GetPrivateProfileSectionNames(source)) {
        for (const QString& entry : GetPrivateProfileSection(section, source)) {
            const int equals = entry.indexOf(QLatin1Char('='));
            const QString key = entry.left(equals);
            // An entry without an equals sign gives -1 and one without a key gives 0; both are
            // skipped. For "Name=a=b" the key is "Name" and the value "a=b". The target is asked
            // anew for each entry, so a key that the source repeats is added once, with its first
            // value.
            if (equals <= 0 || HasKey(target, section, key))
                continue;
            if (!WritePrivateProfileString(section, key, entry.mid(equals + 1), target)) {
                Say(error, QStringLiteral("cannot write %1").arg(target));
                // Keys written before the failure stay in the target; a later run finds them and
                // adds the rest.
                return DemoInstall::Failed;
            }
            added = true;
        }
    }
    return added ? DemoInstall::Installed : DemoInstall::Kept;
}

DemoInstall InstallDemoPresets(const QString& programDir, const QString& description, const QString& server,
                               QString* error)
{
    PlatformDescription platform;
    QString why;
    if (!LoadPlatformDescription(description, platform, why)) {
        Say(error, why);
        return DemoInstall::Failed;
    }
    const QDir folder(QDir(programDir).filePath(QStringLiteral("Ptz")));
    // Turns to Installed with the first file written. Failed is final, since no further channel is
    // worked on after it.
    DemoInstall result = DemoInstall::Kept;
    ForEachDepartment(platform.departments, [&](const SimDepartment& department) {
        for (const SimDevice& device : department.devices) {
            for (const SimChannel& channel : device.channels) {
                // The return after a failed write leaves only this department's call, so this test
                // stops the departments that follow.
                if (channel.presets.empty() || result == DemoInstall::Failed)
                    continue;
                // Keyed by number, so the records are in ascending order, and of two presets with
                // one number the later wins.
                std::map<int, PresetRecord> presets;
                for (const SimPresetSpec& preset : channel.presets)
                    presets[preset.number] = MakePresetRecord(preset.number, QString::fromUtf8(preset.name));
                // Every user gets the same presets in a separate file, because the user's name is
                // part of what PtzFilePath builds from.
                for (const SimUser& user : platform.users) {
                    // The name the panel builds; the folder is this program directory's.
                    const QString name = QFileInfo(PtzFilePath(QString::fromUtf8(user.name), server,
                                                               QString::fromLatin1(device.id), channel.number,
                                                               kPresetEnding))
                                             .fileName();
                    const QString target = folder.filePath(name);
                    if (QFileInfo::exists(target))
                        continue;
                    if (!QDir().mkpath(folder.path()) || !AtomicWriteFile(target, BuildPresetFile(presets))) {
                        Say(error, QStringLiteral("cannot write %1").arg(target));
                        result = DemoInstall::Failed;
                        return;
                    }
                    result = DemoInstall::Installed;
                }
            }
        }
    });
    return result;
}
