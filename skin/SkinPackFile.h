#pragma once
// The skin bitmap pack ("Bmp.ini", "LoginWait.ini"; not INI files): the signature "sd..", then
// records of a signed 32-bit name length, the ANSI name with its zero byte, a signed 32-bit
// data length and the complete content of one .bmp file, all little-endian, up to the end of
// the file. A record of two zero lengths stands for a bitmap that could not be read.
// Also the operations that fill the skin bitmap store from packs and build a pack from the
// loose bitmaps of the "bmp" folder.

#include "platform/win/WinTypes.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class SkinBitmapStore;

constexpr BYTE kSkinPackSignature[4] = {0x73, 0x64, 0x2E, 0x2E};
constexpr int kSkinPackMaxName = 1024;  // bytes of a name field with its zero byte

class SkinPackFile {
public:
    SkinPackFile() = default;
    ~SkinPackFile();
    SkinPackFile(const SkinPackFile&) = delete;
    SkinPackFile& operator=(const SkinPackFile&) = delete;

    // read: open, check and map an existing pack; otherwise create (empty) and write the
    // signature. FALSE on any failure, with everything closed.
    BOOL Open(const QString& path, BOOL read);
    // The record at the position, as pointers into the mapped file (valid until Close);
    // FALSE when no complete record is left.
    BOOL ReadEntry(int* nameLen, const BYTE** name, int* dataLen, const BYTE** data);
    // Appends one record; on failure the file is moved back to where the record began.
    BOOL WriteEntry(const BYTE* name, int nameLen, const BYTE* data, int dataLen);
    void Close();

    // After ReadEntry returned FALSE: TRUE when a record header was there but its lengths
    // were negative or ran past the end of the file (as opposed to a clean end).
    bool Damaged() const { return m_damaged; }
    // Bytes after the last complete record (fewer than a record header, or a damaged record).
    std::uint32_t Remaining() const { return m_size - m_position; }
    std::uint32_t Position() const { return m_position; }
    std::uint32_t Size() const { return m_size; }
    bool IsOpen() const { return m_file.isOpen(); }

private:
    QFile m_file;
    const BYTE* m_view = nullptr;
    std::uint32_t m_position = 0;
    std::uint32_t m_size = 0;
    BOOL m_readMode = 1;
    bool m_damaged = false;
    std::int64_t m_writePos = 0;
};

// What reading one pack found, for the caller's report.
struct SkinPackReport {
    bool opened = false;         // signature and mapping fine
    int records = 0;             // complete records read
    int decoded = 0;             // of them, records whose data decoded as a bitmap
    bool damaged = false;        // a record with a bad length ended the reading
    std::uint32_t stopOffset = 0;   // where reading stopped
    std::uint32_t trailingBytes = 0;  // bytes ignored behind the last complete record
};

// Reads every record of the pack into the store (a later record of a name replaces an earlier
// one; data that is not a bitmap enters the name with no bitmap). FALSE when the pack cannot
// be opened; the store is then unchanged. A damaged pack keeps its good records, returns
// TRUE and is reported through `report` and the log.
BOOL LoadSkinPack(const QString& packPath, SkinBitmapStore& store, SkinPackReport* report = nullptr);
// Appends to `names` the bare name of every file of the folder (not of its sub-folders,
// which the writer would not find) whose name contains ".bmp", case-sensitively, sorted.
void ScanSkinBitmapFolder(const QString& folder, QStringList& names);
// Writes the pack from the named files of `bmpFolder`; a file that cannot be read, or an
// empty name, becomes an empty record. FALSE when the pack cannot be created or a record
// could not be written (the file is then incomplete).
BOOL WriteSkinPack(const QString& packPath, const QString& bmpFolder, const QStringList& names);
// The start-up step: fills the store from "Bmp.ini" of the program directory. A pack that is
// missing, cannot be opened or is damaged is rebuilt when the "bmp" folder exists: the
// rebuilt pack keeps every good record of the old one, a file of the folder replacing the
// record of its name, and the old pack is kept aside as "Bmp.ini.damaged". An existing pack
// is never replaced by one without bitmaps. With neither a pack nor the folder, the
// signature-only pack is written. When the pack cannot be written, the bitmaps are loaded
// from the records themselves.
void LoadSkinBitmaps(const QString& programDirectory, SkinBitmapStore& store, SkinPackReport* report = nullptr);
