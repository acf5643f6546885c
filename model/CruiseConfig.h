#pragma once
// The cruises of one PTZ channel: named tours over preset points, read from and printed to an
// XML text of at most 7168 bytes ("CruiseConfig").

#include <memory>
#include <vector>

#include "model/ProtocalWindow.h"

constexpr int XML_CRUISE_TEXT_SIZE = 7168;
constexpr int XML_CRUISE_ADD_FAILED = -205;
constexpr int XML_PREPOINT_ADD_FAILED = -206;

struct XMLPrePoint {
    int pointId;
    int code;  // preset number
    int stay;  // seconds at the preset
};

class XMLCruise {
public:
    XMLCruise(const char* cruiseName, int cruiseId);

    // The counter grows by one and the new point takes its value.
    XMLPrePoint* AddPrePoint(int code, int stay);
    int RemovePrePoint(int pointId);
    void ClearPrePoints();
    XMLPrePoint* FirstPrePoint();
    XMLPrePoint* NextPrePoint();  // stops at the end
    XMLPrePoint* FirstTourPoint();
    XMLPrePoint* NextTourPoint();  // cycles: after the last point comes the first
    int GetPrePointCount() const { return int(m_points.size()); }

    int id;
    char name[32];
    int pointId;  // counter of point ids

private:
    std::vector<std::unique_ptr<XMLPrePoint>> m_points;
    XMLListCursor m_listCursor;
    std::size_t m_tourPos = 0;
    bool m_tourStarted = false;
};

class XMLCruiseConfig {
public:
    XMLCruiseConfig() = default;
    ~XMLCruiseConfig();
    XMLCruiseConfig(const XMLCruiseConfig&) = delete;
    XMLCruiseConfig& operator=(const XMLCruiseConfig&) = delete;

    void Clear();
    // 0; -101 not XML; -201 no root "CruiseConfig"; -202 missing attribute. What was read
    // before a failure stays.
    int LoadFromText(const char* text);
    // out holds XML_CRUISE_TEXT_SIZE bytes. 0; -101 null out; -102 does not fit.
    int BuildToText(char* out, int* length);

    bool CruiseExists(int id) const;
    bool CruiseNameExists(const char* name) const;
    XMLCruise* FindCruiseByName(const char* name) const;
    XMLCruise* FindCruiseById(int id) const;
    // The id of the first cruise with that name; -1 when there is none.
    int GetCruiseIdByName(const char* name) const;
    // Appends without checking for an existing id or name; null for a null name.
    XMLCruise* AddCruise(const char* name, int id);
    int RemoveCruise(int id);
    XMLCruise* FirstCruise();
    XMLCruise* NextCruise();
    int GetCruiseCount() const { return int(m_cruises.size()); }

private:
    std::vector<std::unique_ptr<XMLCruise>> m_cruises;
    XMLListCursor m_cursor;
};
