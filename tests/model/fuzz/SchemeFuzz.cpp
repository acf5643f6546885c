// Feeds bytes to the monitor-scheme reader, walks what was read, then prints it and reads the
// print again, all in memory. Whatever was read prints as a text that reads back whole, and
// from then on a print and a read change nothing (the first read may still change numbers:
// a "%lu" value above 2147483647 reads back as 2147483647).
#include "model/MonitorScheme.h"

#include <cstdint>
#include <cstdlib>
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
    if (doc.AddTask("fuzz", 4))
        doc.RemoveTask("fuzz");

    const std::string first = doc.SaveText();
    XMLMonitorScheme back;
    if (back.LoadText(first.c_str()) != 0)
        std::abort();
    const std::string second = back.SaveText();
    XMLMonitorScheme again;
    if (again.LoadText(second.c_str()) != 0 || again.SaveText() != second)
        std::abort();
    return 0;
}
