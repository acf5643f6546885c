#pragma once
// The e-map description "map.xml": a tree of maps, each with its picture, sub-maps placed on
// it, cameras and alarm devices. Read only; every container is walked in ascending key order.

#include <map>
#include <memory>
#include <string>

class TiXmlElement;
class TiXmlDocument;

class XMLCamera {
public:
    XMLCamera();
    virtual ~XMLCamera() = default;

    char id[32];
    int type;
    int direction;
    char pos[16];
    char deviceid[32];
    char title[256];
    char deviceclass[32];
    int num;  // channel number, 0-based
};

class XMLAlarmDev {
public:
    XMLAlarmDev();
    virtual ~XMLAlarmDev() = default;

    char id[32];
    char deviceid[32];
    int type;  // 2 alarm-host zone, 3 Telv channel, otherwise a device alarm input
    char pos[16];
    int num;   // 0-based, never negative
    char title[256];
    char attribute[256];
};

// A walk over an ordered container: First to the smallest key, Next on; null at the end.
template <typename K, typename T>
class XMLKeyedWalk {
public:
    using Map = std::map<K, std::unique_ptr<T>>;
    T* First(Map& map)
    {
        m_it = map.begin();
        m_valid = true;
        return m_it == map.end() ? nullptr : m_it->second.get();
    }
    T* Next(Map& map)
    {
        if (!m_valid || m_it == map.end())
            return nullptr;
        ++m_it;
        return m_it == map.end() ? nullptr : m_it->second.get();
    }
    void Reset() { m_valid = false; }

private:
    typename Map::iterator m_it {};
    bool m_valid = false;
};

class XMLImage {
public:
    XMLImage();
    virtual ~XMLImage();
    XMLImage(const XMLImage&) = delete;
    XMLImage& operator=(const XMLImage&) = delete;

    XMLImage* FirstSubImage();
    XMLImage* NextSubImage();
    XMLCamera* FirstCamera();
    XMLCamera* NextCamera();
    XMLAlarmDev* FirstAlarmDev();
    XMLAlarmDev* NextAlarmDev();

    XMLCamera* FindCamera(const char* cameraId) const;  // this map only
    XMLCamera* FindCameraById(const char* cameraId) const;
    XMLAlarmDev* FindAlarmDevById(const char* alarmId) const;
    XMLImage* FindSubImage(int imageId) const;
    XMLCamera* FindCameraByChannel(const char* deviceId, int number) const;
    XMLAlarmDev* FindAlarmDevByNumber(const char* deviceId, int number) const;

    // Null when a required text is missing; an entry with the same key is replaced.
    XMLImage* AddSubImage(int imageId, const char* imageName, const char* imageTitle, const char* picture,
                          const char* link);
    XMLCamera* AddCamera(const char* cameraId, int cameraType, int cameraDirection, const char* position,
                         const char* deviceId, int number, const char* cameraTitle, const char* deviceClass);
    XMLAlarmDev* AddAlarmDev(const char* alarmId, int alarmType, const char* position, const char* deviceId,
                             int number, const char* alarmTitle, const char* alarmAttribute);
    void ClearSubImages();
    void ClearCameras();
    void ClearAlarmDevs();

    int GetSubImageCount() const { return int(m_subImages.size()); }
    int GetCameraCount() const { return int(m_cameras.size()); }
    int GetAlarmDevCount() const { return int(m_alarmDevs.size()); }

    int id;
    char name[64];
    char title[64];
    char image[64];
    char linkPos[16];

private:
    friend class XMLMaps;
    std::map<int, std::unique_ptr<XMLImage>> m_subImages;
    std::map<std::string, std::unique_ptr<XMLCamera>> m_cameras;
    std::map<std::string, std::unique_ptr<XMLAlarmDev>> m_alarmDevs;
    XMLKeyedWalk<int, XMLImage> m_subWalk;
    XMLKeyedWalk<std::string, XMLCamera> m_cameraWalk;
    XMLKeyedWalk<std::string, XMLAlarmDev> m_alarmWalk;
};

class XMLMaps {
public:
    XMLMaps();
    virtual ~XMLMaps();
    XMLMaps(const XMLMaps&) = delete;
    XMLMaps& operator=(const XMLMaps&) = delete;

    // 0; -101 null path; -102 unreadable; -201 no root "Maps"; -202 a root attribute missing.
    // A fault inside one map leaves its message in the error text and reading goes on.
    int Load(const char* path);
    // The same from a text in memory.
    int LoadText(const char* text);
    void Clear();
    const char* GetLastError() const { return m_szError; }

    XMLImage* FirstImage();
    XMLImage* NextImage();
    XMLImage* FindImage(int imageId) const;
    XMLCamera* FindCamera(const char* deviceId, int number) const;
    XMLAlarmDev* FindAlarmDev(const char* deviceId, int number) const;
    XMLCamera* FindCameraById(const char* cameraId) const;
    XMLImage* AddImage(int imageId, const char* imageName, const char* imageTitle, const char* picture,
                       const char* link);
    int GetImageCount() const { return int(m_images.size()); }

    char imgRoot[128];
    char url1[256];
    char url2[256];

private:
    std::map<int, std::unique_ptr<XMLImage>> m_images;
    XMLKeyedWalk<int, XMLImage> m_walk;
    char m_szError[1024];

    int ReadDocument(const TiXmlDocument& doc);
    int ReadRoot(const TiXmlElement* root);
    int ReadImageChildren(const TiXmlElement* element, XMLImage* image, int depth);
    int Missing(const char* name);
};
