/*
 * Answers small questions of the window commands from the organisation store and the monitor
 * scheme. Both store lookups hold its lock for their whole run and write the caller's result only
 * on success, so a false leaves it untouched.
 */
#include "live/WindowCommands.h"

#include "model/FLNodes.h"
#include "model/MonitorScheme.h"
#include "model/OrganizationStore.h"
#include "platform/win/Text.h"

bool FindPlaybackTarget(COrganizationStore& store, const char* deviceId, int channel, PlaybackTarget* target)
{
    // Held until return, because device and node point into the store while their fields are read.
    CSingleLock lock(&store.Lock(), TRUE);
    CFLDevice* device = deviceId ? store.FindDeviceById(deviceId) : nullptr;
    if (!device || !device->m_rights.CanPlayback())
        return false;
    // The device's playback right is enough here; the channel number and its own right are not
    // looked at.
    if (device->IsIpc()) {
        *target = {FieldText(device->m_szId, sizeof device->m_szId), 1};
        return true;
    }
    const CFLChannel* node = store.FindDeviceChannel(device, channel);
    if (!node || !device->m_rights.CanPlaybackChannel(channel))
        return false;
    *target = {QString::number(node->m_nId), 0};
    return true;
}

bool ColorDialogTitle(COrganizationStore& store, const char* deviceId, int channel, QString* title)
{
    CSingleLock lock(&store.Lock(), TRUE);
    CFLDevice* device = deviceId ? store.FindDeviceById(deviceId) : nullptr;
    if (!device)
        return false;
    QString text = FieldText(device->m_szTitle, sizeof device->m_szTitle);
    if (!device->IsIpc()) {
        const CFLChannel* node = store.FindDeviceChannel(device, channel);
        if (!node)
            return false;
        text += QLatin1Char('(') + FieldText(node->m_szName, sizeof node->m_szName) + QLatin1Char(')');
    }
    *title = text;
    return true;
}

int CountTasks(XMLMonitorScheme& scheme)
{
    int count = 0;
    for (XMLTask* task = scheme.FirstTask(); task; task = scheme.NextTask())
        ++count;
    return count;
}
