/*
 * Wraps one play engine behind the player interface and converts between its 0 to 1 position and
 * whole percents. Open comes before Play, which fails while no file is open.
 */
#include "platform/audio/NBAutioPlayer.h"

#include "platform/players/PlayEngine.h"

#include <algorithm>

namespace {

class CNBAutioPlayer : public INBAutioPlayer {
public:
    bool Open(const QString& path) override
    {
        m_engine.Close();
        return m_engine.Open(path);
    }

    bool Play(int startPercent) override
    {
        if (!m_engine.IsOpen())
            return false;
        // Out-of-range percents are clamped first: 25 gives 0.25, 150 gives 1.0.
        m_engine.SetPosition(double(std::clamp(startPercent, 0, 100)) / 100.0);
        return m_engine.Play(0);
    }

    void Pause() override { m_engine.Pause(true); }

    void Stop() override { m_engine.Stop(); }

    void SetVolume(int volume) override { m_engine.SetVolume(std::clamp(volume, 0, 65535)); }

    int GetPosition() override
    {
        if (!m_engine.IsOpen())
            return 0;
        // The small addition keeps truncation from losing a percent: 0.29 * 100.0 comes out just
        // below 29 and would give 28.
        return int(m_engine.Position() * 100.0 + 1e-9);
    }

private:
    CPlayEngine m_engine;
};

}  // namespace

INBAutioPlayer* NewNBAutioPlayer()
{
    return new CNBAutioPlayer;
}

void DeleteNBAutioPlayer(INBAutioPlayer* player)
{
    delete player;
}
