#pragma once
// The document of the single-document frame: it carries no data.

class COrvaZevirEvaradaDoc {
public:
    COrvaZevirEvaradaDoc() = default;
    virtual ~COrvaZevirEvaradaDoc() = default;

    // A new document is empty.
    virtual bool OnNewDocument() { return true; }
};
