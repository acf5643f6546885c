#pragma once
// The live settings of the application object and how they are filled at start-up: from the
// local settings record of the database, from "OrvaSoft_Config.ini" beside the program and,
// after login, from the user's rights file.

#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <functional>

#include <QByteArray>

struct LocalConfigRecord;
class COrvaZevirEvaradaApp;

// The live copy of the local settings record. Texts where the readers compare with "0"/"1".
struct LocalSettings {
    QString StartScreen = QStringLiteral("4");
    QString TreeLevel = QStringLiteral("0");
    int ManagePage = 0;
    int PlaybackPage = 0;
    int PicPage = 0;
    int AlarmCPage = 0;
    int AutoTaskNo = 0;
    QString AutoTaskName;
    QString StartFullScreen = QStringLiteral("0");
    QString OnlyRead = QStringLiteral("0");
    QString RecordPath;
    QString PicPath;
    QString TalkPath;
    QString DownloadPath;
    QString RecordTime = QStringLiteral("60");
    QString TalkDownload = QStringLiteral("0");
    QString WindowToolbar = QStringLiteral("1");
    QString DevNameShow = QStringLiteral("1");
    QString MapFullShow = QStringLiteral("0");
    int LogNum = 3000;
    QString Protocol = QStringLiteral("2");
    int PlaybackBefore = 10;
    int TimeInterval = 0;
    int TimeBound = 0;
    int LampVideoRecord = 1;
    int LampDetect = 1;
    int LampCover = 1;
    int LampLose = 1;
    int LampExternal = 1;
    int OsdPosition = 0;
    int OsdTextSize = 1;
    int OsdAble = 0;
    COLORREF OsdBkColor = RGB(50, 50, 50);
    COLORREF OsdTextColor = RGB(255, 255, 255);
    int CommPort = 1;
    int BaudRate = 9600;
    int Parity = 0;
    int ByteSize = 8;
    int StopBits = 0;
};

// The defaults of a first start: the four folders under the program directory.
LocalSettings DefaultLocalSettings(const QString& programDirectory);
// A stored record over the defaults (texts from the ANSI code page, lamps as 0/1, colours
// parsed as hexadecimal keeping the previous value when they do not parse).
void ApplyLocalConfigRecord(const LocalConfigRecord& record, LocalSettings& settings);

// What the settings file gives.
struct AppConfigFile {
    bool hasRect = false;
    CRect rect;                 // main frame rectangle (key "Rect")
    int defend = 0;
    int alarm = 0;
    QString lockPassword;       // key "License", held in the clear only in memory
    QString maxScreen = QStringLiteral("36");
    QString remote = QStringLiteral("0");
    int board = 0;
    int assist1 = 1;
    int assist2 = 2;
    int autoLogin = 1;
};

// Turns the stored "License" text into the lock password (empty when it cannot be read).
using SecretReader = std::function<QString(const QString& stored)>;

// Reads the keys of sections "Ex", "Hide" and "Login_Info"; a key counts only when its text
// is 1 to 255 characters long. "AutoLogin", when present, is written back as "1".
AppConfigFile ReadAppConfigFile(const QString& configPath, const SecretReader& readSecret);

// Writes "License" in protected form (an empty password as an empty value); nothing when the
// settings file is not to be written (AppConfigWritable).
void WriteLockPassword(const QString& configPath, const QString& password);

// Why the settings file cannot serve as one: it cannot be read (a directory, no permission) or
// it holds no section at all (junk). Empty when it can, or does not exist yet.
QString AppConfigFileProblem(const QString& configPath);
// False once the start found the settings file unusable: it is then left byte for byte as it
// is for the whole run, never appended to.
bool AppConfigWritable();

// "Rect": left, right, top, bottom as "%x&%x&%x&%x" (32-bit two's complement for negatives).
QString FormatFrameRect(const RECT& rc);
bool ParseFrameRect(const QString& text, RECT& rc);

// The screen divisions in order, and the default division bounded by "MaxScreen" ("0" is 36).
extern const int kScreenDivisions[11];
QString NormalizeMaxScreen(const QString& maxScreen);
QString BoundStartScreen(const QString& startScreen, const QString& maxScreen);

// Fills the application's live settings from the record (or null) and the settings file. A
// settings file that cannot be used is reported once in a box and the defaults are taken.
void LoadAppConfig(COrvaZevirEvaradaApp& app, const LocalConfigRecord* record, const QString& programDirectory);
// The logged-in user's rights: all for level 0 (administrator mode), else the rights file.
void LoadUserRights(COrvaZevirEvaradaApp& app);
// Fills the skin bitmap store from "Bmp.ini" (built from "bmp" when missing).
void LoadSkinBitmaps(COrvaZevirEvaradaApp& app, const QString& programDirectory);
// Deletes the skin bitmaps (quit or change of user); the names stay.
void ReleaseAppResources(COrvaZevirEvaradaApp& app);

// The logic module's log texts, queued for the log window's flush.
void LogicLogCallback(void* module, const char* text, void* user);
// The processor figure of the tool bar's status area: GetCpuUsage measures (0, or -1 when
// the figure cannot be read); SampleCpuUsage appends the last figure, keeping the latest 23.
constexpr std::size_t kCpuHistory = 23;
int GetCpuUsage(COrvaZevirEvaradaApp& app);
void SampleCpuUsage(COrvaZevirEvaradaApp& app);

constexpr std::size_t kMaxBoardFrames = 1000;
// Frames of the control keyboard; length 0 reports an hour of silence.
void BoardDataCallback(BYTE* data, int length);
