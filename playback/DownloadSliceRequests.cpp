/*
 * Packs download and slice analysis requests into LogicCommand records and returns them; nothing
 * is sent from here. The builders start from MakeLogicCommand and set just the fields their
 * request uses, so the others stay zero. The download builders put the row id and list into the
 * two record words, 16 bits each, from which DownloadRowOf and DownloadListOf recover them in a
 * reply.
 */
#include "playback/DownloadSliceRequests.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"

#include <cstring>

namespace {

void SetDevice(LogicCommand& cmd, const char* deviceId)
{
    // A null id leaves the field zero. Otherwise at most 32 bytes are read, so an id that fills
    // its array without a terminator is not overrun.
    if (deviceId)
        CopyTextToField(cmd.deviceId, sizeof cmd.deviceId, QByteArray(deviceId, int(::strnlen(deviceId, 32))));
}

}  // namespace

std::optional<LogicCommand> BuildStartDownload(int rowId, int list, int channel, DWORD copy, const char* deviceId,
                                               const QString& path)
{
    const QByteArray ansi = WideToAnsi(path);
    // A path of 255 bytes passes and one of 256 is refused, which leaves a zero byte after the
    // copy below to end the string.
    if (ansi.size() >= int(LOGIC_TEXT_FIELD))
        return std::nullopt;
    LogicCommand cmd = MakeLogicCommand(LogicReq::StartDownload);
    SetRecordWords(cmd, WORD(rowId), WORD(list));
    cmd.param2 = channel;
    cmd.payload = copy;
    SetDevice(cmd, deviceId);
    std::memcpy(cmd.text2, ansi.constData(), std::size_t(ansi.size()));
    return cmd;
}

LogicCommand BuildStopDownload(int rowId, int list, int channel, const char* deviceId, const RemoteRecordItem& record)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::StopDownload);
    SetRecordWords(cmd, WORD(rowId), WORD(list));
    cmd.param2 = channel;
    SetDevice(cmd, deviceId);
    std::memcpy(cmd.text2, &record, sizeof record);
    return cmd;
}

LogicCommand BuildAnalyseSlice(int sequence, int itemId, HWND slice, int channel, std::int64_t begin,
                               const char* deviceId, const RemoteRecordItem& record)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::StartSlice);
    SetRecordWords(cmd, WORD(sequence), WORD(itemId));
    cmd.param1 = INT(DWORD(slice));
    cmd.param2 = channel;
    cmd.value1 = 1;
    cmd.value2 = begin;
    SetDevice(cmd, deviceId);
    std::memcpy(cmd.text2, &record, sizeof record);
    return cmd;
}

LogicCommand BuildSliceSeek(int itemId, HWND play, DWORD t)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::SeekPlaybackTime);
    // Item 5 becomes 0x00030005.
    SetRecordWords(cmd, WORD(itemId), WORD(3));
    cmd.param1 = INT(DWORD(play));
    cmd.param2 = INT(t);
    return cmd;
}

LogicCommand BuildReleaseSlices(HWND slice)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::StopSlice);
    // The slice handle travels in value1 here, whereas BuildZoomSlice puts it in param1 and uses
    // value1 for the zoom window.
    cmd.value1 = INT64(DWORD(slice));
    return cmd;
}

LogicCommand BuildZoomSlice(bool start, HWND slice, HWND zoom)
{
    LogicCommand cmd = MakeLogicCommand(start ? LogicReq::SliceControl1 : LogicReq::SliceControl2);
    cmd.param1 = INT(DWORD(slice));
    cmd.value1 = INT64(DWORD(zoom));
    return cmd;
}
