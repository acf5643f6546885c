/*
 * Holds the one trace log, created on first use, and formats window messages and class names for
 * it; entries stay until a caller clears them.
 */
#include "tests/support/Traced.h"

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>

std::vector<std::string>& TraceLog()
{
    static std::vector<std::string> log;
    return log;
}

void TraceMessage(const char* window, UINT message, std::uintptr_t wParam)
{
    char text[64];
    std::snprintf(text, sizeof text, "<0x%X", message);
    std::string line = std::string(window) + text;
    // Signed, so -1 prints as (-1); values beyond 0xFFFF either way print as (ptr), because
    // addresses change between runs.
    const auto value = std::intptr_t(wParam);
    if (value > 0xFFFF || value < -0xFFFF)
        line += "(ptr)";
    else if (value)
        line += "(" + std::to_string(value) + ")";
    TraceLog().push_back(line);
}

std::string TracedClassName(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Searching back from the first '<' skips scopes inside template arguments: a::B<c::D> gives
    // B<c::D>.
    const std::size_t scope = name.rfind("::", name.find('<'));
    return scope == std::string::npos ? name : name.substr(scope + 2);
}
