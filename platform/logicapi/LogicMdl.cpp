/*
 * Routes the exported calls to whichever provider is installed. Each call copies the provider
 * pointer under a lock and runs the function outside it; where the provider or its function is
 * missing, the result is -1, null, no action or a plain delete. Log text goes a separate way,
 * through its own callback and lock.
 */
#include "platform/logicapi/LogicMdl.h"

#include <atomic>
#include <mutex>

namespace {

std::mutex g_exportsMutex;
const LogicModuleProvider* g_provider = nullptr;

struct LogTarget {
    LogicLogCallback_t callback = nullptr;
    void* user = nullptr;
};
std::mutex g_logMutex;
LogTarget g_log;

const LogicModuleProvider* Provider()
{
    std::lock_guard<std::mutex> lock(g_exportsMutex);
    return g_provider;
}

}  // namespace

void SetLogicModuleProvider(const LogicModuleProvider* pProvider)
{
    std::lock_guard<std::mutex> lock(g_exportsMutex);
    // Only the pointer is kept, so the provider must outlive its use here.
    g_provider = pProvider;
}

int InitLogicMdl()
{
    const LogicModuleProvider* p = Provider();
    return (p && p->init) ? p->init() : -1;
}

ILogicMdl* CreateLogicMdl()
{
    const LogicModuleProvider* p = Provider();
    return (p && p->create) ? p->create() : nullptr;
}

void DeleteLogicMdl(ILogicMdl* pLogic)
{
    if (!pLogic)
        return;
    const LogicModuleProvider* p = Provider();
    // The object goes back to the side that made it if that side has a destroy; the plain delete
    // relies on the virtual destructor.
    if (p && p->destroy)
        p->destroy(pLogic);
    else
        delete pLogic;
}

void UnInitLogicMdl()
{
    const LogicModuleProvider* p = Provider();
    if (p && p->uninit)
        p->uninit();
}

void SetLogCallbackFunc(LogicLogCallback_t pfnCallback, void* pUser)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log = LogTarget{pfnCallback, pUser};
}

void LogicModuleLog(const char* pszText)
{
    LogTarget target;
    {
        // Callback and user pointer are copied together, so they always match. The call is made
        // unlocked, so a callback may log or install another one without deadlock.
        std::lock_guard<std::mutex> lock(g_logMutex);
        target = g_log;
    }
    if (target.callback && pszText)
        target.callback(nullptr, pszText, target.user);
}
