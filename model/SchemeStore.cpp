#include "model/SchemeStore.h"

#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const char CSchemeStore::kSkeleton[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<MonitorScheme>\r\n</MonitorScheme>";

CSchemeStore::CSchemeStore()
    : m_nPlanLoaded(0)
    , m_nVmsLoaded(0)
{
}

void CSchemeStore::SetLogin(const QString& server, const QString& user)
{
    m_server = server;
    m_user = user;
}

QString CSchemeStore::UserFileName(const char* extension) const
{
    return ComposeFileName(m_server, QStringLiteral("_"), m_user) + QLatin1String(extension);
}

QString CSchemeStore::PlanPath() const { return GetAppDirectory() + UserFileName(".orvaplan"); }
QString CSchemeStore::VmsPath() const { return GetAppDirectory() + UserFileName(".orvaVms"); }

QString CSchemeStore::MonitorStatePath(bool perUser) const
{
    // The server-wide name escapes the joiner as the server part of a per-user name does, so
    // server "a_b" and server "a" with user "b" never share a file.
    const QString name = perUser ? UserFileName(".orvaMonitor")
                                 : SanitizeFileNamePart(m_server, QStringLiteral("_")) + QStringLiteral(".orvaMonitor");
    return GetAppDirectory() + QStringLiteral("MonitorState/") + name;
}

void CSchemeStore::PrepareMonitorFolder()
{
    if (m_pLogServer)
        *m_pLogServer = m_server;
    if (m_pLogUser)
        *m_pLogUser = m_user;
    QDir().mkpath(GetAppDirectory() + QStringLiteral("MonitorState"));  // a failure shows at save
}

void CSchemeStore::Load(XMLMonitorScheme& doc, const QString& path, Kind kind)
{
    const QByteArray ansi = WideToAnsi(path);
    if (doc.Load(ansi.constData()) >= 0)
        return;
    // Drop what a load that stopped part way had read.
    switch (kind) {
    case Kind::Plan:
        doc.ClearProjects();
        doc.ClearTasks();
        break;
    case Kind::Vms:
        doc.ClearSends();
        doc.ClearConfigs();
        break;
    case Kind::Monitor:
        doc.ClearConfigs();
        break;
    }
    // A file that exists is never replaced here, readable or not; the document remembers it
    // and sets it aside when it is next saved.
    if (!QFileInfo::exists(path)) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(kSkeleton, qint64(sizeof(kSkeleton) - 1));
    }
}

int CSchemeStore::Save(XMLMonitorScheme& doc, const QString& path)
{
    const QByteArray ansi = WideToAnsi(path);
    return doc.Save(ansi.constData());
}

void CSchemeStore::LoadPlanScheme()
{
    Load(m_plan, PlanPath(), Kind::Plan);
    m_nPlanLoaded = 1;
}

int CSchemeStore::SavePlanScheme()
{
    const int result = Save(m_plan, PlanPath());
    if (result < 0) {
        if (m_onSaveFailed)
            m_onSaveFailed(LANG_KEY("failed to save xml!"));
        return result;
    }
    m_nPlanLoaded = 0;
    return result;
}

void CSchemeStore::LoadVmsScheme()
{
    Load(m_vms, VmsPath(), Kind::Vms);
    m_nVmsLoaded = 1;
}

int CSchemeStore::SaveVmsScheme()
{
    const int result = Save(m_vms, VmsPath());
    if (result < 0) {
        if (m_onSaveFailed)
            m_onSaveFailed(LANG_KEY("failed to save xml!"));
        return result;
    }
    m_nVmsLoaded = 0;
    return result;
}

void CSchemeStore::LoadMonitorState(int choice)
{
    PrepareMonitorFolder();
    Load(m_monitor, MonitorStatePath(choice == 1), Kind::Monitor);
}

int CSchemeStore::SaveMonitorState(int which)
{
    PrepareMonitorFolder();
    return Save(m_monitor, MonitorStatePath(which == 0));
}
