#pragma once
// The fixed-record alarm files: tasks (".orvaa"), and the shared part of the four file
// objects (mode, code page of the texts, block reads and writes).

#include "alarmcfg/AlarmFileBlocks.h"
#include "alarmcfg/AlarmTask.h"
#include "alarmcfg/AlarmText.h"
#include "alarmcfg/FileInOut.h"

#include <vector>

constexpr int ALARM_FILE_MODE_NONE = -1;
constexpr int ALARM_FILE_MODE_READ = 1;
constexpr int ALARM_FILE_MODE_WRITE = 2;

// The fixed-record files are the Windows client's format: their texts are in its code page.
constexpr unsigned ALARM_LEGACY_CODE_PAGE = CP_GBK;

class CAlarmFileBase : public CFileInOut {
public:
    void SetMode(int mode) { m_mode = mode; }
    int GetMode() const { return m_mode; }
    void Close() override;

    // The code page of the file's 8-bit texts (ALARM_LEGACY_CODE_PAGE unless set); the
    // records hold the ANSI code page.
    void SetTextCodePage(unsigned codePage) { m_codePage = codePage; }
    unsigned TextCodePage() const { return m_codePage; }

protected:
    template <std::size_t N, std::size_t M>
    void TextToFile(char (&out)[N], const char (&record)[M]) const
    {
        CopyTextToField(out, N, RecodeAlarmText(FieldBytes(record, M), CP_ACP, m_codePage), m_codePage);
    }
    template <std::size_t N, std::size_t M>
    void TextFromFile(char (&record)[M], const char (&in)[N]) const
    {
        CopyTextToField(record, M, RecodeAlarmText(FieldBytes(in, N), m_codePage, CP_ACP), CP_ACP);
    }
    template <std::size_t N, std::size_t M>
    void NameToFile(char (&out)[N], const char16_t (&name)[M]) const
    {
        CopyTextToField(out, N, EncodeAlarmText(WideFieldText(name, M), m_codePage), m_codePage);
    }
    template <std::size_t N, std::size_t M>
    void NameFromFile(char16_t (&name)[M], const char (&in)[N]) const
    {
        CopyTextToWideField(name, M, DecodeAlarmText(FieldBytes(in, N), m_codePage));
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

    int m_mode = ALARM_FILE_MODE_NONE;
    unsigned m_codePage = ALARM_LEGACY_CODE_PAGE;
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
