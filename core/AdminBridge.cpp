#include "core/AdminBridge.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "platform/admin/AdminConfig.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/Paths.h"
#include "platform/win/Wnd.h"

#include <QDir>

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

void AdminConfigMsgCallback(int handle, int type, const void*, int, void*)
{
    CAppContext* context = PeekAppContext();
    if (!context || handle != context->m_nAdminHandle)
        return;
    // Device details (1), reloads (4, 5) and rights changes (7) are answered by the workspace
    // and the main tool bar, which take them once they exist.
    (void)type;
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

void OnRemoteInfoReply(CManageDlg* /*workspace*/, int /*key*/, int /*result*/, int /*valueA*/, int /*valueB*/)
{
    // Pending device-details records live in the workspace, which answers them once it exists.
}
