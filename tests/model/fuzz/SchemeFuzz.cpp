// Feeds bytes to the monitor-scheme reader, then saves what was read to text and reads it again.
#include "model/MonitorScheme.h"

#include <QTemporaryDir>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    XMLMonitorScheme doc;
    doc.LoadText(text.c_str());
    for (XMLTask* t = doc.FirstTask(); t; t = doc.NextTask())
        for (int i = 0; i < t->windows && i < XML_MAX_WINDOWS; ++i)
            if (XMLProtocalWindow* w = t->window[i])
                for (XMLChannel* c = w->FirstChannel(); c; c = w->NextChannel())
                    (void)c->id;
    doc.AddTask("fuzz", 4);
    doc.RemoveTask("fuzz");
    static QTemporaryDir dir;
    if (dir.isValid()) {
        const std::string path = (dir.path() + "/fuzz.orvaplan").toStdString();
        if (doc.Save(path.c_str()) == 0) {
            XMLMonitorScheme back;
            back.Load(path.c_str());
        }
    }
    return 0;
}
