#include "core/AdminBridge.h"

#include "core/AppContext.h"
#include "core/StartupLibraries.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/win/Paths.h"

#include <QDir>

int OpenAdminConfig(CAppContext* context, int databaseHandle)
{
    if (!context)
        return FALSE;
    const QString adminFolder = GetAppDirectory() + QStringLiteral("admin");
    QDir().mkpath(adminFolder + QStringLiteral("/Pic"));
    QDir().mkpath(adminFolder + QStringLiteral("/xml"));
    if (ILogicMdl* logic = context->LogicMdl())
        logic->SetAdminFolder(adminFolder.toUtf8().constData());
    const AdminLibraryApi& admin = GetStartupLibraries().admin;
    if (!admin.open)
        return FALSE;
    int handle = 0;
    if (admin.open(&handle, databaseHandle, adminFolder) < 0)
        return FALSE;
    context->m_nAdminHandle = handle;
    return TRUE;
}

void CloseAdminConfig(CAppContext* context)
{
    if (!context || !context->m_nAdminHandle)
        return;
    const AdminLibraryApi& admin = GetStartupLibraries().admin;
    if (admin.close)
        admin.close(context->m_nAdminHandle);
    context->m_nAdminHandle = 0;
}

int AdminCheckUser(const QByteArray& user, const QByteArray& password)
{
    CAppContext* context = PeekAppContext();
    const AdminLibraryApi& admin = GetStartupLibraries().admin;
    if (!context || !context->m_nAdminHandle || !admin.isCheckUser)
        return -10;
    return admin.isCheckUser(context->m_nAdminHandle, user, password);
}

void AdminTakeLoginRights(const QByteArray& user, int& level)
{
    CAppContext* context = PeekAppContext();
    const AdminLibraryApi& admin = GetStartupLibraries().admin;
    if (!context || !context->m_nAdminHandle || !admin.setLoginUser)
        return;
    std::vector<QByteArray> rights;
    if (admin.setLoginUser(context->m_nAdminHandle, user, rights, level) < 0)
        return;
    ILogicMdl* logic = context->LogicMdl();
    const int last = int(rights.size()) - 1;
    for (int i = 0; logic && i <= last; ++i)
        logic->AddRightsEntry(rights[size_t(i)].constData(), i, last, 0, 0);
}

void OnRemoteInfoReply(CManageDlg* /*workspace*/, int /*key*/, int /*result*/, int /*valueA*/, int /*valueB*/)
{
    // Pending device-details records live in the workspace, which answers them once it exists.
}
