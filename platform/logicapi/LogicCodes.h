/*
 * Numbers the requests, notifications, video levels and results exchanged with the logic module,
 * as compile-time constants. Requests and notifications are separate number spaces that share many
 * values: 101 is Login one way and LoginResult the other, so a code means something only together
 * with the direction of its record. Some names occur in two namespaces as well, MapData1 and
 * UserDeleted among them, so use sites need the qualifier. Parts of the request list must stay
 * consecutive, because the record builders test ranges and index tables by difference.
 */
#pragma once
// Request codes (LogicCommand::code) and notification codes (LogicNotify::code).

#include "platform/win/WinTypes.h"

namespace LogicReq {
// Login, devices and administration
constexpr UINT Login = 101;
constexpr UINT AdminRequest4 = 304;
constexpr UINT ChangePassword = 408;
constexpr UINT SoftwareUpdate = 410;
constexpr UINT RebootDevice = 416;
constexpr UINT ReadDeviceTime = 417;
constexpr UINT SetDeviceTime = 418;
constexpr UINT AdminDeviceDetails = 420;
constexpr UINT DeviceTreeRequest = 902;
constexpr UINT SendTvWallConfig = 903;
constexpr UINT AdminRequest5 = 908;
// E-map data
constexpr UINT MapData1 = 301;
constexpr UINT MapData2 = 302;
// Live video, local recording and talk
constexpr UINT OpenVideo = 201;
constexpr UINT CloseVideo = 203;
constexpr UINT StartLocalRecord = 206;
constexpr UINT StopLocalRecord = 207;
// The on and off codes for talk are not neighbours: 210 pairs with 703 and 211 with 704, both 493
// apart, so adding one to an on code doesn't give its off code.
constexpr UINT TalkRecordOn = 210;
constexpr UINT TalkWindowOn = 211;
constexpr UINT StartTalk = 701;
constexpr UINT StopTalk = 702;
constexpr UINT TalkRecordOff = 703;
constexpr UINT TalkWindowOff = 704;
constexpr UINT TalkValue = 907;
// Playback, download and slice analysis
constexpr UINT QueryRecords = 501;
constexpr UINT StartPlayback = 502;
constexpr UINT PausePlayback = 503;
constexpr UINT StopPlayback = 504;
constexpr UINT SeekPlaybackTime = 505;
constexpr UINT StartPlaybackRecord = 507;
constexpr UINT StopPlaybackRecord = 508;
constexpr UINT StartDownload = 509;
constexpr UINT StopDownload = 510;
constexpr UINT StartSlice = 513;
constexpr UINT StopSlice = 514;
constexpr UINT SliceControl1 = 516;
constexpr UINT SliceControl2 = 517;
// Pan-tilt-zoom
constexpr UINT PtzMove = 601;
constexpr UINT PtzLens = 602;
constexpr UINT PtzPreset = 603;
constexpr UINT PtzPosition3D = 607;
constexpr UINT PtzAux = 608;
// Alarm messages, VMS and TV wall
constexpr UINT AlarmToServer = 802;
constexpr UINT AlarmTunnel = 804;
constexpr UINT CdsTunnel = 805;
constexpr UINT VmsTunnel = 901;
constexpr UINT TvWallPicture = 904;
// Tasks, plans and configurations
constexpr UINT OpenTask = 1001;
constexpr UINT StopTask = 1002;
constexpr UINT PauseTask = 1003;
constexpr UINT RenewTask = 1004;
constexpr UINT StartPlan = 1005;
constexpr UINT StopPlan = 1006;
// From here to DeleteConfig the codes run new, modify, delete for plans, then tasks, then
// configurations. SchemeChangeLogKey uses code - NewPlan as a table index, so 1012 gives 5, the
// sixth text, "Delete task". A code inserted or reordered here needs the same change in that
// table.
constexpr UINT NewPlan = 1007;
constexpr UINT ModifyPlan = 1008;
constexpr UINT DeletePlan = 1009;
constexpr UINT NewTask = 1010;
constexpr UINT ModifyTask = 1011;
constexpr UINT DeleteTask = 1012;
constexpr UINT NewConfig = 1013;
constexpr UINT ModifyConfig = 1014;
constexpr UINT DeleteConfig = 1015;
// Operation-log records
constexpr UINT LogStartConfig = 1016;
constexpr UINT LogStopConfig = 1017;
// The three project codes are table indexes too, through code - LogNewProject in AlarmPlanLogKey,
// so 1018 to 1020 must stay consecutive and in this order.
constexpr UINT LogNewProject = 1018;
constexpr UINT LogModifyProject = 1019;
constexpr UINT LogDeleteProject = 1020;
constexpr UINT LogStartProject = 1021;
constexpr UINT LogStopProject = 1022;
constexpr UINT LogModifyGlobal = 1023;
constexpr UINT LogModifyRelate = 1024;
constexpr UINT LogLogin = 1026;
constexpr UINT LogLogout = 1027;
constexpr UINT LogStartRealPlay = 1028;
constexpr UINT LogStopRealPlay = 1029;
constexpr UINT LogStartPlayback = 1030;
constexpr UINT LogStopPlayback = 1031;
constexpr UINT LogStartTalk = 1032;
constexpr UINT LogStopTalk = 1033;
constexpr UINT LogAlarmRecord = 1034;
constexpr UINT LogAlarmConfirm = 1035;
constexpr UINT LogAlarmArm = 1036;
constexpr UINT LogRecordQuery = 1037;
constexpr UINT LogCatchPicture = 1038;
constexpr UINT LogStartRecord = 1039;
constexpr UINT LogStopRecord = 1040;
constexpr UINT LogTelvAlarm = 1041;

// Both ends are inclusive: 1015 (DeleteConfig) fails and 1016 passes. 1025 passes too, although
// the list has no name for it. The bounds are literals, so a log code added after 1041 is not
// recognised until the upper one is raised.
constexpr bool IsOperationLog(UINT code) { return code >= 1016 && code <= 1041; }
}  // namespace LogicReq

namespace LogicNtf {
constexpr UINT LoginResult = 101;
constexpr UINT OrganizationChanged = 103;
constexpr UINT UserDeleted = 104;
constexpr UINT VideoOpened = 201;
constexpr UINT VideoEvent = 202;
constexpr UINT VideoClosed = 203;
constexpr UINT LocalRecordStarted = 206;
constexpr UINT LocalRecordStopped = 207;
constexpr UINT VideoPaused = 209;
constexpr UINT MapData1 = 301;
constexpr UINT MapData2 = 302;
constexpr UINT MapData3 = 303;
constexpr UINT MapData4 = 1000401;
constexpr UINT OrganizationLoaded = 402;
constexpr UINT DeviceOnline = 403;
constexpr UINT ServerNodeCheck = 404;
constexpr UINT AlarmHostOnline = 405;
constexpr UINT PasswordResult = 408;
constexpr UINT NoAction409 = 409;
constexpr UINT UpdateResult = 410;
constexpr UINT UpdateDownloaded = 411;
constexpr UINT TelvOnline = 413;
constexpr UINT DeviceTimeRead = 417;
constexpr UINT DeviceTimeSet = 418;
constexpr UINT AdminDeviceDetails = 420;
constexpr UINT DeviceStates = 421;
constexpr UINT RecordQueryResult = 501;
constexpr UINT PlaybackStarted = 502;
constexpr UINT PlaybackPaused = 503;
constexpr UINT PlaybackStopped = 504;
constexpr UINT PlaybackProgress = 506;
constexpr UINT DownloadStarted = 509;
constexpr UINT DownloadStopped = 510;
constexpr UINT DownloadProgress = 511;
constexpr UINT NoAction512 = 512;
constexpr UINT SliceFinished = 515;
constexpr UINT SliceRepaint = 517;
constexpr UINT PresetResult = 603;
constexpr UINT PresetList = 604;
constexpr UINT CruiseList = 605;
constexpr UINT CruiseResult = 606;
constexpr UINT TalkStarted = 701;
constexpr UINT TalkStopped = 702;
constexpr UINT DeviceAlarm = 801;
constexpr UINT HostArmState = 803;
constexpr UINT AlarmArmed = 806;
constexpr UINT TelvAlarm = 807;
constexpr UINT AlarmEntryEnd = 808;
constexpr UINT TvWallConfig = 903;
constexpr UINT TvWallPicture = 904;
constexpr UINT TvWallRefetch = 905;
constexpr UINT TunnelText = 906;
// BuildSchedulerNotify makes this one from an action, a level and a channel, so its param1 is a
// level and not a result code.
constexpr UINT SchedulerRefused = 1524;
constexpr UINT NoAction1527 = 1527;
constexpr UINT NoAction1543 = 1543;
// Alarm-engine notifications with a plain integer payload
constexpr UINT AlarmTasksLoaded = 1525;
constexpr UINT AlarmTasksSaved = 1526;
constexpr UINT AlarmGlobalSaved = 1528;
constexpr UINT AlarmTaskSwitched = 1530;
constexpr UINT AlarmRelateSaved = 1531;
constexpr UINT AlarmPlansLoaded = 1540;
constexpr UINT AlarmPlansSaved = 1541;
constexpr UINT AlarmPlanSwitched = 1542;
constexpr UINT AlarmLinkageVideoClosing = 1544;
constexpr UINT AlarmTaskShowChanged = 1549;
constexpr UINT AlarmImportDone = 1550;
// Alarm-engine notifications that copy an engine record
constexpr UINT AlarmLinkageStep = 1536;
constexpr UINT AlarmEnded = 1537;
constexpr UINT AlarmStatesChanged = 1538;
constexpr UINT AlarmStates1539 = 1539;
constexpr UINT AlarmLinkage = 1545;
constexpr UINT AlarmRecordRemoved = 1551;
constexpr UINT AlarmNoLinkage = 1552;
}  // namespace LogicNtf

// Levels of live-video requests: single bits, the greater wins.
namespace LogicLevel {
constexpr INT Operator = 1;
constexpr INT EMap = 2;
constexpr INT Tour = 4;
constexpr INT Alarm = 8;
constexpr INT AlarmCentre = 16;  // the alarm centre's own video
// 256 lies above the five level bits, which add up to 31, so it can be combined with a level
// without changing it.
constexpr INT AnyLevelMask = 0x100;
}  // namespace LogicLevel

// Result codes the module answers with (0 = success).
namespace LogicResult {
constexpr INT Ok = 0;
constexpr INT UserNotExist = 423;
constexpr INT PasswordError = 424;
constexpr INT UserIdError = 425;
constexpr INT UserLocked = 426;
constexpr INT UserLoggedIn = 427;
constexpr INT NotFindDevice = 432;
constexpr INT DeviceTalking = 549;
// With the top bit set, the value doesn't fit a signed 32-bit INT and the cast turns it negative:
// 0x81000003 becomes -2130706429. A test for failure must therefore be != 0, since > 0 would catch
// 423 but miss these.
constexpr INT RequestTimeout = INT(0x81000003u);
constexpr INT ParamError = INT(0x81000004u);
constexpr INT ConnectError = INT(0x81000005u);
constexpr INT ConnectDiscon = INT(0x81000006u);
constexpr INT DeviceNotExist = INT(0x81000007u);
constexpr INT UserDeleted = INT(0x8100000Au);
constexpr INT NoRight = INT(0x8100000Bu);
constexpr INT HavingBeenRecord = INT(0x8100000Fu);
constexpr INT WriteFileFailed = INT(0x81000012u);
// Stands for -9 from a password change, while the same -9 from a login check becomes
// PasswordError, 424.
constexpr INT PasswordChangeRefused = INT(0x81000014u);
constexpr INT PlayMediaFailed = INT(0x8100001Cu);
// The platform has no newer version to update to (410).
constexpr INT NoUpdateVersion = INT(0x81000018u);
}  // namespace LogicResult
