#include "core/AppContext.h"

#include "alarm/AlarmCommand.h"
#include "alarm/AlarmEngine.h"
#include "core/InitLanguage.h"
#include "core/MsgWnd.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "core/TreeIcons.h"
#include "model/OrganizationStore.h"
#include "playback/PlaybackDlg.h"
#include "playback/SliceAnalyseDlg.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Clock.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "skin/DeviceTreeFill.h"

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>

namespace {

// Font precisions the font calls pass (not otherwise used by the layer).
constexpr BYTE kOutCharacterPrecis = 2;
constexpr BYTE kClipCharacterPrecis = 1;

CAppContext* g_context = nullptr;
std::atomic<int> g_sequence {10};

std::mutex g_splashMutex;
std::function<void(const QByteArray&, int)> g_splashSink;

// Resource icons of indexes 0..45, in order.
constexpr int kResourceIcons[] = {
    1005, 1006, 1007, 1034, 1008, 1009, 1011, 1012, 1013, 1014, 1015, 1016, 1017, 1018, 1019, 1020,
    1028, 1029, 1030, 1031, 1032, 1033, 152,  151,  155,  156,  153,  154,  158,  159,  141,  140,
    143,  142,  1005, 1006, 1027, 1021, 1022, 1023, 1024, 1025, 1026, 1019, 1020, 1028,
};
static_assert(sizeof(kResourceIcons) / sizeof(kResourceIcons[0]) == 46);

// Icon files of indexes 46..60 and the resource icon that stands in for each.
struct FileIcon {
    const char* file;
    int fallback;
};
constexpr FileIcon kFileIcons[] = {
    {"EMap.ico", 144},        {"CameraConnected.ico", 1007}, {"ReCameraConnected.ico", 1034},
    {"CamearDisconnected.ico", 1006}, {"Alarm.ico", 1027}, {"Host.ico", 1027},
    {"Spherical.ico", 1007},  {"ReSpherical.ico", 1034},    {"SphericalDis.ico", 1006},
    {"Sphere.ico", 1007},     {"ReSphere.ico", 1034},       {"SphereDis.ico", 1006},
    {"IPC.ico", 1007},        {"ReIPC.ico", 1034},          {"IPCDis.ico", 1006},
};
static_assert(sizeof(kFileIcons) / sizeof(kFileIcons[0]) == 15);

const char* const kSplashSteps[10] = {
    LANG_KEY("Load Config"),      LANG_KEY("Load Bmp"),         LANG_KEY("Load ActiveX"),
    LANG_KEY("Create Main Window"), LANG_KEY("Create Ptz part"), LANG_KEY("Create PlayBack part"),
    LANG_KEY("Create Map part"),  LANG_KEY("Create Alarm part"), LANG_KEY("Create Task part"),
    LANG_KEY("Create ZevirEvarada"),
};

std::string FieldString(const char* field, std::size_t width)
{
    return std::string(field, ::strnlen(field, width));
}

}  // namespace

CAppContext* GetAppContext()
{
    if (!g_context)
        new CAppContext();  // the constructor publishes itself before it starts any thread
    return g_context;
}

CAppContext* PeekAppContext()
{
    return g_context;
}

void DeleteAppContext()
{
    delete g_context;  // the destructor clears the pointer at its end
}

CAppContext::CAppContext()
    : m_pMsgWnd(std::make_unique<CMsgWnd>()),
      m_pOrgStore(std::make_unique<COrganizationStore>()),
      m_pScheduler(std::make_unique<VideoRequestScheduler>()),
      m_pAlarmEngine(std::make_unique<CAlarmEngine>())
{
    // Callbacks that arrive while the constructor runs find the context (and its queue).
    g_context = this;

    InitLogicMdl();
    m_pLogicMdl = CreateLogicMdl();
    if (m_pLogicMdl)
        m_pLogicMdl->SetMsgCallback(LogicMsgCallback, nullptr);
    m_pOrgStore->SetLogicMdl(m_pLogicMdl);

    m_strAppDir = GetAppDirectory();
    m_strConfigPath = m_strAppDir + QStringLiteral("OrvaSoft_Config.ini");
    const QString alarmFolder = m_strAppDir + QStringLiteral("Alarm/");

    if (!m_pScheduler->HasThread()) {
        m_pScheduler->SetNotify(SchedulerNotifyCallback);
        m_pScheduler->SetWindowChannelsLookup([this](HWND window, std::vector<tagWindowChannelInfo>& out) {
            return GetWindowChannels(out, window) == 0;
        });
        m_pScheduler->SetSender([this](const LogicCommand& command) { SendLogicCommand(&command); });
        m_pScheduler->StartThread();
    }
    StartAlarmEngine(m_pAlarmEngine.get(), alarmFolder);

    CreateFonts();
    FillImageList();
    ConnectDeviceTrees();
}

// The device-tree fill reads the store, the module and the "TreeLevel" setting.
void CAppContext::ConnectDeviceTrees()
{
    SetTreeOrganizationStore(m_pOrgStore.get());
    SetTreeLogicMdl(m_pLogicMdl);
    SetTreeLevelReader([] {
        const COrvaZevirEvaradaApp* app = GetOrvaApp();
        return app ? app->m_settings.TreeLevel.toInt() : 0;
    });
}

CAppContext::~CAppContext()
{
    // The administration library is closed by its bridge once it exists.
    m_pScheduler->StopThread();
    m_pAlarmEngine->Stop();
    SetTreeOrganizationStore(nullptr);
    SetTreeLogicMdl(nullptr);
    SetTreeLevelReader(nullptr);
    m_smallFont.DeleteObject();
    m_calendarFont.DeleteObject();
    m_pOrgStore->SetLogicMdl(nullptr);
    if (m_pLogicMdl) {
        m_pLogicMdl->Shutdown();
        DeleteLogicMdl(m_pLogicMdl);
        UnInitLogicMdl();
        m_pLogicMdl = nullptr;
    }
    m_pAlarmEngine.reset();
    m_pScheduler.reset();
    m_imageList.DeleteImageList();
    m_pOrgStore.reset();
    m_pMsgWnd.reset();
    if (g_context == this)
        g_context = nullptr;
}

void CAppContext::CreateFonts()
{
    const QString face = QStringLiteral("MS Shell Dlg");
    m_smallFont.CreateFont(10, 8, 0, 0, 100, FALSE, FALSE, FALSE, ANSI_CHARSET, kOutCharacterPrecis,
                           kClipCharacterPrecis, DEFAULT_QUALITY, FF_SWISS, face);
    m_calendarFont.CreateFont(12, 7, 0, 0, 300, FALSE, FALSE, FALSE, ANSI_CHARSET, kOutCharacterPrecis,
                              kClipCharacterPrecis, DEFAULT_QUALITY, FF_SWISS, face);
}

void CAppContext::FillImageList()
{
    m_imageList.Create(kTreeIconSize, kTreeIconSize, 0xFF, 1, 1);
    for (int id : kResourceIcons)
        SetImageSource(m_imageList.Add(LoadResourceIcon(id)), QString::number(id));
    const QString folder = m_strAppDir + QStringLiteral("Icon/");
    for (const FileIcon& icon : kFileIcons) {
        const QString path = folder + QString::fromLatin1(icon.file);
        const QIcon loaded = LoadIconFile(path);
        const int index = m_imageList.Add(loaded.isNull() ? LoadResourceIcon(icon.fallback) : loaded);
        SetImageSource(index, loaded.isNull() ? QString::number(icon.fallback) : path);
    }
}

QString CAppContext::ImageSource(int index) const
{
    return index >= 0 && std::size_t(index) < m_imageSources.size() ? m_imageSources[std::size_t(index)] : QString();
}

void CAppContext::SetImageSource(int index, const QString& source)
{
    if (index < 0)
        return;
    if (std::size_t(index) >= m_imageSources.size())
        m_imageSources.resize(std::size_t(index) + 1);
    m_imageSources[std::size_t(index)] = source;
}

int CAppContext::SendLogicCommand(const LogicCommand* command)
{
    if (m_pLogicMdl && command)
        m_pLogicMdl->PostCommand(command);
    return 0;
}

void CAppContext::RegisterPopup(HWND window)
{
    if (window == 0)
        return;
    // A window already registered keeps its one slot.
    for (int i = 0; i < kPopupSlots; ++i)
        if ((m_dwPopupMask & (1u << i)) && m_hPopups[i] == window)
            return;
    for (int i = 0; i < kPopupSlots; ++i) {
        if (!(m_dwPopupMask & (1u << i))) {
            m_hPopups[i] = window;
            m_dwPopupMask |= 1u << i;
            return;
        }
    }
}

void CAppContext::HideRegisteredPopups()
{
    for (int i = 0; i < kPopupSlots; ++i) {
        if (m_dwPopupMask & (1u << i))
            ::ShowWindow(m_hPopups[i], SW_HIDE);
        m_hPopups[i] = 0;
    }
    m_dwPopupMask = 0;
}

void CAppContext::UnregisterPopup(HWND window)
{
    if (window == 0)
        return;
    for (int i = 0; i < kPopupSlots; ++i) {
        if ((m_dwPopupMask & (1u << i)) && m_hPopups[i] == window) {
            m_hPopups[i] = 0;
            m_dwPopupMask &= ~(1u << i);
        }
    }
}

BOOL CAppContext::CreateMsgWnd(CWnd* parent)
{
    const BOOL created = m_pMsgWnd->Create(QString(), QString(), WS_OVERLAPPEDWINDOW, CRect(0, 0, 0, 0), parent,
                                           kMsgWndId);
    if (::IsWindow(m_pMsgWnd->GetSafeHwnd()))
        m_pMsgWnd->ShowWindow(SW_HIDE);
    return created;
}

void CAppContext::QueueAlarmEngineCommand(const AlarmCommand* command)
{
    if (command)
        m_pAlarmEngine->QueueEvent(*command);
}

int CAppContext::SetDeviceAlarmType(const char* deviceId, int channel, int kind, int alarmType, int on, int store)
{
    return m_pAlarmEngine->SetDeviceAlarmType(deviceId, channel, kind, alarmType, on, store);
}

int CAppContext::GetWindowChannels(std::vector<tagWindowChannelInfo>& out, HWND window)
{
    return m_pOrgStore->GetWindowChannels(out, window);
}

int CAppContext::GetChannelPlayRecords(std::vector<tagWindowChannelInfo>& out, const char* deviceId, int channel)
{
    return deviceId ? m_pOrgStore->GetChannelPlayRecords(out, deviceId, channel) : -1;
}

int CAppContext::ReloadOrganization()
{
    return m_pOrgStore->Reload();
}

// ---- audible channel ----

int CAppContext::OpenSound(HWND playHandle, const char* deviceId, int channel, int source)
{
    if (playHandle == 0 || !deviceId)
        return -1;
    if (IsCurrentSound(deviceId, channel, source))
        return 0;
    CloseSound();
    const int result = m_pLogicMdl ? m_pLogicMdl->OpenSound(playHandle) : -1;
    if (result == -1)
        return -1;
    std::memset(&m_audible, 0, sizeof m_audible);
    std::strncpy(m_audible.deviceId, deviceId, sizeof(m_audible.deviceId) - 1);
    m_audible.channel = channel;
    m_audible.source = source;
    m_audible.active = 1;
    return result;
}

void CAppContext::CloseSound()
{
    const std::string device = FieldString(m_audible.deviceId, sizeof(m_audible.deviceId));
    if (m_audible.source == 2 && m_windows.pPlaybackDlg)
        m_windows.pPlaybackDlg->OnChannelStateNotify(device.c_str(), m_audible.channel);
    if (m_audible.source == 3 && m_windows.pSliceAnalyseDlg) {
        CSliceAnalyseDlg* slice = m_windows.pSliceAnalyseDlg;
        if (std::strncmp(slice->m_szDeviceId, device.c_str(), sizeof(slice->m_szDeviceId)) == 0 &&
            slice->m_nChannel == m_audible.channel) {
            slice->m_bSound = FALSE;
            if (::IsWindow(slice->GetSafeHwnd()))
                slice->InvalidateRect(&slice->m_rcSound);
        }
    }
    std::memset(&m_audible, 0, sizeof m_audible);
    if (m_pLogicMdl)
        m_pLogicMdl->CloseSound();
}

void CAppContext::CloseSoundIfCurrent(const char* deviceId, int channel, int source)
{
    if (!deviceId || !IsCurrentSound(deviceId, channel, source))
        return;
    if (m_pLogicMdl)
        m_pLogicMdl->CloseSound();
    std::memset(&m_audible, 0, sizeof m_audible);
}

BOOL CAppContext::IsCurrentSound(const char* deviceId, int channel, int source) const
{
    if (!deviceId || m_audible.active != 1)
        return FALSE;
    return std::strncmp(m_audible.deviceId, deviceId, sizeof(m_audible.deviceId)) == 0 &&
                   ::strnlen(deviceId, sizeof(m_audible.deviceId)) < sizeof(m_audible.deviceId) &&
                   m_audible.channel == channel && m_audible.source == source
               ? TRUE
               : FALSE;
}

void CAppContext::CheckSoundChannel()
{
    if (m_audible.active != 1)
        return;
    std::vector<tagWindowChannelInfo> streams;
    const std::string device = FieldString(m_audible.deviceId, sizeof(m_audible.deviceId));
    bool playing = false;
    if (GetChannelPlayRecords(streams, device.c_str(), m_audible.channel) == 0) {
        for (const tagWindowChannelInfo& s : streams)
            playing = playing || s.nActive == 1;
    }
    if (!playing)
        CloseSound();
}

// ---- callbacks ----

void LogicMsgCallback(const LogicNotify* notify, void*)
{
    if (CAppContext* context = PeekAppContext())
        context->MsgWnd()->PostLogicMsg(notify);
}

void SchedulerNotifyCallback(SwitchRecord record, int)
{
    const std::string device = FieldString(record.deviceId, sizeof(record.deviceId));
    const LogicNotify notify = BuildSchedulerNotify(record.action, record.level, record.channel, device.c_str());
    if (CAppContext* context = PeekAppContext())
        context->MsgWnd()->PostLogicMsg(&notify);
}

void NotifyAlarmUi(UINT code, const void* record, int arg)
{
    const LogicNotify notify = BuildAlarmUiNotify(code, record, arg);
    if (CAppContext* context = PeekAppContext())
        context->MsgWnd()->PostLogicMsg(&notify);
    else
        DeleteMemory(notify.payload);
}

void QueueSwitchRecord(CAppContext* context, const SwitchRecord& record)
{
    if (context)
        context->Scheduler().Queue(record);
}

// ---- small program-wide services ----

int QueryDeviceAlarmStates(CAppContext* context, int kind, const char* deviceId, int channel,
                           DeviceAlarmStates* record)
{
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (!logic || !record || !deviceId)
        return -1;
    int result = -1;
    struct Question {
        int type;
        INT* target;
    };
    const Question plain[] = {{1, &record->videoLoss}, {3, &record->motion}, {4, &record->cover},
                              {2, &record->external}};
    for (const Question& q : plain) {
        BYTE state = 0;
        if (logic->QueryAlarmState(deviceId, channel, q.type, &state, kind) == 0) {
            *q.target = state ? 1 : 0;
            result = 1;
        }
    }
    if (kind == 2) {
        BYTE state = 0;
        if (logic->QueryHostState(deviceId, channel, -1, &state) == 0) {
            record->host = state ? 1 : 0;
            return 1;
        }
    }
    if (kind == 3) {
        static const int telvTypes[25] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202, 203,
                                          204, 205, 206, 207, 208, 209, 210, 211, 300, 301, 400, 401};
        for (int i = 0; i < 25; ++i) {
            BYTE state = 0;
            if (logic->QueryAlarmState(deviceId, channel, telvTypes[i], &state, kind) == 0) {
                record->telv[i] = state ? 1 : 0;
                result = 1;
            }
        }
    }
    return result;
}

int NextSequenceNumber()
{
    int current = g_sequence.load();
    int next;
    do {
        next = current + 1 >= 65535 ? 10 : current + 1;
    } while (!g_sequence.compare_exchange_weak(current, next));
    return next;
}

int DaysFromNow(const CTime& time)
{
    const CTime start(2000, 1, 1, 0, 0, 0);
    if (time <= start)
        return -1;
    return int((time - start).GetTotalSeconds() / 86400);
}

QString SplashStepText(int step)
{
    if (step < 0 || step > 9)
        return QString();
    return TranslateText(QString::fromLatin1(kSplashSteps[step]));
}

void SetSplashSink(std::function<void(const QByteArray& text, int progress)> sink)
{
    std::lock_guard<std::mutex> guard(g_splashMutex);
    g_splashSink = std::move(sink);
}

void SetSplashStep(int step)
{
    const QString text = SplashStepText(step);
    if (text.isNull())
        return;
    const QByteArray ansi = CutOnCharBoundary(WideToAnsi(text), 1023);
    std::lock_guard<std::mutex> guard(g_splashMutex);
    if (g_splashSink)
        g_splashSink(ansi, 10);
}

std::vector<QString> SplitHostTypeNames(const QString& names)
{
    std::vector<QString> result;
    const QStringList pieces = names.split(QLatin1Char('|'));
    for (int i = 0; i < pieces.size(); ++i) {
        const bool last = i == pieces.size() - 1;
        if (!last || !pieces[i].isEmpty())
            result.push_back(pieces[i]);
    }
    return result;
}

void LoadHostIcons(CAppContext* context, const QString& iconFolder, const QString& names)
{
    if (!context)
        return;
    CImageList& list = context->ImageList();
    const std::vector<QString> types = SplitHostTypeNames(names);
    for (std::size_t i = 0; i < types.size(); ++i) {
        // The type name comes from the server: it stays one file name inside the folder.
        const QString path = JoinPath(iconFolder, QStringLiteral("Host_") + SanitizeFileNamePart(types[i]) +
                                                       QStringLiteral(".ico"));
        const QIcon loaded = LoadIconFile(path);
        const QIcon icon = loaded.isNull() ? LoadResourceIcon(1027) : loaded;
        const int index = CAppContext::kFirstHostIcon + int(i);
        const QImage image = icon.pixmap(kTreeIconSize, kTreeIconSize).toImage();
        if (index < list.GetImageCount())
            list.Replace(index, image);
        else
            list.Add(image);
        context->SetImageSource(index, loaded.isNull() ? QStringLiteral("1027") : path);
    }
}
