#pragma once
// The name dialog that keeps what the alarm centre has armed now as a new alarm task: one
// channel entry per armed source, with the armed types.

#include "alarmcfg/AlarmCfgDialog.h"
#include "platform/win/Edit.h"

#include <QByteArray>

#include <functional>
#include <vector>

class COrganizationStore;

constexpr UINT IDD_SAVE_TO_CONFIG = 150;
constexpr int IDC_SAVECFG_NAME_LABEL = 1085;
constexpr int IDC_SAVECFG_NAME = 1086;
constexpr int IDC_SAVECFG_SAVE = 1087;
constexpr int IDC_SAVECFG_CANCEL = 1088;

// One entry of the alarm centre's device list: kind 2 a device, 3 its channel, 4 its alarm
// input, 0 an alarm host, 7 a Telv server's channel (other kinds are not sources).
struct ConfigSource {
    int kind = 0;
    QByteArray id;
    int number = 0;
};

enum class SaveConfigError { None, TooLong, Exists, NoIds, OwnerMissing };
// 32 characters or more is too long; another task's exact name exists.
SaveConfigError CheckConfigName(const AlarmTaskMap& tasks, const QString& name);

// Whether an alarm type is armed at a source: (id, channel, type, category 1/2/3).
using ArmedQuery = std::function<bool(const char* id, int channel, int type, int category)>;
// The armed sources as channel entries, each with an id from `allocId`. A source with nothing
// armed, one the task already has, a kind that is no source and a Telv channel that is gone are
// skipped. No entries at all, with error OwnerMissing, when a listed source's owner (kinds 6
// and 7 a Telv server, 0 and 5 an alarm host, any other a device) left the organisation, and
// with error NoIds when the ids ran out.
std::vector<tagAlarmParam> CollectArmedSources(const std::vector<ConfigSource>& sources, COrganizationStore& store,
                                               const AlarmTask& task, const ArmedQuery& armed,
                                               const std::function<int()>& allocId, SaveConfigError* error);

class CSaveToConfig : public CAlarmCfgDialog {
public:
    CSaveToConfig(CWnd* parent = nullptr);
    ~CSaveToConfig() override;

    BOOL CreateNameDialog(CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override { OnCancelSave(); }

    void ShowConfigName();
    // TRUE when the task went to the engine.
    BOOL OnSaveConfig();
    void OnCancelSave();

    AlarmTask m_task;                      // set by the alarm centre before each showing
    std::vector<ConfigSource> m_sources;   // the alarm centre's device list
    CEdit m_nameEdit;
};
