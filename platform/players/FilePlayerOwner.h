#pragma once
// What the local-file players ask of the page that owns them, and the window messages the
// play libraries post to it.

#include "platform/win/WinTypes.h"

#include <QString>

constexpr UINT WM_DH_FILE_END = 0x626;
constexpr UINT WM_PLAYM4_FILE_END = 0x627;
constexpr UINT WM_PLAYM4_ENC_CHANGE = 0x628;
constexpr UINT WM_QV_FILE_END = 0x62B;

class IFilePlayerOwner {
public:
    virtual ~IFilePlayerOwner() = default;
    // Receives the file-end and encoding messages.
    virtual HWND PlayerOwnerWindow() const = 0;
    // The players' status texts in the current language.
    virtual QString TranslatePlayerText(const QString& key) const = 0;
    // Snapshots go to <picture folder>/<user>/<%Y%m%d>/.
    virtual QString PlayerPictureFolder() const = 0;
    virtual QString PlayerUserName() const = 0;
    // A writable folder of the program's data, where dump files go when a dump mode is set.
    virtual QString PlayerDataFolder() const = 0;
    // Set from a library thread once the played file's index allows stepping back.
    virtual void SetFrameBackAllowed(bool allowed) = 0;
};
