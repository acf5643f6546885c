// The PTZ panel's presets: the map of the shown channel, its ".Preset" file, the preset combo
// box, "Move to", and the preset editor's edits with their answers.
#include "live/PTZControlDlg.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "core/OrvaZevirEvaradaApp.h"
#include "live/PtzWorkspace.h"
#include "live/SetPreset.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/File.h"
#include "platform/win/Interaction.h"
#include "platform/win/Text.h"

#include <algorithm>

namespace {

int FindItemByData(CComboBox& combo, int number)
{
    for (int i = 0; i < combo.GetCount(); ++i)
        if (int(combo.GetItemData(i)) == number)
            return i;
    return CB_ERR;
}

}  // namespace

// ---- the map

void CPTZControlDlg::SetPresetList(DWORD records, int nCount)
{
    // The buffer is ours whatever happens to the list; never read beyond it.
    const std::size_t available = records ? MemorySize(records) / sizeof(PresetRecord) : 0;
    const auto* list = records ? static_cast<const PresetRecord*>(ResolveMemory(records)) : nullptr;
    const unsigned count = unsigned(nCount);
    // A count within kMaxPresets is cut to the records the buffer holds: 10 announced with room
    // for 4 gives 4. A larger one goes on unchanged for CollectPresetRecords to judge, as does a
    // negative one, since -1 turns into 4294967295 as unsigned.
    ApplyPresetList(list, count <= unsigned(kMaxPresets) ? unsigned(std::min<std::size_t>(count, available)) : count);
    if (records && IsMemoryToken(records))
        DeleteMemory(records);
}

void CPTZControlDlg::ApplyPresetList(const PresetRecord* records, unsigned count)
{
    CSingleLock lock(&m_csPreset, TRUE);
    m_presets = CollectPresetRecords(records, count);
    if (SelectedWindowHasVideo())
        RefreshPresetViews();
}

std::map<int, PresetRecord> CPTZControlDlg::Presets() const
{
    CSingleLock lock(&m_csPreset, TRUE);
    return m_presets;
}

// Rebuilds the combo box and the editor's rows from m_presets in one pass under the lock, so both
// show the same state. No preset is left selected.
void CPTZControlDlg::RefreshPresetViews()
{
    CSingleLock lock(&m_csPreset, TRUE);
    m_cbxPreset.ResetContent();
    if (m_pSetPreset)
        m_pSetPreset->ClearRows();
    for (const auto& [number, record] : m_presets) {
        AddPresetEntry(number, PresetRecordName(record));
        if (m_pSetPreset)
            m_pSetPreset->AppendRow(number, PresetRecordName(record));
    }
    if (m_pSetPreset)
        m_pSetPreset->SortRows();
    m_cbxPreset.SetCurSel(-1);
}

// Drops the map as well as both views, whereas EmptyPresetEditorList clears only the editor's rows
// and keeps the map.
void CPTZControlDlg::ClearPresetViews()
{
    CSingleLock lock(&m_csPreset, TRUE);
    m_presets.clear();
    m_cbxPreset.ResetContent();
    if (m_pSetPreset)
        m_pSetPreset->ClearRows();
}

void CPTZControlDlg::EmptyPresetEditorList()
{
    CSingleLock lock(&m_csPreset, TRUE);
    if (m_pSetPreset)
        m_pSetPreset->ClearRows();
}

// ---- the file

QString CPTZControlDlg::ChannelFilePath(const MyChannelDeviceIDIndex& key, const QString& ending) const
{
    QString server, user;
    GetLoginServerAndUser(server, user);
    return PtzFilePath(user, server, key.deviceId, PtzKeyChannel(key), ending);
}

std::optional<MyChannelDeviceIDIndex> CPTZControlDlg::SelectedChannelKey()
{
    QByteArray id;
    int channel = 0;
    if (!GetSelectedChannel(&id, &channel))
        return std::nullopt;
    return MakeChannelKey(AnsiToWide(id), channel);
}

void CPTZControlDlg::ReadPtzPresetFile()
{
    const std::optional<MyChannelDeviceIDIndex> selected = SelectedChannelKey();
    if (!selected)
        return;
    QByteArray bytes;
    const bool read = ReadWholeFile(ChannelFilePath(*selected, kPresetEnding), bytes);
    CSingleLock lock(&m_csPreset, TRUE);
    // A missing or unreadable file gives an empty map, so the previous channel's presets do not
    // stay behind. The file is read before the lock is taken, which keeps the disk access outside
    // it.
    m_presets = read ? ParsePresetFile(bytes) : std::map<int, PresetRecord>();
    if (SelectedWindowHasVideo())
        RefreshPresetViews();
}

BOOL CPTZControlDlg::WritePresetFile(const MyChannelDeviceIDIndex& key, const std::map<int, PresetRecord>& presets)
{
    CreateDirectory(PtzFolder());
    return AtomicWriteFile(ChannelFilePath(key, kPresetEnding), BuildPresetFile(presets)) ? TRUE : FALSE;
}

// Writes m_presets under whatever key the caller names, so the id and channel have to be those of
// the channel the map belongs to.
BOOL CPTZControlDlg::SavePtzPresetFile(const QByteArray& deviceId, int channel)
{
    CSingleLock lock(&m_csPreset, TRUE);
    return WritePresetFile(MakeChannelKey(AnsiToWide(deviceId), channel), m_presets);
}

// ---- the editor's edits

std::map<int, PresetRecord> CPTZControlDlg::PresetsOf(const MyChannelDeviceIDIndex& key) const
{
    // The map holds just the shown channel, so another channel's presets are read from its file.
    // Callers hold m_csPreset.
    if (m_shown == Shown::Channel && key == m_currentKey)
        return m_presets;
    QByteArray bytes;
    return ReadWholeFile(ChannelFilePath(key, kPresetEnding), bytes) ? ParsePresetFile(bytes)
                                                                      : std::map<int, PresetRecord>();
}

// Applies an edit locally before any answer arrives: operation 2 stores the record, 3 deletes its
// number. It works on a copy and writes the file first, so a failed write leaves the map and the
// queue untouched and sends nothing. The old record is queued for RollBackPresetEdit, and TRUE
// says nothing about the answer.
BOOL CPTZControlDlg::CommitPresetEdit(int operation, const PresetRecord& record)
{
    const PtzSelection selection = QuerySelectedKey();
    if (!selection.ok() || (operation != 2 && operation != 3))
        return FALSE;
    const MyChannelDeviceIDIndex& key = selection.key;
    // Only the low byte is used as the preset's number: 0x0107 gives 7.
    const int number = int(record.number & 0xFF);
    CSingleLock lock(&m_csPreset, TRUE);
    const bool shown = m_shown == Shown::Channel && key == m_currentKey;
    std::map<int, PresetRecord> presets = PresetsOf(key);
    // The last field stays empty if the number was free, which tells a rollback to erase it.
    PendingPresetEdit edit {operation, key, number, std::nullopt};
    if (auto it = presets.find(number); it != presets.end())
        edit.before = it->second;
    if (operation == 2)
        presets[number] = record;
    else
        presets.erase(number);
    if (!WritePresetFile(key, presets))
        return FALSE;
    if (shown)
        m_presets = presets;
    // Queued before sending, so the answer finds its edit.
    m_pendingEdits.push_back(edit);
    CAppContext* context = PeekAppContext();
    if (context && context->LogicMdl()) {
        const QByteArray id = WideToAnsi(key.deviceId);
        const LogicCommand cmd = BuildPtzCommand(LogicReq::PtzPreset, operation, PtzKeyChannel(key), number, 0,
                                                 id.constData(), PresetRecordName(record));
        context->SendLogicCommand(&cmd);
    }
    return TRUE;
}

// Undoes one number on top of the current presets instead of restoring a whole old map, so later
// edits survive: if 5 and then 6 were added and 5 fails, 6 stays.
void CPTZControlDlg::RollBackPresetEdit(const PendingPresetEdit& edit)
{
    CSingleLock lock(&m_csPreset, TRUE);
    const bool shown = m_shown == Shown::Channel && edit.key == m_currentKey;
    std::map<int, PresetRecord> presets = PresetsOf(edit.key);
    if (edit.before)
        presets[edit.number] = *edit.before;
    else
        presets.erase(edit.number);
    WritePresetFile(edit.key, presets);
    if (shown) {
        m_presets = presets;
        RefreshPresetViews();
    }
}

void CPTZControlDlg::OnPresetResult(int nOperation)
{
    // The editor changed the map, the file and the lists when it sent the request; the answer
    // only confirms that edit.
    if (nOperation == 2 || nOperation == 3) {
        // The answer comes without a preset number, so the oldest edit of the same operation is
        // taken. With a store and then a delete waiting, answer 3 removes the second and the store
        // keeps waiting.
        auto it = std::find_if(m_pendingEdits.begin(), m_pendingEdits.end(),
                               [nOperation](const PendingPresetEdit& e) { return e.operation == nOperation; });
        if (it != m_pendingEdits.end())
            m_pendingEdits.erase(it);
    }
    m_nPendingPreset = 0;
}

void CPTZControlDlg::OnPresetFailed()
{
    if (!m_pendingEdits.empty()) {
        // A failure names no operation, so the oldest edit is the one undone. It is copied because
        // pop_front destroys the element.
        const PendingPresetEdit edit = m_pendingEdits.front();
        m_pendingEdits.pop_front();
        RollBackPresetEdit(edit);
    }
    m_nPendingPreset = 0;
    if (m_pSetPreset)
        m_pSetPreset->ReportFailure();
}

// ---- the combo box

void CPTZControlDlg::AddPresetEntry(int number, const QString& name)
{
    const int index = m_cbxPreset.InsertStringByNumber(PtzComboText(number, name));
    if (index >= 0)
        m_cbxPreset.SetItemData(index, DWORD_PTR(number));
}

// Removing and adding again lets a renamed preset be placed by its number anew; a number not
// listed yet is simply added.
void CPTZControlDlg::ReplacePresetEntry(int number, const QString& name)
{
    RemovePresetEntry(number);
    AddPresetEntry(number, name);
}

void CPTZControlDlg::RemovePresetEntry(int number)
{
    // 0 is also the item data of a row that was never given a number, so it must not be searched
    // for.
    if (number == 0)
        return;
    const int index = FindItemByData(m_cbxPreset, number);
    if (index != CB_ERR)
        m_cbxPreset.DeleteString(UINT(index));
}

void CPTZControlDlg::OnGotoPreset()
{
    const QString text = m_cbxPreset.GetWindowText();
    if (text.isEmpty()) {
        MessageBox(TranslateText(QStringLiteral("please select an item!")), TranslateText(QStringLiteral("System Prompt")),
                   MB_ICONWARNING);
        return;
    }
    // The number is read from the text's first three characters and the name is the rest:
    // "7  Gate" gives 7 and "Gate", "12  Gate" 12 and " Gate". A typed number outside the
    // camera's presets goes nowhere.
    const int number = PtzComboNumber(text);
    if (!IsPresetNumber(number) || !SelectedWindowHasVideo())
        return;
    // Operation 1 is the move, as in GotoPtzPreset. mid(3) of a shorter text is empty, so a typed
    // "7" goes out without a name.
    SendPtzRequest(LogicReq::PtzPreset, 1, number, 0, text.mid(3));
}
