/*
 * Names the alarm settings files of a user and server, imports a chosen file over them and exports
 * the XML store. ImportAlarmSettingsFile decides by the first bytes: a container is split into
 * four images that become the four fixed-record files, and anything else must load as an XML
 * store. Either kind is read and checked before the first settings file is replaced. The result
 * tells the caller which message to show and which engine commands to run.
 */
#include "alarmcfg/AlarmSettingsFiles.h"

#include "alarmcfg/AlarmFileUtil.h"
#include "alarmcfg/AlarmXmlInOut.h"
#include "model/XmlRead.h"
#include "platform/win/File.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"

#include <QDir>
#include <QFile>

#include <tinyxml.h>

#include <algorithm>
#include <cstring>

namespace {

// The order is that of the images in a container: image k is written under the name of entry k, so
// changing the order would put images into the wrong files.
constexpr std::array<AlarmSettingsFile, 4> kFixedRecordFiles = {
    AlarmSettingsFile::Tasks, AlarmSettingsFile::Plans, AlarmSettingsFile::Globals, AlarmSettingsFile::Relations};

// Reads the lowest byte first on any host, so 00 01 00 00 gives 256. The cast to uint8_t stops a
// byte above 0x7F from spreading its sign into the higher bits. The caller must make sure that
// four bytes exist at offset.
std::int32_t ReadLe32(const QByteArray& bytes, int offset)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(bytes[offset + i])) << (8 * i);
    return std::int32_t(v);
}

// An XML store file is imported only when it loads whole.
bool IsLoadableStore(const QByteArray& bytes)
{
    TiXmlDocument document;
    if (!ParseAlarmXmlText(document, bytes))
        return false;
    const TiXmlElement* alarm = document.FirstChildElement("Alarm");
    CAlarmXmlInOut store;
    return alarm && store.ParseAlarmXml(alarm) == XML_OK;
}

// A store holds its texts in the client's code page under a UTF-8 declaration whatever that
// code page is. A file of the other one (a Windows client's GBK store in a UTF-8 client, or
// the reverse) is recoded whole; markup and numbers are ASCII in both.
QByteArray InClientCodePage(const QByteArray& bytes)
{
    bool ok = false;
    // The decoded text is dropped and only ok counts: a file that already fits the client's code
    // page is returned byte for byte.
    DecodeCodePage(bytes, CP_ACP, &ok);
    if (ok)
        return bytes;
    const unsigned other = GetAnsiCodePage() == CP_GBK ? CP_UTF8 : GetLegacyCodePage();
    const QString text = DecodeCodePage(bytes, other, &ok);
    // A file that fits neither code page is passed on unchanged, and IsLoadableStore then decides
    // about it.
    if (!ok)
        return bytes;
    const QByteArray recoded = EncodeCodePage(text, CP_ACP, &ok);
    return ok ? recoded : bytes;
}

AlarmImportResult ImportContainer(QFile& chosen, const QString& alarmFolder, const QString& settingsName)
{
    AlarmImportResult result;
    std::array<QByteArray, 4> images;
    if (!SplitAlarmContainer(chosen, images)) {
        result.message = ALARM_MSG_IMPORT_DAMAGED;
        return result;
    }
    QDir().mkpath(alarmFolder);
    for (std::size_t k = 0; k < images.size(); ++k) {
        const QString path = AlarmSettingsFilePath(alarmFolder, settingsName, kFixedRecordFiles[k]);
        if (!AtomicWriteFile(path, images[k])) {
            // The four files belong together, so one failed write removes them all, including any
            // left from earlier, instead of keeping a mix of old and new.
            DeleteAlarmConfigFiles(alarmFolder, settingsName);
            return result;
        }
    }
    result.imported = true;
    result.message = ALARM_MSG_IMPORT_SUCCESS;
    result.engineCommands.assign(kAlarmContainerImportCommands.begin(), kAlarmContainerImportCommands.end());
    return result;
}

AlarmImportResult ImportStore(const QString& chosenPath, const QString& alarmFolder, const QString& settingsName)
{
    AlarmImportResult result;
    QByteArray bytes;
    if (XmlRead::ReadDocumentFile(chosenPath, bytes) != XML_OK)
        return result;
    // Recoding comes before the load test, so the bytes tested are exactly the bytes written.
    bytes = InClientCodePage(bytes);
    if (!IsLoadableStore(bytes))
        return result;
    QDir().mkpath(alarmFolder);
    if (!AtomicWriteFile(AlarmSettingsFilePath(alarmFolder, settingsName, AlarmSettingsFile::XmlStore), bytes))
        return result;
    result.imported = true;
    result.message = ALARM_MSG_IMPORT_SUCCESS;
    result.engineCommands = {ALARM_CMD_LOAD_XML_STORE};
    // Set for the store alone; a container import leaves this flag at its default.
    result.commandsBeforeMessage = true;
    return result;
}

}  // namespace

QString AlarmSettingsName(const QString& user, const QString& server)
{
    return ComposeFileName(user, QStringLiteral("-"), server);
}

QString AlarmSettingsSuffix(AlarmSettingsFile file)
{
    switch (file) {
    case AlarmSettingsFile::XmlStore:
        return QStringLiteral(".orvaalarm");
    case AlarmSettingsFile::Tasks:
        return QStringLiteral(".orvaa");
    case AlarmSettingsFile::Plans:
        return QStringLiteral("-plan.orvaa");
    case AlarmSettingsFile::Globals:
        return QStringLiteral("-global.orvaa");
    case AlarmSettingsFile::Relations:
        return QStringLiteral("-Relation.orvaa");
    }
    return QString();
}

QString AlarmFolder() { return AppPath(QStringLiteral("Alarm/")); }

QString AlarmSettingsFilePath(const QString& alarmFolder, const QString& settingsName, AlarmSettingsFile file)
{
    return JoinPath(alarmFolder, settingsName + AlarmSettingsSuffix(file));
}

// The XML store is not in the list and stays in place.
void DeleteAlarmConfigFiles(const QString& alarmFolder, const QString& settingsName)
{
    for (AlarmSettingsFile file : kFixedRecordFiles)
        QFile::remove(AlarmSettingsFilePath(alarmFolder, settingsName, file));
}

bool IsAlarmContainer(const QByteArray& head)
{
    // The size test keeps memcmp inside the buffer. The fifth byte must be zero, so a text that
    // merely begins with "Orva" is not taken for a container.
    return head.size() >= 5 && std::memcmp(head.constData(), "Orva\0", 5) == 0;
}

std::optional<std::array<AlarmImageRange, 4>> CheckAlarmContainer(const QByteArray& header, qint64 fileSize)
{
    if (header.size() < ALARM_CONTAINER_HEADER_SIZE || !IsAlarmContainer(header))
        return std::nullopt;
    std::array<AlarmImageRange, 4> ranges;
    qint64 start = ALARM_CONTAINER_HEADER_SIZE;
    for (int k = 0; k < 4; ++k) {
        // The header holds four end offsets at bytes 32, 36, 40 and 44, and each image starts
        // where the one before ended. With header size H, the ends H+10, H+10, H+30 and H+60 give
        // sizes 10, 0, 20 and 30.
        const qint64 end = ReadLe32(header, 32 + 4 * k);
        // An end before its image's start leaves the image empty; the next image still
        // starts at that end.
        const qint64 size = std::max<qint64>(0, end - start);
        // An empty image is not range-checked because it is never read. A start below zero can
        // only come from a negative end before it.
        if (size > 0 && (start < 0 || end > fileSize))
            return std::nullopt;
        ranges[std::size_t(k)] = {start, size};
        start = end;
    }
    return ranges;
}

bool SplitAlarmContainer(QIODevice& device, std::array<QByteArray, 4>& images)
{
    // Emptied at once and filled only by the final move, so a failure never leaves the caller with
    // some of the images.
    images = {};
    // The caller may already have read the header to recognise the file, so the position is set
    // back to the start.
    if (!device.seek(0))
        return false;
    const QByteArray header = device.read(ALARM_CONTAINER_HEADER_SIZE);
    const auto ranges = CheckAlarmContainer(header, device.size());
    if (!ranges)
        return false;
    std::array<QByteArray, 4> read;
    for (std::size_t k = 0; k < ranges->size(); ++k) {
        const AlarmImageRange& range = (*ranges)[k];
        if (range.size == 0)
            continue;
        if (!device.seek(range.start))
            return false;
        read[k] = device.read(range.size);
        if (read[k].size() != range.size)
            return false;
    }
    images = std::move(read);
    return true;
}

AlarmImportResult ImportAlarmSettingsFile(const QString& chosenPath, const QString& alarmFolder,
                                          const QString& settingsName)
{
    QFile chosen(chosenPath);
    if (settingsName.isEmpty() || !chosen.open(QIODevice::ReadOnly))
        return AlarmImportResult();
    const QByteArray head = chosen.read(ALARM_CONTAINER_HEADER_SIZE);
    if (IsAlarmContainer(head))
        return ImportContainer(chosen, alarmFolder, settingsName);
    // ImportStore opens the file again by its path, so this handle is no longer needed.
    chosen.close();
    return ImportStore(chosenPath, alarmFolder, settingsName);
}

const char* ExportAlarmSettingsFile(const QString& chosenPath, const QString& alarmFolder,
                                    const QString& settingsName)
{
    QByteArray bytes;
    // The order matters: the chosen file is written only after the store has been read, so a
    // missing store leaves an existing export file as it was.
    if (settingsName.isEmpty()
        || !ReadWholeFile(AlarmSettingsFilePath(alarmFolder, settingsName, AlarmSettingsFile::XmlStore), bytes)
        || !AtomicWriteFile(chosenPath, bytes))
        return ALARM_MSG_EXPORT_FAILED;
    return ALARM_MSG_EXPORT_SUCCESS;
}
