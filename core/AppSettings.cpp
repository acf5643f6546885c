/*
 * Builds the live settings at start-up and handles the data that reaches the application object
 * while it runs. LoadAppConfig layers its sources: built-in defaults first, then the database
 * record, then the settings file, whose screen limit finally bounds the start division taken from
 * the record. It also stores whether the settings file is usable, and WriteLockPassword consults
 * that flag through AppConfigWritable before it writes. LoadUserRights needs the login to be
 * complete, because the level, server and user decide what it reads. The log and keyboard
 * callbacks append to queues of the application object, both under m_queueLock.
 */
#include "core/AppSettings.h"

#include "core/AppContext.h"
#include "core/AppMessages.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "platform/system/CpuUsage.h"
#include "platform/system/SecretProtector.h"
#include "live/ManageDlg.h"
#include "users/LocalConfigRecord.h"
#include "users/UserRights.h"
#include "skin/SkinBitmapStore.h"
#include "skin/SkinPackFile.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Profile.h"
#include "platform/win/Text.h"
#include "platform/win/Wnd.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstring>

// Must stay in ascending order: BoundStartScreen looks for the neighbouring pair that encloses the
// limit.
const int kScreenDivisions[11] = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36};

namespace {

constexpr int kMaxKeyChars = 255;
// Larger than kMaxKeyChars, so an overlong value arrives visibly too long and is rejected instead
// of being cut to an acceptable length.
constexpr int kReadBuffer = 1024;

// The key's text when it is 1 to 255 characters long, else a null string.
QString ReadKey(const QString& section, const QString& key, const QString& file)
{
    const QString value = GetPrivateProfileString(section, key, QString(""), file, kReadBuffer);
    if (value.isEmpty() || value.size() > kMaxKeyChars)
        return QString();
    return value;
}

// Leaves out untouched when the key is missing, empty or too long, so the caller's initial value
// serves as the default.
void ReadInt(const QString& section, const QString& key, const QString& file, int& out)
{
    const QString value = ReadKey(section, key, file);
    if (!value.isNull())
        out = GetPrivateProfileInt(section, key, out, file);
}

// The unsigned cast gives negatives their 32-bit two's complement form: -8 becomes "fffffff8", not
// "-8".
QString HexField(std::int32_t value)
{
    return QString::number(std::uint32_t(value), 16);
}

}  // namespace

LocalSettings DefaultLocalSettings(const QString& programDirectory)
{
    LocalSettings s;
    s.RecordPath = programDirectory + QStringLiteral("Record");
    s.PicPath = programDirectory + QStringLiteral("PIC");
    s.TalkPath = programDirectory + QStringLiteral("Talk");
    s.DownloadPath = programDirectory + QStringLiteral("Download");
    return s;
}

// The order is left, right, top, bottom, which differs from the member order of RECT. Left -8,
// right 1928, top 0, bottom 1040 gives "fffffff8&788&0&410". ParseFrameRect relies on the same
// order.
QString FormatFrameRect(const RECT& rc)
{
    return HexField(rc.left) + '&' + HexField(rc.right) + '&' + HexField(rc.top) + '&' + HexField(rc.bottom);
}

bool ParseFrameRect(const QString& text, RECT& rc)
{
    const QStringList parts = text.split('&');
    if (parts.size() != 4)
        return false;
    // Values are collected here first, so rc stays unchanged unless all four parts parse.
    std::int32_t values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const std::uint32_t v = parts[i].trimmed().toUInt(&ok, 16);
        if (!ok)
            return false;
        // Undoes the cast of HexField: "fffffff8" is read as 4294967288 and becomes -8 again.
        values[i] = std::int32_t(v);
    }
    rc.left = values[0];
    rc.right = values[1];
    rc.top = values[2];
    rc.bottom = values[3];
    return true;
}

QString NormalizeMaxScreen(const QString& maxScreen)
{
    if (maxScreen.isEmpty() || maxScreen == QStringLiteral("0"))
        return QStringLiteral("36");
    return maxScreen;
}

// Returns the start division unchanged while it is within the limit, otherwise the largest
// division that fits. With start "16" and limit "12" the pair 10 and 13 encloses 12, so the result
// is "10".
QString BoundStartScreen(const QString& startScreen, const QString& maxScreen)
{
    const int maximum = NormalizeMaxScreen(maxScreen).toInt();
    const int division = startScreen.toInt();
    if (maximum >= division)
        return startScreen;
    // Stops at index 9 because each step also reads entry k + 1, and 10 is the last index of the
    // table.
    for (int k = 0; k < 10; ++k) {
        if (kScreenDivisions[k] <= maximum && kScreenDivisions[k + 1] > maximum)
            return QString::number(kScreenDivisions[k]);
    }
    // Reached, for example, when the limit is not a number: toInt then gives 0, no pair encloses
    // it, and the smallest division is used.
    return QString::number(kScreenDivisions[0]);
}

AppConfigFile ReadAppConfigFile(const QString& configPath, const SecretReader& readSecret)
{
    AppConfigFile c;
    const QString ex = QStringLiteral("Ex");
    const QString rect = ReadKey(ex, QStringLiteral("Rect"), configPath);
    if (!rect.isNull()) {
        RECT rc {};
        // A malformed rectangle leaves hasRect false, so it counts the same as a missing key.
        if (ParseFrameRect(rect, rc)) {
            c.rect = CRect(rc);
            c.hasRect = true;
        }
    }
    ReadInt(ex, QStringLiteral("Defend"), configPath, c.defend);
    ReadInt(ex, QStringLiteral("Alarm"), configPath, c.alarm);
    const QString license = ReadKey(ex, QStringLiteral("License"), configPath);
    // readSecret may be an empty function; the lock password then stays empty.
    if (!license.isNull() && readSecret)
        c.lockPassword = readSecret(license);

    const QString hide = QStringLiteral("Hide");
    const QString maxScreen = ReadKey(hide, QStringLiteral("MaxScreen"), configPath);
    if (!maxScreen.isNull())
        c.maxScreen = NormalizeMaxScreen(maxScreen);
    const QString remote = ReadKey(hide, QStringLiteral("Remote"), configPath);
    if (!remote.isNull())
        c.remote = remote;
    ReadInt(hide, QStringLiteral("Board"), configPath, c.board);
    ReadInt(hide, QStringLiteral("Assist1"), configPath, c.assist1);
    ReadInt(hide, QStringLiteral("Assist2"), configPath, c.assist2);

    const QString loginInfo = QStringLiteral("Login_Info");
    // The key is tested first so that a file without it does not gain one. The value must be read
    // before the write below replaces it, which is why a stored "0" holds for this start only.
    if (!ReadKey(loginInfo, QStringLiteral("AutoLogin"), configPath).isNull()) {
        ReadInt(loginInfo, QStringLiteral("AutoLogin"), configPath, c.autoLogin);
        // A "0" left by a change of user suppresses the automatic login once.
        WritePrivateProfileString(loginInfo, QStringLiteral("AutoLogin"), QStringLiteral("1"), configPath);
    }
    return c;
}


QString AppConfigFileProblem(const QString& configPath)
{
    const QFileInfo info(configPath);
    if (!info.exists())
        return QString();
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    QFile file(configPath);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    // A file of zero length is accepted; only one with content but no section is refused.
    if (file.size() > 0 && GetPrivateProfileSectionNames(configPath).isEmpty())
        return QStringLiteral("it holds no settings");
    return QString();
}

bool AppConfigWritable()
{
    const COrvaZevirEvaradaApp* app = GetOrvaApp();
    // Without an application object nothing has judged the file, so writing is allowed.
    return !app || app->m_bConfigFileWritable;
}

void LoadAppConfig(COrvaZevirEvaradaApp& app, const LocalConfigRecord* record, const QString& programDirectory)
{
    app.m_settings = DefaultLocalSettings(programDirectory);
    if (record)
        ApplyLocalConfigRecord(*record, app.m_settings);
    app.m_strConfigPath = programDirectory + QStringLiteral("OrvaSoft_Config.ini");
    const QString problem = AppConfigFileProblem(app.m_strConfigPath);
    // Set before the message box opens, so AppConfigWritable already answers correctly while the
    // box is on screen.
    app.m_bConfigFileWritable = problem.isEmpty();
    if (!problem.isEmpty()) {
        AfxMessageBox(TranslateText(QStringLiteral("The settings file cannot be used, the defaults are taken:")) +
                          QStringLiteral(" %1 (%2)").arg(app.m_strConfigPath, problem),
                      MB_OK | MB_ICONEXCLAMATION);
    }
    const LocalSettings& s = app.m_settings;
    app.m_strStartFullScreen = s.StartFullScreen;
    // The order of this list fixes the meaning of each index in m_nStateSwitches.
    const int lamps[5] = {s.LampVideoRecord, s.LampDetect, s.LampCover, s.LampLose, s.LampExternal};
    for (int i = 0; i < 5; ++i)
        app.m_nStateSwitches[i] = lamps[i] ? 1 : 0;
    // An unusable file is not passed to ReadAppConfigFile at all, since that function may also
    // write "AutoLogin" back.
    const AppConfigFile c = !problem.isEmpty() ? AppConfigFile()
                                                : ReadAppConfigFile(app.m_strConfigPath, [](const QString& stored) {
                                                      QString plain;
                                                      return UnprotectSecret(stored, plain) ? plain : QString();
                                                  });
    app.m_bHasFrameRect = c.hasRect;
    app.m_rcFrame = c.rect;
    app.m_nDefend = c.defend;
    app.m_nAlarm = c.alarm;
    app.m_strLockPassword = c.lockPassword;
    app.m_strMaxScreen = c.maxScreen;
    // Has to follow both sources: the start division comes from the defaults or the record, the
    // limit from the settings file.
    app.m_settings.StartScreen = BoundStartScreen(app.m_settings.StartScreen, c.maxScreen);
    app.m_strRemote = c.remote;
    app.m_nBoard = c.board;
    app.m_nAssist1 = c.assist1;
    app.m_nAssist2 = c.assist2;
    app.m_nAutoLogin = c.autoLogin;
}

void WriteLockPassword(const QString& configPath, const QString& password)
{
    QString stored = QStringLiteral("");  // an empty value, not a deleted key
    // An empty password skips ProtectSecret and is stored as the empty value. If protection fails,
    // the function leaves the key in the file as it was.
    if (!AppConfigWritable() || (!password.isEmpty() && !ProtectSecret(password, stored)))
        return;  // never written readable
    WritePrivateProfileString(QStringLiteral("Ex"), QStringLiteral("License"), stored, configPath);
}

void LoadUserRights(COrvaZevirEvaradaApp& app)
{
    // Level 0 gets every right without a rights file being read.
    if (app.m_nLoginLevel == 0) {
        app.m_bAdminMode = 1;
        app.m_rights.GrantAll();
        return;
    }
    QString server;
    QString user;
    GetLoginServerAndUser(server, user);
    ReadRightsFile(GetRightsFilePath(GetAppDirectory(), server, user), app.m_rights, GetSecretProtector());
}

void LoadSkinBitmaps(COrvaZevirEvaradaApp&, const QString& programDirectory)
{
    // Calls the overload that takes the bitmap store, not this function again.
    LoadSkinBitmaps(programDirectory, GetSkinBitmapStore());
}

void ReleaseAppResources(COrvaZevirEvaradaApp&)
{
    // Peek rather than Get, because GetAppContext would create a new context during shutdown.
    CAppContext* context = PeekAppContext();
    if (CManageDlg* workspace = context ? context->m_windows.pManageDlg : nullptr)
        workspace->SaveMonitorState();
    GetSkinBitmapStore().ReleaseBitmaps();
}

void LogicLogCallback(void*, const char* text, void*)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app || !text)
        return;
    const QString line = AnsiToWide(text);
    // The text is converted before the lock is taken, which keeps the time under the lock short.
    CSingleLock lock(&app->m_queueLock, TRUE);
    app->m_logTexts.Append(line);
}

void BoardDataCallback(BYTE* data, int length)
{
    COrvaZevirEvaradaApp* app = GetOrvaApp();
    if (!app)
        return;
    const HWND keys = app->m_hBoardWindow.load();
    if (length == 0) {
        // The reader repeats the notice on every idle step; one waiting message is enough.
        if (keys && !app->m_bBoardSilentPosted.exchange(1) && !::PostMessage(keys, WM_BOARD_SILENT))
            app->m_bBoardSilentPosted = 0;
        return;
    }
    // Frames that arrive without a session or while the screen is locked are dropped, not kept for
    // later.
    if (length < 0 || !data || !g_bSessionReady || app->m_bScreenLocked)
        return;
    {
        CSingleLock lock(&app->m_queueLock, TRUE);
        // A full queue drops the new frame and keeps the older ones. The enclosing block releases
        // the lock before the message is posted.
        if (app->m_boardFrames.size() >= kMaxBoardFrames)
            return;
        app->m_boardFrames.emplace_back(data, data + length);
    }
    // One waiting message carries every frame queued before it is handled.
    if (keys && !app->m_bBoardDataPosted.exchange(1) && !::PostMessage(keys, WM_BOARD_DATA))
        app->m_bBoardDataPosted = 0;
}

void ApplyLocalConfigRecord(const LocalConfigRecord& r, LocalSettings& s)
{
    // Takes the full field size from the caller, so each argument must be the array itself, and
    // caps the text at 1023 characters.
    const auto text = [](const char* field, std::size_t width) { return FieldText(field, width).left(1023); };
    const auto number = [](std::int32_t v) { return QString::number(v); };
    s.StartScreen = text(r.StartScreen, sizeof r.StartScreen);
    s.TreeLevel = number(r.TreeLevel);
    s.ManagePage = r.ManagePage;
    s.PlaybackPage = r.PlaybackPage;
    s.PicPage = r.PicPage;
    s.AlarmCPage = r.AlarmCPage;
    s.AutoTaskNo = r.AutoTaskNo;
    s.AutoTaskName = text(r.AutoTaskName, sizeof r.AutoTaskName);
    s.StartFullScreen = number(r.StartFullScreen);
    s.OnlyRead = number(r.OnlyRead);
    s.RecordPath = text(r.RecordPath, sizeof r.RecordPath);
    s.PicPath = text(r.PicPath, sizeof r.PicPath);
    s.TalkPath = text(r.TalkPath, sizeof r.TalkPath);
    s.DownloadPath = text(r.DownloadPath, sizeof r.DownloadPath);
    s.RecordTime = number(r.RecordTime);
    s.TalkDownload = number(r.TalkDownload);
    s.WindowToolbar = number(r.WindowToolbar);
    s.DevNameShow = number(r.DevNameShow);
    s.MapFullShow = number(r.MapFullShow);
    s.LogNum = r.LogNum;
    s.Protocol = number(r.Protocol);
    s.PlaybackBefore = r.PlaybackBefore;
    s.TimeInterval = r.TimeInterval;
    s.TimeBound = r.TimeBound;
    // Any nonzero lamp value is reduced to 1.
    s.LampVideoRecord = r.LampVideoRecord ? 1 : 0;
    s.LampDetect = r.LampDetect ? 1 : 0;
    s.LampCover = r.LampCover ? 1 : 0;
    s.LampLose = r.LampLose ? 1 : 0;
    s.LampExternal = r.LampExternal ? 1 : 0;
    s.OsdPosition = r.OsdPosition;
    s.OsdTextSize = r.OsdTextSize;
    s.OsdAble = r.OsdAble;
    // Starts from the current colour and is copied back only after a successful parse, so a bad
    // text keeps the earlier colour.
    std::uint32_t colour = s.OsdBkColor;
    if (ParseRecordColor(r.OsdBkColor, sizeof r.OsdBkColor, colour))
        s.OsdBkColor = colour;
    colour = s.OsdTextColor;
    if (ParseRecordColor(r.OsdTextColor, sizeof r.OsdTextColor, colour))
        s.OsdTextColor = colour;
    s.CommPort = r.CommPort;
    s.BaudRate = r.BaudRate;
    s.Parity = r.Parity;
    s.ByteSize = r.ByteSize;
    s.StopBits = r.StopBits;
}

int GetCpuUsage(COrvaZevirEvaradaApp& app)
{
    // A negative sample leaves m_nLastCpuUsage as it was, so SampleCpuUsage repeats the previous
    // figure.
    const int usage = app.m_cpuSampler.Sample();
    if (usage >= 0) {
        app.m_nLastCpuUsage = usage;
        return 0;
    }
    // The first sample has nothing to compare with; only an unreadable figure is a failure.
    CpuTimes probe;
    return ReadCpuTimes(probe) ? 0 : -1;
}

void SampleCpuUsage(COrvaZevirEvaradaApp& app)
{
    // Removing the oldest figure first keeps the history at 23 entries, while m_nCpuSamples goes
    // on counting past that.
    if (app.m_cpuHistory.size() >= kCpuHistory)
        app.m_cpuHistory.pop_front();
    app.m_cpuHistory.push_back(app.m_nLastCpuUsage);
    ++app.m_nCpuSamples;
}
