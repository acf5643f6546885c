#pragma once
// The fixed-record alarm files: tasks (".orvaa"), and the shared part of the four file
// objects (mode, code page of the texts, block reads and writes).

#include "alarmcfg/AlarmFileBlocks.h"
#include "alarmcfg/AlarmTask.h"
#include "alarmcfg/AlarmText.h"
#include "alarmcfg/FileInOut.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

constexpr int ALARM_FILE_MODE_NONE = -1;
constexpr int ALARM_FILE_MODE_READ = 1;
constexpr int ALARM_FILE_MODE_WRITE = 2;

// The fixed-record files are the Windows client's format: unless their owner chooses
// otherwise, their texts are in the legacy code-page setting (GetLegacyCodePage, 936 unless set).
constexpr unsigned ALARM_FILE_LEGACY_CODE_PAGE = 0xFFFFFFFFu;

class CAlarmFileBase : public CFileInOut {
public:
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    void Close() override;

    // The code page of the file's 8-bit texts: ALARM_FILE_LEGACY_CODE_PAGE (the default)
    // follows the legacy code-page setting; CP_ACP, CP_UTF8 or CP_GBK fix it. The records
    // hold the ANSI code page.
    void SetTextCodePage(unsigned codePage) { m_codePage = codePage; }
    unsigned TextCodePage() const
    {
        return m_codePage == ALARM_FILE_LEGACY_CODE_PAGE ? GetLegacyCodePage() : m_codePage;
    }

protected:
    template <std::size_t N, std::size_t M>
    void TextToFile(char (&out)[N], const char (&record)[M]) const
    {
        CopyTextToField(out, N, RecodeAlarmText(FieldBytes(record, M), CP_ACP, TextCodePage()), TextCodePage());
    }
    template <std::size_t N, std::size_t M>
    void TextFromFile(char (&record)[M], const char (&in)[N]) const
    {
        CopyTextToField(record, M, RecodeAlarmText(FieldBytes(in, N), TextCodePage(), CP_ACP), CP_ACP);
    }
    template <std::size_t N, std::size_t M>
    void NameToFile(char (&out)[N], const char16_t (&name)[M]) const
    {
        CopyTextToField(out, N, EncodeAlarmText(WideFieldText(name, M), TextCodePage()), TextCodePage());
    }
    template <std::size_t N, std::size_t M>
    void NameFromFile(char16_t (&name)[M], const char (&in)[N]) const
    {
        CopyTextToWideField(name, M, DecodeAlarmText(FieldBytes(in, N), TextCodePage()));
    }

    template <typename Block>
    bool WriteBlock(const Block& block)
    {
        const BlockBytes<Block> bytes = PackBlock(block);
        return Write(bytes.data(), int(bytes.size())) == int(bytes.size());
    }
    template <typename Block>
    bool ReadBlock(Block& block)
    {
        BlockBytes<Block> bytes{};
        if (Read(bytes.data(), int(bytes.size())) != int(bytes.size()))
            return false;
        UnpackBlock(bytes.data(), block);
        return true;
    }
    bool SeekTo(long offset) { return Seek(offset, SEEK_SET) == 0; }
    static void SetTag(char (&tag)[32], const char* text);

    // Reads the header, then the first block of each slot whose offset is not 0, in slot
    // order; `read` takes each block and returns false to end the load. True when at least
    // one slot was used and nothing failed.
    // Each byte of the file is read for one slot at most, so a file cannot hold more records
    // than its size: a slot whose block and the records it counts (SlotBytes) overlap those of
    // an earlier slot (all 256 slots may name one block) is passed over, and a count of records
    // beyond the end of the file ends the load with false before any of them is read.
    template <typename Header, typename Block, typename ReadFn>
    bool LoadSlots(ReadFn read)
    {
        Header header;
        if (!ReadBlock(header))
            return false;
        const std::int64_t fileSize = Size();
        std::vector<std::pair<std::int64_t, std::int64_t>> taken;  // [begin, end) of the slots read
        int used = 0;
        for (const std::int32_t offset : header.offset) {
            if (offset == 0)
                continue;
            ++used;
            Block block;
            if (!SeekTo(offset) || !ReadBlock(block))
                return false;
            const std::int64_t end = std::int64_t(offset) + SlotBytes(block);
            if (Overlaps(taken, offset, end))
                continue;
            if (fileSize < 0 || end > fileSize || !read(block))
                return false;
            taken.emplace_back(offset, end);
        }
        return used > 0;
    }
    // The bytes the blocks of one slot take: the block and the records its count names.
    static std::int64_t SlotBytes(const AlarmTaskBlock& b) { return Bytes(b, b.channelCount, sizeof(AlarmChannelBlock)); }
    static std::int64_t SlotBytes(const AlarmPlanBlock& b) { return Bytes(b, b.rowCount, sizeof(AlarmTaskBlock)); }
    static std::int64_t SlotBytes(const AlarmRelateBlock& b) { return Bytes(b, b.cameraCount, sizeof(AlarmCameraBlock)); }
    static std::int64_t SlotBytes(const AlarmGlobalBlock& b) { return Bytes(b, 0, 0); }
    template <typename Block>
    static std::int64_t Bytes(const Block&, std::int32_t count, std::size_t recordSize)
    {
        return std::int64_t(sizeof(Block)) + std::int64_t(std::max(count, 0)) * std::int64_t(recordSize);
    }
    static bool Overlaps(const std::vector<std::pair<std::int64_t, std::int64_t>>& taken, std::int64_t begin,
                         std::int64_t end);
    // The file's size; -1 when it cannot be had. The position is kept.
    std::int64_t Size();
    // Writes the header at the start once the records are written: true when the records
    // went well, at least one slot was taken and the header is written.
    template <typename Header>
    bool FinishSave(const Header& header, bool ok, int slotsTaken)
    {
        if (!SeekTo(0) || !WriteBlock(header))
            ok = false;
        return ok && slotsTaken > 0;
    }

    int m_mode = ALARM_FILE_MODE_NONE;
    unsigned m_codePage = ALARM_FILE_LEGACY_CODE_PAGE;
};

class CAlarmFileInOut : public CAlarmFileBase {
public:
    ~CAlarmFileInOut() override = default;

    void SetData(const AlarmTaskMap& tasks);
    void GetData(AlarmTaskMap& tasks) const;
    bool Save();
    bool Load();

private:
    bool SaveTasks(std::vector<int>& channelIds);
    bool LoadTasks(std::vector<int>& channelIds);
    AlarmTaskMap m_tasks;
};
