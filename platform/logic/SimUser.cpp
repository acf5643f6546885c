// The session user's password change (408) and the software update (410, 411) of the
// simulated platform. A new password is kept in memory and, when the module was told to,
// written into its description as a new salted hash. The update copies the files the
// description names, one per step, into the program's update folder with their digests.
#include "platform/logic/SimLogicMdl.h"

#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/UpdatePackage.h"
#include "platform/win/Clock.h"
#include "platform/win/File.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray LogLine(const char* key, const QByteArray& value)
{
    return QByteArray(key) + '=' + value + '\n';
}

void LogOperation(const char* operation, int result, const QByteArray& lines = QByteArray())
{
    const QByteArray time = WideToAnsi(CTime::GetCurrentTime().Format(QStringLiteral("%Y%m%d_%H%M%S")));
    const QByteArray text = LogLine("Time", time) + LogLine("Op", operation) +
                            LogLine("Ret", QByteArray::number(result)) + lines;
    LogicModuleLog(text.constData());
}

bool Writable(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isWritable();
}

}  // namespace

void CSimLogicMdl::HandleChangePassword(const LogicCommand& cmd, Outbox& out)
{
    const QByteArray user = FieldBytes(cmd.deviceId, LOGIC_TEXT_FIELD);
    const QByteArray password = FieldBytes(cmd.text2, LOGIC_TEXT_FIELD);
    Outgoing answer = Notice(LogicNtf::PasswordResult);
    // The administration library's refusal travels in the request and decides the answer.
    int result = cmd.param1;
    int index = -1;
    int iterations = 0;
    if (result == LogicResult::Ok) {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Only the session's own user changes a password.
        if (m_user >= 0 && m_desc.users[size_t(m_user)].name == user) {
            index = m_user;
            iterations = m_passwords[size_t(index)].iterations;
        } else {
            result = LogicResult::NoRight;
        }
    }
    if (index >= 0) {
        // The hash is derived without the state lock: it takes a while by design.
        const PasswordHash fresh = MakePasswordHash(password, iterations);
        if (fresh.hash.isEmpty()) {
            result = LogicResult::ParamError;
        } else if (m_options.saveDescription && Writable(m_desc.path) &&
                   !SaveUserPasswordHash(m_desc.path, user, fresh)) {
            result = LogicResult::WriteFileFailed;
        } else {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_passwords[size_t(index)] = fresh;
        }
    }
    answer.rec.param1 = result;
    out.push_back(answer);
    LogOperation("User_ModifyPassword", result, LogLine("User", user));
}

void CSimLogicMdl::HandleSoftwareUpdate(const LogicCommand& cmd, Outbox& out)
{
    const bool start = cmd.param1 == 1;
    std::unique_lock<std::mutex> lock(m_stateMutex);
    if (!start) {
        if (!m_update.running)
            return;
        m_update.cancelled = true;
        // A download parked before its next file has no step coming: it ends here.
        if (m_update.parked) {
            m_update.parked = false;
            lock.unlock();
            RunUpdateStep(out);
        }
        return;
    }
    if (m_update.running)
        return;
    if (!m_desc.hasUpdate) {
        lock.unlock();
        EndUpdate(LogicResult::NoUpdateVersion, 0, out);
        return;
    }
    m_update = UpdateDownload();
    m_update.running = true;
    lock.unlock();
    // A manifest of an earlier download never stands beside the files of this one.
    QFile::remove(UpdateFolderPath(GetAppDirectory()) + QLatin1String(kUpdateManifestName));
    LogOperation("AppUpdate_Notify", 0, LogLine("Text", m_desc.update.version));
    Enqueue(Job{false, {}, [this](Outbox& o) { RunUpdateStep(o); }});
}

void CSimLogicMdl::RunUpdateStep(Outbox& out)
{
    std::size_t index = 0;
    bool cancelled = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        if (!m_update.running)
            return;
        if (!m_update.cancelled && m_holdUpdate) {
            m_update.parked = true;
            return;
        }
        index = m_update.next;
        cancelled = m_update.cancelled;
    }
    if (cancelled) {
        EndUpdate(LogicResult::Ok, 0, out);
        return;
    }
    const QString folder = UpdateFolderPath(GetAppDirectory());
    const std::vector<SimUpdateFile>& files = m_desc.update.files;
    if (index < files.size()) {
        const SimUpdateFile& file = files[index];
        const QString source = JoinPath(JoinPath(QFileInfo(m_desc.path).absolutePath(),
                                                 QString::fromUtf8(m_desc.update.folder)),
                                        QString::fromUtf8(file.name));
        const QString target = folder + QString::fromUtf8(file.name);
        QFile in(source);
        if (m_desc.path.isEmpty() || !QDir().mkpath(folder) || !in.open(QIODevice::ReadOnly) || !AtomicWriteFile(target, in.readAll())) {
            EndUpdate(LogicResult::WriteFileFailed, 0, out);
            return;
        }
        Outgoing done = Notice(LogicNtf::UpdateDownloaded);
        done.rec.param1 = int(index + 1);
        done.rec.param2 = int(files.size());
        CopyTextToField(done.rec.deviceId, LOGIC_TEXT_FIELD, file.name, CP_ACP);
        out.push_back(done);
        LogOperation("AppUpdate_Progress", 0,
                     LogLine("File", file.name) + LogLine("Num", QByteArray::number(qulonglong(index + 1))));
        {
            std::lock_guard<std::mutex> lock(m_stateMutex);
            m_update.written.push_back(target);
            m_update.next = index + 1;
        }
        Enqueue(Job{false, {}, [this](Outbox& o) { RunUpdateStep(o); }});
        return;
    }
    // Every file is in place: the digests the platform published go beside them.
    std::vector<UpdateManifestEntry> manifest;
    for (const SimUpdateFile& f : files)
        manifest.push_back({f.sha256, f.name});
    if (!AtomicWriteFile(folder + QLatin1String(kUpdateManifestName), FormatUpdateManifest(manifest))) {
        EndUpdate(LogicResult::WriteFileFailed, 0, out);
        return;
    }
    EndUpdate(LogicResult::Ok, 1, out);
}

void CSimLogicMdl::EndUpdate(int result, int value, Outbox& out)
{
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        // Only a finished download leaves its files.
        if (result != LogicResult::Ok || value != 1)
            for (const QString& path : m_update.written)
                QFile::remove(path);
        m_update = UpdateDownload();
    }
    Outgoing answer = Notice(LogicNtf::UpdateResult);
    answer.rec.param1 = result;
    answer.rec.param2 = value;
    out.push_back(answer);
    LogOperation("AppUpdate_Update", result);
}

void CSimLogicMdl::HoldUpdateDownload(bool hold)
{
    bool resume = false;
    {
        std::lock_guard<std::mutex> lock(m_stateMutex);
        m_holdUpdate = hold;
        resume = !hold && m_update.parked;
        if (resume)
            m_update.parked = false;
    }
    if (resume)
        Enqueue(Job{false, {}, [this](Outbox& o) { RunUpdateStep(o); }});
}

bool CSimLogicMdl::UpdateDownloadRunning() const
{
    std::lock_guard<std::mutex> lock(m_stateMutex);
    return m_update.running;
}
