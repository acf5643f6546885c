#pragma once
// The decisions of the local settings dialog as plain functions: what its boxes offer and
// select, where each page's controls stand, the checks of a save in their order, how a saved
// form becomes the live settings and the stored record, and the values of "Return".

#include "core/AppSettings.h"
#include "users/LocalConfigRecord.h"

#include <QString>
#include <QStringList>

#include <vector>

// ---- what the boxes offer ----

// The start divisions under "MaxScreen": every size up to n for 1..35, all eleven otherwise.
std::vector<int> StartDivisionEntries(const QString& maxScreen);
// The selection of a monitor box with `monitors` monitors: the live value when it is not above
// the number of monitors, else entry 0 ("NotConfig").
int MonitorSelection(int live, int monitors);
// The port box's selection for the live port with `ports` entries; -1 when it has none.
int PortSelection(int livePort, int ports);
// The languages that have a file in the language folder, in code order (1 Chinese, 2 English,
// 3 Spanish, 4 "U .S .A"), as codes.
std::vector<int> InstalledLanguageCodes(const QString& languageFolder);
// The language box's text of a code (untranslated key).
const char* LanguageNameKey(int code);

// The four default folders: the program's folder followed by "Record", "PIC", "Talk",
// "Download"; and how a path edit shows a live folder (the default's display text, the
// translated "DefaulPath" with the folder in brackets, when they are the same).
enum LocalFolder { kFolderRecord, kFolderPic, kFolderTalk, kFolderDownload };
QString DefaultLocalFolder(const QString& programDirectory, LocalFolder folder);
QString DefaultFolderDisplayText(const QString& translatedDefault, const QString& folder);
QString ShownFolder(const QString& live, const QString& defaultFolder, const QString& display);
// The folder a path edit's text stands for: the default folder for its display text.
QString StoredFolder(const QString& edit, const QString& defaultFolder, const QString& display);

// A colour picked for the on-screen display: pure black becomes 0x010101.
COLORREF PickedOsdColour(COLORREF picked);

// ---- the pages ----

// One control of the six pages: its page and row, kind, text (a language key), template size
// and how it stands in its row.
enum class LocalSetKind { Label, Static, Edit, Combo, Check, Radio, Button };
enum class LocalSetPlace { Label, First, Adjacent, Gap2, Gap10 };
struct LocalSetControlSpec {
    int page;
    int row;
    int id;
    LocalSetKind kind;
    const char* text;
    int width;
    int height;
    LocalSetPlace place;
};
const std::vector<LocalSetControlSpec>& LocalSetControls();

struct PlacedControl {
    int id;
    CRect rect;
};
// The controls of page 0..5 where ShowPage puts them (template sizes kept); none for others.
std::vector<PlacedControl> LocalSetPageLayout(int page);

// ---- the save ----

// What the dialog's controls hold when "Save" is pressed.
struct LocalSetForm {
    QString recordPath, picPath, talkPath, downloadPath;
    QString recordTime, logNum, treeLevel, playbackBefore, timeInterval, timeBound;
    QString startDivision;          // the selected entry's text; null without a selection
    int transport = -1;             // selected entry 0..2, -1 none
    int autoTaskEntry = 0;          // 0 "NotConfig"
    int autoTaskNo = 0;             // the entry's item data
    QString autoTaskName;
    int devName = 0, mapFullShow = 0, startFullScreen = 0, onlyRead = 0, talkDownload = 0, windowToolbar = 0;
    int managePage = 0, playbackPage = 0, picPage = 0, alarmPage = 0;
    int lamps[5] = {};              // video record, detect, cover, lose, external
    int language = 0;               // the selected entry's code, 0 none
    int osdTextSize = -1, osdPosition = -1, osdAble = -1;  // -1: no radio of the group set
    COLORREF osdBkColor = 0x323232, osdTextColor = 0xFFFFFF;
    int portEntry = -1;             // selected "COM" entry, -1 none
    int portCount = 0;              // entries of the port box
    QString baudRate, byteSize;     // selected texts
    int parity = -1, stopBits = -1;
};

// The first failed check of a save, in the fixed order; `control` 0 when all pass.
struct LocalSetCheck {
    int control = 0;
    const char* messageKey = nullptr;
    bool selectAfter = false;       // the focus goes after the message, with the text selected
    bool Passed() const { return control == 0; }
};
LocalSetCheck CheckLocalSetForm(const LocalSetForm& form);

// What a save changed that running parts must hear of.
struct LocalSetSaved {
    bool transportSet = false;      // the transport box had a selection: ILogicMdl::SetMode
    int transport = 0;
    bool serialChanged = false;
    int language = 0;               // the stored language code
};
// Writes a checked form into the live settings and fills the record from them: a path edit
// holding its default's display text stands for the default folder; `currentLanguage` is kept
// when the form has none.
LocalSetSaved SaveLocalSetForm(const LocalSetForm& form, const QString defaults[4], const QString displayTexts[4],
                               LocalSettings& live, int currentLanguage, LocalConfigRecord& record);
// The record of live settings (texts in the ANSI code page, cut to their fields).
LocalConfigRecord BuildLocalConfigRecord(const LocalSettings& live, int language);

// The controls' values of an opening, from the live settings: folders shown as their display
// texts when they are the defaults, a playback lead of 0 as "10", an empty tree level as "0",
// monitor and port selections by their rules (`monitors` monitors, `ports` port entries).
LocalSetForm LocalSetFormFromSettings(const LocalSettings& live, const QString defaults[4], const QString displayTexts[4],
                                      int language, int monitors, int ports);
// The controls' values of "Return", over a form: folders as their display texts, the rest as
// the dialog's defaults (the current language stays).
void ApplyReturnDefaults(LocalSetForm& form, const QString displayTexts[4], int currentLanguage);
