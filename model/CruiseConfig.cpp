/*
 * Keeps a channel's cruises in memory and converts them to and from XML text. XMLCruiseConfig owns
 * the cruises and each cruise owns its points through unique_ptr, so the raw pointers handed out
 * stay valid while the lists grow and die with a removal, a clear or a new load. A cruise has two
 * separate walks: the list walk, which ends, and the tour, which wraps round and has to begin with
 * FirstTourPoint.
 */
#include "model/CruiseConfig.h"

#include "model/XmlRead.h"
#include "model/XmlWriter.h"

#include <cstdint>
#include <cstring>

XMLCruise::XMLCruise(const char* cruiseName, int cruiseId)
    : id(cruiseId)
    , pointId(0)
{
    XmlRead::CopyField(name, cruiseName);
}

XMLPrePoint* XMLCruise::AddPrePoint(int code, int stay)
{
    // The 32-bit counter wraps past its highest value (it is printed unsigned).
    pointId = std::int32_t(std::uint32_t(pointId) + 1u);
    m_points.push_back(std::make_unique<XMLPrePoint>(XMLPrePoint{pointId, code, stay}));
    return m_points.back().get();
}

// Removes the first point with this id and ends a running tour, since its position may no longer
// fit; NextTourPoint then gives null until FirstTourPoint is called. The id counter stays, so the
// removal does not free the id for reuse.
int XMLCruise::RemovePrePoint(int id)
{
    for (auto it = m_points.begin(); it != m_points.end(); ++it) {
        if ((*it)->pointId == id) {
            m_points.erase(it);
            m_tourStarted = false;
            return 0;
        }
    }
    return -1;
}

// The id counter is not reset, so points added later go on from its last value.
void XMLCruise::ClearPrePoints()
{
    m_points.clear();
    m_listCursor.ToEnd();
    m_tourStarted = false;
}

XMLPrePoint* XMLCruise::FirstPrePoint() { return m_listCursor.First(m_points); }
XMLPrePoint* XMLCruise::NextPrePoint() { return m_listCursor.Next(m_points); }

XMLPrePoint* XMLCruise::FirstTourPoint()
{
    m_tourPos = 0;
    // An empty cruise starts no tour, so NextTourPoint stays null even if points are added
    // afterwards.
    m_tourStarted = !m_points.empty();
    return m_tourStarted ? m_points.front().get() : nullptr;
}

XMLPrePoint* XMLCruise::NextTourPoint()
{
    if (!m_tourStarted || m_points.empty())
        return nullptr;
    // With three points, position 2 goes to (2 + 1) % 3 = 0, the first again; a single point
    // follows itself.
    m_tourPos = (m_tourPos + 1) % m_points.size();
    return m_points[m_tourPos].get();
}

XMLCruiseConfig::~XMLCruiseConfig() { Clear(); }

void XMLCruiseConfig::Clear()
{
    m_cruises.clear();
    m_cursor.ToEnd();
}

bool XMLCruiseConfig::CruiseExists(int id) const { return FindCruiseById(id) != nullptr; }
bool XMLCruiseConfig::CruiseNameExists(const char* name) const { return FindCruiseByName(name) != nullptr; }

// Compares exactly, case included, and gives the first match, as AddCruise allows equal names.
XMLCruise* XMLCruiseConfig::FindCruiseByName(const char* name) const
{
    if (!name)
        return nullptr;
    for (const auto& c : m_cruises)
        if (std::strcmp(c->name, name) == 0)
            return c.get();
    return nullptr;
}

XMLCruise* XMLCruiseConfig::FindCruiseById(int id) const
{
    for (const auto& c : m_cruises)
        if (c->id == id)
            return c.get();
    return nullptr;
}

int XMLCruiseConfig::GetCruiseIdByName(const char* name) const
{
    const XMLCruise* c = FindCruiseByName(name);
    return c ? c->id : -1;
}

XMLCruise* XMLCruiseConfig::AddCruise(const char* name, int id)
{
    if (!name)
        return nullptr;
    m_cruises.push_back(std::make_unique<XMLCruise>(name, id));
    return m_cruises.back().get();
}

int XMLCruiseConfig::RemoveCruise(int id)
{
    for (auto it = m_cruises.begin(); it != m_cruises.end(); ++it) {
        if ((*it)->id == id) {
            m_cruises.erase(it);
            return 0;
        }
    }
    return -1;
}

XMLCruise* XMLCruiseConfig::FirstCruise() { return m_cursor.First(m_cruises); }
XMLCruise* XMLCruiseConfig::NextCruise() { return m_cursor.Next(m_cruises); }

int XMLCruiseConfig::LoadFromText(const char* text)
{
    // Emptied before the text is parsed, so a text that is no XML still costs the old cruises.
    Clear();
    TiXmlDocument doc;
    if (!XmlRead::ParseDocument(doc, text))
        return XML_INVALID_PARAM;
    const TiXmlElement* root = doc.FirstChildElement("CruiseConfig");
    if (!root)
        return XML_NO_ROOT;
    for (const TiXmlElement* ce = root->FirstChildElement("Cruise"); ce; ce = ce->NextSiblingElement("Cruise")) {
        const char* id = ce->Attribute("id");
        const char* name = ce->Attribute("name");
        const char* counter = ce->Attribute("pointId");
        if (!id || !name || !counter)
            return XML_NO_ATTRIBUTE;
        XMLCruise* cruise = AddCruise(name, XmlRead::ToInt32(id));
        if (!cruise)
            return XML_CRUISE_ADD_FAILED;
        cruise->pointId = XmlRead::ToInt32(counter);
        for (const TiXmlElement* pe = ce->FirstChildElement("PrePoint"); pe; pe = pe->NextSiblingElement("PrePoint")) {
            const char* pid = pe->Attribute("id");
            const char* code = pe->Attribute("code");
            const char* stay = pe->Attribute("stay");
            if (!pid || !code || !stay)
                return XML_NO_ATTRIBUTE;
            XMLPrePoint* point = cruise->AddPrePoint(XmlRead::ToInt32(code), XmlRead::ToInt32(stay));
            if (!point)
                return XML_PREPOINT_ADD_FAILED;
            point->pointId = XmlRead::ToInt32(pid);
        }
    }
    return XML_OK;
}

int XMLCruiseConfig::BuildToText(char* out, int* length)
{
    if (!out || !length)
        return XML_INVALID_PARAM;
    TiXmlDocument doc;
    // LinkEndChild takes ownership of the nodes made with new; the document frees them on every
    // return.
    doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", ""));
    auto* root = new TiXmlElement("CruiseConfig");
    doc.LinkEndChild(root);
    for (const auto& cruise : m_cruises) {
        auto* ce = new TiXmlElement("Cruise");
        root->LinkEndChild(ce);
        // The step through uint32 matters where unsigned long has 64 bits: -1 prints as
        // 4294967295, not as 18446744073709551615.
        XmlWriter::SetAttribute(ce, "id", static_cast<unsigned long>(std::uint32_t(cruise->id)));
        ce->SetAttribute("name", cruise->name);
        XmlWriter::SetAttribute(ce, "pointId", static_cast<unsigned long>(std::uint32_t(cruise->pointId)));
        // This moves the cruise's list cursor, so a caller's own FirstPrePoint/NextPrePoint walk
        // does not survive the call; a tour keeps its place.
        for (XMLPrePoint* p = cruise->FirstPrePoint(); p; p = cruise->NextPrePoint()) {
            auto* pe = new TiXmlElement("PrePoint");
            ce->LinkEndChild(pe);
            XmlWriter::SetAttribute(pe, "id", static_cast<unsigned long>(std::uint32_t(p->pointId)));
            XmlWriter::SetAttribute(pe, "code", static_cast<unsigned long>(std::uint32_t(p->code)));
            XmlWriter::SetAttribute(pe, "stay", static_cast<unsigned long>(std::uint32_t(p->stay)));
        }
    }
    if (!XmlWriter::PrintToBuffer(doc, out, XML_CRUISE_TEXT_SIZE, length))
        return XML_LOAD_FAILED;  // -102: the text does not fit
    return XML_OK;
}
