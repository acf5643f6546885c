#pragma once
// The compiled-in skin tables of the playback family: the 46 bitmap names of the playback
// window, its remote playback page, the record calendar and the download page, the source
// rectangles cut out of them and the rows that make their controls; and the tool bar's own
// table.

#include "skin/SkinLayoutRow.h"

class CProcessListCtrl;

// Bitmap indexes of the playback table.
enum PlaybackBitmap : int {
    kPbPageBack = 0,       // "blackplay_bg_01.bmp"
    kPbHeader = 1,         // "videoimp_head_01.bmp"
    kPbHeadTabs = 2,       // four states each from here on
    kPbExit = 6,
    kPbLeftTabs = 10,
    kPbFull = 14,
    kPbPlayButtons = 18,
    kPbVolume = 22,
    kPbVolumeMute = 23,
    kPbCombo = 24,
    kPbSearchCombo = 28,
    kPbDay = 32,           // "day_01.bmp"
    kPbPrevMonth = 33,
    kPbNextMonth = 37,
    kPbSliderChannel = 41,
    kPbSliderThumb = 42,
    kPbBitmapCount = 46,
};

// Row indexes of the playback table (the download page's rows keep their places: 26 and 27
// its combos, 28 and 29 its buttons, 33 and 34 its search, 37 and 38 the slider).
enum PlaybackRow : int {
    kRowTabPlayback = 0,
    kRowTabDownload,
    kRowTabLocalFile,
    kRowTabAlarmSearch,
    kRowHide,
    kRowClose,
    kRowOrganize = 6,
    kRowRecordList,
    kRowFullScreen,
    kRowCapture,
    kRowRecord,
    kRowPause,
    kRowPlay,
    kRowQuick,
    kRowSlow,
    kRowNextFrame,
    kRowStop,
    kRowAllStop,
    kRowSynPlay,
    kRowSlice,
    kRowVolume,
    kRowPrevMonth = 21,
    kRowNextMonth = 22,
    kRowSource = 23,
    kRowType = 24,
    kRowDownloadSource = 26,
    kRowDownloadType = 27,
    kRowDownloadStart = 28,
    kRowDownloadEnd = 29,
    kRowTreeSearch = 31,
    kRowTreeFind = 32,
    kRowDownloadSearch = 33,
    kRowDownloadFind = 34,
    kRowSliderChannel = 37,
    kRowSliderThumb = 38,
    kPlaybackRowCount = 39,
};

SkinRowTable& PlaybackSkinTable();

// The tool bar's table: "PbTool_bg.bmp" first, then the play buttons, the two volume marks and
// the full-screen button; rows in the order of its ten buttons.
enum PbToolRow : int {
    kToolRowFullScreen = 0,
    kToolRowCapture,
    kToolRowRecord,
    kToolRowPause,
    kToolRowPlay,
    kToolRowQuick,
    kToolRowSlow,
    kToolRowNextFrame,
    kToolRowStop,
    kToolRowVolume,
    kPbToolRowCount,
};
SkinRowTable& PbToolSkinTable();

// The record list's colours and its columns from the number to the file length, as the playback
// page and the download dialog share them; the index of the next column.
int InitRecordListColumns(CProcessListCtrl& list, COLORREF back, COLORREF headerText, DWORD extraStyle);
