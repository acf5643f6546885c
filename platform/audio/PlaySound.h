#pragma once
// The one looping alarm sound of the client, as Windows' PlaySoundW gives it: a WAV or MP3
// file played in a loop without blocking, stopped by a call with no file. Any thread may call
// it; the sound plays on the user-interface thread. Without an audio device the call is
// silent and reported once, as a warning.

#include "platform/win/WinTypes.h"

#include <QString>

constexpr DWORD SND_ASYNC = 0x0001;
constexpr DWORD SND_LOOP = 0x0008;
constexpr DWORD SND_FILENAME = 0x00020000;

// Where the sound goes. The default plays through Qt Multimedia; tests install a recorder.
class ISoundOutput {
public:
    virtual ~ISoundOutput() = default;
    // Starts the file (replacing what plays); false when nothing can be heard.
    virtual bool Play(const QString& path, bool loop) = 0;
    virtual void Stop() = 0;
};

// Installs an output (not owned); null restores the default one.
void SetSoundOutput(ISoundOutput* output);

// pszSound null (or fdwSound 0): stops the playing sound. Otherwise SND_FILENAME names the
// file; SND_LOOP repeats it. TRUE when the sound was started (or stopped).
BOOL PlaySoundW(const char16_t* pszSound, HMODULE hmod, DWORD fdwSound);
BOOL PlaySoundW(const QString& sound, HMODULE hmod, DWORD fdwSound);
