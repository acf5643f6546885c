// Fuzz target: a layout a VMS server reports (906), read as the dispatcher reads it and taken in
// as the configuration page's OnVmsOperate takes it for the screen it flags.
#include "model/TNLProtocol.h"
#include "tvwall/TvWallLayout.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    if (CTNLProtocolBase::PeekCmdType(text.constData()) != TNL_CMD_VMS_OPERATE)
        return 0;
    CTNLVMSOperate message;
    if (!message.Parse(text.constData()))
        return 0;
    WindowLayout current, sent;
    int count = 0;
    const int channel = ReceivedLayoutChannel(message);
    if (!TakeReceivedLayout(message, 2, 2, channel, current, sent, &count))
        return 0;
    // What was taken goes out again unchanged and counts as sent.
    if (LayoutsDiffer(current, count, sent, count))
        __builtin_trap();
    CTNLVMSOperate again;
    if (!again.Parse(BuildLayoutText(current, count, channel, nullptr).constData()) || again.WindowNum != count)
        __builtin_trap();
    return 0;
}
