#pragma once
// The call trace of test doubles: one line per handler call or private message, in one log
// shared by every double, so a test compares the order across windows. TTraced<Base> gives a
// window double the recording WindowProc.

#include "platform/win/Messages.h"
#include "platform/win/WinTypes.h"

#include <QString>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

std::vector<std::string>& TraceLog();

inline std::string TraceArg(int v) { return std::to_string(v); }
inline std::string TraceArg(unsigned v) { return std::to_string(v); }
inline std::string TraceArg(const char* s) { return s ? std::string("'") + s + "'" : std::string("null"); }
inline std::string TraceArg(const QString& s) { return s.toStdString(); }
template <class T>
std::string TraceArg(T* p)
{
    return p ? std::string("ptr") : std::string("null");
}

// Appends "name(arg,arg,...)"; overloads of TraceArg for a test's own types are found by
// argument-dependent lookup.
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

// Appends "window<0x531", followed by "(n)" for a small non-zero wParam or "(ptr)" for an
// address.
void TraceMessage(const char* window, UINT message, std::uintptr_t wParam);

// The class name without namespaces or template arguments' decoration ("CLoginDlg").
std::string TracedClassName(const std::type_info& type);

struct TracedMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window double whose private messages (WM_USER and up) are recorded, in `heard` and in the
// trace under the base class's name, and stop there, answered with `answer`: only the route
// that reached the window is tested. Other messages go to the base.
template <class Base>
class TTraced : public Base {
public:
    using Base::Base;

    std::vector<TracedMessage> heard;
    LRESULT answer = 0;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message < WM_USER)
            return Base::WindowProc(message, wParam, lParam);
        heard.push_back({message, wParam, lParam});
        static const std::string name = TracedClassName(typeid(Base));
        TraceMessage(name.c_str(), message, wParam);
        return answer;
    }
};
