#pragma once
// The wrapper of the PlayM4 play library: port 0, the file's total time and frames, the state
// 0 nothing loaded, 1 playing, 2 paused (also after a frame step), 3 stopped, the speed steps
// the library accepted, and the end and encoding messages to the owning page.

#include "platform/players/FilePlayerOwner.h"

#include <QSize>
#include <QString>

#include <cstdint>

class CPlayM4FilePlayer {
public:
    static constexpr LONG kPort = 0;
    enum State { StateNone = 0, StatePlaying = 1, StatePaused = 2, StateStopped = 3 };

    CPlayM4FilePlayer();

    void Init(IFilePlayerOwner* owner);
    // 1 on success, 0 when the library cannot open the file or it has no length.
    int Open(const QString& path, HWND window);
    void Play(HWND window);
    void Pause();
    void Restart(HWND window);
    void Stop();
    void Close();
    int Faster();
    int Slower();
    void StepForward();
    // Only when the owner allows stepping back (the file's index is read).
    void StepBack(bool frameBackAllowed);
    void SetSoundOff(bool off);
    void SetVolume(int volume);
    // 0..100; ignored within 2 of the last reported position.
    void Seek(int percent);
    void GetProgress(int* position, QString* text);
    bool Snapshot(const QString& playedPath);
    // False (nothing done) for a repeated or earlier end.
    bool OnFileEnd(WPARAM endNumber);
    void OnEncChange();
    void Shutdown();

    int GetState() const { return m_nState; }
    int SpeedIndex() const { return m_nSpeed; }
    bool IsOpen() const { return m_nOpen != 0; }
    bool IsStarted() const { return m_nStarted != 0; }
    QString Path() const { return m_strPath; }
    DWORD TotalSeconds() const { return m_nTotalTime; }
    DWORD TotalFrames() const { return m_nTotalFrames; }
    int LastPosition() const { return m_nLastPos; }
    int FrameStep() const { return m_nFrameStep; }
    QSize PictureSize() const;

private:
    IFilePlayerOwner* m_pOwner = nullptr;
    QString m_strPath;
    DWORD m_nTotalTime = 0;
    DWORD m_nHours = 0;
    DWORD m_nMinutes = 0;
    DWORD m_nSeconds = 0;
    DWORD m_nTotalFrames = 0;
    int m_nSpeed = 0;
    LONG m_nWidth = 0;
    LONG m_nHeight = 0;
    int m_nLastPos = 0;
    int m_nSoundOff = 0;
    int m_nPicQuality = 1;
    int m_nDeflash = 1;
    int m_nOpen = 0;
    int m_nStarted = 0;
    int m_nState = StateNone;
    int m_nFrameStep = 0;
    std::uint64_t m_endsBefore = 0;
    std::uint64_t m_endsHandled = 0;
};
