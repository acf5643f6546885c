#include "core/AdminBridge.h"

#include "core/AppContext.h"
#include "core/BottomToolDlg.h"
#include "core/InitLanguage.h"
#include "live/ManageDlg.h"
#include "platform/admin/AdminConfig.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"
#include "platform/win/Paths.h"
#include "platform/win/Wnd.h"

#include <QDir>

#include <algorithm>
#include <cstring>

namespace {

QString TranslateForAdmin(const QString& text)
{
    return TranslateText(text);
}

void TranslateDialogForAdmin(HWND dialog)
{
    if (CWnd* window = CWnd::FromHandle(dialog))
        TranslateDialog(window);
}

// Changed rights (message 7): every alarm stops, then the logic module takes the entries
// anew, or is told there are none.
void TakeChangedRights(CAppContext* context, const void* data, int length)
{
    if (CBottomToolDlg* bar = context->m_windows.pBottomToolDlg)
        bar->OnAlarmStopAll();
    ILogicMdl* logic = context->LogicMdl();
    if (!logic)
        return;
    if (length == 0) {
        logic->AddRightsEntry(nullptr, 0, 0, 1, 0);
        return;
    }
    if (!data || length < 0)
        return;
    const int n = length / int(kAdminEntrySize);
    const auto* bytes = static_cast<const char*>(data);
    for (int i = 0; i < n; ++i)
        logic->AddRightsEntry(bytes + std::size_t(i) * kAdminEntrySize + kAdminRightsOffset, i, n - 1, 1, 0);
}

void AdminConfigMsgCallback(int handle, int type, const void* data, int length, void*)
{
    CAppContext* context = PeekAppContext();
    if (!context || handle != context->m_nAdminHandle)
        return;
    switch (type) {
    case kAdminMsgRemoteInfo:
        if (data && length >= int(sizeof(RemoteDeviceRecord)))
            RequestRemoteInfo(static_cast<const RemoteDeviceRecord*>(data), context->m_windows.pManageDlg);
        break;
    case kAdminMsgRequest4:
    case kAdminMsgRequest5: {
        const LogicCommand rec =
            MakeLogicCommand(type == kAdminMsgRequest4 ? LogicReq::AdminRequest4 : LogicReq::AdminRequest5);
        context->SendLogicCommand(&rec);
        break;
    }
    case kAdminMsgRightsChanged: TakeChangedRights(context, data, length); break;
    default: break;  // no other message is answered
    }
}

}  // namespace

int OpenAdminConfig(CAppContext* context, void* database)
{
    if (!context)
        return FALSE;
    const QString adminFolder = GetAppDirectory() + QStringLiteral("admin");
    QDir().mkpath(adminFolder + QStringLiteral("/Pic"));
    QDir().mkpath(adminFolder + QStringLiteral("/xml"));
    const QByteArray folder = adminFolder.toUtf8();
    if (ILogicMdl* logic = context->LogicMdl())
        logic->SetAdminFolder(folder.constData());
    int handle = 0;
    if (Orva_Config_Open(&handle) < 0)
        return FALSE;
    context->m_nAdminHandle = handle;
    if (Orva_Config_SetSQLite(handle, database) < 0)
        return FALSE;
    Orva_Config_SetPath(handle, folder.constData());
    Orva_Config_SetMsgCallback(handle, AdminConfigMsgCallback, nullptr);
    Orva_Config_SetCSCharCallback(handle, TranslateForAdmin, TranslateDialogForAdmin);
    AdminSystemParam param {};
    Orva_Config_GetSystemParam(handle, &param);
    if (ILogicMdl* logic = context->LogicMdl()) {
        for (int k = 0; k < 6; ++k) {
            char address[33] = {};
            std::memcpy(address, param.address[k], 32);
            logic->SetSystemParam(address, param.value1[k], param.value2[k], k, 5, param.enabled == 1);
        }
    }
    return TRUE;
}

void CloseAdminConfig(CAppContext* context)
{
    if (!context || !context->m_nAdminHandle)
        return;
    Orva_Config_Close(context->m_nAdminHandle);
    context->m_nAdminHandle = 0;
}

int AdminCheckUser(const QByteArray& user, const QByteArray& password)
{
    CAppContext* context = PeekAppContext();
    if (!context || !context->m_nAdminHandle)
        return kAdminNoUser;
    return Orva_Config_IsCheckUser(context->m_nAdminHandle, user.constData(), password.constData());
}

void AdminTakeLoginRights(const QByteArray& user, int& level)
{
    CAppContext* context = PeekAppContext();
    if (!context || !context->m_nAdminHandle)
        return;
    AdminLoginEntry* entries = nullptr;
    int count = 0;
    if (Orva_Config_SetLoginUser(context->m_nAdminHandle, user.constData(), &entries, &count, &level) < 0)
        return;
    if (ILogicMdl* logic = context->LogicMdl()) {
        for (int i = 0; i < count; ++i)
            logic->AddRightsEntry(entries[i].rights, i, count - 1, 0, 0);
    }
    Orva_Config_FreeBuffer(context->m_nAdminHandle, entries, count);
}

LogicCommand BuildRemoteInfoCommand(const RemoteDeviceRecord& record)
{
    LogicCommand rec = MakeLogicCommand(LogicReq::AdminDeviceDetails);
    rec.source = record.key;
    rec.param1 = record.value1;
    rec.param2 = record.value2;
    const QByteArray first = CutOnCharBoundary(FieldBytes(record.text1, sizeof record.text1), LOGIC_TEXT_FIELD - 1);
    std::memcpy(rec.deviceId, first.constData(), std::size_t(first.size()));
    // The second text (at most 254 bytes), its zero, then the third in what is left.
    const QByteArray second = CutOnCharBoundary(FieldBytes(record.text2, sizeof record.text2), LOGIC_TEXT_FIELD - 2);
    std::memcpy(rec.text2, second.constData(), std::size_t(second.size()));
    const std::size_t offset = std::size_t(second.size()) + 1;
    CopyTextToField(rec.text2 + offset, LOGIC_TEXT_FIELD - offset, FieldBytes(record.text3, sizeof record.text3));
    return rec;
}

void RequestRemoteInfo(const RemoteDeviceRecord* record, CManageDlg* workspace)
{
    CAppContext* context = PeekAppContext();
    if (!record || !workspace || !context)
        return;
    auto& pending = workspace->m_pendingRemoteInfo;
    if (pending.count(record->key))
        return;
    const auto* bytes = reinterpret_cast<const BYTE*>(record);
    pending[record->key] = std::vector<BYTE>(bytes, bytes + sizeof *record);
    const LogicCommand rec = BuildRemoteInfoCommand(*record);
    context->SendLogicCommand(&rec);
}

void OnRemoteInfoReply(CManageDlg* workspace, int key, int result, int valueA, int valueB)
{
    if (!workspace)
        return;
    auto& pending = workspace->m_pendingRemoteInfo;
    auto it = pending.find(key);
    if (it == pending.end())
        return;
    RemoteDeviceRecord record;
    std::memset(&record, 0, sizeof record);
    std::memcpy(&record, it->second.data(), std::min(it->second.size(), sizeof record));
    pending.erase(it);
    record.answerA = result < 0 ? 0 : valueA;
    record.answerB = result < 0 ? 0 : valueB;
    CAppContext* context = PeekAppContext();
    if (context && context->m_nAdminHandle)
        Orva_Config_SetInfo(context->m_nAdminHandle, 1, &record, int(sizeof record));
}
