// The CDS servers and message targets: the alarm reports (804) and confirmations (805) a CDS
// server keeps, and the spoken and short texts (802) the message targets receive.
#include "platform/logic/SimLogicMdl.h"

#include "model/TNLProtocol.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMemory.h"

#include <cstring>

namespace {

// The text block of an alarm text and the telephone field that may open it, in bytes.
constexpr std::size_t kBlock = 256;
constexpr std::size_t kTelephone = 32;

// Stops at the first zero byte or at size, so a field filled to its last byte needs no terminator.
QByteArray TextIn(const char* bytes, std::size_t size)
{
    return QByteArray(bytes, qsizetype(strnlen(bytes, size)));
}

}  // namespace

// Keeps a report or confirmation if the server can take it, and otherwise drops it without an
// answer.
void CSimLogicMdl::HandleCdsMessage(const LogicCommand& cmd)
{
    const char* text = ResolveMemoryAs<const char>(cmd.payload);
    if (!text)
        return;
    const QByteArray body = TextIn(text, MemorySize(cmd.payload));
    // The command type inside the text must agree with the request code, or a confirmation could
    // end up among the reports.
    const int expected = cmd.code == LogicReq::AlarmTunnel ? TNL_CMD_ALARM : TNL_CMD_ALARM_VERIFY;
    if (CTNLProtocolBase::PeekCmdType(body.constData()) != expected)
        return;
    // m_servers is keyed by the id as text, whereas the kept lists use the number itself.
    const QByteArray serverId = QByteArray::number(cmd.param1);
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto s = m_servers.find(serverId);
    // An unknown, offline or non-CDS server takes nothing.
    if (s == m_servers.end() || s->second->kind != "CDS" || !m_connected || !s->second->online ||
        m_serversOffline.count(serverId))
        return;
    auto& kept = cmd.code == LogicReq::AlarmTunnel ? m_cdsReports : m_cdsConfirmations;
    kept[cmd.param1].push_back(body);
}

void CSimLogicMdl::HandleAlarmText(const LogicCommand& cmd)
{
    SimAlarmText received;
    received.kind = cmd.param2;
    received.address = TextIn(cmd.deviceId, sizeof cmd.deviceId);
    received.port = cmd.param1;
    // Kind 1 starts with a four-byte language number, which leaves 252 bytes of text. Other kinds
    // start with 32 bytes of telephone number, which leaves 224.
    if (received.kind == 1) {
        std::int32_t language = 0;
        // Copied bytewise, since a char field gives no promise of int alignment.
        std::memcpy(&language, cmd.text2, sizeof language);
        received.language = language;
        received.text = TextIn(cmd.text2 + 4, kBlock - 4);
    } else {
        received.telephone = TextIn(cmd.text2, kTelephone);
        received.text = TextIn(cmd.text2 + kTelephone, kBlock - kTelephone);
    }
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_alarmTexts.push_back(received);
}

// Gives a copy in order of arrival, empty for a server that has kept nothing; the lookup adds no
// entry.
std::vector<QByteArray> CSimLogicMdl::CdsReports(int server) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto it = m_cdsReports.find(server);
    return it == m_cdsReports.end() ? std::vector<QByteArray>() : it->second;
}

std::vector<QByteArray> CSimLogicMdl::CdsConfirmations(int server) const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    auto it = m_cdsConfirmations.find(server);
    return it == m_cdsConfirmations.end() ? std::vector<QByteArray>() : it->second;
}

// Copied under the lock, so later texts do not change what the caller holds.
std::vector<SimAlarmText> CSimLogicMdl::AlarmTexts() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_alarmTexts;
}
