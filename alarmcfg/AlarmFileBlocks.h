/*
 * Sets the byte layout that the alarm files share. A header at the start maps slots to file
 * offsets, and each offset leads to one leading block. A task block is followed by its channel
 * blocks, a plan block by rows shaped like task blocks, and a relate block by its camera blocks; a
 * global block stands alone. The compile-time checks hold each struct to the size and offsets of
 * its packed form, so a change that would shift data on disk stops the build.
 */
#pragma once
// The fixed-size blocks of the fixed-record alarm files and their little-endian form on disk.

#include <array>
#include <cstddef>
#include <cstdint>

// The slot counts size the header arrays, so they are part of the file format: another value moves
// everything that follows.
constexpr int ALARM_FILE_SLOTS = 256;
constexpr int ALARM_GLOBAL_FILE_SLOTS = 32;

// At offset 0 of the task, plan and rule files.
struct AlarmFileHeader {
    char tag[32] = {};
    // Entry i of id and entry i of offset describe the same slot. Offset 0 can mark an unused slot
    // because the header itself lies there.
    std::int32_t id[ALARM_FILE_SLOTS] = {};
    std::int32_t offset[ALARM_FILE_SLOTS] = {};
    // The task save stores the number of tasks here; loading goes by the offsets and does not
    // consult it.
    std::int32_t count = 0;
};
// The sum is 32 + 256 * 4 + 256 * 4 + 4 = 2084, which is also where the first task block of a
// saved file begins.
static_assert(sizeof(AlarmFileHeader) == 2084);
static_assert(offsetof(AlarmFileHeader, id) == 32);
static_assert(offsetof(AlarmFileHeader, offset) == 1056);
static_assert(offsetof(AlarmFileHeader, count) == 2080);

// One task of the task file, one row of the plan file.
struct AlarmTaskBlock {
    std::int32_t id = 0;
    char name[32] = {};
    // For a task, the number of channel blocks that follow directly. The loader relies on it to
    // know how many to read, so it must match what was written.
    std::int32_t channelCount = 0;
    std::int32_t used = 0;
    // The task save leaves it 0. It also brings the fields before start to 48 bytes, a multiple of
    // 8, so the 64-bit times need no hidden padding.
    std::int32_t reserved = 0;
    std::int64_t start = 0;
    std::int64_t end = 0;
};
static_assert(sizeof(AlarmTaskBlock) == 64);
static_assert(offsetof(AlarmTaskBlock, channelCount) == 36);
static_assert(offsetof(AlarmTaskBlock, start) == 48);
static_assert(offsetof(AlarmTaskBlock, end) == 56);

struct AlarmChannelBlock {
    char devname[32] = {};
    char chlname[32] = {};
    char devid[32] = {};
    std::int32_t chlindex = 0;
    std::int32_t devtype = 0;
    // The task file keeps only channels whose id lies in 1 to 9999, both on saving and on loading.
    std::int32_t id = 0;
    std::int32_t alarmtype = 0;
    std::int32_t valid = 0;
};
static_assert(sizeof(AlarmChannelBlock) == 116);
static_assert(offsetof(AlarmChannelBlock, devid) == 64);
static_assert(offsetof(AlarmChannelBlock, id) == 104);
static_assert(offsetof(AlarmChannelBlock, valid) == 112);

struct AlarmPlanBlock {
    std::int32_t id = 0;
    char name[32] = {};
    // Counts the following rows, each a 64-byte AlarmTaskBlock: a plan with 3 rows takes 44 + 3 *
    // 64 = 236 bytes.
    std::int32_t rowCount = 0;
    std::int32_t used = 0;
};
static_assert(sizeof(AlarmPlanBlock) == 44);
static_assert(offsetof(AlarmPlanBlock, rowCount) == 36);

struct AlarmRelateBlock {
    std::int32_t id = 0;
    char devid[32] = {};
    std::int32_t chlindex = 0;
    std::int32_t chlid = 0;
    char devname[32] = {};
    char chlname[32] = {};
    std::int32_t devtype = 0;
    std::int32_t alarmtype = 0;
    std::int32_t nparam2 = 0;
    // Counts the camera blocks that follow: with 2 cameras the slot takes 124 + 2 * 148 = 420
    // bytes.
    std::int32_t cameraCount = 0;
};
static_assert(sizeof(AlarmRelateBlock) == 124);
static_assert(offsetof(AlarmRelateBlock, devname) == 44);
static_assert(offsetof(AlarmRelateBlock, devtype) == 108);
static_assert(offsetof(AlarmRelateBlock, cameraCount) == 120);

struct AlarmCameraBlock {
    std::int32_t id = 0;
    char devid[32] = {};
    std::int32_t chlindex = 0;
    std::int32_t chlid = 0;
    char devname[32] = {};
    char chlname[32] = {};
    char point[32] = {};
    std::int32_t devtype = 0;
    std::int32_t nparam2 = 0;
};
static_assert(sizeof(AlarmCameraBlock) == 148);
static_assert(offsetof(AlarmCameraBlock, point) == 108);
static_assert(offsetof(AlarmCameraBlock, devtype) == 140);

// Works like AlarmFileHeader but is keyed by alarm type, has 32 slots and carries no count.
struct AlarmGlobalFileHeader {
    char tag[32] = {};
    std::int32_t alarmtype[ALARM_GLOBAL_FILE_SLOTS] = {};
    std::int32_t offset[ALARM_GLOBAL_FILE_SLOTS] = {};
};
static_assert(sizeof(AlarmGlobalFileHeader) == 288);
static_assert(offsetof(AlarmGlobalFileHeader, offset) == 160);

// Sound flags and mode-or-seconds come before the sound file; the same order for video and
// assistant.
struct AlarmGlobalBlock {
    std::int32_t alarmtype = 0;
    std::int32_t nswitch = 0;
    std::int32_t soundFlags = 0;
    std::int32_t soundModeOrSeconds = 0;
    char soundFile[256] = {};
    std::int32_t videoFlags = 0;
    std::int32_t videoModeOrSeconds = 0;
    std::int32_t videoParam10 = 0;
    std::int32_t assistantFlags = 0;
    std::int32_t assistantModeOrSeconds = 0;
    std::int32_t assistantParam10 = 0;
    std::int32_t nparam1 = 0;
    std::int32_t nparam2 = 0;
    char szParam2[32] = {};
    std::uint8_t listArea[16] = {};  // written as 0, ignored on reading
};
static_assert(sizeof(AlarmGlobalBlock) == 352);
static_assert(offsetof(AlarmGlobalBlock, soundFlags) == 8);
static_assert(offsetof(AlarmGlobalBlock, soundModeOrSeconds) == 12);
static_assert(offsetof(AlarmGlobalBlock, soundFile) == 16);
static_assert(offsetof(AlarmGlobalBlock, videoFlags) == 272);
static_assert(offsetof(AlarmGlobalBlock, assistantFlags) == 284);
static_assert(offsetof(AlarmGlobalBlock, nparam1) == 296);
static_assert(offsetof(AlarmGlobalBlock, szParam2) == 304);
static_assert(offsetof(AlarmGlobalBlock, listArea) == 336);

// The length comes from sizeof, which equals the packed length only while the struct has no
// padding; the size checks above guard that.
template <typename Block>
using BlockBytes = std::array<std::uint8_t, sizeof(Block)>;

// The argument's type selects the overload, which lets the file classes read and write any of
// these blocks through one template. A new block type needs both a PackBlock and an UnpackBlock.
BlockBytes<AlarmFileHeader> PackBlock(const AlarmFileHeader& b);
BlockBytes<AlarmTaskBlock> PackBlock(const AlarmTaskBlock& b);
BlockBytes<AlarmChannelBlock> PackBlock(const AlarmChannelBlock& b);
BlockBytes<AlarmPlanBlock> PackBlock(const AlarmPlanBlock& b);
BlockBytes<AlarmRelateBlock> PackBlock(const AlarmRelateBlock& b);
BlockBytes<AlarmCameraBlock> PackBlock(const AlarmCameraBlock& b);
BlockBytes<AlarmGlobalFileHeader> PackBlock(const AlarmGlobalFileHeader& b);
BlockBytes<AlarmGlobalBlock> PackBlock(const AlarmGlobalBlock& b);

// The input must hold at least sizeof of the block. Values are taken over as they are, so counts,
// ids and offsets from a file have to be checked by the caller.
void UnpackBlock(const std::uint8_t* in, AlarmFileHeader& b);
void UnpackBlock(const std::uint8_t* in, AlarmTaskBlock& b);
void UnpackBlock(const std::uint8_t* in, AlarmChannelBlock& b);
void UnpackBlock(const std::uint8_t* in, AlarmPlanBlock& b);
void UnpackBlock(const std::uint8_t* in, AlarmRelateBlock& b);
void UnpackBlock(const std::uint8_t* in, AlarmCameraBlock& b);
void UnpackBlock(const std::uint8_t* in, AlarmGlobalFileHeader& b);
void UnpackBlock(const std::uint8_t* in, AlarmGlobalBlock& b);
