#pragma once
// The key of one channel: device identifier and channel number. Keys of different devices or
// channels never compare equal, whatever digits the identifiers hold.

#include <QString>

#include <compare>

struct MyChannelDeviceIDIndex {
    QString deviceId;
    int channel = 0;

    bool operator==(const MyChannelDeviceIDIndex& other) const = default;
    std::strong_ordering operator<=>(const MyChannelDeviceIDIndex& other) const
    {
        if (const int c = QString::compare(deviceId, other.deviceId); c != 0)
            return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
        return channel <=> other.channel;
    }
};
