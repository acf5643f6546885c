#pragma once
// The platform the simulated logic module serves, as read from its description file.

#include "platform/logic/PasswordHash.h"
#include "platform/logic/SimAlarmSchedule.h"
#include "platform/logic/SimRecorder.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct SimUser {
    QByteArray name;
    int level = 1;          // 0 administrator
    bool enabled = true;
    PasswordHash password;
    bool live = true, playback = true, ptz = true, alarm = true, talk = true, send = true;
    std::vector<int> departments;  // visible top departments; empty = all
};

// A preset a dome holds from the start: where it looks when the preset is called.
struct SimPresetSpec {
    int number = 0;     // 1..128
    QByteArray name;
    int pan = 0;        // degrees 0..359
    int tilt = 0;       // degrees -90..90
    int zoom = 10;      // tenths: 10 = 1.0x, 10..300
};

struct SimChannel {
    int number = 0;
    int id = 0;
    QByteArray name;
    QByteArray kind;    // "2": a PTZ camera
    bool ptz = false;
    int fps = 25;
    int width = 704;
    int height = 576;
    std::vector<SimPresetSpec> presets;  // PTZ channels only
};

struct SimNumbered {
    int number = 0;
    QByteArray name;
    QByteArray id;      // zones: numeric id text; Telv channels: identifier
};

struct SimDevice {
    QByteArray id;
    QByteArray type;    // "IPC", "DVR", "SD", ...
    QByteArray vendor;  // vendor key
    QByteArray title;
    QByteArray model;
    QByteArray ip;
    QByteArray description;
    bool online = true;
    int fps = 25;       // IPC devices: the rate of their one stream
    std::vector<SimChannel> channels;
    std::vector<SimNumbered> alarmIns;
    std::vector<SimNumbered> alarmOuts;

    bool IsIpc() const { return type == "IPC"; }
};

struct SimServer {
    int id = 0;
    QByteArray kind;    // "VMS", "CDS", "Telv"
    QByteArray title;
    QByteArray ip;
    bool online = true;
};

struct SimAlarmHost {
    QByteArray id;
    QByteArray title;
    QByteArray ip;
    bool online = true;
    std::vector<SimNumbered> zones;
    std::vector<SimNumbered> outputs;
};

struct SimTelv {
    QByteArray id;
    QByteArray name;
    QByteArray ip;
    bool online = true;
    std::vector<SimNumbered> channels;
};

struct SimDepartment {
    int id = 0;
    QByteArray code;
    QByteArray title;
    std::vector<SimDepartment> departments;
    std::vector<SimDevice> devices;
    std::vector<SimServer> servers;
    std::vector<SimAlarmHost> alarmHosts;
    std::vector<SimTelv> telvs;
};

struct SimVmsChannel {
    QByteArray sid, name, type, pos;
    int num = 0, width = 0, height = 0, order = 0;
};

struct SimTvWall {
    int id = 0;
    int server = 0;
    QByteArray title, pic;
    int picWidth = 0, picHeight = 0, order = 0;
    std::vector<SimVmsChannel> channels;
};

// ---- the platform's maps, served as its map document (SimMap.cpp)
struct SimMapCamera {
    int id = 0;             // the channel's identifier, or an "IPC" device's
    int type = -1;          // -1: from the channel ("2" a PTZ camera gives 2), else 1
    int direction = 0;
    QByteArray pos;         // "x,y" on the map's picture
};

struct SimMapAlarmDev {
    QByteArray id;
    QByteArray owner;       // a device, an alarm host or a Telv server
    int number = 0;         // its alarm input, zone or channel number
    QByteArray pos;
    QByteArray icon;        // the host icon name of an alarm-host zone
};

struct SimMap {
    int id = 0;
    QByteArray name;
    QByteArray title;
    QByteArray image;       // the picture's file name in the picture folder
    QByteArray linkPos;     // where a sub-map is placed on its map
    std::vector<SimMapCamera> cameras;
    std::vector<SimMapAlarmDev> alarmDevs;
    std::vector<SimMap> maps;
};

struct SimMaps {
    QByteArray imgRoot;
    QByteArray url1;
    QByteArray url2;
    QByteArray pictures;    // the folder of the pictures, relative to the description
    std::vector<SimMap> maps;
};

// One file of the software update and its SHA-256 digest (64 hexadecimal digits).
struct SimUpdateFile {
    QByteArray name;    // a plain file name
    QByteArray sha256;
};

// The software update the platform offers: its files lie in `folder`, beside the description.
struct SimUpdate {
    QByteArray version;
    QByteArray folder;
    std::vector<SimUpdateFile> files;
};

struct PlatformDescription {
    QByteArray name;
    int port = 9000;
    std::vector<SimUser> users;
    std::vector<SimDepartment> departments;
    std::vector<SimTvWall> tvWalls;
    SimMaps maps;
    bool hasUpdate = false;
    SimUpdate update;
    QString path;           // the file it was read from (empty when parsed from memory)
    QString directory;      // the folder the description was read from (empty for a text)
    SimRecordings recordings;      // the channels' recordings ("Recordings")
    std::vector<SimAlarmSchedule> alarms;  // the alarms the platform raises by itself ("Alarms")
};

// Reads a description; false with a message on a missing file, bad XML or a bad entry
// (duplicate identifiers, a user without a valid hash).
bool LoadPlatformDescription(const QString& path, PlatformDescription& out, QString& error);
bool ParsePlatformDescription(const QByteArray& xml, PlatformDescription& out, QString& error);

// Writes a user's new password hash into the description file in place: only that user's
// "salt", "hash" and "iterations" change, every other byte stays. False when the file cannot
// be read or written or holds no such user.
bool SaveUserPasswordHash(const QString& path, const QByteArray& user, const PasswordHash& hash);

// The description shipped beside the program: "platform/platform.xml".
QString DefaultPlatformDescriptionPath();

// Walks every department, depth first.
template <typename F>
void ForEachDepartment(const std::vector<SimDepartment>& list, F&& f)
{
    for (const SimDepartment& d : list) {
        f(d);
        ForEachDepartment(d.departments, f);
    }
}
