#pragma once
// The monitor-scheme document "MonitorScheme": tasks (tours over windows), projects (plans),
// VMS send models and window configurations, each list with its own cursor and identifiers.

#include "model/ProtocalWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

constexpr int XML_MAX_WINDOWS = 64;
// Identifiers of each list are the first free number of 1..XML_MAX_ENTRY_ID.
constexpr int XML_MAX_ENTRY_ID = 100;

// Owns up to 64 windows; slot i holds the window numbered i.
class XMLWindowSlots {
public:
    XMLWindowSlots();
    ~XMLWindowSlots();
    XMLWindowSlots(const XMLWindowSlots&) = delete;
    XMLWindowSlots& operator=(const XMLWindowSlots&) = delete;

    // n above 64: -1. Otherwise count = n and every empty slot below n gets a window;
    // windows above n stay.
    int SetWindowCount(int n);
    // As SetWindowCount, but the windows from n up to the old count are destroyed.
    int ResizeWindows(int n);
    // Destroys every window; the count stays.
    void ClearWindows();
    // The window in slot i, or null (also outside 0..63).
    XMLProtocalWindow* GetWindow(int slot) const;

    int windows;  // the window count
    XMLProtocalWindow* window[XML_MAX_WINDOWS];
};

class XMLTask : public XMLWindowSlots {
public:
    XMLTask(const char* taskName, int taskId, int count);

    char name[64];
    int id;
};

struct XMLITask {
    int id;  // identifier of a task of the same document
    std::uint32_t beginTime;
    std::uint32_t endTime;
};

class XMLProject {
public:
    XMLProject(const char* projectName, int projectId);

    XMLITask* AddITask(int taskId, std::uint32_t beginTime, std::uint32_t endTime);
    // Removes the first row naming the task: 0, or -1 when there is none.
    int RemoveITask(int taskId);
    void ClearITasks();
    XMLITask* FirstITask();
    XMLITask* NextITask();
    int GetITaskCount() const { return int(m_rows.size()); }

    char name[64];
    int id;

private:
    std::vector<std::unique_ptr<XMLITask>> m_rows;
    XMLListCursor m_cursor;
};

struct XMLSendServer {
    char serverid[32];
    int num;
    int id;
};

class XMLSend {
public:
    XMLSend(const char* sendName, int sendId, int sendType, int sendOper, int sendTime, int sendTvid);

    XMLSendServer* AddServer(const char* serverid, int rowId, int num);
    void ClearServers();
    XMLSendServer* FirstServer();
    XMLSendServer* NextServer();
    int GetServerCount() const { return int(m_servers.size()); }

    char name[64];
    int type;
    int oper;
    int time;
    int tvid;
    int id;

private:
    std::vector<std::unique_ptr<XMLSendServer>> m_servers;
    XMLListCursor m_cursor;
};

class XMLConfig : public XMLWindowSlots {
public:
    XMLConfig(const char* configName, int count, int configId, int configType, int firstWindow, int division);

    char name[64];
    int type;
    int wndNO;
    int num;
    int id;
};

class XMLMonitorScheme {
public:
    XMLMonitorScheme();
    ~XMLMonitorScheme();
    XMLMonitorScheme(const XMLMonitorScheme&) = delete;
    XMLMonitorScheme& operator=(const XMLMonitorScheme&) = delete;

    // 0, -101 (null path), -102 (missing, empty or unparsable), -201 (no root), -202 (missing
    // attribute: what was read before stays).
    int Load(const char* path);
    // 0, -101, -102. Saving over a file that failed to load sets that file aside first.
    int Save(const char* path);
    // Load from a text in memory (received or generated); the same codes as Load.
    int LoadText(const char* text);
    // The text Save writes, in memory (line feeds as "\n"); LoadText reads it back.
    std::string SaveText();
    const char* GetLastError() const { return m_szLastError; }

    bool ProjectExists(const char* name) const;
    bool TaskExists(const char* name) const;
    bool SendExists(const char* name) const;
    bool ConfigExists(const char* name) const;
    XMLProject* FindProject(const char* name) const;
    XMLTask* FindTask(const char* name) const;
    XMLSend* FindSend(const char* name) const;
    XMLConfig* FindConfig(const char* name) const;
    XMLProject* FindProjectById(int id) const;
    XMLTask* FindTaskById(int id) const;
    XMLSend* FindSendById(int id) const;
    XMLConfig* FindConfigById(int id) const;

    // Null for a null name, and when 1..100 are all taken (last error -101 naming the limit).
    XMLProject* AddProject(const char* name);
    XMLTask* AddTask(const char* name, int windows);
    XMLSend* AddSend(const char* name, int type, int oper, int time, int tvid);
    // id 0 takes the first free identifier.
    XMLConfig* AddConfig(const char* name, int windows, int id, int type, int wndNO, int num);

    int RemoveProject(const char* name);
    int RemoveTask(const char* name);
    int RemoveSend(const char* name);
    int RemoveConfig(const char* name);

    void ClearProjects();
    void ClearTasks();
    void ClearSends();
    void ClearConfigs();

    XMLProject* FirstProject();
    XMLProject* NextProject();
    XMLTask* FirstTask();
    XMLTask* NextTask();
    XMLSend* FirstSend();
    XMLSend* NextSend();
    XMLConfig* FirstConfig();
    XMLConfig* NextConfig();

    int GetProjectCount() const { return int(m_projects.size()); }
    int GetTaskCount() const { return int(m_tasks.size()); }
    int GetSendCount() const { return int(m_sends.size()); }
    int GetConfigCount() const { return int(m_configs.size()); }

    int m_nTaskIdCreator;
    int m_nProjectIdCreator;
    int m_nSendIdCreator;
    int m_nConfigIdCreator;

private:
    std::vector<std::unique_ptr<XMLProject>> m_projects;
    std::vector<std::unique_ptr<XMLTask>> m_tasks;
    std::vector<std::unique_ptr<XMLSend>> m_sends;
    std::vector<std::unique_ptr<XMLConfig>> m_configs;
    XMLListCursor m_projectCursor;
    XMLListCursor m_taskCursor;
    XMLListCursor m_sendCursor;
    XMLListCursor m_configCursor;
    char m_szLastError[1024];
    std::string m_failedPath;  // a file that exists but could not be read completely

    template <typename T>
    int FirstFreeId(std::vector<std::unique_ptr<T>>& list, XMLListCursor& cursor);
    int Fail(int code, const char* message);
    void BuildDocument(class TiXmlDocument& doc);
    int ParseRoot(const class TiXmlElement* root);
    int ReadDocument(const class TiXmlDocument& document);
    int ParseTasks(const class TiXmlElement* section);
    int ParseProjects(const class TiXmlElement* section);
    int ParseSends(const class TiXmlElement* section);
    int ParseConfigs(const class TiXmlElement* section);
    int ParseWindows(const class TiXmlElement* parent, XMLWindowSlots& slots, bool withTitles);
};
