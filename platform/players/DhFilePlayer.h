#pragma once
// The twin wrappers of the two play libraries with one operation set: CDhFilePlayer ("dhplay")
// and CQvFilePlayer ("qvplay"). Each uses its library's port 0 only and reports the end of the
// file to the owning page with its own message; the index flag, the speed step, the dump mode
// and the dump files are shared by all players of one library, as the library's own state is.

#include "platform/players/FilePlayerOwner.h"

#include <QFile>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class CPlaySdk;

// What tells the twins apart.
struct SdkPlayerKind {
    CPlaySdk& (*library)();
    UINT fileEndMessage;
    const char* audioDump;
    const char* videoDump;
    const char* complexDump;
};

template <const SdkPlayerKind& Kind>
class TSdkFilePlayer {
public:
    static constexpr LONG kPort = 0;
    enum DumpMode { DumpNone = 0, DumpVideo = 1, DumpAudio = 2, DumpComplex = 3 };

    TSdkFilePlayer() = default;
    ~TSdkFilePlayer() = default;

    // Once, from the page's initialisation.
    void Init(IFilePlayerOwner* owner);
    // Closes a previous file, opens this one and plays it into the window; FALSE on failure.
    BOOL Open(const QString& path, HWND window);
    void Close();
    void TogglePause();
    void Restart(HWND window);
    int Faster();
    int Slower();
    void StepForward();
    void StepBack();
    void SetSoundOff(bool off);
    void SetVolume(int volume);
    // 0..200.
    void Seek(int position);
    // position 0..200; the text is left as it is while nothing is open.
    void GetProgress(int* position, QString* text);
    bool Snapshot();
    // The end message's wParam: false (nothing done) for a repeated or earlier end.
    bool OnFileEnd(WPARAM endNumber);
    // The page goes: the library stops and the dump files close.
    void Shutdown();

    bool IsOpen() const { return m_bOpen; }
    bool IsPaused() const { return m_bPaused; }
    QString Path() const { return m_strPath; }
    int FrameStep() const { return m_nFrameStep; }
    static int SpeedIndex() { return Shared().speed.load(); }
    static bool Indexed() { return Shared().indexed.load(); }
    // Which stream the data callback dumps (0 none, the shipped setting).
    static void SetDumpMode(int mode) { Shared().dumpMode.store(mode); }
    static int DumpMode() { return Shared().dumpMode.load(); }
    static QString DumpFileName(int mode);

private:
    struct SharedState {
        std::atomic<bool> indexed {false};
        std::atomic<int> speed {0};
        std::atomic<int> dumpMode {DumpNone};
        std::mutex dumpMutex;
        std::array<std::unique_ptr<QFile>, 4> dumps;
    };
    static SharedState& Shared();
    static void OnData(const std::uint8_t* block, int length);
    static void OpenDumpFiles(const QString& folder);
    static CPlaySdk& Library() { return Kind.library(); }

    bool m_bPaused = false;
    QString m_strPath;
    bool m_bOpen = false;
    bool m_bPortOpened = false;
    IFilePlayerOwner* m_pOwner = nullptr;
    int m_nSoundOff = 0;
    int m_nFrameStep = 0;
    std::uint64_t m_endsBefore = 0;    // ends of the port before this file was opened
    std::uint64_t m_endsHandled = 0;
};

extern const SdkPlayerKind kDhPlayerKind;
extern const SdkPlayerKind kQvPlayerKind;

class CDhFilePlayer : public TSdkFilePlayer<kDhPlayerKind> {};
class CQvFilePlayer : public TSdkFilePlayer<kQvPlayerKind> {};
