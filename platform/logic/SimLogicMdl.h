#pragma once
// The simulated platform behind ILogicMdl: it serves a platform description, answers every
// request on its own worker thread with the notifications the client expects, keeps the
// streams per window and draws synthetic live video into the windows by handle. Callbacks
// run without any lock of the module held. Beside the interface it has a test and fault API.

#include "platform/logic/FrameGenerator.h"
#include "platform/logic/PlatformDescription.h"
#include "platform/logic/SimMediaWriter.h"
#include "platform/logic/SimRecordLog.h"
#include "platform/logicapi/FrameRouter.h"
#include "platform/logicapi/LogicMdl.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

class CFLDepartment;
class CTNLVMSOperate;
class CSimSound;

struct SimOptions {
    // The received requests, operation-log lines, Tunnel texts and scheme changes kept for
    // checks: the last kRecordRing of each, or every one with fullRecord (tests).
    static constexpr std::size_t kRecordRing = 1024;

    bool frameThread = true;    // false: frames only through RenderFrames (tests)
    bool fullRecord = false;
    // Changed passwords are also written into the description file (when it is writable);
    // otherwise they are kept in memory only.
    bool saveDescription = false;
};

struct SimStream {
    std::uint32_t id = 0;
    QByteArray deviceId;
    int channel = 0;
    HWND window = 0;
    int level = 0;
    int active = 0;
    int stream = 0;
    QByteArray title;
    int fps = 25;
    int width = 704;
    int height = 576;
    bool ptz = false;
    bool paused = false;        // the device is offline
    std::uint32_t sequence = 0;
    std::uint64_t nextDueMs = 0;
};

struct SimPreset {
    PresetRecord record;
    PtzPosition position;
};

// What the platform does with the sound of a channel made audible (OpenSound): it plays the
// channel's tone while one is on; without an audio output it stays silent and says why.
struct SimSoundReport {
    HWND window = 0;            // 0: no channel is audible
    QByteArray deviceId;
    int channel = -1;
    int frequencyHz = 0;
    bool playing = false;       // the tone reaches an audio output
    QString silentReason;       // why not, when a channel is audible but nothing plays
};

// What a window plays of the recordings, for checks (SimRecord.cpp).
struct SimPlaybackInfo {
    bool playing = false;       // a recording is open in the window
    int itemId = 0;
    QByteArray deviceId;
    int channel = 0;
    std::int64_t startMs = 0;   // the recording, in recorded time (ms since 1970)
    std::int64_t endMs = 0;
    std::int64_t positionMs = 0;
    int step = 0;               // speed step, -4..4
    bool paused = false;
    bool stepping = false;
    bool ended = false;         // its end of file was reported
    int volume = 0;
    QString recordPath;         // while the played stream is recorded locally
};

// A text of request 802 a message target received: spoken (kind 1) or a short message (0).
struct SimAlarmText {
    int kind = 0;
    QByteArray address;         // the target's ip text
    int port = 0;
    int language = 0;           // speech
    QByteArray telephone;       // short message
    QByteArray text;
};

// What a VMS server's screen shows after the alarm operations of 901: its division and, per
// window, the cameras and the AlarmId of the operation that put them there.
struct SimVmsCamera {
    std::uint32_t id = 0;
    QByteArray deviceId;
    int no = -1;
    QByteArray title;
};
struct SimVmsWindow {
    QByteArray alarmId;
    std::vector<SimVmsCamera> cameras;
};
struct SimVmsScreen {
    int windowNum = 0;
    std::vector<SimVmsWindow> windows;
    // The cameras shown, window by window (empty windows left out), as "deviceId/no".
    std::vector<QByteArray> Shown() const;
};

struct SimOperationLogEntry {
    UINT code = 0;
    QByteArray deviceId;
    QByteArray text;            // UTF-8
};

class CSimLogicMdl : public ILogicMdl {
public:
    explicit CSimLogicMdl(PlatformDescription description, SimOptions options = {});
    ~CSimLogicMdl() override;
    CSimLogicMdl(const CSimLogicMdl&) = delete;
    CSimLogicMdl& operator=(const CSimLogicMdl&) = delete;

    // ILogicMdl
    void SetMsgCallback(LogicMsgCallback_t pfnCallback, void* pUser) override;
    void Shutdown() override;
    int PostCommand(const LogicCommand* pCommand) override;
    bool IsStateReady() override;
    int IsTaskBusy() override;
    int FillOrganization(CFLOrganization* pOrganization) override;
    int GetDeviceState(const char* pszDeviceId, int* pState) override;
    int FindByName(const char* pszName, int* pState) override;
    int GetAlarmHostState(const char* pszHostId, int* pState) override;
    int GetHostChannelState(const char* pszHostId, int nZone, int* pState) override;
    int GetWindowChannels(HWND hWnd, DWORD* pBuffer, int* pCount) override;
    int GetChannelStreams(const char* pszDeviceId, int nChannel, int nFlag, DWORD* pBuffer, int* pCount) override;
    int GetAllStreams(DWORD* pBuffer, int* pCount) override;
    int GetChannelByteRate(const char* pszDeviceId, int nChannel, int nFlag, int* pBytesPerSecond) override;
    bool IsChannelRecording(const char* pszDeviceId, int nChannel, int nFlag) override;
    void SetMode(int nMode) override;
    int GetMode() override;
    double GetNetworkLoad() override;
    int OpenSound(HWND hSound) override;
    void CloseSound() override;
    void SeekPlayback(HWND hPlay, int nPosition) override;
    void SetPlayVolume(HWND hPlay, int nLevel) override;
    void PlayFaster(HWND hPlay) override;
    void PlaySlower(HWND hPlay) override;
    void PlayNormalSpeed(HWND hPlay) override;
    void PlayOneFrame(HWND hPlay, int nReserved) override;
    int CapturePicture(HWND hWnd, const char* pszPath) override;
    void ResetAlarmSubscriptions() override;
    int SubscribeAlarm(const AlarmSubscription* pSubscription, int nFlag) override;
    int QueryAlarmState(const char* pszDeviceId, int nChannel, int nAlarmType, BYTE* pOut, int nCategory) override;
    int QueryAlarmFlag(const char* pszDeviceId, int nChannel, int nAlarmType, BYTE* pOut, int nCategory) override;
    int SubscribeDeviceAlarms(const AlarmSubscription* pSubscription, int nFlag) override;
    int QueryHostState(const char* pszHostId, int nZone, int nReserved, BYTE* pOut) override;
    void SetVideoColour(const char* pszDeviceId, int nChannel, int nBrightness, int nContrast, int nSaturation,
                        int nHue) override;
    int GetVideoColour(const char* pszDeviceId, int nChannel, int* pBrightness, int* pContrast, int* pSaturation,
                       int* pHue) override;
    void ClearHostAlarm(const char* pszHostId) override;
    void ConfirmAlarm(const char* pszDeviceId, int nChannel, int nAlarmType) override;
    bool IsTalkOpen(const char* pszDeviceId, int nChannel, int nFlag) override;
    bool IsDeviceRebooting(const char* pszDeviceId) override;
    void SetAdminFolder(const char* pszPath) override;
    void AddRightsEntry(const char* pEntry, int nIndex, int nLastIndex, int nFlag, int nReserved) override;
    void SetSystemParam(const char* pszEntry, int nValue1, int nValue2, int nIndex, int nLastIndex, int bOn) override;
    bool PollDeviceStates(const char* pszDeviceId) override;
    bool IsDeviceLoggedIn(const char* pszDeviceId) override;
    void LoginDevice(const char* pszDeviceId, int bLogin) override;

    // Test and fault API.
    std::vector<LogicCommand> ReceivedCommands() const;     // in arrival order (see SimOptions)
    void ClearReceivedCommands();
    std::vector<SimOperationLogEntry> OperationLog() const;
    // Blocks until every queued request and event has been answered (real time, bounded by
    // default as the tests' other waits are, generous for the sanitized builds).
    bool WaitIdle(int realTimeoutMs = 120000);
    // Logins are answered with this result while it is not 0.
    void RefuseLogins(int resultCode);
    // Held answers are kept in order until released.
    void HoldAnswers(bool hold);
    void ReleaseHeldAnswers();
    std::size_t HeldAnswerCount() const;
    void SetDeviceOnline(const QByteArray& deviceId, bool online);     // 403 (and 209 for its streams)
    // The platform ends the streams of a window by itself: 209 with state 3 for each.
    void EndWindowStreams(HWND window);
    void LoseConnection();                                              // every stream ends, 403 for all
    void RestoreConnection();
    // 801: alarm type, state (1 began, 2 ended), channel or input, device class.
    void InjectAlarm(const QByteArray& deviceId, int alarmType, int state, int channel, int deviceClass = 1);
    // 807 of a Telv server's channel with its 52,268-byte payload (SimAlarm.cpp).
    void InjectTelvAlarm(const QByteArray& serverId, int telvType, int channel);
    struct ConfirmedAlarm {
        QByteArray id;
        int channel = 0;
        int type = 0;
    };
    std::vector<ConfirmedAlarm> ConfirmedAlarms() const;                // each ConfirmAlarm
    std::vector<QByteArray> ClearedHosts() const;                       // each ClearHostAlarm
    // A Telv server (number -1) or one of its channels goes on or off line: 413 (SimAlarmHosts.cpp).
    void SetTelvOnline(const QByteArray& serverId, int number, bool online);
    void SetTaskBusy(bool busy);
    // What runs on the platform after the task and plan requests (SimTask.cpp), and the
    // scheme changes 1007..1015 it was told of, in order.
    struct TaskState {
        QByteArray task;
        QByteArray plan;
        bool paused = false;
    };
    TaskState GetTaskState() const;
    std::vector<std::pair<UINT, QByteArray>> SchemeChanges() const;
    // Ends the local recordings whose "RecordTime" has run out (207); the frame thread calls
    // it on every round. Returns how many ended.
    int ExpireRecordings();
    // One frame for every active stream, now; the number published.
    int RenderFrames();
    std::uint64_t FramesPublished() const { return m_framesPublished.load(); }
    PtzPosition GetPtzPosition(const QByteArray& deviceId, int channel) const;
    std::vector<PresetRecord> GetPresets(const QByteArray& deviceId, int channel) const;
    std::vector<QByteArray> TunnelTexts() const;                        // texts of 901/804/805/907
    // ---- the VMS servers (SimVms.cpp)
    // The last layout (a 1500 text of SendType 1 or 2) a VMS server keeps for one of its output
    // channels; empty when it was never told one.
    QByteArray VmsLayout(int server, int channel) const;
    // The walls the platform describes from now on; the client is told with 905.
    void SetTvWalls(std::vector<SimTvWall> walls);
    std::vector<SimTvWall> TvWalls() const;
    // The screen as the alarm operations (SendType 0 and 5) left it.
    SimVmsScreen VmsScreen(int server, int screen) const;
    // ---- the CDS servers and message targets (SimCds.cpp)
    // The alarm reports (804) and confirmations (805) a CDS server received, in order.
    std::vector<QByteArray> CdsReports(int server) const;
    std::vector<QByteArray> CdsConfirmations(int server) const;
    // Every text of 802, in order.
    std::vector<SimAlarmText> AlarmTexts() const;
    SimSoundReport SoundReport() const;
    // The device's running talk: its channel and sub-type (1 device level); false for none.
    bool GetTalk(const QByteArray& deviceId, int* channel, int* subType) const;
    // The files of a channel's talk recording (".dat" path), empty when none runs.
    QString TalkRecordingPath(const QByteArray& deviceId, int channel) const;
    // Appends the talk recordings' audio up to now; the frame thread calls it on every round.
    void PumpTalkAudio();
    // Frames handed to the media files and frames written into them, over the module's life
    // (files still open included).
    struct MediaCounters {
        std::uint64_t framesQueued = 0;
        std::uint64_t framesWritten = 0;
    };
    MediaCounters GetMediaCounters() const;
    // ---- PTZ domes (SimPtz.cpp)
    // 604 with the dome's presets (it also follows every set and delete).
    void PushPresetList(const QByteArray& deviceId, int channel);
    // 605 with a cruise document for the channel; 606 with a result for the cruise editor.
    void SendCruiseDocument(const QByteArray& deviceId, int channel, const QByteArray& text);
    void SendCruiseResult(int result);
    // A software update stops before its next file while held; releasing it goes on.
    void HoldUpdateDownload(bool hold);
    bool UpdateDownloadRunning() const;
    // The maps (SimMap.cpp): the map document that 301 carries, built from the description;
    // 103 announcing the map service (sent after a login when there are maps); 303 telling
    // that the maps changed; pictures that 302 answers with a failure while set.
    QByteArray MapDocumentText() const { return m_mapDocument; }
    void AnnounceMaps();
    void NotifyMapsChanged();
    void FailMapPictures(bool fail);
    const PlatformDescription& Description() const { return m_desc; }
    // The played recording of a window, and the recordings a channel holds now (SimRecord.cpp).
    SimPlaybackInfo PlaybackInfo(HWND window) const;
    std::vector<SimRecording> ChannelRecordings(const QByteArray& deviceId, int channel, std::int64_t from,
                                                std::int64_t to) const;

    // ---- downloads and slice pictures (SimDownload.cpp)
    // A download writes the record as video at kSimDownloadFps frames per second of the
    // record, at this many recorded seconds per second of the module's clock (tests raise it),
    // and no faster than its frames are encoded.
    static constexpr int kSimDownloadFps = 5;
    // A download is written under its path with this added until the whole record is in it.
    static constexpr const char* kPartialSuffix = ".part";
    void SetDownloadRate(int recordedSecondsPerSecond);
    // Starts of downloads are refused with this result while it is not 0.
    void FailDownloads(int resultCode);
    // The running downloads break off at the next round: each is told as a refused start with
    // this result (its partial file is removed).
    void BreakDownloads(int resultCode);
    // Writes what is due of every running download, reports its progress and finishes it; the
    // frame thread calls it on every round. Returns how many downloads run.
    int PumpDownloads();
    struct SimDownloadInfo {
        int rowId = 0;
        QString path;
        int framesWritten = 0;
        int framesTotal = 0;
    };
    std::vector<SimDownloadInfo> RunningDownloads() const;
    // The picture a slice window shows, and the slice window a zoom window mirrors (0 none).
    bool HasSlicePicture(HWND window) const;
    HWND ZoomSource(HWND zoom) const;

    // Device operations (SimDevice.cpp). A reboot takes the device offline for kRebootMs of the
    // module's clock; ExpireReboots (called on every frame round) brings it back.
    static constexpr std::uint64_t kRebootMs = 20000;
    int ExpireReboots();
    void SetServerOnline(const QByteArray& serverId, bool online);     // 404 for the server
    // The device's clock runs this many seconds off the platform's until 418 sets it.
    void SetDeviceClockOffset(const QByteArray& deviceId, std::int64_t seconds);
    struct ServerAlarmStop {
        QByteArray server;
        std::array<BYTE, 32> channels{};
    };
    std::vector<ServerAlarmStop> ServerAlarmStops() const;             // each 902 carried out

private:
    struct Outgoing {
        LogicNotify rec;
        bool ownsPayload = false;   // payload is a token the receiver frees
    };
    using Outbox = std::vector<Outgoing>;
    struct Job {
        bool isCommand = false;
        LogicCommand cmd{};
        std::function<void(Outbox&)> fn;
    };
    struct RecordingState {
        QString path;
        std::uint64_t startedMs = 0;
        std::uint64_t endMs = 0;     // 0: no limit
        bool stopping = false;       // its end is queued
        std::shared_ptr<CSimMediaWriter> writer;
    };
    // A talk recording: the ".dat" file (the channel's video while it is shown live, and both
    // sides of the talk as two audio tracks) and the two sides alone in ".src" (the operator)
    // and ".des" (the device).
    struct TalkRecordingState {
        QString datPath;
        std::shared_ptr<CSimMediaWriter> dat;
        std::shared_ptr<CSimMediaWriter> src;
        std::shared_ptr<CSimMediaWriter> des;
        std::uint64_t startedMs = 0;
        std::int64_t samples = 0;    // per track, written so far
        bool live = false;           // the video of the channel goes into the ".dat" file
        int frequencyHz = 0;         // of the device's side
    };
    struct TalkState {
        int channel = 0;
        int subType = 0;             // 1: with the device as a whole
    };
    // A file that takes the frames of a channel, and the tick its recording began.
    struct FrameTarget {
        std::shared_ptr<CSimMediaWriter> writer;
        std::uint64_t startedMs = 0;
    };
    struct DeviceEntry {
        const SimDevice* device = nullptr;
        int topDepartment = 0;
    };
    using ChannelKey = std::pair<QByteArray, int>;

    // Worker and delivery (SimLogicMdl.cpp).
    void WorkerLoop();
    void RunCommand(const LogicCommand& cmd, Outbox& out);
    void Deliver(Outbox& out);
    void Enqueue(Job job);
    static Outgoing Notice(UINT code);
    static Outgoing TelvAlarmEndNotice(const QByteArray& serverId, int channel, int type);  // SimAlarm.cpp
    void FreeCommandPayload(const LogicCommand& cmd);

    // Subsystem handlers, one file each; each runs on the worker thread.
    void HandleLogin(const LogicCommand& cmd, Outbox& out);            // SimLogin.cpp
    void HandleOperationLog(const LogicCommand& cmd);
    void HandleChangePassword(const LogicCommand& cmd, Outbox& out);   // SimUser.cpp
    void HandleSoftwareUpdate(const LogicCommand& cmd, Outbox& out);
    void RunUpdateStep(Outbox& out);
    void EndUpdate(int result, int value, Outbox& out);
    void HandleOpenVideo(const LogicCommand& cmd, Outbox& out);        // SimLive.cpp
    void HandleCloseVideo(const LogicCommand& cmd, Outbox& out);
    // Ends the streams of a window that `pick` chooses, silences the window when it was the
    // audible one and publishes the ends; gives the streams ended.
    std::vector<SimStream> EndStreamsOfWindow(HWND window, const std::function<bool(const SimStream&)>& pick);
    void HandleStartRecord(const LogicCommand& cmd, Outbox& out);      // SimRecord.cpp
    void HandleStopRecord(const LogicCommand& cmd, Outbox& out);
    void StopRecording(const QByteArray& deviceId, int channel, Outbox& out);
    std::shared_ptr<CSimMediaWriter> OpenVideoFile(const QString& path, const SimChannel& channel,
                                                   const SimDevice& device, int audioTracks, LocalFileKind kind);
    // The presets the description gives a device's domes.
    void SeedPresets(const SimDevice& device);
    std::vector<FrameTarget> FrameTargetsLocked(const ChannelKey& key) const;
    // Closes every recording and talk recording (outside the state lock).
    void CloseAllMediaFiles();
    void HandleTalk(const LogicCommand& cmd, Outbox& out);             // SimTalk.cpp
    void HandleTalkRecording(const LogicCommand& cmd);
    void StopTalkRecording(const QByteArray& deviceId, int channel);
    void CloseTalkFiles(TalkRecordingState& talk);
    // Closes a media file and keeps its counts.
    bool CloseMediaFile(const std::shared_ptr<CSimMediaWriter>& writer);
    CSimSound& Sound() const;
    void StopSoundTone();
    // Record queries and played recordings (SimRecord.cpp).
    struct PlaybackStream {
        std::uint32_t id = 0;       // shares the frame guard of the live streams
        HWND window = 0;
        int itemId = 0;
        QByteArray deviceId;
        int channel = 0;
        QByteArray title;
        int fps = 25;
        int width = 704;
        int height = 576;
        SimPlayClock clock;
        bool ended = false;
        int volume = 0;
        std::uint32_t sequence = 0;
        bool frameDue = true;       // the picture changed while the clock stood
        std::uint64_t nextFrameMs = 0;
        std::uint64_t nextReportMs = 0;
        QString recordPath;
        std::shared_ptr<CSimMediaWriter> recordFile;   // the played frames written locally
        std::uint64_t recordStartedMs = 0;
        std::uint64_t recordEndMs = 0;                  // 0: until it is stopped
    };
    // Played recordings taken away, to be finished outside the state lock.
    struct EndedPlaybacks {
        std::vector<std::uint32_t> ids;
        std::vector<HWND> windows;
        std::vector<std::shared_ptr<CSimMediaWriter>> files;
    };
    void HandleRecordQuery(const LogicCommand& cmd, Outbox& out);
    void HandleStartPlayback(const LogicCommand& cmd, Outbox& out);
    void HandlePausePlayback(const LogicCommand& cmd, Outbox& out);
    void HandleStopPlayback(const LogicCommand& cmd, Outbox& out);
    void HandleSeekPlaybackTime(const LogicCommand& cmd);
    void HandlePlaybackRecord(const LogicCommand& cmd);
    // Under m_stateMutex: why the signed-in user may not reach a channel's recordings
    // (LogicResult::Ok: they may), filling *ch; needConnection: the server link must be up too.
    int PlaybackRefusalLocked(const DeviceEntry* entry, const QByteArray& id, int channel, SimChannel* ch,
                              bool needConnection) const;
    // Frames and position reports of the played recordings that are due (all: a frame of each
    // now); the number of frames published.
    int RenderPlaybackFrames(bool all);
    PlaybackStream* FindPlaybackLocked(HWND window);
    void EndPlaybacksLocked(const std::function<bool(const PlaybackStream&)>& pick, EndedPlaybacks& ended);
    // Ends their frames and closes their local recordings.
    void FinishPlaybacks(const EndedPlaybacks& ended);
    // Downloads (509, 510) and slice pictures (513, 514, 516, 517), SimDownload.cpp.
    struct DownloadState {
        int rowId = 0;
        int list = 0;
        QByteArray deviceId;
        int channel = 0;
        QByteArray title;
        int width = 704;
        int height = 576;
        RemoteRecordItem item {};
        QString path;
        std::shared_ptr<CSimMediaWriter> writer;
        std::uint64_t startedMs = 0;
        std::uint64_t nextReportMs = 0;
        int framesQueued = 0;       // handed to the writer, which draws and encodes them
        int framesTotal = 0;
        bool finishing = false;
    };
    void HandleStartDownload(const LogicCommand& cmd, Outbox& out);
    void HandleStopDownload(const LogicCommand& cmd, Outbox& out);
    void HandleSliceRequest(const LogicCommand& cmd, Outbox& out);
    // Closes the running downloads at shutdown (outside the state lock).
    void CloseDownloads();
    // Closing a finished download renames its file to the path asked for (true when the file is
    // whole there); any other close removes it.
    bool CloseDownloadFile(const std::shared_ptr<CSimMediaWriter>& writer, bool finished);
    void HandlePtz(const LogicCommand& cmd, Outbox& out);              // SimPtz.cpp
    void HandleTask(const LogicCommand& cmd);                          // SimTask.cpp
    void HandleDeviceRequest(const LogicCommand& cmd, Outbox& out);    // SimDevice.cpp
    void HandleStopServerAlarm(const LogicCommand& cmd);
    bool MayMaintainDevicesLocked() const;
    void PublishReachability(const QByteArray& deviceId, Outbox& out);
    void HandleTvWall(const LogicCommand& cmd, Outbox& out);           // SimTvWall.cpp
    void HandleTunnel(const LogicCommand& cmd);
    void HandleVmsOperation(const LogicCommand& cmd, Outbox& out);     // SimVms.cpp
    void ApplyVmsAlarmOperation(int server, const CTNLVMSOperate& message);
    void HandleCdsMessage(const LogicCommand& cmd);                    // SimCds.cpp
    void HandleAlarmText(const LogicCommand& cmd);
    void HandleTvWallPicture(const LogicCommand& cmd, Outbox& out);
    void HandleMapRequest(const LogicCommand& cmd, Outbox& out);       // SimMap.cpp
    QByteArray BuildMapDocument() const;
    void AppendMapAnnouncement(Outbox& out) const;
    // The log text of a request carried out, from what it was answered with (SimLog.cpp);
    // empty for the requests that are not logged.
    static QByteArray LogTextOf(const LogicCommand& cmd, const std::vector<const LogicNotify*>& answers);
    QByteArray PlaybackRecordLogText(const LogicCommand& cmd) const;
    QByteArray PtzLogText(const LogicCommand& cmd, const std::vector<const LogicNotify*>& answers);
    void LogRequest(const LogicCommand& cmd, const Outbox& out);
    void LogCapture(HWND window, const char* path, int result) const;
    int SavePicture(HWND window, const char* path);  // SimLive.cpp
    // Why a PTZ request for the channel is refused (LogicResult::Ok: it is carried out).
    int PtzRefusalLocked(const QByteArray& id, int channel) const;

    // Helpers under m_stateMutex.
    const DeviceEntry* FindDevice(const QByteArray& id) const;
    bool Visible(const DeviceEntry& entry) const;
    bool DeviceOnlineLocked(const QByteArray& id) const;
    int ResolveChannel(const DeviceEntry& entry, int channel, SimChannel* out) const;
    void EndStreamsLocked(const std::function<bool(const SimStream&)>& pick, std::vector<SimStream>& ended);
    void PublishEnds(const std::vector<SimStream>& ended);
    Outgoing StreamNotice(UINT code, const SimStream& s, int result, int source) const;
    Outgoing TvWallNotice() const;
    Outgoing PresetListNoticeLocked(const QByteArray& deviceId, int channel) const;   // SimPtz.cpp
    void FillDepartment(CFLDepartment* node, const SimDepartment& dep) const;

    // Frames (SimLive.cpp).
    void FrameLoop();
    int RenderDueFrames(bool all);

    static std::size_t RecordLimit(const SimOptions& options) { return options.fullRecord ? 0 : SimOptions::kRecordRing; }

    const PlatformDescription m_desc;
    const SimOptions m_options;
    std::map<QByteArray, DeviceEntry> m_devices;
    std::map<QByteArray, const SimServer*> m_servers;    // by id text
    std::map<QByteArray, const SimAlarmHost*> m_hosts;
    std::map<QByteArray, const SimTelv*> m_telvs;

    // Requests and events.
    mutable std::mutex m_queueMutex;
    std::condition_variable m_queueCv;
    std::condition_variable m_idleCv;
    std::deque<Job> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    CSimRecordLog<LogicCommand> m_received{RecordLimit(m_options)};

    // Callback and held answers.
    mutable std::mutex m_cbMutex;
    LogicMsgCallback_t m_callback = nullptr;
    void* m_callbackUser = nullptr;
    bool m_hold = false;
    Outbox m_held;

    // Platform state.
    mutable std::mutex m_stateMutex;
    int m_user = -1;                                 // index into m_desc.users while logged in
    std::vector<PasswordHash> m_passwords;           // changed passwords, by user index
    QByteArray m_serverAddress;
    bool m_ready = false;
    bool m_connected = true;
    int m_refuseLogin = 0;
    int m_mode = 0;
    bool m_taskBusy = false;
    std::set<QByteArray> m_offline;
    std::vector<SimStream> m_streams;
    std::vector<PlaybackStream> m_playbacks;         // one per window at most
    std::uint32_t m_nextStreamId = 1;
    HWND m_soundWindow = 0;
    std::map<ChannelKey, RecordingState> m_recordings;
    std::map<QByteArray, TalkState> m_talks;
    std::map<ChannelKey, TalkRecordingState> m_talkRecordings;
    MediaCounters m_closedMedia;                    // of the files closed so far
    std::map<ChannelKey, PtzPosition> m_ptz;
    std::map<ChannelKey, std::map<int, SimPreset>> m_presets;
    std::map<ChannelKey, std::array<int, 4>> m_colours;
    std::set<std::tuple<QByteArray, int, int, int>> m_armed;      // id, number, type, category
    std::set<std::tuple<QByteArray, int, int>> m_activeAlarms;    // id, number, type
    std::set<std::pair<QByteArray, int>> m_bypassed;
    std::set<std::pair<QByteArray, int>> m_telvOffline;         // server (-1) or channel
    // GetHostChannelState of a Telv server or channel (m_stateMutex held); -1 unknown.
    int TelvChannelStateLocked(const QByteArray& id, int number, int* pState) const;
    std::set<QByteArray> m_deviceLogins;
    std::map<QByteArray, std::uint64_t> m_rebooting;   // device -> tick at which it is back
    std::set<QByteArray> m_serversOffline;
    std::map<QByteArray, std::int64_t> m_clockOffsets;
    std::vector<ServerAlarmStop> m_serverAlarmStops;
    std::vector<DownloadState> m_downloads;
    int m_downloadRate = 60;
    int m_downloadFailure = 0;
    int m_downloadBreak = 0;
    std::map<HWND, VideoFrame> m_slicePictures;
    std::map<HWND, HWND> m_zoomSources;             // zoom window -> slice window
    QByteArray m_runningTask;
    QByteArray m_runningPlan;
    bool m_taskPaused = false;
    CSimRecordLog<std::pair<UINT, QByteArray>> m_schemeChanges{RecordLimit(m_options)};
    CSimRecordLog<SimOperationLogEntry> m_opLog{RecordLimit(m_options)};
    CSimRecordLog<QByteArray> m_tunnelTexts{RecordLimit(m_options)};
    // When each PTZ request (device, channel, code, operation) was last logged; worker thread only.
    using PtzLogKey = std::tuple<QByteArray, int, UINT, int>;
    std::map<PtzLogKey, std::uint64_t> m_ptzLoggedMs;
    QByteArray m_mapDocument;                        // built once, before the worker starts
    std::vector<SimTvWall> m_tvWalls;                // the walls described now
    std::map<std::pair<int, int>, QByteArray> m_vmsLayouts;   // (server, channel) -> 1500 text
    std::map<std::pair<int, int>, SimVmsScreen> m_vmsScreens;  // (server, screen) -> alarm windows
    std::map<int, std::vector<QByteArray>> m_cdsReports;       // by CDS server
    std::map<int, std::vector<QByteArray>> m_cdsConfirmations;
    std::vector<SimAlarmText> m_alarmTexts;
    bool m_failMapPictures = false;

    // The software update being downloaded, under m_stateMutex.
    struct UpdateDownload {
        bool running = false;
        bool cancelled = false;
        bool parked = false;        // stopped before file `next` while held
        std::size_t next = 0;
        std::vector<QString> written;
    };
    UpdateDownload m_update;
    bool m_holdUpdate = false;

    // Streams whose frames may still be published (by stream id).
    mutable std::mutex m_frameMutex;
    std::set<std::uint32_t> m_publishing;
    std::condition_variable m_frameCv;
    std::atomic<std::uint64_t> m_framesPublished{0};

    mutable std::mutex m_soundMutex;
    mutable std::unique_ptr<CSimSound> m_sound;     // made on first use

    std::thread m_worker;
    std::thread m_frames;
    std::atomic<bool> m_shutDown{false};

    // The description's alarm schedule (SimAlarm.cpp): its clock thread, and under
    // m_stateMutex the entries whose alarm was raised, the confirmations and host clears.
    void AlarmScheduleLoop();
    void RaiseScheduledEdge(const SimAlarmEdge& edge, Outbox& out);
    void NotifyHostArmState(const QByteArray& hostId, int p1);
    std::thread m_alarmClock;
    std::mutex m_alarmClockMutex;
    std::condition_variable m_alarmClockCv;
    std::set<std::size_t> m_raisedScheduled;
    std::vector<ConfirmedAlarm> m_confirmedAlarms;
    std::vector<QByteArray> m_clearedHosts;
};
