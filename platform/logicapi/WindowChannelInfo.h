#pragma once
// The logic module's 52-byte stream record: one stream shown in a video window.

#include "platform/win/WinTypes.h"

#include <cstddef>

struct tagWindowChannelInfo {
    char szDeviceId[32];  // device of the stream, zero-terminated (ANSI code page)
    INT nChannel;         // channel number within the device
    INT nValue;           // main-stream flag: non-zero for the main stream, 0 for a sub-stream
    HWND hWnd;            // the video window showing the stream (32-bit handle)
    INT nActive;          // 1 for the stream that plays (2 also occurs)
    INT nLevel;           // bits of the request level: 1 operator, 2 e-map, 4 tour, 8 alarm
};

static_assert(sizeof(tagWindowChannelInfo) == 52);
static_assert(offsetof(tagWindowChannelInfo, nChannel) == 32);
static_assert(offsetof(tagWindowChannelInfo, nValue) == 36);
static_assert(offsetof(tagWindowChannelInfo, hWnd) == 40);
static_assert(offsetof(tagWindowChannelInfo, nActive) == 44);
static_assert(offsetof(tagWindowChannelInfo, nLevel) == 48);
