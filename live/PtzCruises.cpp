// The PTZ panel's cruises: the cruise sets of the channels it has seen, their ".Cruise" files,
// the cruise combo box and the runner, one timer of the panel per running cruise.
#include "live/PTZControlDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/CuriseDlg.h"
#include "live/PtzWorkspace.h"
#include "live/SetPreset.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/File.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"

namespace {

constexpr COLORREF kPanelBack = 0x414141;
constexpr COLORREF kPanelText = 0xE0E0E0;
constexpr UINT kPollTimer = 50;
constexpr UINT kFirstCruiseTimer = 1000;

}  // namespace

// ---- the panel's life (here, where the editors' classes are complete)

CPTZControlDlg::CPTZControlDlg()
    : CDialog(PtzPanelTemplate()), m_table(MakePtzSkinTable()), m_ctlColor(kPanelText, kPanelBack),
      m_nNextCruiseTimer(kFirstCruiseTimer), m_timers(this, kPollTimer, [this](UINT id) { OnCruiseTimer(id); })
{
}

CPTZControlDlg::~CPTZControlDlg()
{
    // Timers stop first, since their callback works on this object's members. The context's
    // pointer is cleared only if it still names this panel, so another panel's registration
    // survives. The editors, made with this panel as owner, go before its window.
    m_timers.KillAll();
    if (CAppContext* context = PeekAppContext(); context && context->m_windows.pPTZControlDlg == this)
        context->m_windows.pPTZControlDlg = nullptr;
    m_pSetPreset.reset();
    m_pCuriseDlg.reset();
    if (GetSafeHwnd())
        DestroyWindow();
}

int CPTZControlDlg::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    return CDialog::OnCreate(lpCreateStruct) == -1 ? -1 : 0;
}

// The dialog's window exists: the panel registers itself and makes its two editors, hidden.
void CPTZControlDlg::CreateEditors()
{
    GetAppContext()->m_windows.pPTZControlDlg = this;
    m_pSetPreset = std::make_unique<CSetPreset>(this);
    m_pSetPreset->CreateEditor();
    m_pCuriseDlg = std::make_unique<CCuriseDlg>(this);
    m_pCuriseDlg->CreateEditor();
}

CCuriseDlg* CPTZControlDlg::GetCuriseDlg()
{
    return m_pCuriseDlg.get();
}

// ---- cruise sets

void CPTZControlDlg::SetChannelCruises(DWORD data, const MyChannelDeviceIDIndex& key)
{
    // The text's buffer is ours on every path, also when a running cruise keeps its set.
    QByteArray text;
    // Zero leaves the channel's set alone. For a token the QByteArray copies the bytes, so the
    // text outlives DeleteMemory; any other nonzero value goes on with an empty text.
    if (data && IsMemoryToken(data)) {
        const auto* bytes = static_cast<const char*>(ResolveMemory(data));
        text = CruiseTextOfFile(QByteArray(bytes, qsizetype(MemorySize(data))));
        DeleteMemory(data);
    }
    if (data)
        SetChannelCruisesText(text, key);
}

void CPTZControlDlg::SetChannelCruisesText(const QByteArray& text, const MyChannelDeviceIDIndex& key)
{
    if (key.deviceId.isEmpty())
        return;
    CSingleLock lock(&m_csCruise, TRUE);
    // A running cruise keeps its channel's old set, and the new text is dropped.
    if (m_running.count(key))
        return;
    auto config = std::make_unique<XMLCruiseConfig>();
    config->LoadFromText(text.constData());
    m_cruiseSets[key] = std::move(config);
    if (SelectedWindowHasVideo())
        RefreshCruiseCombo();
}

// The pointer is borrowed and outlives the lock taken here: it dangles once the key's set is
// replaced or erased. StartCruise therefore holds m_csCruise itself for as long as it uses the
// pointer; the same thread may take the lock again.
XMLCruiseConfig* CPTZControlDlg::CruiseConfigOf(const MyChannelDeviceIDIndex& key)
{
    CSingleLock lock(&m_csCruise, TRUE);
    auto it = m_cruiseSets.find(key);
    return it == m_cruiseSets.end() ? nullptr : it->second.get();
}

XMLCruiseConfig* CPTZControlDlg::GetCruiseConfig()
{
    const PtzSelection selection = QuerySelectedKey();
    return selection.ok() ? CruiseConfigOf(selection.key) : nullptr;
}

BOOL CPTZControlDlg::RemoveCruiseConfig()
{
    // The selected channel's set goes; never under a cruise that runs on it.
    CSingleLock lock(&m_csCruise, TRUE);
    const PtzSelection selection = QuerySelectedKey();
    if (!selection.ok() || m_running.count(selection.key))
        return FALSE;
    auto it = m_cruiseSets.find(selection.key);
    if (it == m_cruiseSets.end())
        return FALSE;
    m_cruiseSets.erase(it);
    RefreshCruiseCombo();
    return TRUE;
}

// Takes over the config and frees the old one even while a cruise runs on the channel; the runner
// is not disturbed, as it steps its own copy of the points.
void CPTZControlDlg::ReplaceCruiseSet(const MyChannelDeviceIDIndex& key, std::unique_ptr<XMLCruiseConfig> config)
{
    CSingleLock lock(&m_csCruise, TRUE);
    m_cruiseSets[key] = std::move(config);
    const PtzSelection selection = QuerySelectedKey();
    if (selection.ok() && selection.key == key)
        RefreshCruiseCombo();
}

// Ids are kept as item data because a row's position does not give its cruise id: a set with ids 2
// and 5 has just rows 0 and 1. The running cruise is selected only after the fill, when no later
// insert can shift its row. With no selection or no set the combo stays empty.
void CPTZControlDlg::RefreshCruiseCombo()
{
    CSingleLock lock(&m_csCruise, TRUE);
    m_cbxCruise.ResetContent();
    const PtzSelection selection = QuerySelectedKey();
    XMLCruiseConfig* config = selection.ok() ? CruiseConfigOf(selection.key) : nullptr;
    if (!config)
        return;
    const int running = RunningCruiseId(selection.key);
    for (XMLCruise* cruise = config->FirstCruise(); cruise; cruise = config->NextCruise()) {
        const int index = m_cbxCruise.InsertStringByNumber(PtzComboText(cruise->id, CruiseNameText(cruise->name)));
        if (index >= 0)
            m_cbxCruise.SetItemData(index, DWORD_PTR(cruise->id));
    }
    for (int i = 0; i < m_cbxCruise.GetCount(); ++i)
        if (running >= 0 && int(m_cbxCruise.GetItemData(i)) == running)
            m_cbxCruise.SetCurSel(i);
}

// ---- the file

void CPTZControlDlg::ReadPtzCruiseFile()
{
    const std::optional<MyChannelDeviceIDIndex> selected = SelectedChannelKey();
    if (!selected)
        return;
    const MyChannelDeviceIDIndex& key = *selected;
    const QString path = ChannelFilePath(key, kCruiseEnding);
    QByteArray bytes;
    if (!PathFileExists(path)) {
        // The first look at a channel leaves an empty cruise file behind.
        CreateDirectory(PtzFolder());
        // A new file goes on as empty text, giving the channel a set of its own; a failed write or
        // read returns and keeps whatever set is in memory.
        if (!AtomicWriteFile(path, QByteArray()))
            return;
    } else if (!ReadWholeFile(path, bytes)) {
        return;
    }
    SetChannelCruisesText(CruiseTextOfFile(bytes), key);
}

// An empty block counts as failure, so it cannot overwrite the channel's existing file.
BOOL CPTZControlDlg::WriteCruiseFile(const MyChannelDeviceIDIndex& key, XMLCruiseConfig& config)
{
    const QByteArray block = BuildCruiseBlock(config);
    if (block.isEmpty() || key.deviceId.isEmpty())
        return FALSE;
    CreateDirectory(PtzFolder());
    return AtomicWriteFile(ChannelFilePath(key, kCruiseEnding), block) ? TRUE : FALSE;
}

// ---- the runner

BOOL CPTZControlDlg::IsCruiseRunning(const MyChannelDeviceIDIndex& key) const
{
    CSingleLock lock(&m_csCruise, TRUE);
    return m_running.count(key) ? TRUE : FALSE;
}

int CPTZControlDlg::RunningCruiseId(const MyChannelDeviceIDIndex& key) const
{
    CSingleLock lock(&m_csCruise, TRUE);
    auto it = m_running.find(key);
    return it == m_running.end() ? -1 : it->second.cruiseId;
}

// One button starts and stops: while m_bCruiseRunning is set, it ends the selected channel's
// cruise and ignores what the combo shows.
void CPTZControlDlg::OnCruiseRunButton()
{
    if (!m_bCruiseRunning) {
        if (m_cbxCruise.GetWindowText().isEmpty()) {
            MessageBox(TranslateText(QStringLiteral("please select an item!")),
                       TranslateText(QStringLiteral("System Prompt")), MB_ICONWARNING);
            return;
        }
        StartCruise();
        return;
    }
    const PtzSelection selection = QuerySelectedKey();
    if (selection.ok())
        StopChannelCruise(selection.key);
}

// Looks everything up before it touches m_running, so an unknown id or a missing set returns
// without disturbing a cruise that already runs.
void CPTZControlDlg::StartCruise()
{
    const int cruiseId = PtzComboNumber(m_cbxCruise.GetWindowText());
    if (!IsPresetNumber(cruiseId))
        return;
    CSingleLock lock(&m_csCruise, TRUE);
    const PtzSelection selection = QuerySelectedKey();
    XMLCruiseConfig* config = selection.ok() ? CruiseConfigOf(selection.key) : nullptr;
    XMLCruise* cruise = config ? config->FindCruiseById(cruiseId) : nullptr;
    if (!cruise)
        return;
    RunningCruise running;
    running.cruiseId = cruiseId;
    // Points whose preset the channel lacks leave the cruise in memory (its file keeps them
    // until the set is saved again); the runner steps a copy of the rest.
    std::vector<int> gone;
    // m_csPreset is taken here inside m_csCruise. Code that holds the preset lock must not wait
    // for the cruise lock, or two threads could block each other. Removal waits for the second
    // loop because FirstPrePoint and NextPrePoint are still walking the cruise.
    for (XMLPrePoint* point = cruise->FirstPrePoint(); point; point = cruise->NextPrePoint()) {
        CSingleLock presets(&m_csPreset, TRUE);
        if (m_pSetPreset && m_pSetPreset->HasPresetNumber(point->code))
            running.points.push_back(*point);
        else
            gone.push_back(point->pointId);
    }
    for (int pointId : gone)
        cruise->RemovePrePoint(pointId);
    // Each start gets a fresh id, 1000, then 1001, so a late tick of a replaced run cannot advance
    // the new one.
    running.timerId = m_nNextCruiseTimer++;
    // The old entry holds the timer id of its run, so that timer is killed before the entry is
    // overwritten.
    if (auto old = m_running.find(selection.key); old != m_running.end())
        StopCruiseEntry(old);
    m_running[selection.key] = running;
    SetCruiseButton(TRUE);
    ArmCruiseStep(selection.key);
}

// Sends the camera to the point under the cursor and arms the timer for its stay; the tick moves
// the cursor and comes back here. The caller holds m_csCruise. A stay that clamps to 10 gives
// 10000 ms, multiplied in 64 bits. A run without points gets no timer.
void CPTZControlDlg::ArmCruiseStep(const MyChannelDeviceIDIndex& key)
{
    auto it = m_running.find(key);
    if (it == m_running.end() || it->second.points.empty())
        return;
    const XMLPrePoint& point = it->second.points[it->second.cursor];
    GotoPtzPreset(key, point.code, QString());
    m_timers.Set(it->second.timerId, std::uint64_t(ClampDwellSeconds(point.stay)) * 1000);
}

void CPTZControlDlg::OnCruiseTimer(UINT id)
{
    CSingleLock lock(&m_csCruise, TRUE);
    for (auto& [key, running] : m_running) {
        if (running.timerId != id)
            continue;
        // With three points the cursor goes 0, 1, 2, 0. The divisor is not zero, because
        // ArmCruiseStep arms no timer for an empty run.
        running.cursor = (running.cursor + 1) % running.points.size();
        ArmCruiseStep(key);
        return;
    }
    // No run owns this id any more, so its timer is ended here.
    m_timers.Kill(id);
}

// The caller holds m_csCruise, and its iterator is invalid afterwards. The timer goes first
// because its id lives in the entry.
void CPTZControlDlg::StopCruiseEntry(std::map<MyChannelDeviceIDIndex, RunningCruise>::iterator it)
{
    m_timers.Kill(it->second.timerId);
    m_running.erase(it);
}

void CPTZControlDlg::StopChannelCruise(const MyChannelDeviceIDIndex& key)
{
    CSingleLock lock(&m_csCruise, TRUE);
    if (auto it = m_running.find(key); it != m_running.end())
        StopCruiseEntry(it);
    // The button shows the shown channel, whose cruise may still run.
    SetCruiseButton(m_shown == Shown::Channel && m_running.count(m_currentKey) ? TRUE : FALSE);
}

void CPTZControlDlg::RestartCruise(int nCruise, int nMode)
{
    {
        CSingleLock lock(&m_csCruise, TRUE);
        for (auto it = m_running.begin(); it != m_running.end(); ++it)
            if (it->second.cruiseId == nCruise) {
                StopCruiseEntry(it);
                break;
            }
        SetCruiseButton(FALSE);
    }
    RefreshForSelection();
    // Mode 0 goes on to start a cruise again; any other mode ends here after the stop.
    if (nMode != 0 || nCruise < 1 || m_cbxCruise.GetCount() < nCruise)
        return;
    m_cbxCruise.SetCurSel(nCruise - 1);
    StartCruise();
    RefreshForSelection();
}

void CPTZControlDlg::OnCruiseSelChange()
{
    if (!m_bCruiseRunning)
        return;
    const PtzSelection selection = QuerySelectedKey();
    const int running = selection.ok() ? RunningCruiseId(selection.key) : -1;
    for (int i = 0; i < m_cbxCruise.GetCount(); ++i)
        if (running >= 0 && int(m_cbxCruise.GetItemData(i)) == running)
            m_cbxCruise.SetCurSel(i);
}

// Addressed by key, not by the selection, so a cruise keeps driving its own channel after another
// one is selected. Some window must be selected all the same, or nothing is sent; the cruise timer
// still runs on then.
void CPTZControlDlg::GotoPtzPreset(const MyChannelDeviceIDIndex& key, int number, const QString& name)
{
    CAppContext* context = PeekAppContext();
    if (!context || !context->LogicMdl() || !m_pWorkspace || m_pWorkspace->SelectedWindow() < 0)
        return;
    const QByteArray id = WideToAnsi(key.deviceId);
    const LogicCommand cmd =
        BuildPtzCommand(LogicReq::PtzPreset, 1, PtzKeyChannel(key), number, 0, id.constData(), name);
    context->SendLogicCommand(&cmd);
}

void CPTZControlDlg::OpenCruiseEditor()
{
    if (m_pCuriseDlg)
        m_pCuriseDlg->OpenEditor();
}
