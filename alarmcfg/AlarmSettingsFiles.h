#pragma once
// The user's alarm settings files in the alarm folder: their names, their deletion, and the
// import and export of the settings. The functions decide; the alarm centre shows the file
// pickers and the message boxes and posts the engine commands they return.

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QIODevice;

enum class AlarmSettingsFile { XmlStore, Tasks, Plans, Globals, Relations };

// The settings name: the user name, a hyphen and the server, each made safe for a file name
// (a hyphen in the user part is escaped, so two pairs never share a name). Every caller
// (login, engine, import, export, deletion) builds it here.
QString AlarmSettingsName(const QString& user, const QString& server);
// ".orvaalarm", ".orvaa", "-plan.orvaa", "-global.orvaa", "-Relation.orvaa".
QString AlarmSettingsSuffix(AlarmSettingsFile file);
// The folder "Alarm" in the program directory, with a trailing '/'.
QString AlarmFolder();
QString AlarmSettingsFilePath(const QString& alarmFolder, const QString& settingsName, AlarmSettingsFile file);

// Deletes the four fixed-record files of the settings name; missing files are passed over.
void DeleteAlarmConfigFiles(const QString& alarmFolder, const QString& settingsName);

constexpr const char* ALARM_MSG_IMPORT_FAILED = "Failed to import Alarm file!";
constexpr const char* ALARM_MSG_IMPORT_DAMAGED = "The Alarm file is damaged, nothing was imported!";
constexpr const char* ALARM_MSG_IMPORT_SUCCESS = "Success to import Alarm file!";
constexpr const char* ALARM_MSG_EXPORT_FAILED = "Failed to export Alarm file!";
constexpr const char* ALARM_MSG_EXPORT_SUCCESS = "Success to export Alarm file!";

// Engine commands that follow an import.
constexpr std::array<int, 5> kAlarmContainerImportCommands = {30, 1, 10, 20, 202};
constexpr int ALARM_CMD_LOAD_XML_STORE = 201;

// The combined legacy file: "Orva" and a NUL in a 32-byte magic, four int32 end positions,
// then the task, plan, global and rule files back to back from position 48.
constexpr int ALARM_CONTAINER_HEADER_SIZE = 48;
bool IsAlarmContainer(const QByteArray& head);

struct AlarmImageRange {
    qint64 start = 0;
    qint64 size = 0;
};
// The four image ranges of a container of fileSize bytes: image k runs from the previous end
// (48 for the first) to end k, and is empty when end k is smaller. Nothing when the header is
// short or an image that is not empty lies outside the file.
std::optional<std::array<AlarmImageRange, 4>> CheckAlarmContainer(const QByteArray& header, qint64 fileSize);
// Reads the four images of a container; false (and no image) when it is damaged.
bool SplitAlarmContainer(QIODevice& device, std::array<QByteArray, 4>& images);

struct AlarmImportResult {
    bool imported = false;
    const char* message = ALARM_MSG_IMPORT_FAILED;  // a language key
    std::vector<int> engineCommands;                // to post, in order
    // An imported store is loaded before the message shows; a container's loads follow it.
    bool commandsBeforeMessage = false;
};

// Makes the chosen file the user's alarm settings: a container is split into the four
// fixed-record files, an XML store replaces the user's store. Nothing of the user's files is
// touched unless the whole import can be written.
AlarmImportResult ImportAlarmSettingsFile(const QString& chosenPath, const QString& alarmFolder,
                                          const QString& settingsName);
// Copies the user's XML store to the chosen file; the message key to show.
const char* ExportAlarmSettingsFile(const QString& chosenPath, const QString& alarmFolder,
                                    const QString& settingsName);
