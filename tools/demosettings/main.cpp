// demosettings <program folder> <data folder>: installs the demo's alarm settings for the
// address the login of this machine fills in, in the local time zone, the domes' preset files
// and the demo configuration's keys (tools/demosettings/DemoSettings.h).
#include "tools/demosettings/DemoSettings.h"

#include "alarmcfg/AlarmSettingsFiles.h"
#include "users/LoginDlg.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

// Failed leaves the switch for the last return, which also serves a value outside the enum.
// Without a default label, compilers can warn when a new enumerator is not handled.
const char* Outcome(DemoInstall result)
{
    switch (result) {
    case DemoInstall::Installed: return "installed";
    case DemoInstall::Kept: return "kept";
    case DemoInstall::Failed: break;
    }
    return "failed";
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt takes argc by reference and may remove options of its own, so the arguments are counted
    // after this line.
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: demosettings <program folder> <data folder>\n");
        // Wrong usage ends with 2, a failed installation with 1.
        return 2;
    }
    const QString program = QString::fromLocal8Bit(argv[1]);
    const QDir data(QString::fromLocal8Bit(argv[2]));
    const QString user = QString::fromLatin1(kDemoAlarmUser);
    // Asked once and used for both the alarm settings and the presets, because the address is part
    // of both file names.
    const QString server = LoginServerAddress();
    // Shared by the three installers, so each text is printed before the next call can overwrite
    // it.
    QString error;
    const DemoInstall alarms = InstallDemoAlarmSettings(
        program, data.filePath(QString::fromLatin1(kDemoAlarmSettingsFile)), user, server, &error);
    std::printf("demosettings: alarm settings of %s at %s (Alarm/%s.orvaalarm) %s\n", qPrintable(user),
                qPrintable(server), qPrintable(AlarmSettingsName(user, server)), Outcome(alarms));
    if (alarms == DemoInstall::Failed)
        std::fprintf(stderr, "demosettings: %s\n", qPrintable(error));
    // Runs even when the alarm settings failed: the three parts do not depend on each other, and
    // the exit code at the end gathers their results.
    const DemoInstall presets =
        InstallDemoPresets(program, data.filePath(QString::fromLatin1(kDemoPlatformFile)), server, &error);
    std::printf("demosettings: preset files of the domes (Ptz/) %s\n", Outcome(presets));
    if (presets == DemoInstall::Failed)
        std::fprintf(stderr, "demosettings: %s\n", qPrintable(error));
    const DemoInstall config =
        InstallDemoConfiguration(program, data.filePath(QString::fromLatin1(kDemoConfigurationFile)), &error);
    std::printf("demosettings: %s %s\n", kDemoConfigurationFile, Outcome(config));
    if (config == DemoInstall::Failed)
        std::fprintf(stderr, "demosettings: %s\n", qPrintable(error));
    return alarms == DemoInstall::Failed || presets == DemoInstall::Failed || config == DemoInstall::Failed ? 1 : 0;
}
