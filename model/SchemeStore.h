#pragma once
// The logged-in user's three scheme documents and their files beside the program: the plan
// document (".orvaplan"), the VMS document (".orvaVms") and the monitor state (".orvaMonitor"
// in "MonitorState", one file per server and user and one per server). The application object
// holds one store and forwards its LoadPlanScheme ... SaveMonitorState to it.

#include "model/MonitorScheme.h"

#include <QString>

#include <functional>

class CSchemeStore {
public:
    // Shows the failure of a plan or VMS save; gets the language key "failed to save xml!".
    using SaveFailedHandler = std::function<void(const char* languageKey)>;

    CSchemeStore();

    // Server address and user name of the login.
    void SetLogin(const QString& server, const QString& user);
    void SetSaveFailedHandler(SaveFailedHandler handler) { m_onSaveFailed = std::move(handler); }
    // The log owner texts (server address, user name) that the monitor-state operations refresh
    // from the login each time they run; the application object binds its own.
    void SetLogOwnerTexts(QString* server, QString* user)
    {
        m_pLogServer = server;
        m_pLogUser = user;
    }

    void LoadPlanScheme();
    // 0, or the negative result of a save that failed (and was shown).
    int SavePlanScheme();
    void LoadVmsScheme();
    int SaveVmsScheme();
    // choice 1: the file of this server and user; otherwise the file of the server.
    void LoadMonitorState(int choice);
    // which 0: the file of this server and user; otherwise the file of the server.
    int SaveMonitorState(int which);

    XMLMonitorScheme& PlanScheme() { return m_plan; }
    XMLMonitorScheme& VmsScheme() { return m_vms; }
    XMLMonitorScheme& MonitorState() { return m_monitor; }

    // File paths (wide text); names from outside input go through the file-name sanitiser.
    QString PlanPath() const;
    QString VmsPath() const;
    QString MonitorStatePath(bool perUser) const;

    // 1 from a load (also a failed one) until the next successful save.
    int m_nPlanLoaded;
    int m_nVmsLoaded;

    static const char kSkeleton[];

private:
    enum class Kind { Plan, Vms, Monitor };

    XMLMonitorScheme m_plan;
    XMLMonitorScheme m_vms;
    XMLMonitorScheme m_monitor;
    QString m_server;
    QString m_user;
    SaveFailedHandler m_onSaveFailed;
    QString* m_pLogServer = nullptr;
    QString* m_pLogUser = nullptr;

    QString UserFileName(const char* extension) const;
    void PrepareMonitorFolder();
    void Load(XMLMonitorScheme& doc, const QString& path, Kind kind);
    int Save(XMLMonitorScheme& doc, const QString& path);
};
