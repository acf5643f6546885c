#pragma once
// Switches the process's time zone for one scope; the zone before it comes back at its end.

#include <cstdlib>
#include <ctime>
#include <string>

namespace testsupport {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        if (const char* tz = std::getenv("TZ"))
            m_saved = tz;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        setenv("TZ", m_saved.c_str(), 1);
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::string m_saved = "Asia/Shanghai";
};

}  // namespace testsupport
