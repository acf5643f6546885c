/*
 * Supplies the logic module provider that builds a CSimLogicMdl from a platform description.
 * InstallSimulatedLogicModule stores path and options in g_settings, and SimCreate uses them
 * later. A description that cannot be loaded leaves its reason there for
 * SimulatedLogicModuleError. g_mutex guards these settings.
 */
#include "platform/logic/SimModule.h"

#include "platform/logicapi/LogicMdl.h"

#include <mutex>

namespace {

struct Settings {
    QString path;
    SimOptions options;
    QString error;
};

std::mutex g_mutex;
Settings g_settings;

int SimInit() { return 0; }

ILogicMdl* SimCreate()
{
    Settings settings;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that the description is loaded without holding the lock.
        settings = g_settings;
    }
    PlatformDescription description;
    QString error;
    const QString path = settings.path.isEmpty() ? DefaultPlatformDescriptionPath() : settings.path;
    if (!LoadPlatformDescription(path, description, error)) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_settings.error = error;
        LogicModuleLog(error.toUtf8().constData());
        return nullptr;
    }
    return new CSimLogicMdl(std::move(description), settings.options);
}

// Shutdown comes before the delete; null is accepted.
void SimDestroy(ILogicMdl* logic)
{
    if (logic)
        logic->Shutdown();
    delete logic;
}

void SimUninit() {}

const LogicModuleProvider kProvider{&SimInit, &SimCreate, &SimDestroy, &SimUninit};

}  // namespace

void InstallSimulatedLogicModule(const QString& path, SimOptions options)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_settings.path = path;
        g_settings.options = options;
        g_settings.error.clear();
    }
    SetLogicModuleProvider(&kProvider);
}

QString SimulatedLogicModuleError()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_settings.error;
}
