/*
 * Holds the decisions of the local file page as functions that work on their arguments and keep no
 * state between calls. For a search, ScanLocalDayFolder takes one day's folder and passes each
 * file through an extension check, the name parser, the selection match and the time overlap
 * before it becomes a row. For playback, PlanLocalOpen turns the result of reading a file's tail
 * into a vendor, PlayerForVendor maps that vendor to a player, and ComputeLocalButtonStates
 * derives the enabled controls. The remaining functions convert between the volume and its bar and
 * delete a recording with its companions.
 */
#include "playback/LocalFileRules.h"

#include "core/AppSettings.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace {

// Unused extension slots are null and must be skipped when looping.
struct TypeInfo {
    const char* combo;
    const char* column;
    std::array<const char*, 3> extensions;
};
// Indexed by file type, so the order of the rows has to match the values of the file type
// constants.
constexpr TypeInfo kTypes[kLocalFileTypes] = {
    {LANG_KEY("VoiceTalk"), LANG_KEY("VoiceTalk"), {".src", ".des", ".dat"}},
    {LANG_KEY("LocalRecord"), LANG_KEY("LocalRecord"), {".dav", nullptr, nullptr}},
    {LANG_KEY("LocalSnapBmp"), LANG_KEY("SnapShot"), {".bmp", nullptr, nullptr}},
    {LANG_KEY("DownLoadRecord"), LANG_KEY("DownLoad"), {".dad", nullptr, nullptr}},
};

// Longest accepted group texts. A longer one is treated as missing, not cut short.
constexpr int kDepartmentTextMax = 31;
constexpr int kDeviceTextMax = 31;
constexpr int kChannelTextMax = 11;
const QString kGroupEnd = QStringLiteral(")_");

bool ValidType(int type) { return type >= 0 && type < kLocalFileTypes; }

// A decimal number at the start of a text, as the C library reads one (0 when there is none).
int LeadingNumber(QStringView text)
{
    int i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    // The limit keeps the value within an int: a digit is added only while the value is below
    // 100000000, so at most nine significant digits are taken and "1234567890" reads as 123456789.
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9') && value < 100000000; ++i)
        value = value * 10 + (text[i].unicode() - '0');
    return int(negative ? -value : value);
}

int Field(const QString& token, int position, int length)
{
    // The start is held within the token, so a field beyond its end is empty and reads as 0: in
    // "0930" the seconds at position 4 give 0.
    return LeadingNumber(QStringView(token).mid(std::min<qsizetype>(position, token.size()), length));
}

// The text between a group's brackets, when it is not empty and fits its field.
bool BracketText(const QString& text, int maxLength, QString* out)
{
    // On failure the output keeps its old content, so callers go by the result.
    if (text.isEmpty() || text.size() > maxLength)
        return false;
    *out = text;
    return true;
}

void ReadTimes(const QString& token, bool download, LocalFileName* name)
{
    name->hasTimes = true;
    LocalNameTime& b = name->begin;
    LocalNameTime& e = name->end;
    // The end fields are filled only when the token has a dash.
    name->hasEnd = token.contains(QLatin1Char('-'));
    if (download) {
        // Download names carry date and time: fourteen digits, the dash at position 14 and the end
        // from position 15.
        b = {Field(token, 0, 4), Field(token, 4, 2), Field(token, 6, 2), Field(token, 8, 2), Field(token, 10, 2),
             Field(token, 12, 2)};
        if (name->hasEnd)
            e = {Field(token, 15, 4), Field(token, 19, 2), Field(token, 21, 2), Field(token, 23, 2),
                 Field(token, 25, 2), Field(token, 27, 2)};
    } else {
        // Other names carry the time of day alone: "093000-101500" gives 9:30:00 from position 0
        // and 10:15:00 from position 7. The date has to come from the folder.
        b.hour = Field(token, 0, 2);
        b.minute = Field(token, 2, 2);
        b.second = Field(token, 4, 2);
        if (name->hasEnd) {
            e.hour = Field(token, 7, 2);
            e.minute = Field(token, 9, 2);
            e.second = Field(token, 11, 2);
        }
    }
}

// Judges each group on its own, so one that is empty or too long does not spoil the others. The
// device stays text, while department and channel become numbers.
void SetGroups(const QString& department, const QString& device, const QString& channel, LocalFileName* name)
{
    QString text;
    if (BracketText(department, kDepartmentTextMax, &text)) {
        name->hasDepartment = true;
        name->department = LeadingNumber(text);
    }
    name->hasDevice = BracketText(device, kDeviceTextMax, &name->deviceId);
    if (BracketText(channel, kChannelTextMax, &text)) {
        name->hasChannel = true;
        name->channel = LeadingNumber(text);
    }
}

// "…(department)_…(device)_…(channel)_times[_counter]", read from the right.
bool ReadFromRight(const QString& stem, bool download, LocalFileName* name)
{
    // Searching from the right lets the part before the first group hold brackets or underscores
    // of its own. For "a(1)_b(dev)_c(2)_093000-101500_1" the groups are 1, dev and 2, and the time
    // group is "093000-101500_1", of which only the first token is read.
    const qsizetype close3 = stem.lastIndexOf(kGroupEnd);
    if (close3 < 0)
        return false;
    const QString timeGroup = stem.mid(close3 + 2);
    // A bracket after the last group end means the name does not have this shape; the caller then
    // tries from the left.
    if (timeGroup.contains(QLatin1Char('(')) || timeGroup.contains(QLatin1Char(')')))
        return false;
    const qsizetype open3 = stem.lastIndexOf(QLatin1Char('('), close3);
    // The index must be above 0 before 1 is subtracted: Qt takes a negative start as counted from
    // the end, so -1 would search the whole name again. A missing bracket thus passes -1 down the
    // chain to open1.
    const qsizetype close2 = open3 > 0 ? stem.lastIndexOf(kGroupEnd, open3 - 1) : -1;
    const qsizetype open2 = close2 > 0 ? stem.lastIndexOf(QLatin1Char('('), close2) : -1;
    const qsizetype close1 = open2 > 0 ? stem.lastIndexOf(kGroupEnd, open2 - 1) : -1;
    const qsizetype open1 = close1 > 0 ? stem.lastIndexOf(QLatin1Char('('), close1) : -1;
    if (open1 < 0)
        return false;
    const auto inside = [&](qsizetype open, qsizetype close) { return stem.mid(open + 1, close - open - 1); };
    SetGroups(inside(open1, close1), inside(open2, close2), inside(open3, close3), name);
    const QStringList tokens = timeGroup.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    if (!tokens.isEmpty())
        ReadTimes(tokens.first(), download, name);
    return true;
}

// Token by token from the left: the first "(" to the first ")" of each of three tokens.
void ReadFromLeft(const QString& stem, bool download, LocalFileName* name)
{
    const QStringList tokens = stem.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    QString groups[3];
    for (int i = 0; i < 3 && i < tokens.size(); ++i) {
        const qsizetype open = tokens[i].indexOf(QLatin1Char('('));
        const qsizetype close = tokens[i].indexOf(QLatin1Char(')'));
        // At least one character is needed between the brackets; otherwise the group stays empty
        // and SetGroups counts it as missing.
        if (open >= 0 && close > open + 1)
            groups[i] = tokens[i].mid(open + 1, close - open - 1);
    }
    SetGroups(groups[0], groups[1], groups[2], name);
    // The times are expected in the fourth token, after the three groups.
    if (tokens.size() > 3)
        ReadTimes(tokens[3], download, name);
}

bool TimeOfDayValid(const LocalNameTime& t)
{
    return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 && t.second <= 59;
}

bool MakeTime(const QDate& day, const LocalNameTime& t, CTime* out)
{
    // Checks the parts before CTime is built from them. A failure leaves the output untouched.
    if (!day.isValid() || day.year() < 1900 || !TimeOfDayValid(t))
        return false;
    *out = CTime(day.year(), day.month(), day.day(), t.hour, t.minute, t.second);
    return true;
}

QString Stem(const QString& fileName)
{
    // Cuts at the last dot only, so "a.b.dav" becomes "a.b".
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? fileName.left(dot) : fileName;
}

}  // namespace

const char* LocalFileComboText(int type) { return ValidType(type) ? kTypes[type].combo : ""; }

const char* LocalFileColumnText(int type) { return ValidType(type) ? kTypes[type].column : ""; }

bool LocalFileExtensionAccepted(int type, const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (!ValidType(type) || dot < 0)
        return false;
    // The extension includes its dot and is compared with case, so ".DAV" is not accepted.
    const QStringView extension = QStringView(fileName).mid(dot);
    for (const char* accepted : kTypes[type].extensions)
        if (accepted && extension == QLatin1String(accepted))
            return true;
    return false;
}

QString LocalFileBaseFolder(int type, const LocalSettings& s)
{
    switch (type) {
    case kFileVoiceTalk: return s.TalkPath;
    case kFileLocalRecord: return s.RecordPath;
    case kFileSnapshot: return s.PicPath;
    case kFileDownload: return s.DownloadPath;
    default: return QString();
    }
}

LocalFileName ParseLocalFileName(const QString& fileName, bool download)
{
    const QString stem = Stem(fileName);
    LocalFileName name;
    if (!ReadFromRight(stem, download, &name)) {
        // Starts the second attempt from an empty result, so nothing of the first can mix with it.
        name = LocalFileName {};
        ReadFromLeft(stem, download, &name);
    }
    return name;
}

// Download names state their own dates, so begin and end both come from the name, and a name
// without times is refused. For the other types the begin is the folder's day with the time from
// the name, and the end is the last write to the file; an end time in the name is not used.
bool LocalFileSpan(const LocalFileName& name, bool download, const QDate& folderDay, const CTime& lastWrite,
                   CTime* begin, CTime* end)
{
    if (!download) {
        if (!MakeTime(folderDay, name.hasTimes ? name.begin : LocalNameTime {}, begin))
            return false;
        *end = lastWrite;
        return true;
    }
    if (!name.hasTimes)
        return false;
    const auto date = [](const LocalNameTime& t) {
        // Rejects month and day values outside their ranges; a day the month lacks, such as 31 in
        // a 30-day month, gives an invalid QDate that MakeTime refuses.
        return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 ? QDate(t.year, t.month, t.day) : QDate();
    };
    if (!MakeTime(date(name.begin), name.begin, begin))
        return false;
    if (!name.hasEnd) {
        *end = *begin;
        return true;
    }
    return MakeTime(date(name.end), name.end, end);
}

// A group missing from the name means no match for a selection that needs it. Other selection
// values accept the file.
bool MatchesLocalSelection(const LocalSearchCriteria& c, const LocalFileName& name)
{
    // The writers escape "_", "(" and ")" in the identifier; an ordinary one stays as it is.
    const auto sameDevice = [&] {
        return name.hasDevice &&
               (name.deviceId == c.deviceId || name.deviceId == SanitizeFileNamePart(c.deviceId, QStringLiteral("_()")));
    };
    switch (c.selection) {
    case kSelectDepartment:
        return name.hasDepartment &&
               std::find(c.departments.begin(), c.departments.end(), name.department) != c.departments.end();
    case kSelectDevice: return sameDevice();
    case kSelectChannel: return sameDevice() && name.hasChannel && name.channel == c.channel;
    default: return true;
    }
}

bool OverlapsSearchRange(const CTime& begin, const CTime& end, const CTime& start, const CTime& stop)
{
    // Sorting the two ends first lets a span whose end lies before its begin still be compared.
    // Touching counts as overlap: 10:00 to 10:30 matches a search that starts at 10:30.
    const CTime first = std::min(begin, end);
    const CTime last = std::max(begin, end);
    return first <= stop && last >= start;
}

QString FileLengthKbText(std::int64_t length)
{
    // Whole kilobytes, rounded down after adding one byte: 1022 gives 0, 1023 gives 1 and 2048
    // gives 2. Negative lengths show as 0.
    return QString::number((std::max<std::int64_t>(length, 0) + 1) / 1024);
}

std::vector<QDate> SearchDays(const CTime& start, const CTime& end)
{
    std::vector<QDate> days;
    const QDate first(start.GetYear(), start.GetMonth(), start.GetDay());
    const QDate last(end.GetYear(), end.GetMonth(), end.GetDay());
    // Both days are included and the time of day is ignored, so a range within one day gives one
    // entry. An end day before the start day gives an empty list.
    for (QDate day = first; day.isValid() && day <= last; day = day.addDays(1))
        days.push_back(day);
    return days;
}

std::vector<LocalFileRow> ScanLocalDayFolder(const QString& folder, const QDate& day,
                                             const LocalSearchCriteria& criteria, const std::atomic<bool>* stop)
{
    std::vector<LocalFileRow> rows;
    std::map<QString, std::size_t> stems;   // voice talk: a stem's row
    const bool download = criteria.fileType == kFileDownload;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& file : files) {
        // A stop request ends the scan early, and the rows found so far are still returned.
        if (stop && stop->load())
            break;
        const QString fileName = file.fileName();
        if (file.size() == 0 || !LocalFileExtensionAccepted(criteria.fileType, fileName))
            continue;
        const LocalFileName name = ParseLocalFileName(fileName, download);
        if (!MatchesLocalSelection(criteria, name))
            continue;
        CTime begin;
        CTime end;
        const CTime lastWrite(file.lastModified().toSecsSinceEpoch());
        if (!LocalFileSpan(name, download, day, lastWrite, &begin, &end) ||
            !OverlapsSearchRange(begin, end, criteria.start, criteria.end))
            continue;
        const QString path = file.filePath();
        // Voice talk files with the same stem share one row. Sorted by name, "x.dat", "x.des" and
        // "x.src" give one row that shows the last name but keeps the path of the ".dat" file.
        // Times and size stay those of the first file accepted.
        if (criteria.fileType == kFileVoiceTalk) {
            const auto known = stems.find(Stem(fileName));
            if (known != stems.end()) {
                LocalFileRow& row = rows[known->second];
                row.shownName = fileName;
                if (fileName.endsWith(QLatin1String(".dat")))
                    row.path = path;
                continue;
            }
            // Stores the index of the row pushed just below, hence before the push. An index stays
            // valid when the vector grows, where a pointer would not.
            stems.emplace(Stem(fileName), rows.size());
        }
        rows.push_back(LocalFileRow {path, fileName, begin, end, file.size()});
    }
    return rows;
}

// Deletes a file and, for voice talk, its companions. Deleting "x.dat" also takes "x.src" and
// "x.des"; deleting "x.src" takes "x.des" but leaves "x.dat", and the other way round for "x.des".
// The result depends on the named file alone: if that fails the companions stay, and a companion
// that is absent is no error.
bool DeleteLocalFileGroup(const QString& path)
{
    const QString stem = path.left(path.size() - 4);
    const auto remove = [](const QString& file) { return QFile::remove(file); };
    const struct {
        const char* ending;
        const char* others[2];
    } groups[] = {{".dat", {".src", ".des"}}, {".src", {".des", nullptr}}, {".des", {".src", nullptr}}};
    for (const auto& g : groups) {
        if (!path.endsWith(QLatin1String(g.ending)))
            continue;
        if (!remove(path))
            return false;
        for (const char* other : g.others)
            if (other)
                remove(stem + QLatin1String(other));
        return true;
    }
    return remove(path);
}

// The page's methods choose their player through this mapping. Values of 1 and below, negative
// ones included, go to Dh. kVendorVoiceTalk has to fall under None, because Progress handles voice
// talk only after the three players are ruled out.
LocalPlayer PlayerForVendor(int vendor)
{
    if (vendor <= 1)
        return LocalPlayer::Dh;
    if (vendor == 2)
        return LocalPlayer::PlayM4;
    if (vendor == 8)
        return LocalPlayer::Qv;
    return LocalPlayer::None;
}

LocalOpenPlan PlanLocalOpen(int tailResult, int tailVendor, int defaultVendor)
{
    LocalOpenPlan plan;
    // A negative tail result means the vendor from the tail is not used: -1 gives the default
    // vendor, and -3 does too but also refuses the file. A result of 0 takes the tail's vendor,
    // and 1 marks voice talk, which replaces either.
    plan.vendor = tailResult < 0 ? defaultVendor : tailVendor;
    plan.cannotOpen = tailResult == -3;
    if (tailResult == 1) {
        plan.voiceTalk = true;
        plan.vendor = kVendorVoiceTalk;
    }
    return plan;
}

LocalButtonStates ComputeLocalButtonStates(int buttonState, int speedIndex, int playState, int vendor)
{
    //                                 play   stop   pause  fast   slow   back   fwd    snap   slider
    static const LocalButtonStates kTable[8] = {
        {false, false, false, false, false, false, false, false, false},
        {true, false, false, false, false, false, false, false, false},
        {false, true, true, true, true, true, true, true, true},
        {true, false, false, false, false, false, false, false, false},
        {true, true, false, false, false, true, true, true, true},
        {false, true, true, false, false, false, false, false, true},
        {true, true, false, false, false, false, false, false, false},
        {true, true, true, false, false, true, true, true, false},
    };
    // The state is the row number in the table, held to 0 through 7 so that it cannot read
    // outside. The adjustments below work on a copy.
    LocalButtonStates s = kTable[std::clamp(buttonState, 0, 7)];
    // Index 4 and -4 are the ends of the speed range, so the button that would go further is
    // switched off.
    if (speedIndex == 4)
        s.fast = false;
    if (speedIndex == -4)
        s.slow = false;
    if (speedIndex != 0 && playState == kPlayPlaying)
        s.play = true;   // Play goes back to normal speed
    // Paused voice talk has no picture to capture or step through.
    if (playState == kPlayPaused && vendor == kVendorVoiceTalk)
        s.snapshot = s.frameBack = s.frameForward = false;
    return s;
}

int VolumeFilledWidth(int volume, int barWidth)
{
    // Maps 0 to 65535 onto the bar, rounding down: 32767 on a bar 100 wide fills 49.
    return int(double(std::clamp(volume, 0, 65535)) / 65535.0 * double(barWidth));
}

std::vector<CRect> VolumeBars(int volume, const CRect& bar)
{
    std::vector<CRect> bars;
    const int filled = VolumeFilledWidth(volume, bar.Width());
    if (filled <= 0)
        return bars;
    // Bars are 5 wide with a gap of 1, and one is drawn for each start that lies within the filled
    // width: a width of 13 gives starts at 0, 6 and 12. The last bar may reach beyond the filled
    // width.
    for (int x = bar.left; x - bar.left <= filled; x += 6)
        bars.emplace_back(x, bar.top, x + 5, bar.bottom);
    return bars;
}

int VolumeFromClick(int x, const CRect& bar)
{
    // Avoids dividing by zero before the bar has a size.
    if (bar.Width() <= 0)
        return 0;
    // The reverse of VolumeFilledWidth: a click 50 into a bar 100 wide gives 32767. Clicks beside
    // the bar end up at 0 or 65535.
    return std::clamp(int(double(x - bar.left) / double(bar.Width()) * 65535.0), 0, 65535);
}
