#pragma once
// The TV-wall layout the platform sends after login ("Root"): walls with their pictures and,
// on each, the VMS output channels. Read only; walked in document order.

#include "model/ProtocalWindow.h"

#include <memory>
#include <vector>

class QByteArray;
class TiXmlDocument;

struct XMLVmsChannel {
    char sid[32];
    int num;
    char name[64];
    char type[32];
    char pos[16];
    int width;
    int height;
    int order;
};

class XMLTvWall {
public:
    XMLVmsChannel* AddVmsChannel(const char* channelSid, int number, const char* channelName, const char* kind,
                                 const char* position, int w, int h, int channelOrder);
    XMLVmsChannel* FirstVmsChannel();
    XMLVmsChannel* NextVmsChannel();
    int GetVmsChannelCount() const { return int(m_channels.size()); }

    char title[32];
    char pic[256];
    int pic_width;
    int pic_height;
    int id;
    int order;

private:
    std::vector<std::unique_ptr<XMLVmsChannel>> m_channels;
    XMLListCursor m_cursor;
};

class XMLTvWallDoc {
public:
    XMLTvWallDoc();
    ~XMLTvWallDoc();
    XMLTvWallDoc(const XMLTvWallDoc&) = delete;
    XMLTvWallDoc& operator=(const XMLTvWallDoc&) = delete;

    // 0; -101 null argument; -102 unreadable or not XML; -201 no root "Root"; -202 missing
    // attribute (what was read before stays).
    int LoadFile(const char* path);
    int LoadText(const char* text);
    // The bytes as LoadFile reads a file's (CR LF and CR as LF, the text ends at a zero byte),
    // so a text kept as a file reads back as it read.
    int LoadBytes(const QByteArray& bytes);
    void Clear();
    const char* GetLastError() const { return m_szError; }

    XMLTvWall* AddTvWall(int wallId, const char* wallTitle, const char* picture, int width, int height,
                         int wallOrder);
    XMLTvWall* FirstTvWall();
    XMLTvWall* NextTvWall();
    int GetTvWallCount() const { return int(m_walls.size()); }

    char serverurl[256];
    char serverur2[256];

private:
    std::vector<std::unique_ptr<XMLTvWall>> m_walls;
    XMLListCursor m_cursor;
    char m_szError[1024];

    int Fail(int code, const char* message);
    int ReadRoot(const TiXmlDocument& document);
};
