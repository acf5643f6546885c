/*
 * Reads and writes the skin bitmap pack and fills the bitmap store from it. SkinPackFile maps a
 * pack for reading or appends records to a new one, and its position moves only past complete
 * records. LoadSkinPack walks the mapped records and hands each to StoreRecord, which decodes it
 * and stores it under its name. For building, the folder's files are first read into PackRecords
 * in memory and then written in one go. LoadSkinBitmaps joins the two at start-up: it loads a
 * readable pack, otherwise builds one from the folder and loads that, or stores the records
 * directly when writing fails.
 */
#include "skin/SkinPackFile.h"

#include "platform/image/xImage.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "skin/SkinBitmapStore.h"

#include <QDir>
#include <QFileInfo>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Assembled byte by byte because records follow each other without padding, so a length may start
// at any address. The bytes 0A 01 00 00 give 10 + 256 = 266.
std::int32_t ReadLe32(const BYTE* p)
{
    return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                        std::uint32_t(p[3]) << 24);
}

void PutLe32(BYTE* p, std::int32_t value)
{
    const auto v = std::uint32_t(value);
    p[0] = BYTE(v);
    p[1] = BYTE(v >> 8);
    p[2] = BYTE(v >> 16);
    p[3] = BYTE(v >> 24);
}

// The name field up to its zero byte, never beyond the field, at most 1024 characters.
QString NameFromField(const BYTE* name, int nameLen)
{
    if (!name || nameLen <= 0)
        return QString();
    // The search is bounded by the field, so a name without its zero byte is taken whole instead
    // of running on into the data length.
    const auto* end = static_cast<const BYTE*>(std::memchr(name, 0, std::size_t(nameLen)));
    const int length = end ? int(end - name) : nameLen;
    bool ok = false;
    QString text = DecodeCodePage(QByteArray(reinterpret_cast<const char*>(name), length), CP_ACP, &ok);
    if (!ok)
        return QString();
    // The cut is made after decoding and counts characters, not bytes: at most 1023 of them.
    return text.left(kSkinPackMaxName - 1);
}

}  // namespace

SkinPackFile::~SkinPackFile()
{
    Close();
}

BOOL SkinPackFile::Open(const QString& path, BOOL read)
{
    // Ends an earlier use of the object first. The damage flag is cleared here and not in Close,
    // so Damaged() still answers after closing.
    Close();
    m_file.setFileName(NormalizePath(path));
    m_damaged = false;
    if (read) {
        m_readMode = 1;
        if (!m_file.open(QIODevice::ReadOnly))
            return FALSE;
        const qint64 length = m_file.size();
        // Four bytes are needed for the signature comparison below, and positions and sizes are
        // kept in 32 bits, so a longer file could not be addressed.
        if (length < 4 || length > qint64(UINT32_MAX)) {
            Close();
            return FALSE;
        }
        m_view = m_file.map(0, length);
        if (!m_view) {
            Close();
            return FALSE;
        }
        m_size = std::uint32_t(length);
        if (std::memcmp(m_view, kSkinPackSignature, 4) != 0) {
            Close();
            return FALSE;
        }
        m_readMode = 1;
        m_position = 4;
        return TRUE;
    }
    // Truncate discards an existing pack at once, so callers gather all they want to write before
    // opening.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return FALSE;
    if (m_file.write(reinterpret_cast<const char*>(kSkinPackSignature), 4) != 4 || !m_file.flush()) {
        Close();
        return FALSE;
    }
    m_readMode = 0;
    // Four is the end of the signature and the first point WriteEntry can fall back to.
    m_writePos = 4;
    m_position = 4;
    return TRUE;
}

BOOL SkinPackFile::ReadEntry(int* nameLen, const BYTE** name, int* dataLen, const BYTE** data)
{
    if (!m_view || !m_readMode)
        return FALSE;
    std::int64_t remaining = std::int64_t(m_size) - m_position;
    // A record needs at least its two length fields. One to seven bytes left over count as a clean
    // end, not as damage, and show up only in Remaining().
    if (remaining < 8)
        return FALSE;
    const std::int32_t nLen = ReadLe32(m_view + m_position);
    // The 8 bytes kept back cover both length fields, so the data length read below lies inside
    // the file. With 30 bytes and the position at 4, 26 remain and a name may take up to 18.
    if (nLen < 0 || nLen > remaining - 8) {
        m_damaged = true;
        return FALSE;
    }
    const std::uint32_t dataHeader = m_position + 4 + std::uint32_t(nLen);
    remaining = std::int64_t(m_size) - dataHeader;
    const std::int32_t dLen = ReadLe32(m_view + dataHeader);
    // Continuing with a 6-byte name: the data length stands at 14, 16 bytes remain from there, and
    // the data may take up to 12, which ends exactly at 30.
    if (dLen < 0 || dLen > remaining - 4) {
        m_damaged = true;
        return FALSE;
    }
    if (nameLen)
        *nameLen = nLen;
    if (name)
        *name = m_view + m_position + 4;
    if (dataLen)
        *dataLen = dLen;
    if (data)
        *data = m_view + dataHeader + 4;
    // Moved only once both lengths have passed, so after a damaged record Position() still gives
    // the offset where that record starts.
    m_position = dataHeader + 4 + std::uint32_t(dLen);
    return TRUE;
}

BOOL SkinPackFile::WriteEntry(const BYTE* name, int nameLen, const BYTE* data, int dataLen)
{
    if (m_readMode || !m_file.isOpen() || nameLen < 0 || dataLen < 0 || (nameLen && !name) || (dataLen && !data))
        return FALSE;
    BYTE header[4];
    // The first failed write stops the following ones, as each step is tried only while `ok`
    // holds.
    bool ok = true;
    PutLe32(header, nameLen);
    ok = ok && m_file.write(reinterpret_cast<const char*>(header), 4) == 4;
    ok = ok && (nameLen == 0 || m_file.write(reinterpret_cast<const char*>(name), nameLen) == nameLen);
    PutLe32(header, dataLen);
    ok = ok && m_file.write(reinterpret_cast<const char*>(header), 4) == 4;
    ok = ok && (dataLen == 0 || m_file.write(reinterpret_cast<const char*>(data), dataLen) == dataLen);
    // QFile buffers its writes, so an error such as a full disk may appear only here, while the
    // record can still be taken back.
    ok = ok && m_file.flush();
    if (!ok) {
        // Cuts off the partial record, so that a later call appends directly behind the last
        // complete one and the pack stays readable.
        m_file.resize(m_writePos);
        m_file.seek(m_writePos);
        return FALSE;
    }
    m_writePos = m_file.pos();
    return TRUE;
}

void SkinPackFile::Close()
{
    if (m_view) {
        m_file.unmap(const_cast<BYTE*>(m_view));
        m_view = nullptr;
    }
    if (m_file.isOpen())
        m_file.close();
    // Position and size return to 0, so a caller that reports Position() or Remaining() must read
    // them before closing.
    m_position = 0;
    m_size = 0;
    m_readMode = 0;
    m_writePos = 0;
}

namespace {

// One record as it is written: the name field with its zero byte (empty for an empty record).
struct PackRecord {
    // An empty field, without even the zero byte, marks a file that could not be used;
    // LoadSkinBitmaps looks for it when it decides whether the folder offers anything.
    QByteArray nameField;
    QByteArray data;
};

void StoreRecord(SkinBitmapStore& store, const BYTE* name, int nameLen, const BYTE* data, int dataLen,
                 SkinPackReport& r)
{
    ++r.records;
    CxImage image(data, DWORD(dataLen), CXIMAGE_FORMAT_BMP);
    std::unique_ptr<CBitmap> bitmap = image.MakeCBitmap();
    // Counted before the pointer is moved into the store, after which it would be null. A null
    // bitmap is stored too, so the name is entered without a picture.
    if (bitmap)
        ++r.decoded;
    store.Store(NameFromField(name, nameLen), std::move(bitmap));
}

const BYTE* Bytes(const QByteArray& bytes) { return reinterpret_cast<const BYTE*>(bytes.constData()); }

// The name field of a bare file name: ANSI, at most 1023 bytes, and its zero byte.
QByteArray NameField(const QString& bare)
{
    // Cutting on a character boundary keeps a multi-byte ANSI character from being split at the
    // limit.
    QByteArray field = CutOnCharBoundary(EncodeCodePage(bare, CP_ACP), kSkinPackMaxName - 1);
    field.append('\0');
    return field;
}

// The record of a bitmap file of the folder, or an empty record when the file cannot be read
// or the name is empty.
PackRecord FolderRecord(const QString& bmpFolder, const QString& bare)
{
    const QByteArray nameField = NameField(bare);
    // An empty name still has its zero byte, hence the test for 2: "a.bmp" gives 6 bytes, "" gives
    // 1. Names with a separator are refused so that only files directly in the folder are read.
    if (nameField.size() < 2 || bare.contains(QLatin1Char('/')) || bare.contains(QLatin1Char('\\')))
        return PackRecord();
    QFile file(JoinPath(bmpFolder, bare));
    // The pack stores the data length as a signed 32-bit number, so a larger file could not be
    // described.
    if (!file.open(QIODevice::ReadOnly) || file.size() > qint64(INT32_MAX))
        return PackRecord();
    QByteArray content = file.readAll();
    // A short read would put a cut-off bitmap into the pack, so it becomes an empty record
    // instead.
    if (content.size() != file.size())
        return PackRecord();
    return {nameField, content};
}

BOOL WriteRecords(const QString& packPath, const std::vector<PackRecord>& records)
{
    SkinPackFile pack;
    if (!pack.Open(packPath, FALSE))
        return FALSE;
    bool written = true;
    // WriteEntry stands left of the && so that it runs for each record even after one has failed.
    // One lost record then does not cost the later ones, but the result is still FALSE.
    for (const PackRecord& record : records)
        written = pack.WriteEntry(Bytes(record.nameField), int(record.nameField.size()), Bytes(record.data),
                                  int(record.data.size())) &&
                  written;
    pack.Close();
    return written ? TRUE : FALSE;
}

// The records of the folder's bitmaps; a file that cannot be read becomes an empty record.
std::vector<PackRecord> FolderRecords(const QString& bmpFolder)
{
    QStringList names;
    ScanSkinBitmapFolder(bmpFolder, names);
    std::vector<PackRecord> records;
    for (const QString& bare : names)
        records.push_back(FolderRecord(bmpFolder, bare));
    return records;
}

}  // namespace

BOOL LoadSkinPack(const QString& packPath, SkinBitmapStore& store, SkinPackReport* report)
{
    SkinPackReport local;
    SkinPackReport& r = report ? *report : local;
    // Reset before opening, so a report used for an earlier pack does not carry its counts over.
    r = SkinPackReport();
    SkinPackFile pack;
    if (!pack.Open(packPath, TRUE)) {
        qWarning("skin pack %s cannot be opened or has no signature", qPrintable(packPath));
        return FALSE;
    }
    r.opened = true;
    int nameLen = 0;
    int dataLen = 0;
    const BYTE* name = nullptr;
    const BYTE* data = nullptr;
    // Each record is decoded while the pack is open, since the pointers lead into the mapping. The
    // loop ends the same way at a clean end and at a bad length; only Damaged() tells them apart.
    while (pack.ReadEntry(&nameLen, &name, &dataLen, &data))
        StoreRecord(store, name, nameLen, data, dataLen, r);
    r.damaged = pack.Damaged();
    r.stopOffset = pack.Position();
    r.trailingBytes = pack.Remaining();
    if (r.damaged)
        qWarning("skin pack %s is damaged at offset %u: %d good records kept", qPrintable(packPath),
                 unsigned(r.stopOffset), r.records);
    pack.Close();
    return TRUE;
}

void ScanSkinBitmapFolder(const QString& folder, QStringList& names)
{
    // Names beginning with "." are passed over; sub-folders are scanned the same way, their
    // files listed by name only (the writer then finds no such file at the top and writes an
    // empty record for it).
    QDir dir(NormalizePath(folder));
    // Sorted by name within each folder, with a sub-folder's files inserted at the place of the
    // sub-folder. A folder that does not exist gives no entries.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')))
            continue;
        // Linked directories are not followed, so a link back to a parent cannot make the
        // recursion endless. The name test accepts ".bmp" anywhere: "a.bmp.bak" is listed, "A.BMP"
        // is not.
        if (entry.isDir() && !entry.isSymLink())
            ScanSkinBitmapFolder(entry.filePath(), names);
        else if (entry.isFile() && entry.fileName().contains(QLatin1String(".bmp")))
            names << entry.fileName();
    }
}

// Keeps the order and any duplicates of `names`. The files are read before the pack is opened,
// because opening empties it.
BOOL WriteSkinPack(const QString& packPath, const QString& bmpFolder, const QStringList& names)
{
    std::vector<PackRecord> records;
    for (const QString& bare : names)
        records.push_back(FolderRecord(bmpFolder, bare));
    return WriteRecords(packPath, records);
}

void LoadSkinBitmaps(const QString& programDirectory, SkinBitmapStore& store, SkinPackReport* report)
{
    const QString packPath = JoinPath(programDirectory, QStringLiteral("Bmp.ini"));
    const QString bmpFolder = JoinPath(programDirectory, QStringLiteral("bmp"));
    const bool haveFolder = QFileInfo(bmpFolder).isDir();
    const bool havePack = QFileInfo::exists(packPath);

    SkinPackReport local;
    SkinPackReport& r = report ? *report : local;
    // A pack file that can be read is never rebuilt, damaged or not: a bad signature loads
    // nothing, a damaged record keeps the records before it.
    QFile probe(NormalizePath(packPath));
    // Opening the file is the real test, as a pack can exist and still be unreadable for this
    // user.
    if (probe.open(QIODevice::ReadOnly)) {
        probe.close();
        LoadSkinPack(packPath, store, &r);
        return;
    }
    if (havePack && !haveFolder)
        return;

    // A missing or unreadable pack is built from the folder's bitmaps.
    const std::vector<PackRecord> records = FolderRecords(bmpFolder);
    // Only the name field is checked: a file that was read counts even if its content does not
    // decode as a bitmap.
    const bool anyBitmap = std::any_of(records.begin(), records.end(),
                                       [](const PackRecord& record) { return !record.nameField.isEmpty(); });
    if (havePack && !anyBitmap)
        return;  // never replace a pack by an emptier one
    const QString aside = packPath + QStringLiteral(".damaged");
    bool setAside = false;
    if (havePack) {
        // QFile::rename does not overwrite, so a copy set aside earlier has to go first.
        QFile::remove(aside);
        setAside = QFile::rename(packPath, aside);
        qWarning("skin pack %s is unreadable; kept as %s and rebuilt from %s", qPrintable(packPath),
                 qPrintable(aside), qPrintable(bmpFolder));
    }
    // Writing is tried only when the pack's place is free. If the old pack could not be renamed it
    // is left untouched and the bitmaps come from the records below. With neither pack nor folder,
    // `records` is empty and a 4-byte pack is written.
    if ((!havePack || setAside) && WriteRecords(packPath, records)) {
        LoadSkinPack(packPath, store, &r);
        return;
    }
    // The pack cannot be written (a program directory the user may not write): the bitmaps
    // come from the records themselves, and the old pack is put back.
    if (setAside) {
        // A half-written new pack would block the rename that restores the old one.
        QFile::remove(packPath);
        QFile::rename(aside, packPath);
    }
    qWarning("skin pack %s cannot be written; the bitmaps are loaded from %s", qPrintable(packPath),
             qPrintable(bmpFolder));
    // Clears what was reported so far. `opened` stays false here while the record counts still
    // rise, which shows the caller that the bitmaps did not come from a pack.
    r = SkinPackReport();
    for (const PackRecord& record : records)
        StoreRecord(store, Bytes(record.nameField), int(record.nameField.size()), Bytes(record.data),
                    int(record.data.size()), r);
}
