#pragma once
// The templates of the record download page (111) and the slice analysis page (229).

#include "platform/win/WinTypes.h"

// ---- the download page
constexpr int IDC_DL_TREE = 1021;
constexpr int IDC_DL_RECORD_LIST = 1015;
constexpr int IDC_DL_SOURCE = 1026;
constexpr int IDC_DL_TYPE = 1027;
constexpr int IDC_DL_START = 1050;
constexpr int IDC_DL_END = 1196;
constexpr int IDC_DL_SEARCH = 4709;
constexpr int IDC_DL_FIND = 4710;
constexpr int IDC_DL_FROM = 1084;
constexpr int IDC_DL_TO = 1088;
constexpr int IDC_DL_CHECK_FROM = 1086;
constexpr int IDC_DL_CHECK_TO = 1087;
constexpr int IDC_DL_SOURCE_LABEL = 1291;
constexpr int IDC_DL_TYPE_LABEL = 1292;
constexpr UINT ID_DL_START_DOWNLOAD = 10012;
constexpr UINT ID_DL_END_DOWNLOAD = 10013;

void RegisterDownloadSliceResources();
