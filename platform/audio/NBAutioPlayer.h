#pragma once
// The audio player library: plays one side of a voice-talk recording (a ".src" or ".des" file)
// on the default audio output, silent where there is none; the position runs by the program
// clock either way, in percent of the file.

#include <QString>

class INBAutioPlayer {
public:
    virtual ~INBAutioPlayer() = default;
    virtual bool Open(const QString& path) = 0;
    // From the position in percent (0 the beginning).
    virtual bool Play(int startPercent) = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // 0..65535 (0 when muted).
    virtual void SetVolume(int volume) = 0;
    // 0..100; 100 once the file has played to its end.
    virtual int GetPosition() = 0;
};

INBAutioPlayer* NewNBAutioPlayer();
void DeleteNBAutioPlayer(INBAutioPlayer* player);
