#pragma once
// The players' progress: the positions and status texts the wrappers compute from what the
// libraries report, and the snapshot's folder and name. Plain functions, so each rule is a row
// of a test.

#include "platform/win/WinTypes.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

class CTime;

using PlayerTranslator = std::function<QString(const QString&)>;

// Puts the values into a text's placeholders in order (%d, %u, %s with an optional zero flag
// and width, %% a percent sign); a translation is never used as a printf format. Placeholders
// without a value stay as they are.
QString FillPlaceholders(const QString& format, std::initializer_list<QVariant> values);

// What the "dhplay" and "qvplay" wrappers read from their library for one progress report.
struct SdkProgressFacts {
    bool indexed = false;
    DWORD playedSeconds = 0;
    DWORD totalSeconds = 0;
    float relative = 0.0f;        // 0..1
    DWORD currentFrameNum = 0;    // from 0
    DWORD totalFrames = 0;
    DWORD framesPlayed = 0;
    DWORD currentFrame = 0;
    int speed = 0;                // -4..4
    int frameStep = 0;            // 1 forward, -1 back, 0 none
};
// 0..200.
int SdkProgressPosition(const SdkProgressFacts& facts);
QString SdkSpeedText(int speed, int frameStep, const PlayerTranslator& tr);
QString SdkProgressText(const SdkProgressFacts& facts, const PlayerTranslator& tr);

// The PlayM4 wrapper's report: the percent and its status text.
struct PlayM4ProgressFacts {
    DWORD playedSeconds = 0;
    DWORD totalSeconds = 0;
    DWORD currentFrame = 0;
    DWORD totalFrames = 0;
    int speed = 0;
    int frameStep = 0;
};
int PlayM4Percent(const PlayM4ProgressFacts& facts);
// The reported position: one more than the percent when it rose since the last report.
int PlayM4ReportedPosition(int percent, int lastPosition);
QString PlayM4ProgressText(const PlayM4ProgressFacts& facts, const PlayerTranslator& tr);
// The millisecond a seek to the percent goes to, and whether it is far enough from the last
// reported position to be made.
DWORD PlayM4SeekMs(int percent, DWORD totalSeconds);
bool PlayM4SeekAllowed(int percent, int lastPosition);

// The snapshot's file name from the played file's path ("<first part of the name>_%H%M%S.bmp");
// empty when the path has no folder before the name or the name no "_" after its first
// character.
QString SnapshotFileName(const QString& playedPath, const CTime& now);
// Makes <pictures>/<user>/<%Y%m%d> one level at a time (the current directory is never used);
// empty when a level can be neither found nor made.
QString EnsureSnapshotFolder(const QString& pictures, const QString& user, const CTime& now);
