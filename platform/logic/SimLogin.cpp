// Login and the operation log of the simulated platform.
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/Text.h"

#include <cstring>

// Decides the login in two stages, account state first and password second, then queues the
// answer. A refused login queues only the LoginResult notice and leaves the current session, user
// and server address as they were. A successful one queues the result first, then the
// organization, device, TV wall and map notices.
void CSimLogicMdl::HandleLogin(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray user = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const QByteArray address = FieldBytes(cmd.text2, LOGIC_TEXT_FIELD);
    const QByteArray password = LoginPasswordBytes(cmd);

    int result = LogicResult::Ok;
    int index = -1;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // The scan does not stop at a match, so the last of duplicate names wins; index stays -1
        // if none matches.
        for (std::size_t i = 0; i < m_desc.users.size(); ++i)
            if (m_desc.users[i].name == user)
                index = int(i);
        // The first check that applies decides: m_refuseLogin hides a nonzero param2, and either
        // hides a missing connection or an unknown user.
        if (m_refuseLogin != 0)
            result = m_refuseLogin;
        else if (cmd.param2 != 0)
            result = cmd.param2;  // the client's user check refused the login
        else if (!m_connected)
            result = LogicResult::ConnectError;
        else if (index < 0)
            result = LogicResult::UserNotExist;
        else if (!m_desc.users[size_t(index)].enabled)
            result = LogicResult::UserLocked;
    }
    // The hash is derived without the state lock: it takes a while by design.
    if (result == LogicResult::Ok) {
        PasswordHash entry;
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            // Ok implies index >= 0 here. The same index serves m_desc.users and m_passwords, so
            // both must keep the same order.
            entry = m_passwords[size_t(index)];
        }
        if (!VerifyPassword(entry, password))
            result = LogicResult::PasswordError;
    }

    Outgoing answer = Notice(LogicNtf::LoginResult);
    answer.rec.param1 = result;
    answer.rec.param2 = cmd.param1;
    std::memcpy(answer.rec.deviceId, cmd.deviceId, LOGIC_TEXT_FIELD);
    // Answered as the platform of the address the client named.
    CopyTextToField(answer.rec.text2, LOGIC_TEXT_FIELD, address, CP_ACP);
    out.push_back(answer);
    if (result != LogicResult::Ok)
        return;

    std::vector<SimStream> ended;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // A new login drops what the previous session had open.
        EndStreamsLocked([](const SimStream&) { return true; }, ended);
        m_user = index;
        m_serverAddress = address;
        m_ready = true;
    }
    // The ended streams were collected under the lock and are published after its release.
    PublishEnds(ended);
    Outgoing loaded = Notice(LogicNtf::OrganizationLoaded);
    out.push_back(loaded);
    Outgoing states = Notice(LogicNtf::DeviceOnline);
    states.rec.param1 = 0;  // all devices
    out.push_back(states);
    out.push_back(TvWallNotice());
    AppendMapAnnouncement(out);
}

void CSimLogicMdl::HandleOperationLog(const LogicCommand& cmd)
{
    SimOperationLogEntry entry;
    entry.code = cmd.code;
    entry.deviceId = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    entry.text = FieldBytes(cmd.logText, LOGIC_TEXT_FIELD);
    // The entry is built before locking, so the lock covers just the append.
    std::lock_guard<std::mutex> lock(m_stateMutex);
    m_opLog.push_back(std::move(entry));
}
