/*
 * Loads nested maps with their cameras and alarm devices from XML into a tree of owned objects and
 * answers lookups on it. XMLMaps holds the top-level images, and each XMLImage holds its own
 * cameras, alarm devices and sub-maps, so dropping an image frees all beneath it. Load and
 * LoadText clear the tree, then ReadRoot takes the addresses and top maps while ReadImageChildren
 * descends into each. Lookups go depth first and return borrowed pointers, good until the entry is
 * replaced or cleared. Adding to or clearing a collection resets its walk, which must then start
 * again with a First call.
 */
#include "model/Maps.h"

#include "model/XmlRead.h"

#include <cstdio>
#include <cstring>
#include <new>

// Zeroed text fields read as empty strings until AddCamera fills them.
XMLCamera::XMLCamera()
    : type(0)
    , direction(0)
    , num(0)
{
    std::memset(id, 0, sizeof(id));
    std::memset(pos, 0, sizeof(pos));
    std::memset(deviceid, 0, sizeof(deviceid));
    std::memset(title, 0, sizeof(title));
    std::memset(deviceclass, 0, sizeof(deviceclass));
}

XMLAlarmDev::XMLAlarmDev()
    : type(0)
    , num(0)
{
    std::memset(id, 0, sizeof(id));
    std::memset(deviceid, 0, sizeof(deviceid));
    std::memset(pos, 0, sizeof(pos));
    std::memset(title, 0, sizeof(title));
    std::memset(attribute, 0, sizeof(attribute));
}

namespace {

// Shared by AddImage and AddSubImage. All four texts are required, and the image is complete
// before either caller touches its collection, so a null result leaves the tree unchanged.
std::unique_ptr<XMLImage> NewImage(int imageId, const char* imageName, const char* imageTitle, const char* picture,
                                   const char* link)
{
    if (!imageName || !imageTitle || !picture || !link)
        return nullptr;
    std::unique_ptr<XMLImage> image(new (std::nothrow) XMLImage);
    if (!image)
        return nullptr;
    image->id = imageId;
    XmlRead::CopyField(image->name, imageName);
    XmlRead::CopyField(image->title, imageTitle);
    XmlRead::CopyField(image->image, picture);
    XmlRead::CopyField(image->linkPos, link);
    return image;
}

}  // namespace

// ---- one map -------------------------------------------------------------------------------

XMLImage::XMLImage()
    : id(0)
{
    std::memset(name, 0, sizeof(name));
    std::memset(title, 0, sizeof(title));
    std::memset(image, 0, sizeof(image));
    std::memset(linkPos, 0, sizeof(linkPos));
}

XMLImage::~XMLImage() = default;

// Sub-maps, cameras and alarm devices have a cursor each, so a walk over one kind can run inside a
// walk over another.
XMLImage* XMLImage::FirstSubImage() { return m_subWalk.First(m_subImages); }
XMLImage* XMLImage::NextSubImage() { return m_subWalk.Next(m_subImages); }
XMLCamera* XMLImage::FirstCamera() { return m_cameraWalk.First(m_cameras); }
XMLCamera* XMLImage::NextCamera() { return m_cameraWalk.Next(m_cameras); }
XMLAlarmDev* XMLImage::FirstAlarmDev() { return m_alarmWalk.First(m_alarmDevs); }
XMLAlarmDev* XMLImage::NextAlarmDev() { return m_alarmWalk.Next(m_alarmDevs); }

XMLCamera* XMLImage::FindCamera(const char* cameraId) const
{
    if (!cameraId)
        return nullptr;
    auto it = m_cameras.find(cameraId);
    return it == m_cameras.end() ? nullptr : it->second.get();
}

// This map's own cameras come first, then each sub-map with all below it, and the first match
// wins. A null id gives null, because FindCamera refuses it at every level.
XMLCamera* XMLImage::FindCameraById(const char* cameraId) const
{
    if (XMLCamera* c = FindCamera(cameraId))
        return c;
    for (const auto& [key, sub] : m_subImages)
        if (XMLCamera* c = sub->FindCameraById(cameraId))
            return c;
    return nullptr;
}

XMLAlarmDev* XMLImage::FindAlarmDevById(const char* alarmId) const
{
    if (!alarmId)
        return nullptr;
    auto it = m_alarmDevs.find(alarmId);
    if (it != m_alarmDevs.end())
        return it->second.get();
    for (const auto& [key, sub] : m_subImages)
        if (XMLAlarmDev* a = sub->FindAlarmDevById(alarmId))
            return a;
    return nullptr;
}

// Does not test this image itself. All direct sub-maps are checked before any deeper one, so a
// direct child wins over a grandchild with the same id.
XMLImage* XMLImage::FindSubImage(int imageId) const
{
    auto it = m_subImages.find(imageId);
    if (it != m_subImages.end())
        return it->second.get();
    for (const auto& [key, sub] : m_subImages)
        if (XMLImage* found = sub->FindSubImage(imageId))
            return found;
    return nullptr;
}

// Cameras are keyed by their id, so a search by device and number has to scan. The number is the
// stored one, one less than in the file: a camera with num "3" is found with 2.
XMLCamera* XMLImage::FindCameraByChannel(const char* deviceId, int number) const
{
    if (!deviceId)
        return nullptr;
    for (const auto& [key, c] : m_cameras)
        if (c->num == number && std::strcmp(c->deviceid, deviceId) == 0)
            return c.get();
    for (const auto& [key, sub] : m_subImages)
        if (XMLCamera* c = sub->FindCameraByChannel(deviceId, number))
            return c;
    return nullptr;
}

// Uses the stored number as FindCameraByChannel does, one less than the file's num.
XMLAlarmDev* XMLImage::FindAlarmDevByNumber(const char* deviceId, int number) const
{
    if (!deviceId)
        return nullptr;
    for (const auto& [key, a] : m_alarmDevs)
        if (a->num == number && std::strcmp(a->deviceid, deviceId) == 0)
            return a.get();
    for (const auto& [key, sub] : m_subImages)
        if (XMLAlarmDev* a = sub->FindAlarmDevByNumber(deviceId, number))
            return a;
    return nullptr;
}

XMLImage* XMLImage::AddSubImage(int imageId, const char* imageName, const char* imageTitle, const char* picture,
                                const char* link)
{
    std::unique_ptr<XMLImage> sub = NewImage(imageId, imageName, imageTitle, picture, link);
    if (!sub)
        return nullptr;
    // Reset before the map changes, because filling the slot can destroy the image the walk last
    // gave out.
    m_subWalk.Reset();
    auto& slot = m_subImages[imageId];
    // An id already present is replaced: the old sub-map goes with everything below it, and
    // pointers into it are no longer valid.
    slot = std::move(sub);
    return slot.get();
}

XMLCamera* XMLImage::AddCamera(const char* cameraId, int cameraType, int cameraDirection, const char* position,
                               const char* deviceId, int number, const char* cameraTitle, const char* deviceClass)
{
    // Only the id and the position are required. The number is not checked, unlike in AddAlarmDev,
    // so a camera can carry -1.
    if (!cameraId || !position)
        return nullptr;
    std::unique_ptr<XMLCamera> c(new (std::nothrow) XMLCamera);
    if (!c)
        return nullptr;
    XmlRead::CopyField(c->id, cameraId);
    c->type = cameraType;
    c->direction = cameraDirection;
    XmlRead::CopyField(c->pos, position);
    XmlRead::CopyField(c->deviceid, deviceId);
    XmlRead::CopyField(c->title, cameraTitle);
    XmlRead::CopyField(c->deviceclass, deviceClass);
    c->num = number;
    m_cameraWalk.Reset();
    // The key is the stored id, so ids that become equal when cut to the field share one slot and
    // the later camera replaces the earlier. It must be read before the move on the next line,
    // which leaves c empty.
    auto& slot = m_cameras[c->id];
    slot = std::move(c);
    return slot.get();
}

XMLAlarmDev* XMLImage::AddAlarmDev(const char* alarmId, int alarmType, const char* position, const char* deviceId,
                                   int number, const char* alarmTitle, const char* alarmAttribute)
{
    // A negative number is refused here, so stored alarm devices count from 0.
    if (!alarmId || !position || number < 0)
        return nullptr;
    std::unique_ptr<XMLAlarmDev> a(new (std::nothrow) XMLAlarmDev);
    if (!a)
        return nullptr;
    XmlRead::CopyField(a->id, alarmId);
    XmlRead::CopyField(a->deviceid, deviceId);
    a->type = alarmType;
    XmlRead::CopyField(a->pos, position);
    a->num = number;
    XmlRead::CopyField(a->title, alarmTitle);
    XmlRead::CopyField(a->attribute, alarmAttribute);
    m_alarmWalk.Reset();
    // Keyed by the stored id as cameras are; a second device with the same id replaces the first.
    auto& slot = m_alarmDevs[a->id];
    slot = std::move(a);
    return slot.get();
}

// Frees each sub-map with its whole subtree, so pointers got from the lookups into them end here
// as well.
void XMLImage::ClearSubImages()
{
    m_subImages.clear();
    m_subWalk.Reset();
}

void XMLImage::ClearCameras()
{
    m_cameras.clear();
    m_cameraWalk.Reset();
}

void XMLImage::ClearAlarmDevs()
{
    m_alarmDevs.clear();
    m_alarmWalk.Reset();
}

// ---- document ------------------------------------------------------------------------------

XMLMaps::XMLMaps()
{
    std::memset(imgRoot, 0, sizeof(imgRoot));
    std::memset(url1, 0, sizeof(url1));
    std::memset(url2, 0, sizeof(url2));
    std::memset(m_szError, 0, sizeof(m_szError));
}

XMLMaps::~XMLMaps() { Clear(); }

// Leaves imgRoot, url1 and url2 as they are; ReadRoot overwrites them one by one as it finds the
// attributes.
void XMLMaps::Clear()
{
    m_images.clear();
    m_walk.Reset();
}

XMLImage* XMLMaps::FirstImage() { return m_walk.First(m_images); }
XMLImage* XMLMaps::NextImage() { return m_walk.Next(m_images); }

// A nested map wins over a top-level one with the same id. With top maps 1 and 2, and another map
// 1 inside 2, FindImage(1) returns the nested one; the top-level hit is used only when no map
// holds a nested match.
XMLImage* XMLMaps::FindImage(int imageId) const
{
    auto it = m_images.find(imageId);
    XMLImage* top = it == m_images.end() ? nullptr : it->second.get();
    for (const auto& [key, image] : m_images)
        if (XMLImage* nested = image->FindSubImage(imageId))
            return nested;
    return top;
}

// Searches one top map with its whole subtree before going on to the next. A null device id ends
// in null, since each image refuses it.
XMLCamera* XMLMaps::FindCamera(const char* deviceId, int number) const
{
    for (const auto& [key, image] : m_images)
        if (XMLCamera* c = image->FindCameraByChannel(deviceId, number))
            return c;
    return nullptr;
}

XMLAlarmDev* XMLMaps::FindAlarmDev(const char* deviceId, int number) const
{
    for (const auto& [key, image] : m_images)
        if (XMLAlarmDev* a = image->FindAlarmDevByNumber(deviceId, number))
            return a;
    return nullptr;
}

XMLCamera* XMLMaps::FindCameraById(const char* cameraId) const
{
    for (const auto& [key, image] : m_images)
        if (XMLCamera* c = image->FindCameraById(cameraId))
            return c;
    return nullptr;
}

XMLImage* XMLMaps::AddImage(int imageId, const char* imageName, const char* imageTitle, const char* picture,
                            const char* link)
{
    std::unique_ptr<XMLImage> image = NewImage(imageId, imageName, imageTitle, picture, link);
    if (!image)
        return nullptr;
    // As with sub-maps, an id already in use replaces that map and its subtree, so the walk is
    // reset first.
    m_walk.Reset();
    auto& slot = m_images[imageId];
    slot = std::move(image);
    return slot.get();
}

// Records the message and hands back the code, so a reader can report and leave in one return
// statement.
int XMLMaps::Missing(const char* name)
{
    XmlRead::SetMissingAttribute(m_szError, sizeof(m_szError), name);
    return XML_NO_ATTRIBUTE;
}

int XMLMaps::Load(const char* path)
{
    if (!path) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_INVALID_PARAM);
        return XML_INVALID_PARAM;
    }
    // A null path is refused before this point and keeps the maps already loaded; a file that
    // cannot be read leaves none.
    Clear();
    TiXmlDocument doc;
    // Starts as the general message, so there is a text to report even if LoadDocument does not
    // put a more exact one in its place.
    const char* why = XML_MSG_LOAD_FAILED;
    if (!XmlRead::LoadDocument(doc, path, &why)) {
        XmlRead::SetError(m_szError, sizeof(m_szError), why);
        return XML_LOAD_FAILED;
    }
    return ReadDocument(doc);
}

int XMLMaps::LoadText(const char* text)
{
    if (!text) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_INVALID_PARAM);
        return XML_INVALID_PARAM;
    }
    Clear();
    TiXmlDocument doc;
    if (!XmlRead::ParseDocument(doc, text)) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_PARSE_FAILED);
        return XML_LOAD_FAILED;
    }
    return ReadDocument(doc);
}

namespace {

// Base address (at most 127 characters) with the picture root appended (at most 127 more).
void JoinUrl(char* out, std::size_t width, const char* base, const char* root)
{
    // Cutting each part on its own bounds the joined text at 127 + 127 = 254 characters, and
    // snprintf also keeps it within width. No separator is put between the parts.
    char head[128];
    char tail[128];
    XmlRead::CopyField(head, base);
    XmlRead::CopyField(tail, root);
    std::snprintf(out, width, "%s%s", head, tail);
}

// The order is a contract: ReadRoot and ReadImageChildren pass the values on by index, v[0] as the
// id and v[1] to v[4] as name, title, image and linkPos.
const char* const kMapAttributes[] = {"id", "name", "title", "image", "linkPos"};

}  // namespace

int XMLMaps::ReadDocument(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement("Maps");
    if (!root) {
        XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_NO_ROOT);
        return XML_NO_ROOT;
    }
    return ReadRoot(root);
}

int XMLMaps::ReadRoot(const TiXmlElement* root)
{
    const char* rootText = root->Attribute("imgRoot");
    if (!rootText)
        return Missing("imgRoot");
    // Must come before the two addresses, which are joined from this field and not from the
    // attribute.
    XmlRead::CopyField(imgRoot, rootText);
    const char* first = root->Attribute("url1");
    if (!first)
        return Missing("url1");
    JoinUrl(url1, sizeof(url1), first, imgRoot);
    const char* second = root->Attribute("url2");
    if (!second)
        return Missing("url2");
    JoinUrl(url2, sizeof(url2), second, imgRoot);

    // A map lacking an attribute ends the loop with that error; the maps read before it stay in
    // the tree.
    for (const TiXmlElement* me = root->FirstChildElement("Map"); me; me = me->NextSiblingElement("Map")) {
        const char* v[5];
        for (int i = 0; i < 5; ++i)
            if (!(v[i] = me->Attribute(kMapAttributes[i])))
                return Missing(kMapAttributes[i]);
        // The map is in the tree before its children are read, so after a fault among them it
        // stays with what was read so far. The result is XML_OK even then, and only the error text
        // tells of it.
        if (XMLImage* image = AddImage(XmlRead::ToInt32(v[0]), v[1], v[2], v[3], v[4]))
            ReadImageChildren(me, image, 1);  // a fault inside one map does not stop the others
    }
    return XML_OK;
}

// Reads cameras, then alarm devices, then sub-maps, and leaves at the first fault, so one bad
// camera also costs this map its alarm devices and sub-maps.
int XMLMaps::ReadImageChildren(const TiXmlElement* element, XMLImage* image, int depth)
{
    for (const TiXmlElement* ce = element->FirstChildElement("Camera"); ce; ce = ce->NextSiblingElement("Camera")) {
        // The device id comes before the position here, but AddCamera takes the position first,
        // hence v[4] ahead of v[3] in the call.
        const char* names[] = {"id", "type", "direction", "deviceid", "pos", "num", "title", "deviceclass"};
        const char* v[8];
        for (int i = 0; i < 8; ++i)
            if (!(v[i] = ce->Attribute(names[i])))
                return Missing(names[i]);
        // The file counts from 1 and memory from 0, so "1" becomes 0 and "0" becomes -1, which is
        // accepted for cameras. The subtraction is done in 64 bits because INT32_MIN - 1 does not
        // fit an int; that one case is held at INT32_MIN.
        const std::int64_t read = std::int64_t(XmlRead::ToInt32(v[5])) - 1;
        const int number = read < INT32_MIN ? INT32_MIN : int(read);
        if (!image->AddCamera(v[0], XmlRead::ToInt32(v[1]), XmlRead::ToInt32(v[2]), v[4], v[3], number, v[6], v[7])) {
            XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_INVALID_PARAM);
            return XML_INVALID_PARAM;
        }
    }
    for (const TiXmlElement* ae = element->FirstChildElement("AlarmDev"); ae; ae = ae->NextSiblingElement("AlarmDev")) {
        // "attribute" is not listed because it is optional: it is fetched in the call below, and
        // its absence is no fault.
        const char* names[] = {"id", "type", "num", "pos", "deviceid", "title"};
        const char* v[6];
        for (int i = 0; i < 6; ++i)
            if (!(v[i] = ae->Attribute(names[i])))
                return Missing(names[i]);
        // Here "0" is a fault, as it gives -1. The sign is tested on the 64-bit value, before
        // narrowing: INT32_MIN - 1 cut to 32 bits would come out as 2147483647 and pass.
        const std::int64_t number = std::int64_t(XmlRead::ToInt32(v[2])) - 1;
        if (number < 0 || !image->AddAlarmDev(v[0], XmlRead::ToInt32(v[1]), v[3], v[4], int(number), v[5],
                                              ae->Attribute("attribute"))) {
            XmlRead::SetError(m_szError, sizeof(m_szError), XML_MSG_INVALID_PARAM);
            return XML_INVALID_PARAM;
        }
    }
    for (const TiXmlElement* me = element->FirstChildElement("Map"); me; me = me->NextSiblingElement("Map")) {
        const char* v[5];
        for (int i = 0; i < 5; ++i)
            if (!(v[i] = me->Attribute(kMapAttributes[i])))
                return Missing(kMapAttributes[i]);
        // Top maps have depth 1, so a map at depth XML_MAX_DEPTH keeps its cameras and alarm
        // devices but may not hold a further map. The limit bounds this recursion and that of the
        // lookups over a loaded tree.
        if (depth >= XML_MAX_DEPTH) {
            std::snprintf(m_szError, sizeof(m_szError), "Maps Nested Too Deep, At Most %d Levels", XML_MAX_DEPTH);
            return XML_TOO_DEEP;
        }
        // The result is dropped as in ReadRoot, so a fault inside one sub-map does not keep its
        // siblings from being read.
        if (XMLImage* sub = image->AddSubImage(XmlRead::ToInt32(v[0]), v[1], v[2], v[3], v[4]))
            ReadImageChildren(me, sub, depth + 1);
    }
    return XML_OK;
}
