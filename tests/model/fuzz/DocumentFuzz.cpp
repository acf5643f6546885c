// Feeds bytes to the read-only and text documents: cruise, e-map, TV wall, favourites.
#include "model/CruiseConfig.h"
#include "model/HistoryDoc.h"
#include "model/Maps.h"
#include "model/TvWallDoc.h"

#include <cstdint>
#include <string>

#ifndef DOCUMENT_KIND
#error DOCUMENT_KIND selects the reader
#endif

// Each value of DOCUMENT_KIND builds a target for one reader. Load results are ignored, so the
// walks also run over whatever a refused text left behind.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The input carries no terminating zero, so it is copied into a string. The readers get only a
    // pointer, so for them the text ends at the first zero byte in the input.
    const std::string text(reinterpret_cast<const char*>(data), size);
#if DOCUMENT_KIND == 1
    XMLCruiseConfig doc;
    doc.LoadFromText(text.c_str());
    for (XMLCruise* c = doc.FirstCruise(); c; c = doc.NextCruise()) {
        c->FirstTourPoint();
        c->NextTourPoint();
    }
    char out[XML_CRUISE_TEXT_SIZE];
    int length = 0;
    doc.BuildToText(out, &length);
#elif DOCUMENT_KIND == 2
    XMLMaps maps;
    maps.LoadText(text.c_str());
    maps.FindCamera("1001", 0);
    maps.FindAlarmDev("1001", 0);
    maps.FindImage(1);
    for (XMLImage* m = maps.FirstImage(); m; m = maps.NextImage())
        for (XMLCamera* c = m->FirstCamera(); c; c = m->NextCamera())
            (void)c->num;
#elif DOCUMENT_KIND == 3
    XMLTvWallDoc doc;
    doc.LoadText(text.c_str());
    for (XMLTvWall* w = doc.FirstTvWall(); w; w = doc.NextTvWall())
        for (XMLVmsChannel* c = w->FirstVmsChannel(); c; c = w->NextVmsChannel())
            (void)c->num;
#elif DOCUMENT_KIND == 4
    XMLHistoryDoc doc;
    doc.LoadText(text.c_str());
    for (XMLHistoryBase* i = doc.FirstItem(); i; i = doc.NextItem())
        if (XMLDirectory* d = dynamic_cast<XMLDirectory*>(i))
            if (XMLHistoryBase* child = d->FirstChild()) {
                // The child leaves its directory before it joins the document's own list. That
                // list is the one being walked, so the loop stops after the move.
                d->DetachChild(child);
                doc.AttachItem(child);
                break;
            }
#endif
    return 0;
}
