/*
 * Moves the local settings between three shapes: the live settings, the values of an edit form and
 * a fixed-size record, and works out where the form's controls stand. LocalSetFormFromSettings
 * fills a form, ApplyReturnDefaults overwrites one with defaults, CheckLocalSetForm finds the
 * first bad field, and SaveLocalSetForm writes the form back and has BuildLocalConfigRecord make
 * the record. The check has to pass before the save, because the save converts numbers without
 * testing their range. The functions share constant tables only; what changes comes in through
 * arguments.
 */
#include "users/LocalSetRules.h"

#include "platform/win/LangKey.h"
#include "platform/win/Text.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

using K = LocalSetKind;
using P = LocalSetPlace;

// Page, row, id, kind, text, width, height, place; rows in order, each row left to right.
const std::vector<LocalSetControlSpec> kControls = {
    // 0 "RecordConfig"
    {0, 0, 1235, K::Label, LANG_KEY("RecordSavePath"), 136, 16, P::Label},
    {0, 0, 1242, K::Edit, "", 200, 22, P::First},
    {0, 0, 2007, K::Button, "...", 26, 22, P::Adjacent},
    {0, 0, 145, K::Button, LANG_KEY("DefaultPath"), 96, 22, P::Gap10},
    {0, 1, 1251, K::Label, LANG_KEY("Download Path"), 136, 16, P::Label},
    {0, 1, 1252, K::Edit, "", 200, 22, P::First},
    {0, 1, 2009, K::Button, "...", 26, 22, P::Adjacent},
    {0, 1, 148, K::Button, LANG_KEY("DefaultPath"), 96, 22, P::Gap10},
    {0, 2, 1236, K::Label, LANG_KEY("CatchPIC Path"), 136, 16, P::Label},
    {0, 2, 1243, K::Edit, "", 200, 22, P::First},
    {0, 2, 2006, K::Button, "...", 26, 22, P::Adjacent},
    {0, 2, 146, K::Button, LANG_KEY("DefaultPath"), 96, 22, P::Gap10},
    {0, 3, 1249, K::Label, LANG_KEY("TalkDownload Path"), 136, 16, P::Label},
    {0, 3, 1250, K::Edit, "", 200, 22, P::First},
    {0, 3, 2008, K::Button, "...", 26, 22, P::Adjacent},
    {0, 3, 147, K::Button, LANG_KEY("DefaultPath"), 96, 22, P::Gap10},
    {0, 4, 1216, K::Label, LANG_KEY("RecordTime"), 136, 16, P::Label},
    {0, 4, 1038, K::Edit, "", 60, 22, P::First},
    {0, 4, 1219, K::Static, LANG_KEY("Minute(10-120)"), 200, 16, P::Gap2},
    {0, 5, 1247, K::Label, LANG_KEY("Talk DownLoad"), 136, 16, P::Label},
    {0, 5, 1078, K::Check, LANG_KEY("StartUp"), 140, 20, P::First},
    // 1 "DisplayConfig"
    {1, 0, 1248, K::Label, LANG_KEY("Window Toolbar"), 136, 16, P::Label},
    {1, 0, 1079, K::Check, LANG_KEY("StartUp"), 140, 20, P::First},
    {1, 1, 1240, K::Label, LANG_KEY("DevName"), 136, 16, P::Label},
    {1, 1, 1076, K::Check, LANG_KEY("Show"), 140, 20, P::First},
    {1, 2, 1125, K::Label, LANG_KEY("MapShow"), 136, 16, P::Label},
    {1, 2, 1077, K::Check, LANG_KEY("FullShow"), 140, 20, P::First},
    {1, 3, 1217, K::Label, LANG_KEY("LogNum"), 136, 16, P::Label},
    {1, 3, 1040, K::Edit, "", 60, 22, P::First},
    {1, 3, 1220, K::Static, LANG_KEY("Number(500-50000)"), 200, 16, P::Gap2},
    {1, 4, 1237, K::Label, LANG_KEY("Now:"), 300, 16, P::Label},
    {1, 5, 1238, K::Label, LANG_KEY("Media Transfer Protocal"), 136, 16, P::Label},
    {1, 5, 1244, K::Combo, "", 130, 22, P::First},
    // 2 "SystemConfig"
    {2, 0, 1234, K::Label, LANG_KEY("StartScreen"), 136, 16, P::Label},
    {2, 0, 1239, K::Combo, "", 80, 22, P::First},
    {2, 1, 1241, K::Label, LANG_KEY("TreeLevel"), 136, 16, P::Label},
    {2, 1, 1041, K::Edit, "", 60, 22, P::First},
    {2, 1, 1221, K::Static, LANG_KEY("TreeLevelInfo"), 230, 16, P::Gap2},
    {2, 2, 1253, K::Label, LANG_KEY("MuilPage"), 136, 16, P::Label},
    {2, 2, 1255, K::Static, LANG_KEY("ManagePage"), 78, 16, P::First},
    {2, 2, 1254, K::Combo, "", 80, 22, P::Gap2},
    {2, 2, 1257, K::Static, LANG_KEY("PlaybackPage"), 78, 16, P::Gap10},
    {2, 2, 1260, K::Combo, "", 80, 22, P::Gap2},
    {2, 3, 1258, K::Static, LANG_KEY("PicPage"), 78, 16, P::First},
    {2, 3, 1261, K::Combo, "", 80, 22, P::Gap2},
    {2, 3, 1259, K::Static, LANG_KEY("AlarmCPage"), 78, 16, P::Gap10},
    {2, 3, 1262, K::Combo, "", 80, 22, P::Gap2},
    {2, 4, 1245, K::Label, LANG_KEY("Auto Task"), 136, 16, P::Label},
    {2, 4, 1246, K::Combo, "", 200, 22, P::First},
    {2, 5, 1218, K::Label, LANG_KEY("SystemStyle"), 136, 16, P::Label},
    {2, 5, 1074, K::Check, LANG_KEY("StartFullScreen"), 150, 20, P::First},
    {2, 5, 1075, K::Check, LANG_KEY("OnlyRead"), 140, 20, P::Gap10},
    // 3 "Others"
    {3, 0, 1266, K::Label, LANG_KEY("GoToPlaybackBefor"), 136, 16, P::Label},
    {3, 0, 1264, K::Edit, "", 60, 22, P::First},
    {3, 0, 1267, K::Static, LANG_KEY("Min(1-60)"), 200, 16, P::Gap2},
    {3, 1, 1268, K::Label, LANG_KEY("TimeInterval"), 136, 16, P::Label},
    {3, 1, 1269, K::Edit, "", 60, 22, P::First},
    {3, 1, 1270, K::Static, LANG_KEY("HourTime"), 200, 16, P::Gap2},
    {3, 2, 1271, K::Label, LANG_KEY("TimeBound"), 136, 16, P::Label},
    {3, 2, 1272, K::Edit, "", 60, 22, P::First},
    {3, 2, 1273, K::Static, LANG_KEY("MinuterTime"), 200, 16, P::Gap2},
    {3, 3, 1274, K::Label, LANG_KEY("DevRunning"), 136, 16, P::Label},
    {3, 3, 1080, K::Check, LANG_KEY("VideoRecord"), 104, 20, P::First},
    {3, 3, 1081, K::Check, LANG_KEY("Detect"), 104, 20, P::Gap10},
    {3, 4, 1082, K::Check, LANG_KEY("Cover"), 104, 20, P::First},
    {3, 4, 1083, K::Check, LANG_KEY("Lose"), 104, 20, P::Gap10},
    {3, 4, 1084, K::Check, LANG_KEY("External"), 104, 20, P::Gap10},
    {3, 5, 1276, K::Label, LANG_KEY("Language"), 136, 16, P::Label},
    {3, 5, 1275, K::Combo, "", 130, 22, P::First},
    // 4 "ScreenOut"
    {4, 0, 1300, K::Label, LANG_KEY("OSDBkColor"), 136, 16, P::Label},
    {4, 0, 149, K::Button, "", 60, 22, P::First},
    {4, 1, 1301, K::Label, LANG_KEY("OSDTextColor"), 136, 16, P::Label},
    {4, 1, 150, K::Button, "", 60, 22, P::First},
    {4, 2, 1302, K::Label, LANG_KEY("OSDTextSize"), 136, 16, P::Label},
    {4, 2, 1093, K::Radio, LANG_KEY("Big"), 70, 20, P::First},
    {4, 2, 1094, K::Radio, LANG_KEY("Middle"), 70, 20, P::Gap10},
    {4, 2, 1095, K::Radio, LANG_KEY("Small"), 70, 20, P::Gap10},
    {4, 3, 1303, K::Label, LANG_KEY("OSDPosition"), 136, 16, P::Label},
    {4, 3, 1096, K::Radio, LANG_KEY("LeftU"), 62, 20, P::First},
    {4, 3, 1097, K::Radio, LANG_KEY("LeftD"), 62, 20, P::Gap10},
    {4, 3, 1098, K::Radio, LANG_KEY("Mid"), 48, 20, P::Gap10},
    {4, 3, 1099, K::Radio, LANG_KEY("RightU"), 68, 20, P::Gap10},
    {4, 3, 1100, K::Radio, LANG_KEY("RightD"), 68, 20, P::Gap10},
    {4, 4, 1304, K::Label, LANG_KEY("OSDAble"), 136, 16, P::Label},
    {4, 4, 1101, K::Radio, LANG_KEY("Enable"), 80, 20, P::First},
    {4, 4, 1102, K::Radio, LANG_KEY("Disable"), 80, 20, P::Gap10},
    // 5 "BoardOut"
    {5, 0, 1305, K::Label, LANG_KEY("Comm"), 136, 16, P::Label},
    {5, 0, 1106, K::Combo, "", 130, 22, P::First},
    {5, 1, 1306, K::Label, LANG_KEY("BaudRate"), 136, 16, P::Label},
    {5, 1, 1107, K::Combo, "", 130, 22, P::First},
    {5, 2, 1307, K::Label, LANG_KEY("Parity"), 136, 16, P::Label},
    {5, 2, 1108, K::Combo, "", 130, 22, P::First},
    {5, 3, 1308, K::Label, LANG_KEY("ByteSize"), 136, 16, P::Label},
    {5, 3, 1109, K::Combo, "", 130, 22, P::First},
    {5, 4, 1309, K::Label, LANG_KEY("StopBits"), 136, 16, P::Label},
    {5, 4, 1110, K::Combo, "", 130, 22, P::First},
};

// Indexed by language code minus 1, like kLanguageFiles below, so both arrays must keep the same
// order. These entries are translation keys for display, the others are file names.
const char* const kLanguageNames[] = {LANG_KEY("Chinese"), LANG_KEY("English"), LANG_KEY("Spanish"),
                                      LANG_KEY("U .S .A")};
// The files the language table reads for each code.
const char* const kLanguageFiles[] = {"Chinese", "English", "Spanish", "U .S .A"};

// An empty text passes, because all_of is true for an empty range; callers that need a value must
// test for that themselves. Signs, spaces and points fail, which matters because toLongLong alone
// would accept " 60" or "+60".
bool IsDigits(const QString& text)
{
    // The digit test looks at the 8-bit text.
    const QByteArray ansi = WideToAnsi(text);
    return std::all_of(ansi.begin(), ansi.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The decimal value of a digit text, -1 when it does not fit a 32-bit number (empty is 0).
qint64 DigitValue(const QString& text)
{
    // Without this an empty text would fail the conversion and count as -1. As 0 it passes a range
    // that starts at 0 and fails one that starts higher.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    // 2147483647 comes back unchanged, while 2147483648 gives -1, and so does a text too long for
    // 64 bits, where ok is false. The ranges tested in CheckLocalSetForm start at 0 or above, so
    // -1 fails them.
    return ok && v <= std::numeric_limits<int>::max() ? v : -1;
}

// Both ends belong to the range. The text should have passed IsDigits first, since this test alone
// lets surrounding spaces and a plus sign through.
bool InRange(const QString& text, qint64 low, qint64 high)
{
    const qint64 v = DigitValue(text);
    return v >= low && v <= high;
}

// The live settings hold their switches as the texts "0" and "1"; a non-zero value of either sign
// becomes "1".
QString Flag(int on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// toInt returns 0 for a text that is no whole number or does not fit an int, so an empty or
// damaged setting turns into 0 without an error.
int Number(const QString& text)
{
    return text.trimmed().toInt();
}

}  // namespace

std::vector<int> StartDivisionEntries(const QString& maxScreen)
{
    bool ok = false;
    const int n = maxScreen.trimmed().toInt(&ok);
    std::vector<int> out;
    // With "9" only the sizes up to 9 stay. A text that is no number, 0, a negative number or 36
    // and above lifts the limit and lets the whole list through. The order is that of
    // kScreenDivisions.
    for (int size : kScreenDivisions)
        if (!ok || n <= 0 || n >= 36 || size <= n)
            out.push_back(size);
    return out;
}

// Entry 0 comes before the monitors, so `monitors` itself is still a valid entry: with 2 monitors
// 0, 1 and 2 are kept, while 3 and -1 become 0.
int MonitorSelection(int live, int monitors)
{
    return live >= 0 && live <= monitors ? live : 0;
}

// Live ports count from 1 and entries from 0: port 3 of 4 gives entry 2, port 5 of 4 gives -1.
// SaveLocalSetForm adds the 1 again, so the entries must stand for ports 1 to `ports` without a
// gap.
int PortSelection(int livePort, int ports)
{
    return livePort >= 1 && livePort <= ports ? livePort - 1 : -1;
}

// The file name is appended directly, so the folder must end with a separator. The result can have
// gaps: with files for codes 1 and 3 only it is {1, 3}, so a position in it must not be used as a
// code.
std::vector<int> InstalledLanguageCodes(const QString& languageFolder)
{
    std::vector<int> codes;
    for (int code = 1; code <= 4; ++code)
        if (QFileInfo::exists(languageFolder + QLatin1String(kLanguageFiles[code - 1]) + QStringLiteral(".ini")))
            codes.push_back(code);
    return codes;
}

const char* LanguageNameKey(int code)
{
    // A code outside 1 to 4 gives an empty text and not a null pointer, and the test also keeps
    // the index inside the array.
    return code >= 1 && code <= 4 ? kLanguageNames[code - 1] : "";
}

QString DefaultLocalFolder(const QString& programDirectory, LocalFolder folder)
{
    // The order must match the enum LocalFolder, whose values are the indexes. The name is
    // appended directly, so the program directory has to end with a separator.
    static const char* const names[] = {"Record", "PIC", "Talk", "Download"};
    return programDirectory + QLatin1String(names[folder]);
}

QString DefaultFolderDisplayText(const QString& translatedDefault, const QString& folder)
{
    return translatedDefault + QLatin1Char('(') + folder + QLatin1Char(')');
}

QString ShownFolder(const QString& live, const QString& defaultFolder, const QString& display)
{
    // The comparison is exact, including case and separators. A folder that is the default but
    // written differently is shown as an ordinary path.
    return live == defaultFolder ? display : live;
}

// Undoes ShownFolder, and works only with the same display text that filled the edit. A display
// text built differently would not match and would itself be stored as the folder.
QString StoredFolder(const QString& edit, const QString& defaultFolder, const QString& display)
{
    return edit == display ? defaultFolder : edit;
}

COLORREF PickedOsdColour(COLORREF picked)
{
    return picked == 0 ? COLORREF(0x010101) : picked;
}

const std::vector<LocalSetControlSpec>& LocalSetControls()
{
    return kControls;
}

// Walks the table once and places each control from its row and from the right edge of the control
// before it. This relies on the table listing every row from left to right. On page 0, row 0 the
// edit takes x 150 to 350, the "..." button 350 to 376 and the default button 386 to 482.
std::vector<PlacedControl> LocalSetPageLayout(int page)
{
    std::vector<PlacedControl> out;
    // Pages 4 and 5 have rows 50 pixels apart instead of 40: row 2 starts at 61 + 80 = 141 on page
    // 2 and at 61 + 100 = 161 on page 4.
    const bool wide = page >= 4;
    // Right edge of the last control placed that was not a Label. It is not reset for a new row,
    // because P::First starts again at 150 without looking at it.
    int right = 0;
    for (const LocalSetControlSpec& c : kControls) {
        if (c.page != page)
            continue;
        const int rowY = 61 + c.row * (wide ? 50 : 40);
        int y = rowY;
        // Lifts taller controls so that their middle lines up with the 16 pixel texts. In a row at
        // 61 a label spans 61 to 77, an edit of height 22 spans 56 to 78 and a check box of height
        // 20 spans 59 to 79.
        if (c.kind != K::Label && c.kind != K::Static)
            y -= (wide || c.kind == K::Edit || c.kind == K::Combo || c.kind == K::Button) ? 5 : 2;
        else if (wide && c.kind == K::Static)
            y -= 5;
        int x = 150;
        switch (c.place) {
        case P::Label: x = 10; break;
        case P::First: x = 150; break;
        case P::Adjacent: x = right; break;
        case P::Gap2: x = right + 2; break;
        case P::Gap10: x = right + 10; break;
        }
        const CRect rect(x, y, x + c.width, y + c.height);
        // Labels stand in their own column at x 10, so they must not move the edge from which the
        // controls to their right are measured.
        if (c.place != P::Label)
            right = rect.right;
        out.push_back({c.id, rect});
    }
    return out;
}

// Stops at the first failure, so the order of the tests decides which message appears: the
// folders, then the playback, interval and bound numbers, then record time, log number and tree
// level. Only the last three set selectAfter.
LocalSetCheck CheckLocalSetForm(const LocalSetForm& f)
{
    // The table holds references to the form's texts and copies none of them, so it must not
    // outlive this call.
    const struct {
        const QString& path;
        int control;
        const char* emptyKey;
    } folders[] = {
        {f.recordPath, 1242, LANG_KEY("Record Save Path can't be empty!")},
        {f.picPath, 1243, LANG_KEY("Save PIC Path can't be empty!")},
        {f.talkPath, 1250, LANG_KEY("Save Talk Path can't be empty!")},
        {f.downloadPath, 1252, LANG_KEY("Save Download Path can't be empty!")},
    };
    for (const auto& folder : folders) {
        if (folder.path.isEmpty())
            return {folder.control, folder.emptyKey, false};
        // 255 characters pass, as long as their 8-bit text fits the record's field: a longer
        // one would be stored cut and name another folder at the next start.
        constexpr qsizetype kFieldBytes = sizeof LocalConfigRecord::RecordPath;
        // Reaching the field size already fails, which leaves one byte for the terminating zero.
        // In a double-byte code page 200 characters can need 400 bytes, so the character count
        // alone is not enough. The size of RecordPath stands for all four path fields, which
        // therefore have to be equally long.
        if (folder.path.size() >= 256 || WideToAnsi(folder.path).size() >= kFieldBytes)
            return {folder.control, LANG_KEY("Save path is too long, please sure that is less than 255 char!"), false};
    }
    // Emptiness is tested here because IsDigits passes an empty text and DigitValue reads it as 0,
    // which would let a blank interval or bound through.
    const auto integer = [](const QString& t) { return !t.isEmpty() && !t.contains(u'.') && IsDigits(t); };
    if (!integer(f.playbackBefore) || !InRange(f.playbackBefore, 1, 60))
        return {1264, LANG_KEY("Pleace write int for playback!"), false};
    // After the digit test the value can be negative only as the -1 for a number above 2147483647.
    // There is no other upper limit, and 0 is accepted.
    if (!integer(f.timeInterval) || DigitValue(f.timeInterval) < 0)
        return {1269, LANG_KEY("Pleace write int for Interval!"), false};
    if (!integer(f.timeBound) || DigitValue(f.timeBound) < 0)
        return {1272, LANG_KEY("Pleace write int for Bound!"), false};
    // An empty text needs no test of its own: it counts as 0 and falls below 10. The same holds
    // for the log number with its lower limit of 500.
    if (!IsDigits(f.recordTime) || !InRange(f.recordTime, 10, 120))
        return {1038, LANG_KEY("Pleace write the time between 10m and 120m!"), true};
    if (!IsDigits(f.logNum) || !InRange(f.logNum, 500, 50000))
        return {1040, LANG_KEY("Pleace write lognum between 500 and 50000!"), true};
    // Here an empty text passes, because 0 lies in the range; BuildLocalConfigRecord later turns
    // it into 0 as well.
    if (!IsDigits(f.treeLevel) || !InRange(f.treeLevel, 0, 9))
        return {1041, LANG_KEY("Pleace write TreeLevel between 0 and 9!"), true};
    // A default result has control 0, which is what Passed() looks for.
    return {};
}

// Expects a form that passed CheckLocalSetForm, since Number quietly makes 0 of a text it can't
// read. `defaults` and `displays` are indexed by LocalFolder. Controls without a selection mostly
// keep the live value, so `s` must hold the current settings on entry.
LocalSetSaved SaveLocalSetForm(const LocalSetForm& f, const QString defaults[4], const QString displays[4],
                               LocalSettings& s, int currentLanguage, LocalConfigRecord& record)
{
    LocalSetSaved saved;
    s.RecordPath = StoredFolder(f.recordPath, defaults[kFolderRecord], displays[kFolderRecord]);
    s.PicPath = StoredFolder(f.picPath, defaults[kFolderPic], displays[kFolderPic]);
    s.TalkPath = StoredFolder(f.talkPath, defaults[kFolderTalk], displays[kFolderTalk]);
    s.DownloadPath = StoredFolder(f.downloadPath, defaults[kFolderDownload], displays[kFolderDownload]);
    // A null text means that nothing was selected and keeps the live division; an empty but
    // non-null text would be stored.
    if (!f.startDivision.isNull())
        s.StartScreen = f.startDivision;
    s.RecordTime = f.recordTime;
    saved.transportSet = f.transport >= 0 && f.transport <= 2;
    saved.transport = saved.transportSet ? f.transport : 0;
    // Without a valid transport the setting becomes an empty text, which LocalSetFormFromSettings
    // reads back as no selection.
    s.Protocol = saved.transportSet ? QString::number(f.transport) : QString();
    s.OnlyRead = Flag(f.onlyRead);
    s.StartFullScreen = Flag(f.startFullScreen);
    s.DevNameShow = Flag(f.devName);
    s.MapFullShow = Flag(f.mapFullShow);
    s.LogNum = Number(f.logNum);
    s.TreeLevel = f.treeLevel;
    // Entry 0 clears both number and name, even if the form still carries those of a task chosen
    // earlier.
    s.AutoTaskNo = f.autoTaskEntry == 0 ? 0 : f.autoTaskNo;
    s.AutoTaskName = f.autoTaskEntry == 0 ? QString() : f.autoTaskName;
    s.TalkDownload = Flag(f.talkDownload);
    s.WindowToolbar = Flag(f.windowToolbar);
    // A box without a selection gives -1, stored here as 0, the same entry MonitorSelection falls
    // back to.
    s.ManagePage = std::max(0, f.managePage);
    s.PlaybackPage = std::max(0, f.playbackPage);
    s.PicPage = std::max(0, f.picPage);
    s.AlarmCPage = std::max(0, f.alarmPage);
    s.PlaybackBefore = Number(f.playbackBefore);
    s.TimeInterval = Number(f.timeInterval);
    s.TimeBound = Number(f.timeBound);
    // The order must match that of LocalSetForm::lamps and of the array in
    // LocalSetFormFromSettings, as only the index ties a box to its setting.
    int* lamps[5] = {&s.LampVideoRecord, &s.LampDetect, &s.LampCover, &s.LampLose, &s.LampExternal};
    for (int i = 0; i < 5; ++i)
        *lamps[i] = f.lamps[i] ? 1 : 0;
    // A group without a selected radio keeps its live value.
    if (f.osdTextSize >= 0)
        s.OsdTextSize = f.osdTextSize;
    if (f.osdPosition >= 0)
        s.OsdPosition = f.osdPosition;
    if (f.osdAble >= 0)
        s.OsdAble = f.osdAble;
    s.OsdBkColor = f.osdBkColor;
    s.OsdTextColor = f.osdTextColor;
    // An empty port list (no port found) keeps the live port, so the keyboard is not reopened
    // on a port that does not exist; the other boxes keep theirs without a selection.
    const int port = f.portEntry >= 0 && f.portEntry < f.portCount ? f.portEntry + 1 : s.CommPort;
    const int baud = f.baudRate.isEmpty() ? s.BaudRate : Number(f.baudRate);
    const int parity = f.parity >= 0 ? f.parity : s.Parity;
    const int byteSize = f.byteSize.isEmpty() ? s.ByteSize : Number(f.byteSize);
    const int stopBits = f.stopBits >= 0 ? f.stopBits : s.StopBits;
    // This has to come before the assignments below, after which both sides would be equal. With
    // live port 3 and entry 0 of 2 chosen, port is 1 and serialChanged becomes true.
    saved.serialChanged = port != s.CommPort || baud != s.BaudRate || parity != s.Parity ||
                          byteSize != s.ByteSize || stopBits != s.StopBits;
    s.CommPort = port;
    s.BaudRate = baud;
    s.Parity = parity;
    s.ByteSize = byteSize;
    s.StopBits = stopBits;
    // The language is not part of the live settings written here; it leaves through the result and
    // the record only.
    saved.language = f.language >= 1 && f.language <= 4 ? f.language : currentLanguage;
    // Built last and from `s`, not from the form, so that the record also carries the values that
    // were kept.
    record = BuildLocalConfigRecord(s, saved.language);
    return saved;
}

LocalConfigRecord BuildLocalConfigRecord(const LocalSettings& s, int language)
{
    // Starting from the empty record gives the fields not assigned below a defined content.
    LocalConfigRecord r = EmptyLocalConfigRecord();
    CopyTextToField(r.StartScreen, sizeof r.StartScreen, s.StartScreen);
    r.TreeLevel = Number(s.TreeLevel);
    r.ManagePage = s.ManagePage;
    r.PlaybackPage = s.PlaybackPage;
    r.PicPage = s.PicPage;
    r.AlarmCPage = s.AlarmCPage;
    r.AutoTaskNo = s.AutoTaskNo;
    CopyTextToField(r.AutoTaskName, sizeof r.AutoTaskName, s.AutoTaskName);
    r.StartFullScreen = Number(s.StartFullScreen);
    r.OnlyRead = Number(s.OnlyRead);
    CopyTextToField(r.RecordPath, sizeof r.RecordPath, s.RecordPath);
    CopyTextToField(r.PicPath, sizeof r.PicPath, s.PicPath);
    CopyTextToField(r.TalkPath, sizeof r.TalkPath, s.TalkPath);
    CopyTextToField(r.DownloadPath, sizeof r.DownloadPath, s.DownloadPath);
    r.RecordTime = Number(s.RecordTime);
    r.TalkDownload = Number(s.TalkDownload);
    r.WindowToolbar = Number(s.WindowToolbar);
    r.DevNameShow = Number(s.DevNameShow);
    r.MapFullShow = Number(s.MapFullShow);
    r.LogNum = s.LogNum;
    // An empty Protocol is stored as 0, the same number as transport 0.
    r.Protocol = Number(s.Protocol);
    r.PlaybackBefore = s.PlaybackBefore;
    r.TimeInterval = s.TimeInterval;
    r.TimeBound = s.TimeBound;
    r.LampVideoRecord = s.LampVideoRecord ? 1 : 0;
    r.LampDetect = s.LampDetect ? 1 : 0;
    r.LampCover = s.LampCover ? 1 : 0;
    r.LampLose = s.LampLose ? 1 : 0;
    r.LampExternal = s.LampExternal ? 1 : 0;
    r.Language = language;
    r.OsdPosition = s.OsdPosition;
    r.OsdTextSize = s.OsdTextSize;
    r.OsdAble = s.OsdAble;
    // The record keeps colours as text, so they go through FormatRecordColor, while the other
    // display values are copied as numbers.
    CopyTextToField(r.OsdBkColor, sizeof r.OsdBkColor, FormatRecordColor(s.OsdBkColor));
    CopyTextToField(r.OsdTextColor, sizeof r.OsdTextColor, FormatRecordColor(s.OsdTextColor));
    r.CommPort = s.CommPort;
    r.BaudRate = s.BaudRate;
    r.Parity = s.Parity;
    r.ByteSize = s.ByteSize;
    r.StopBits = s.StopBits;
    return r;
}

// The way back from SaveLocalSetForm. It changes nothing live, and positions that no longer fit
// the present monitors or ports fall back to entry 0 or to no selection.
LocalSetForm LocalSetFormFromSettings(const LocalSettings& s, const QString defaults[4], const QString displays[4],
                                      int language, int monitors, int ports)
{
    LocalSetForm f;
    f.recordPath = ShownFolder(s.RecordPath, defaults[kFolderRecord], displays[kFolderRecord]);
    f.picPath = ShownFolder(s.PicPath, defaults[kFolderPic], displays[kFolderPic]);
    f.talkPath = ShownFolder(s.TalkPath, defaults[kFolderTalk], displays[kFolderTalk]);
    f.downloadPath = ShownFolder(s.DownloadPath, defaults[kFolderDownload], displays[kFolderDownload]);
    f.recordTime = s.RecordTime;
    f.logNum = QString::number(s.LogNum);
    f.treeLevel = s.TreeLevel.isEmpty() ? QStringLiteral("0") : s.TreeLevel;
    // A 0 would fail the 1 to 60 check, so an opening without a change could not be saved.
    f.playbackBefore = s.PlaybackBefore == 0 ? QStringLiteral("10") : QString::number(s.PlaybackBefore);
    f.timeInterval = QString::number(s.TimeInterval);
    f.timeBound = QString::number(s.TimeBound);
    f.startDivision = s.StartScreen;
    f.transport = s.Protocol == QLatin1String("0") ? 0 : s.Protocol == QLatin1String("1") ? 1
                : s.Protocol == QLatin1String("2")   ? 2
                                                     : -1;
    // autoTaskEntry stays 0 here, and a save with entry 0 clears the task. The entry belonging to
    // this number has to be selected before the form is saved.
    f.autoTaskNo = s.AutoTaskNo;
    f.autoTaskName = s.AutoTaskName;
    // Only the exact text "0" means off, so a setting with an empty text opens as on.
    const auto on = [](const QString& text) { return text != QLatin1String("0") ? 1 : 0; };
    f.talkDownload = on(s.TalkDownload);
    f.windowToolbar = on(s.WindowToolbar);
    f.devName = on(s.DevNameShow);
    f.mapFullShow = on(s.MapFullShow);
    f.startFullScreen = on(s.StartFullScreen);
    f.onlyRead = on(s.OnlyRead);
    f.managePage = MonitorSelection(s.ManagePage, monitors);
    f.playbackPage = MonitorSelection(s.PlaybackPage, monitors);
    f.picPage = MonitorSelection(s.PicPage, monitors);
    f.alarmPage = MonitorSelection(s.AlarmCPage, monitors);
    const int lamps[5] = {s.LampVideoRecord, s.LampDetect, s.LampCover, s.LampLose, s.LampExternal};
    for (int i = 0; i < 5; ++i)
        f.lamps[i] = lamps[i] ? 1 : 0;
    f.language = language;
    f.osdTextSize = s.OsdTextSize;
    f.osdPosition = s.OsdPosition;
    f.osdAble = s.OsdAble;
    f.osdBkColor = s.OsdBkColor;
    f.osdTextColor = s.OsdTextColor;
    f.portCount = ports;
    // With live port 5 and 2 entries this gives -1, and a save then keeps port 5 instead of moving
    // to another one.
    f.portEntry = PortSelection(s.CommPort, ports);
    f.baudRate = QString::number(s.BaudRate);
    f.byteSize = QString::number(s.ByteSize);
    f.parity = s.Parity;
    f.stopBits = s.StopBits;
    return f;
}

// Changes only the form; the live settings follow when it is saved.
void ApplyReturnDefaults(LocalSetForm& f, const QString displays[4], int currentLanguage)
{
    // Taken out first because the reset below sets portCount to 0, while the number of ports
    // belongs to the machine and is no default.
    const int ports = f.portCount;
    // Members not named below fall back to their initial values here: no auto task, entry 0 in the
    // monitor boxes, the remaining switches off and the two display colours of the struct.
    f = LocalSetForm();
    f.recordPath = displays[kFolderRecord];
    f.picPath = displays[kFolderPic];
    f.talkPath = displays[kFolderTalk];
    f.downloadPath = displays[kFolderDownload];
    f.startDivision = QStringLiteral("4");
    f.recordTime = QStringLiteral("60");
    f.logNum = QStringLiteral("3000");
    f.transport = 0;
    f.treeLevel = QStringLiteral("0");
    f.windowToolbar = 1;
    f.playbackBefore = QStringLiteral("10");
    f.timeInterval = QStringLiteral("0");
    f.timeBound = QStringLiteral("0");
    std::fill(std::begin(f.lamps), std::end(f.lamps), 1);
    f.language = currentLanguage;
    // Zero and above count as a chosen radio, so a save writes these three values instead of
    // keeping the live ones.
    f.osdTextSize = 1;
    f.osdPosition = 0;
    f.osdAble = 0;
    f.portCount = ports;
    // Entry 0 stands for port 1. Without ports -1 makes a later save keep the live port.
    f.portEntry = ports > 0 ? 0 : -1;
    f.baudRate = QStringLiteral("9600");
    f.byteSize = QStringLiteral("8");
    f.parity = 0;
    f.stopBits = 0;
}
