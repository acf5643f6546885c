#pragma once
// The user's rights on a device, server, alarm host or Telv server, as the logic module fills
// them. Callers ask by meaning through the accessors; nobody indexes the arrays directly.

#include "platform/win/WinTypes.h"

class CFLRights {
public:
    static constexpr int kValues = 12;
    static constexpr int kArrays = 7;
    static constexpr int kNumbers = 32;

    CFLRights();
    virtual ~CFLRights();
    CFLRights(const CFLRights&) = default;
    CFLRights& operator=(const CFLRights&) = default;
    bool operator==(const CFLRights& other) const;

    // Device rights.
    bool IsListed() const { return m_nValues[0] != 0; }        // the operator sees the device at all
    bool CanLiveView() const { return m_nValues[2] != 0; }
    bool CanPtz() const { return m_nValues[4] != 0; }
    bool CanPlayback() const { return m_nValues[5] != 0; }
    bool CanAlarm() const { return m_nValues[8] != 0; }
    bool CanTalk() const { return m_nValues[10] != 0; }
    bool CanLiveViewChannel(int number) const { return NumberRight(0, number); }
    bool CanPlaybackChannel(int number) const { return NumberRight(1, number); }
    bool CanPtzChannel(int number) const { return NumberRight(3, number); }
    bool CanAlarmInput(int number) const { return NumberRight(4, number); }

    // Server rights: sending alarm and layout messages and TV-wall sends; one byte per VMS
    // output channel (screen) 0..63, held in the last two per-number arrays.
    bool CanSend() const { return m_nValues[9] != 0; }
    bool CanSendChannel(int screen) const;

    // Raw access for the module and the copies (index-checked; out of range reads 0).
    int Value(int index) const;
    void SetValue(int index, int value);
    BYTE NumberByte(int array, int number) const;
    void SetNumberByte(int array, int number, BYTE value);

    int m_nValues[kValues];
    BYTE m_byNumbers[kArrays][kNumbers];

private:
    bool NumberRight(int array, int number) const { return NumberByte(array, number) != 0; }
};

class CFLHostRights {
public:
    static constexpr int kValues = 2;
    static constexpr int kArrays = 5;
    static constexpr int kZones = 256;

    CFLHostRights();
    virtual ~CFLHostRights();
    CFLHostRights(const CFLHostRights&) = default;
    CFLHostRights& operator=(const CFLHostRights&) = default;
    bool operator==(const CFLHostRights& other) const;

    bool IsListed() const { return m_nValues[0] != 0; }
    // The user's right on a zone as the e-map shows it.
    bool CanUseZone(int zone) const { return ZoneByte(3, zone) != 0; }
    BYTE ZoneByte(int array, int zone) const;
    void SetZoneByte(int array, int zone, BYTE value);

    int m_nValues[kValues];
    BYTE m_byZones[kArrays][kZones];
};

class CFLTelvRights {
public:
    static constexpr int kArrays = 3;
    static constexpr int kChannels = 1024;

    CFLTelvRights();
    virtual ~CFLTelvRights();
    CFLTelvRights(const CFLTelvRights&) = default;
    CFLTelvRights& operator=(const CFLTelvRights&) = default;
    bool operator==(const CFLTelvRights& other) const;

    // The user's right on the Telv server's channels (0: none of them is shown).
    bool CanUseChannels() const { return m_nValue != 0; }
    BYTE ChannelByte(int array, int channel) const;
    void SetChannelByte(int array, int channel, BYTE value);

    int m_nValue;
    BYTE m_byChannels[kArrays][kChannels];
};
