// The local file page's player half: which player plays a file, the talk recordings' two
// audio players, the play controls with their button states and texts, the progress, the
// end of a file and the play-all sequence, snapshots, mute and the volume bar.
#include "playback/LocalFileSearchDlg.h"

#include "core/InitLanguage.h"
#include "platform/audio/NBAutioPlayer.h"
#include "platform/players/LocalFileTail.h"
#include "platform/win/FileDialog.h"
#include "platform/win/LangKey.h"
#include "platform/win/Paths.h"

#include <QFile>

namespace {

QString Tr(const char* key) { return TranslateText(QLatin1String(key)); }

// The comparison is case-sensitive, so a name ending in ".BMP" does not count as a picture here.
bool IsPicture(const QString& path) { return path.endsWith(QLatin1String(".bmp")); }

// Probes by really opening the file, so a file that exists but cannot be read counts as absent.
// QFile closes it again when it goes out of scope.
bool Readable(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

}  // namespace

// ---- small helpers

void CLocalFileSearchDlg::SetStatus(const QString& text)
{
    m_skin.m_stPlayInfo.SetStaticText(text);
    m_skin.m_stPlayInfo.Invalidate();
}

void CLocalFileSearchDlg::SetStatusKey(const char* key) { SetStatus(Tr(key)); }

HWND CLocalFileSearchDlg::PlayWindow() { return m_skin.m_stPlayBackground.GetSafeHwnd(); }

int CLocalFileSearchDlg::SliderPos() const { return m_skin.m_sldPlay.GetPos(); }

void CLocalFileSearchDlg::SetSliderPos(int position)
{
    if (m_skin.m_sldPlay.GetPos() != position)
        m_skin.m_sldPlay.SetPos(position);
}

// Remembers the state and turns it into enabled flags through ComputeLocalButtonStates. That
// function also reads the speed index, play state and vendor, so callers must update those members
// before calling this; otherwise the buttons reflect the old values.
void CLocalFileSearchDlg::SetButtonStates(int state)
{
    m_nButtonState = state;
    const LocalButtonStates s = ComputeLocalButtonStates(state, m_nSpeedIndex, m_nPlayState, m_nVendor);
    CLocalFSearchBmp& k = m_skin;
    const struct {
        CWnd& control;
        bool on;
    } controls[] = {
        {k.m_btnPlay, s.play},         {k.m_btnRecyclePlay, s.play},     {k.m_btnStop, s.stop},
        {k.m_btnPause, s.pause},       {k.m_btnFast, s.fast},            {k.m_btnSlow, s.slow},
        {k.m_btnFirstFrame, s.frameBack}, {k.m_btnLastFrame, s.frameForward}, {k.m_btnSnapshot, s.snapshot},
        {k.m_sldPlay, s.slider},
    };
    // Controls without a window are skipped, since EnableWindow needs a valid handle.
    for (const auto& c : controls)
        if (c.control.GetSafeHwnd())
            c.control.EnableWindow(c.on);
}

// Undoes what playing or showing a picture did to the area: the background colour set by OpenFile
// goes back to that of the skin, and a picture set by ShowPicture is dropped.
void CLocalFileSearchDlg::RestorePlayArea()
{
    CStaticEx& area = m_skin.m_stPlayBackground;
    area.m_crBack = m_skin.m_crBack;
    if (area.HasPicture())
        area.SetStaticBitmap(QString());   // drops the picture
    area.Invalidate();
}

int CLocalFileSearchDlg::FirstSelectedRow() { return m_lstFile.GetNextItem(-1, LVNI_SELECTED); }

// ---- the audio players

void CLocalFileSearchDlg::AudioPlay(int percent, bool onlySrc)
{
    if (m_pAudioSrc)
        m_pAudioSrc->Play(percent);
    // Callers pass onlySrc for voice talk, which leaves the second player as it is.
    if (!onlySrc && m_pAudioDes)
        m_pAudioDes->Play(percent);
}

void CLocalFileSearchDlg::AudioPause(bool onlySrc)
{
    if (m_pAudioSrc)
        m_pAudioSrc->Pause();
    if (!onlySrc && m_pAudioDes)
        m_pAudioDes->Pause();
}

void CLocalFileSearchDlg::AudioStop()
{
    for (INBAutioPlayer* player : {m_pAudioSrc, m_pAudioDes})
        if (player)
            player->Stop();
}

// Pushes m_bMute and m_nVolume to the players. The mute flag goes to all three vendor players, but
// the volume only to the one that serves the current vendor, so this has to run again after a file
// of another vendor is opened. The two audio players get no mute flag here; muting them means
// volume 0.
void CLocalFileSearchDlg::ApplySoundSettings()
{
    const bool mute = m_bMute != FALSE;
    m_dhPlayer.SetSoundOff(mute);
    m_playM4Player.SetSoundOff(mute);
    m_qvPlayer.SetSoundOff(mute);
    const int volume = mute ? 0 : m_nVolume;
    // While muted, the vendor player's volume is left alone. m_nVolume keeps the chosen value, and
    // the call made on unmuting sends it.
    if (!mute) {
        switch (PlayerForVendor(m_nVendor)) {
        case LocalPlayer::Dh: m_dhPlayer.SetVolume(m_nVolume); break;
        case LocalPlayer::PlayM4: m_playM4Player.SetVolume(m_nVolume); break;
        case LocalPlayer::Qv: m_qvPlayer.SetVolume(m_nVolume); break;
        case LocalPlayer::None: break;
        }
    }
    for (INBAutioPlayer* player : {m_pAudioSrc, m_pAudioDes})
        if (player)
            player->SetVolume(volume);
}

// ---- opening

void CLocalFileSearchDlg::StopVendorPlayer()
{
    switch (PlayerForVendor(m_nVendor)) {
    case LocalPlayer::Dh: m_dhPlayer.Close(); break;
    case LocalPlayer::PlayM4: m_playM4Player.Stop(); break;
    case LocalPlayer::Qv: m_qvPlayer.Close(); break;
    case LocalPlayer::None: break;
    }
}

// Closes whatever plays, lets the file's tail decide the vendor, then starts the matching player
// and the companion audio files. A voice talk file starts no vendor player: its sound comes from
// the ".des" and ".src" files beside it.
void CLocalFileSearchDlg::OpenFile(const QString& path)
{
    // All three players are closed, not just the current one, because m_nVendor changes below and
    // StopVendorPlayer would then no longer reach the player of the file before.
    m_playM4Player.Stop();
    m_dhPlayer.Close();
    m_qvPlayer.Close();
    AudioStop();
    RestorePlayArea();

    int tailVendor = 0;
    const int tail = ReadLocalFileTail(path, &tailVendor);
    const LocalOpenPlan plan = PlanLocalOpen(tail, tailVendor, m_nDefaultVendor);
    // Stored before the failure check, so the other methods pick their player by the new vendor
    // even when opening fails.
    m_nVendor = plan.vendor;
    if (plan.cannotOpen) {
        FailOpen();
        return;
    }
    if (plan.voiceTalk) {
        m_nPlayState = kPlayPlaying;
        SetStatusKey(LANG_KEY("Play file as voice talk!"));
        SetButtonStates(kButtonsVoiceTalk);
    }
    // Cuts four characters, which presumes a dot and a three-letter extension: "x.dat" leads to
    // "x.des" and "x.src".
    const QString stem = path.left(path.size() - 4);
    const QString des = stem + QStringLiteral(".des");
    const QString src = stem + QStringLiteral(".src");
    const bool hasDes = Readable(des);
    const bool hasSrc = Readable(src);
    if (!plan.voiceTalk) {
        CStaticEx& area = m_skin.m_stPlayBackground;
        area.m_crBack = 0x1A1B1B;
        area.Invalidate();
        BOOL opened = FALSE;
        switch (PlayerForVendor(m_nVendor)) {
        case LocalPlayer::Dh: opened = m_dhPlayer.Open(path, PlayWindow()); break;
        case LocalPlayer::PlayM4: opened = m_playM4Player.Open(path, PlayWindow()); break;
        case LocalPlayer::Qv: opened = m_qvPlayer.Open(path, PlayWindow()); break;
        case LocalPlayer::None: break;
        }
        // Leaves before the companion files are started, so a recording that cannot open does not
        // play sound alone.
        if (!opened) {
            FailOpen();
            return;
        }
        m_nPlayState = kPlayPlaying;
        SetButtonStates(kButtonsPlaying);
    }
    // Companion audio is optional and also accompanies ordinary recordings, not just voice talk.
    // It starts only if the file is readable, the audio player exists and it accepts the file.
    if (hasDes && m_pAudioDes && m_pAudioDes->Open(des))
        m_pAudioDes->Play(0);
    if (hasSrc && m_pAudioSrc && m_pAudioSrc->Open(src))
        m_pAudioSrc->Play(0);
    m_nPlayState = kPlayPlaying;
    // Comes last so that the players opened above get the current mute and volume.
    ApplySoundSettings();
}

// Nothing plays: the figures of the file before go with it; the buttons stay as they were.
void CLocalFileSearchDlg::FailOpen()
{
    SetStatusKey(LANG_KEY("Open file failed!"));
    // With this state Progress holds the slider at 0, and Play opens the selected row instead of
    // resuming.
    m_nPlayState = kPlayNothing;
    SetSliderPos(0);
}

void CLocalFileSearchDlg::ShowPicture(const QString& path)
{
    m_skin.m_stPlayBackground.SetStaticBitmap(path);
    m_skin.m_stPlayBackground.Invalidate();
}

void CLocalFileSearchDlg::ShowPictureRow(const QString& path)
{
    // Stop has to come first: it clears the play area, which would drop the new picture, and sets
    // the stopped buttons, which the picture state below replaces. It also ends a play-all
    // sequence.
    Stop();
    ShowPicture(path);
    SetButtonStates(kButtonsPicture);
}

void CLocalFileSearchDlg::PlayPicked(const QString& path, bool /*fromPlayAll*/)
{
    SetStatusKey(LANG_KEY("start play"));
    if (IsPicture(path)) {
        ShowPictureRow(path);
        return;
    }
    m_skin.m_stPlayBackground.SetStaticText(QString());
    OpenFile(path);
}

void CLocalFileSearchDlg::PlayRow(int row)
{
    // A row outside the list leaves the current playback untouched.
    if (row < 0 || row >= m_lstFile.GetItemCount())
        return;
    const QString path = RowPath(row);
    if (path.isEmpty())
        return;
    PlayPicked(path, false);
    m_bPlayAll = false;
    m_nPlayAllRow = 0;
}

// ---- the controls

void CLocalFileSearchDlg::Play()
{
    // Play has three meanings: it resumes when paused, restarts at normal speed when already
    // playing, and otherwise opens the first selected row. The talk flag limits the audio calls to
    // the first audio player.
    const bool talk = m_nVendor == kVendorVoiceTalk;
    if (m_nPlayState == kPlayPaused) {
        switch (PlayerForVendor(m_nVendor)) {
        case LocalPlayer::Dh:
            // Pausing and resuming are one toggle for Dh and Qv, whereas PlayM4 resumes through
            // Play.
            if (m_dhPlayer.IsOpen())
                m_dhPlayer.TogglePause();
            break;
        case LocalPlayer::PlayM4: m_playM4Player.Play(PlayWindow()); break;
        case LocalPlayer::Qv: m_qvPlayer.TogglePause(); break;
        case LocalPlayer::None: break;
        }
        AudioPlay(SliderPos(), talk);
        m_nPlayState = kPlayPlaying;
        SetButtonStates(kButtonsPlaying);
        return;
    }
    // This branch also serves frame stepping, because StepForward and StepBack leave the state at
    // playing. Audio that was paused for stepping or for another speed picks up at the slider
    // position.
    if (m_nPlayState == kPlayPlaying) {
        switch (PlayerForVendor(m_nVendor)) {
        case LocalPlayer::Dh: m_dhPlayer.Restart(PlayWindow()); break;
        case LocalPlayer::PlayM4: m_playM4Player.Restart(PlayWindow()); break;
        case LocalPlayer::Qv: m_qvPlayer.Restart(PlayWindow()); break;
        case LocalPlayer::None: break;
        }
        AudioPlay(SliderPos(), talk);
        // Must be reset before SetButtonStates, which derives the fast, slow and play buttons from
        // it.
        m_nSpeedIndex = 0;
        SetButtonStates(kButtonsPlaying);
        return;
    }
    const int row = FirstSelectedRow();
    if (row < 0) {
        SetStatusKey(LANG_KEY("Select file first!"));
        return;
    }
    const QString path = RowPath(row);
    if (path.isEmpty())
        return;
    // A file picked by hand starts at normal speed, unlike the next file of a play-all sequence,
    // which keeps the speed.
    m_nSpeedIndex = 0;
    PlayPicked(path, false);
    m_bPlayAll = false;
    m_nPlayAllRow = 0;
}

void CLocalFileSearchDlg::Pause()
{
    switch (PlayerForVendor(m_nVendor)) {
    case LocalPlayer::Dh: m_dhPlayer.TogglePause(); break;
    case LocalPlayer::PlayM4: m_playM4Player.Pause(); break;
    case LocalPlayer::Qv: m_qvPlayer.TogglePause(); break;
    case LocalPlayer::None: break;
    }
    AudioPause(m_nVendor == kVendorVoiceTalk);
    m_nPlayState = kPlayPaused;
    SetButtonStates(kButtonsPaused);
}

// Ends playback and resets the speed, the slider and the play-all sequence. m_nVendor is kept.
// FileEnd, by contrast, leaves the speed and the sequence alone so that the next file can follow.
void CLocalFileSearchDlg::Stop()
{
    StopVendorPlayer();
    RestorePlayArea();
    m_skin.m_stPlayBackground.SetStaticText(QString());
    SetStatusKey(LANG_KEY("Stop"));
    m_nPlayState = kPlayStopped;
    m_nSpeedIndex = 0;
    SetSliderPos(0);
    AudioStop();
    m_bPlayAll = false;
    m_nPlayAllRow = 0;
    SetButtonStates(kButtonsStopped);
}

void CLocalFileSearchDlg::Faster() { SpeedStep(true); }

void CLocalFileSearchDlg::Slower() { SpeedStep(false); }

// Takes the new speed index from the player's own return value, so a limit inside the player is
// respected. Without a vendor player the index stays as it was.
void CLocalFileSearchDlg::SpeedStep(bool faster)
{
    switch (PlayerForVendor(m_nVendor)) {
    case LocalPlayer::Dh: m_nSpeedIndex = faster ? m_dhPlayer.Faster() : m_dhPlayer.Slower(); break;
    case LocalPlayer::PlayM4: m_nSpeedIndex = faster ? m_playM4Player.Faster() : m_playM4Player.Slower(); break;
    case LocalPlayer::Qv: m_nSpeedIndex = faster ? m_qvPlayer.Faster() : m_qvPlayer.Slower(); break;
    case LocalPlayer::None: break;
    }
    // The companion audio runs only at normal speed. If a step gives index 1 the audio pauses;
    // when a later step gives 0 it starts again at the slider position, which brings it back in
    // line with the picture.
    if (m_nSpeedIndex == 0)
        AudioPlay(SliderPos(), false);
    else
        AudioPause(false);
    m_nPlayState = kPlayPlaying;
    SetButtonStates(kButtonsPlaying);
}

void CLocalFileSearchDlg::StepForward()
{
    const LocalPlayer player = PlayerForVendor(m_nVendor);
    switch (player) {
    case LocalPlayer::Dh: m_dhPlayer.StepForward(); break;
    case LocalPlayer::PlayM4: m_playM4Player.StepForward(); break;
    case LocalPlayer::Qv: m_qvPlayer.StepForward(); break;
    case LocalPlayer::None: break;
    }
    // Sound cannot follow single frames, so the audio is paused; Play starts it again.
    if (player != LocalPlayer::None)
        AudioPause(false);
    // Stepping counts as playing, not paused, so that the next Play goes through Restart rather
    // than the pause toggle.
    m_nPlayState = kPlayPlaying;
    SetButtonStates(kButtonsStepping);
}

void CLocalFileSearchDlg::StepBack()
{
    // Vendor 6 has no player here. Without this return the play state and the buttons would still
    // switch to stepping.
    if (m_nVendor == 6)
        return;
    const LocalPlayer player = PlayerForVendor(m_nVendor);
    switch (player) {
    case LocalPlayer::Dh: m_dhPlayer.StepBack(); break;
    case LocalPlayer::PlayM4: m_playM4Player.StepBack(m_bFrameBackAllowed.load()); break;
    case LocalPlayer::Qv: m_qvPlayer.StepBack(); break;
    case LocalPlayer::None: break;
    }
    if (player != LocalPlayer::None)
        AudioPause(false);
    m_nPlayState = kPlayPlaying;
    SetButtonStates(kButtonsStepping);
}

void CLocalFileSearchDlg::Seek(LPARAM lParam)
{
    // Only messages whose high word is 0 carry a seek; others are ignored.
    if (HIWORD(lParam) != 0)
        return;
    // Dh and Qv count in half steps of the slider, so the position is doubled for them and halved
    // again in Progress: slider 50 becomes Seek(100), and a reported 100 shows as 50. PlayM4 uses
    // the slider's own scale.
    const int position = std::clamp(int(LOWORD(lParam)), m_skin.m_sldPlay.m_nMin, m_skin.m_sldPlay.m_nMax);
    switch (PlayerForVendor(m_nVendor)) {
    case LocalPlayer::Dh: m_dhPlayer.Seek(position * 2); break;
    case LocalPlayer::PlayM4: m_playM4Player.Seek(position); break;
    case LocalPlayer::Qv: m_qvPlayer.Seek(position * 2); break;
    case LocalPlayer::None: break;
    }
    const bool talk = m_nVendor == kVendorVoiceTalk;
    AudioPause(talk);
    AudioPlay(position, talk);
}

void CLocalFileSearchDlg::Progress()
{
    // Keeps a late progress call from moving the slider away from 0 once playback has ended.
    if (m_nPlayState == kPlayNothing || m_nPlayState == kPlayStopped) {
        SetSliderPos(0);
        return;
    }
    int position = 0;
    // The text starts out filled, so a player that does not write it causes this same text to be
    // set.
    QString text = StatusText();
    switch (PlayerForVendor(m_nVendor)) {
    case LocalPlayer::Dh:
        m_dhPlayer.GetProgress(&position, &text);
        SetStatus(text);
        SetSliderPos(position / 2);
        return;
    case LocalPlayer::Qv:
        m_qvPlayer.GetProgress(&position, &text);
        SetStatus(text);
        SetSliderPos(position / 2);
        return;
    case LocalPlayer::PlayM4:
        if (!m_playM4Player.IsStarted())
            return;
        m_playM4Player.GetProgress(&position, &text);
        SetStatus(text);
        SetSliderPos(position);
        return;
    case LocalPlayer::None: break;
    }
    // Voice talk has no vendor player, so the first audio player supplies the position. Its end is
    // found here by polling, when the position reaches the slider's maximum; for the vendor
    // players it arrives as a message in FileEnd.
    if (m_nVendor != kVendorVoiceTalk || !m_pAudioSrc)
        return;
    SetStatusKey(LANG_KEY("Play Audio file"));
    position = m_pAudioSrc->GetPosition();
    SetSliderPos(position);
    if (position != m_skin.m_sldPlay.m_nMax)
        return;
    SetStatusKey(LANG_KEY("File is end!"));
    m_nPlayState = kPlayStopped;
    m_pAudioSrc->Stop();
    SetSliderPos(0);
    SetButtonStates(kButtonsStopped);
    // Must stay last: it may open the next file and set the playing state, which the lines above
    // would otherwise overwrite.
    NextInPlayAll();
}

void CLocalFileSearchDlg::FileEnd(UINT message, WPARAM wParam)
{
    // The Dh and Qv messages count only while the current vendor belongs to that player, with the
    // same numbers as in PlayerForVendor. The player then decides whether the message is its own;
    // if it declines, nothing changes.
    bool handled = false;
    if (message == WM_PLAYM4_FILE_END)
        handled = m_playM4Player.OnFileEnd(wParam);
    else if (message == WM_DH_FILE_END && m_nVendor <= 1)
        handled = m_dhPlayer.OnFileEnd(wParam);
    else if (message == WM_QV_FILE_END && m_nVendor == 8)
        handled = m_qvPlayer.OnFileEnd(wParam);
    if (!handled)
        return;
    m_nPlayState = kPlayStopped;
    AudioStop();
    RestorePlayArea();
    SetStatusKey(LANG_KEY("File is end!"));
    SetSliderPos(0);
    SetButtonStates(kButtonsStopped);
    // m_nSpeedIndex has been left alone up to here, because the next file takes it over through
    // RestoreSpeed.
    NextInPlayAll();
}

void CLocalFileSearchDlg::PlayAll()
{
    int row = FirstSelectedRow();
    if (row < 0) {
        if (m_lstFile.GetItemCount() == 0) {
            SetStatusKey(LANG_KEY("Select file first!"));
            return;
        }
        // With nothing selected the sequence starts at the top of the list.
        row = 0;
    }
    const QString path = RowPath(row);
    if (path.isEmpty())
        return;
    m_nSpeedIndex = 0;
    SetStatusKey(LANG_KEY("start play"));
    // A picture has no end to wait for, so it is shown alone and no sequence starts.
    if (IsPicture(path)) {
        ShowPictureRow(path);
        return;
    }
    m_bPlayAll = true;
    m_nPlayAllRow = row;
    m_skin.m_stPlayBackground.SetStaticText(QString());
    OpenFile(path);
}

void CLocalFileSearchDlg::NextInPlayAll()
{
    if (!m_bPlayAll)
        return;
    // Clears the whole selection so that just the row about to play is marked. The search goes on
    // from the row just cleared, which works because it looks only at rows after it.
    for (int row = m_lstFile.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_lstFile.GetNextItem(row, LVNI_SELECTED))
        m_lstFile.SetItemState(row, 0, LVIS_SELECTED);
    // The row advances before the check. With three rows it goes from 0 to 1 to 2, and reaching 3
    // opens nothing more.
    if (++m_nPlayAllRow >= m_lstFile.GetItemCount())
        return;
    const QString path = RowPath(m_nPlayAllRow);
    if (path.isEmpty())
        return;
    m_lstFile.SetItemState(m_nPlayAllRow, LVIS_SELECTED, LVIS_SELECTED);
    SetStatusKey(LANG_KEY("start play"));
    if (IsPicture(path)) {
        ShowPictureRow(path);   // the picture ends the sequence
        return;
    }
    OpenFile(path);
    // Has to follow OpenFile, which may have switched to another vendor's player.
    RestoreSpeed();
}

void CLocalFileSearchDlg::RestoreSpeed()
{
    // Steps the player until its index equals m_nSpeedIndex: from 0 to a target of 2 takes two
    // calls of Faster. The direction comes from the sign of the target, so the player is expected
    // to start at 0. A step that changes nothing ends the loop, which would otherwise run forever
    // when the player cannot reach the target.
    const auto restore = [this](auto& player) {
        while (player.SpeedIndex() != m_nSpeedIndex) {
            const int before = player.SpeedIndex();
            const int after = m_nSpeedIndex > 0 ? player.Faster() : player.Slower();
            if (after == before)
                break;
        }
    };
    switch (PlayerForVendor(m_nVendor)) {
    case LocalPlayer::Dh: restore(m_dhPlayer); break;
    case LocalPlayer::PlayM4: restore(m_playM4Player); break;
    case LocalPlayer::Qv: restore(m_qvPlayer); break;
    case LocalPlayer::None: break;
    }
}

void CLocalFileSearchDlg::Snapshot()
{
    bool done = false;
    switch (PlayerForVendor(m_nVendor)) {
    case LocalPlayer::Dh: done = m_dhPlayer.Snapshot(); break;
    case LocalPlayer::PlayM4: done = m_playM4Player.Snapshot(m_playM4Player.Path()); break;
    case LocalPlayer::Qv: done = m_qvPlayer.Snapshot(); break;
    // Returns at once, since the success or failure text below would replace this message.
    case LocalPlayer::None: SetStatusKey(LANG_KEY("Can't Snap shot!")); return;
    }
    SetStatusKey(done ? LANG_KEY("Success to Snap shot!") : LANG_KEY("Fail to Snap shot!"));
}

void CLocalFileSearchDlg::ToggleMute()
{
    m_bMute = !m_bMute;
    Invalidate();
    ApplySoundSettings();
}

void CLocalFileSearchDlg::OnVolumeClick(CPoint point)
{
    // Stored even while muted; it is then heard once the sound is switched on again.
    m_nVolume = VolumeFromClick(point.x, m_rcVolume);
    ApplySoundSettings();
    InvalidateRect(&m_rcVolume);
}

void CLocalFileSearchDlg::OpenFileDialog()
{
    CFileDialog dialog(TRUE, QString(), QString(), OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                       QStringLiteral("All files(*.*)|*.*|VoiceTalkRecord Files(*.dat)|*.dat|Download Files (*.dad)|*.dad|"
                                      "LocalRecord Files (*.dav)|*.dav|Audio Files (*.src)|*.src|Audio Files (*.des)|*.des||"),
                       this);
    dialog.m_ofn.lpstrInitialDir = GetAppDirectory();
    // Cancelling leaves the current playback as it is.
    if (dialog.DoModal() != IDOK)
        return;
    const QString path = dialog.GetPathName();
    if (path.isEmpty())
        return;
    PlayPicked(path, false);
}
