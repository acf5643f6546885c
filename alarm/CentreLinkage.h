#pragma once
// The alarm centre's linkage without a window: the linkage run of an alarm (the linkage tab,
// the detail text, the linkage entries, the last linkage alarm, the preview state and the
// messages and TV-wall operations it starts), moving the linkage videos to the alarm the
// operator selects, marking the current linkage alarm again after a refill, and closing the
// linkage videos. Videos open and close only through switch records of level 8 (alarm
// linkage) for the video-request scheduler. Everything outside is reached through
// ILinkageHost, so the rules run in tests with a recording host.

#include "alarm/AlarmCentreState.h"
#include "alarm/LinkageGridSender.h"
#include "alarmcfg/AlarmGlobal.h"
#include "alarmcfg/AlarmRelate.h"
#include "core/VideoRequestScheduler.h"

#include <QString>

#include <cstdint>
#include <vector>

// The language key of a category's text: 1 "Video Lose", 2 "VideoCover", 3 "Moving Detect",
// 4 "OuterAlarm" ("HostAlarm" for an alarm host), 5 "Discon"; empty for any other.
QString AlarmCategoryKey(int category, int deviceClass);
// The Telv type code a category 7..31 stands for; -1 for other categories.
int TelvCodeOfCategory(int category);
// The display text of an alarm category: the translated key, or for 7..31 the Telv type name.
void AlarmCategoryText(QString& out, int category, int deviceClass);
// The category the device linkage gives a type code: 1 → 1, 2 → 4, 3 → 3, 4 → 2, 7 → 5, else -1.
int LinkageCategoryOf(int type);
// The key of the global option record: the category, 6 for the zone alarm of an alarm host.
int LinkageOptionKeyOf(int category, int deviceClass);
// The local time of a "%04d-%02d-%02d %02d:%02d:%02d" text, in seconds; false when the text
// does not have that form.
bool ParseAlarmTimeText(const char* text, std::int64_t* out);

class ILinkageHost {
public:
    virtual ~ILinkageHost() = default;
    // A copy of the first global option record with that alarmtype; false when none has it.
    virtual bool FindGlobalOption(int key, AlarmGlobal* out) = 0;
    // The engine's rule of the alarm (its one rule match); false when none matches.
    virtual bool FindAlarmRule(const char* deviceId, int channel, int category, int deviceClass,
                               AlarmRelate* out) = 0;
    // The description of the alarm's source: the Telv server (class 3), the alarm host (2) or
    // the device; false when the organisation store does not hold it.
    virtual bool SourceDescription(int deviceClass, const char* deviceId, QString* text) = 0;
    virtual QString CategoryText(int category, int deviceClass) = 0;
    virtual QString TelvTypeText(int code) = 0;
    virtual void SetDetailText(const QString& text) = 0;
    virtual void SendAlarmMessages(std::vector<int>& cdsIds, const char* deviceId, int channel, int deviceClass,
                                   int type, std::int64_t time) = 0;
    virtual void RunVmsLinkage(std::vector<VmsLinkageRecord>& records, int type, const char* deviceId, int channel,
                               int deviceClass, const char* timeText) = 0;
    // Lays the centre's panels out for the linkage-shown flag.
    virtual void ShowPanels() = 0;
    virtual void QueueSwitch(const SwitchRecord& record) = 0;
    // The handle of window index of the centre's video control; 0 when it has none.
    virtual HWND VideoWindow(int index) = 0;
    // The workspace stops the voice talk (forced).
    virtual void StopTalk() = 0;
    // Whether the workspace talks with that camera (its channel, or the device as a whole).
    virtual bool TalkOnCamera(const char* deviceId, int channel) = 0;
};

// The alarm whose records ended (1537, 1551): its identity, the state value of the ended
// record (2 after a confirmation or a stop) and the ended flag (1551).
struct EndedAlarm {
    const char* deviceId;
    int channel;
    int category;
    int deviceClass;
    const char* timeText;
    int recordState;
    bool ended;
};

class CentreLinkage {
public:
    CentreLinkage(AlarmCentreState& state, std::vector<LinkageVideoEntry>& videos, BOOL& talkActive,
                  ILinkageHost& host)
        : m_state(state), m_videos(videos), m_talkActive(talkActive), m_host(host)
    {
    }

    // The linkage of an alarm of a device, an alarm host or a disconnection (1545, 1552).
    void RunAlarmLinkage(const char* timeText, const char* deviceId, int channel, int typeCode, int deviceClass,
                         int noCameras, int isPreview);
    // The linkage of a Telv analysis alarm (type codes 100 and above).
    void RunTelvAlarmLinkage(const char* timeText, const char* deviceId, int channel, int typeCode, int isPreview);
    // The engine's answer to a replay of the last linkage alarm (1545/1552 tagged "Last"): a
    // linkage entry without an alarm and the preview state for it; its videos arrive as 1536.
    void ShowReplay(const char* deviceId, int channel, int typeCode, const char* timeText, int deviceClass,
                    const std::vector<AlarmRelateChannel>& cameras);

    // The first selected row's alarm: its detail text and, with showVideo, its linkage videos.
    void ShowSelectedAlarmLinkage(bool showVideo, bool force);
    // After a refill or a sort: the current linkage alarm's row selected and marked again.
    void ReselectLinkageAlarm();
    // Stops every linkage video and forgets the linkages.
    void CloseLinkageVideo();
    // The end of an alarm's records: its videos close (unless a talk holds one), its linkage
    // entries end, the next unended linkage is shown when the windows are free. True when no
    // linkage is left to show and no talk runs: the caller closes the linkage videos.
    bool OnAlarmEnded(const EndedAlarm& ended);

    // The detail text of an alarm: category text, "\r\n", the source's description; with
    // telvName a Telv server's alarm other than a disconnection shows its type name instead of
    // the category text. False when the source is unknown (the text then stays as it was).
    bool DetailTextOf(int category, int deviceClass, int typeCode, const char* deviceId, bool telvName,
                      QString* text);
    // Queues the open of every camera of the entry in window (camera number - 1) and lists it.
    void OpenLinkageCameras(const LinkageEntry& entry);
    // Stops the videos shown (and a talk), then opens the entry's cameras.
    void MoveVideosTo(const LinkageEntry& entry);

    int m_bLinkageShown = 0;

private:
    struct Run {
        const char* timeText;
        const char* deviceId;
        int channel;
        int typeCode;
        int deviceClass;
        int category;
        int optionKey;
        bool telv;
        int noCameras;
        int isPreview;
    };
    void RunLinkage(const Run& run);
    void RunPreview(const Run& run, LinkageEntry& entry);
    void LinkStoredAlarm(const Run& run, const AlarmRelate& rule, bool copyCameras, LinkageEntry& entry);
    void SetDetailOf(const tagAlarmInfo& alarm);
    void StopLinkageVideos();
    void StopTalkIfActive();
    // The entry becomes the shown linkage: the linkage tab, its row selected and flagged, its
    // detail text, its cameras opened.
    void ShowNextLinkage(const LinkageEntry& entry);

    AlarmCentreState& m_state;
    std::vector<LinkageVideoEntry>& m_videos;
    BOOL& m_talkActive;
    ILinkageHost& m_host;
};
