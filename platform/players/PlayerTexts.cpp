/*
 * Turns the numbers of a progress report into positions, seek targets and status lines, and builds
 * the folder and name a snapshot is saved under. Translatable texts start as keys that Tr passes
 * through the translator, after which FillList puts the values in. Nothing is kept between calls:
 * the last reported position, which the PlayM4 rules compare against, comes in as an argument.
 * EnsureSnapshotFolder is the one function here that touches the disk.
 */
#include "platform/players/PlayerTexts.h"

#include "platform/win/Clock.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

#include <algorithm>

namespace {

// With an empty translator the key itself is the text.
QString Tr(const PlayerTranslator& tr, const char* key)
{
    const QString text = QString::fromLatin1(key);
    return tr ? tr(text) : text;
}

// Copies the format once from left to right and never rescans what it inserted, so a percent sign
// inside a value stays plain text. "%02d" with 7 gives "07"; a value longer than the width is not
// cut.
QString FillList(const QString& format, const QList<QVariant>& values)
{
    QString out;
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%') || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        int j = i + 1;
        if (format[j] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
            continue;
        }
        const bool zero = format[j] == QLatin1Char('0');
        if (zero)
            ++j;
        int width = 0;
        // The bound stops a long run of digits in a translation from overflowing the width, which
        // can reach 999 at most.
        while (j < format.size() && format[j].isDigit() && width < 100)
            width = width * 10 + format[j++].digitValue();
        const QChar kind = j < format.size() ? format[j] : QChar();
        // An unknown kind or a missing value puts out the percent sign alone; the loop then copies
        // the rest of the placeholder as ordinary text, and no value is used up.
        if (next >= values.size() || (kind != QLatin1Char('d') && kind != QLatin1Char('u') && kind != QLatin1Char('s'))) {
            out += format[i];
            continue;
        }
        const QVariant& v = values[next++];
        const QString text = kind == QLatin1Char('s') ? v.toString() : QString::number(v.toLongLong());
        out += width > 0 ? text.rightJustified(width, zero ? QLatin1Char('0') : QLatin1Char(' ')) : text;
        i = j;
    }
    return out;
}

// The values of "%02d:%02d:%02d/%02d:%02d:%02d": played hours within a day, total hours whole.
QList<QVariant> TimeValues(DWORD played, DWORD total)
{
    // 90061 seconds are 25 h 1 min 1 s: as the played time they read 01:01:01, as the total
    // 25:01:01.
    return {qulonglong((played / 3600) % 24), qulonglong((played % 3600) / 60), qulonglong(played % 60),
            qulonglong(total / 3600),         qulonglong((total % 3600) / 60),  qulonglong(total % 60)};
}

// The number shown for a speed step, the same in both directions: step 1 and step -1 both give 2,
// step 3 gives 4.
int Factor(int speed)
{
    return speed > 0 ? speed + 1 : -speed + 1;
}

}  // namespace

QString FillPlaceholders(const QString& format, std::initializer_list<QVariant> values)
{
    return FillList(format, QList<QVariant>(values));
}

// ---- the twins

int SdkProgressPosition(const SdkProgressFacts& f)
{
    if (f.totalSeconds != 0 && f.indexed) {
        const DWORD p = f.playedSeconds;
        // The position stays 0 until the second before the current one already reaches position 1.
        // With a total of 1000 s, 5 s gives 0 (4 * 200 is below 1000) and 6 s gives 1200 / 1000 =
        // 1. The 64-bit product keeps long files from overflowing.
        return p >= 1 && (std::uint64_t(p) - 1) * 200 >= f.totalSeconds ? int(std::uint64_t(p) * 200 / f.totalSeconds)
                                                                        : 0;
    }
    // Without an index or a total, the library's relative position stands in: 0.5 gives 100.
    return int(std::clamp(f.relative, 0.0f, 1.0f) * 200.0);
}

QString SdkSpeedText(int speed, int frameStep, const PlayerTranslator& tr)
{
    // Speed comes before the frame step, so a step shows up in the text at speed 0 only. Steps 1
    // to 3 read as 2 to 4, and step 4 has a text without a number.
    if (speed > 0)
        return speed >= 4 ? Tr(tr, LANG_KEY("Speed MAX"))
                          : FillPlaceholders(Tr(tr, LANG_KEY("Speed %dX")), {Factor(speed)});
    if (speed < 0)
        return speed <= -4 ? Tr(tr, LANG_KEY("Speed MIN"))
                           : FillPlaceholders(Tr(tr, LANG_KEY("Speed -%d")), {Factor(speed)});
    if (frameStep == 1)
        return Tr(tr, LANG_KEY("FrameForward"));
    if (frameStep == -1)
        return Tr(tr, LANG_KEY("FrameBackward"));
    return Tr(tr, LANG_KEY("Normal speed"));
}

QString SdkProgressText(const SdkProgressFacts& f, const PlayerTranslator& tr)
{
    // Frame numbers count from 0, so the first of 250 pictures reads "1/250". Before the index is
    // read there is no total to show, and the plain counters take the place of both parts.
    const QString frames =
        f.indexed ? FillPlaceholders(QStringLiteral("%d/%d"), {qulonglong(f.currentFrameNum) + 1, qulonglong(f.totalFrames)})
                  : FillPlaceholders(Tr(tr, LANG_KEY("Have been played frame:   %d")), {qulonglong(f.framesPlayed)});
    const QString times =
        f.indexed ? FillList(QStringLiteral("%02d:%02d:%02d/%02d:%02d:%02d"), TimeValues(f.playedSeconds, f.totalSeconds))
                  : FillPlaceholders(Tr(tr, LANG_KEY("Current Frame:   %d")), {qulonglong(f.currentFrame)});
    const QString gap(5, QLatin1Char(' '));
    return SdkSpeedText(f.speed, f.frameStep, tr) + gap + frames + gap + times;
}

// ---- PlayM4

int PlayM4Percent(const PlayM4ProgressFacts& f)
{
    // Widened before the multiplication, since seconds times 100 can exceed 32 bits. A file
    // without a known length reports 0.
    return f.totalSeconds ? int(std::uint64_t(f.playedSeconds) * 100 / f.totalSeconds) : 0;
}

// With a last position of 39, 40 percent is reported as 41; if 40 percent comes again with 41 as
// the last position, it is reported as 40.
int PlayM4ReportedPosition(int percent, int lastPosition)
{
    return percent > lastPosition ? percent + 1 : percent;
}

// The values must be listed in the order of the format's placeholders: the leading word, the
// factor where the format has one, two frame numbers, then six time parts. Speed -2 begins with
// the translated "Rate" followed by "-3".
QString PlayM4ProgressText(const PlayM4ProgressFacts& f, const PlayerTranslator& tr)
{
    QList<QVariant> values;
    QString format;
    const int factor = Factor(f.speed);
    if (f.speed > 0) {
        values = {Tr(tr, LANG_KEY("Rate"))};
        // A factor above 4 means step 4 or beyond; that format has no place for the factor, so
        // none is appended, or every later number would shift by one.
        if (factor > 4) {
            format = QStringLiteral("%s MAX             %d/%d  %02d:%02d:%02d/%02d:%02d:%02d");
        } else {
            format = QStringLiteral("%s %dX             %d/%d  %02d:%02d:%02d/%02d:%02d:%02d");
            values.append(factor);
        }
    } else if (f.speed < 0) {
        values = {Tr(tr, LANG_KEY("Rate"))};
        if (factor > 4) {
            format = QStringLiteral("%s MIN            %d/%d  %02d:%02d:%02d/%02d:%02d:%02d");
        } else {
            format = QStringLiteral("%s -%d            %d/%d  %02d:%02d:%02d/%02d:%02d:%02d");
            values.append(factor);
        }
    } else {
        // At speed 0 the whole format goes through the translator, not just its leading word.
        format = Tr(tr, LANG_KEY("%s          %d/%d  %02d:%02d:%02d/%02d:%02d:%02d"));
        values = {f.frameStep == 1    ? Tr(tr, LANG_KEY("FrameForward"))
                  : f.frameStep == -1 ? Tr(tr, LANG_KEY("FrameBackward"))
                                      : Tr(tr, LANG_KEY("Normal speed"))};
    }
    values.append(qulonglong(f.currentFrame));
    values.append(qulonglong(f.totalFrames));
    values.append(TimeValues(f.playedSeconds, f.totalSeconds));
    return FillList(format, values);
}

// 50 percent of 120 s is 50 * 1000 / 100 * 120 = 60000 ms. A negative percent counts as 0.
DWORD PlayM4SeekMs(int percent, DWORD totalSeconds)
{
    return DWORD(std::uint64_t(std::max(percent, 0)) * 1000 / 100 * totalSeconds);
}

// With a last position of 41, 39 to 43 are refused, while 38 and 44 are allowed.
bool PlayM4SeekAllowed(int percent, int lastPosition)
{
    return std::abs(percent - lastPosition) >= 3;
}

// ---- snapshots

QString SnapshotFileName(const QString& playedPath, const CTime& now)
{
    // Either kind of slash may end the folder part. "/rec/cam1_2.dav" at 14:05:09 gives
    // "cam1_140509.bmp".
    const int slash = std::max(playedPath.lastIndexOf(QLatin1Char('/')), playedPath.lastIndexOf(QLatin1Char('\\')));
    if (slash < 1)
        return QString();
    const QString name = playedPath.mid(slash + 1);
    const int underscore = name.indexOf(QLatin1Char('_'));
    if (underscore < 1)
        return QString();
    return name.left(underscore) + QLatin1Char('_') + now.Format(QStringLiteral("%H%M%S")) + QStringLiteral(".bmp");
}

QString EnsureSnapshotFolder(const QString& pictures, const QString& user, const CTime& now)
{
    if (pictures.isEmpty())
        return QString();
    const QString top = NormalizePath(pictures);
    const QString userFolder = JoinPath(top, SanitizeFileNamePart(user));
    const QString day = JoinPath(userFolder, now.Format(QStringLiteral("%Y%m%d")));
    // Parents come first because mkdir makes a single level; the folder that holds the pictures
    // folder must therefore exist already.
    for (const QString& folder : {top, userFolder, day})
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            return QString();
    return day;
}
