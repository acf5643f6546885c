#pragma once
// The events of the e-map control, one method per event with its parameters. The host
// window implements this interface; the control finds it by handle each time it raises an
// event (the owner given to SetOwner, else its parent window), so a host that went is never
// called. Texts the control hands out are copies; a text the host writes back (event 10) is
// cut to the control's buffer.

#include "platform/win/WinTypes.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

// The control's record of a map picture that event 12 reports: the host reads the map id and
// the picture's file name (8-bit text).
struct tagMapPictureInfo {
    INT reserved;
    INT mapId;
    char title[128];
    char fileName[256];
};
static_assert(offsetof(tagMapPictureInfo, mapId) == 4);
static_assert(offsetof(tagMapPictureInfo, fileName) == 136);

// What event 12's kind says: the picture of the map being shown, or of a map it links to.
constexpr long MAP_PICTURE_SHOWN = 4;
constexpr long MAP_PICTURE_LINKED = 1;

// The most event 10's answer may hold, terminator included.
constexpr std::size_t MAP_ITEM_TEXT_SIZE = 1024;

class IMapActiveXEvents {
public:
    virtual ~IMapActiveXEvents() = default;

    // 1: a camera was chosen on the map.
    virtual void CameraChosen(long /*kind*/, const QString& /*itemId*/) {}
    // 2: the shown map changed; flag 1 when the operator moved there on the map.
    virtual void MapChanged(long /*mapId*/, long /*flag*/) {}
    // 3: a camera was double-clicked: its id as a number and its device identifier.
    virtual void CameraOpened(long /*cameraId*/, const QString& /*deviceId*/) {}
    // 4: the operator asks again for a picture whose download failed.
    virtual void PictureRequested(long /*pictureId*/, const QString& /*source*/, const QString& /*fileName*/) {}
    // 5: the operator opened a sub-map through its link.
    virtual void SubMapOpened(short /*mapId*/, short /*reserved*/) {}
    // 6: the shape of the standard error event; the control raises it for nothing.
    virtual void Error(short /*number*/, QString& /*description*/, long /*scode*/, const QString& /*source*/,
                       const QString& /*helpFile*/, long /*helpContext*/, bool& /*cancelDisplay*/) {}
    // -602: a key went down while the control had the focus.
    virtual void KeyDown(short& /*keyCode*/, short /*shift*/) {}
    // 8: an alarm device was chosen: its id, type and number.
    virtual void AlarmDevChosen(const QByteArray& /*alarmDevId*/, short /*type*/, unsigned long /*number*/) {}
    // 9: a camera was right-clicked: its device identifier, type and id as a number.
    virtual void CameraMenu(const QByteArray& /*deviceId*/, long /*type*/, long /*cameraId*/) {}
    // 10: a text the control shows: 1 camera name, 2 alarm-input name, 3 device address,
    // 4 owner address, 5 camera tooltip, 6 alarm-device tooltip.
    virtual void ItemTextNeeded(const QByteArray& /*ownerId*/, long /*kind*/, long /*number*/, QByteArray& /*out*/) {}
    // 11: the operator cleared an item's alarm display on the map: the item's kind (6, an alarm
    // device) and its id as a number.
    virtual void ItemAlarmCleared(long /*kind*/, long /*key*/) {}
    // 12: a map picture is missing from the picture folder.
    virtual void PictureNeeded(const tagMapPictureInfo& /*picture*/, long /*kind*/, long /*reserved1*/,
                               const QByteArray& /*reserved2*/, long /*reserved3*/, long /*reserved4*/) {}
    // 13: the operator asked for the map to fill the screen, or to leave it.
    virtual void FullScreenToggled() {}
    // 14: what kind of device a camera belongs to: 2 "IPC", 1 another device; the host leaves
    // it for a device it does not know.
    virtual void DeviceKindNeeded(const QByteArray& /*deviceId*/, long& /*kind*/) {}
};
