// Feeds bytes to every Tunnel reader and builds what was parsed.
#include "model/TNLProtocol.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CTNLProtocolBase::PeekCmdType(text.c_str());
    CTNLAlarm alarm;
    if (alarm.Parse(text.c_str()))
        alarm.Build();
    CTNLAlarmVerify verify;
    if (verify.Parse(text.c_str()))
        verify.Build();
    CTNLVMSOperate op;
    if (op.Parse(text.c_str()))
        op.Build();
    return 0;
}
