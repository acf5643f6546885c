#pragma once
// The call trace the dispatcher tests compare: one line per handler call or window message.

#include "core/ChannelDeviceIndex.h"
#include "platform/logicapi/LogicRecords.h"

#include <QString>

#include <cstdio>
#include <string>
#include <vector>

inline std::vector<std::string>& TraceLog()
{
    static std::vector<std::string> log;
    return log;
}

inline std::string TraceArg(int v) { return std::to_string(v); }
inline std::string TraceArg(unsigned v) { return std::to_string(v); }
inline std::string TraceArg(const char* s) { return s ? std::string("'") + s + "'" : std::string("null"); }
inline std::string TraceArg(const QString& s) { return s.toStdString(); }
inline std::string TraceArg(const LogicNotify* r) { return r ? "rec" + std::to_string(r->code) : std::string("null"); }
inline std::string TraceArg(const MyChannelDeviceIDIndex& k)
{
    return k.deviceId.toStdString() + "/" + std::to_string(k.channel);
}
template <class T>
std::string TraceArg(T* p)
{
    return p ? std::string("ptr") : std::string("null");
}

template <class... Args>
void Trace(const char* name, const Args&... args)
{
    std::string line = name;
    line += "(";
    bool first = true;
    ((line += (first ? "" : ",") + TraceArg(args), first = false), ...);
    line += ")";
    TraceLog().push_back(line);
}

inline void TraceMessage(const char* window, unsigned message, std::uintptr_t wParam)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s<0x%X", window, message);
    std::string line = text;
    const auto value = std::intptr_t(wParam);
    if (value > 0xFFFF || value < -0xFFFF)
        line += "(ptr)";
    else if (value)
        line += "(" + std::to_string(value) + ")";
    TraceLog().push_back(line);
}
