/*
 * Shows the picture of a TV wall scaled into a child window and lays the buttons of the wall's
 * channels over it. SelectTvWall loads the picture from a local folder or, when that fails, posts
 * a request for it; OnPictureDownloaded then completes the choice. Both finish in
 * LayoutChannelButtons, which places the buttons and sets their marks and enabled state. The wall
 * asked for last and the wall shown are kept apart, so a late answer cannot replace a newer
 * choice. Painting and button placement share one scale, which keeps the buttons over their spots
 * in the picture.
 */
#include "tvwall/TvWallPictureWnd.h"

#include "core/AppContext.h"
#include "core/InitLanguage.h"
#include "live/ManageDlg.h"
#include "model/FLNodes.h"
#include "model/OrganizationStore.h"
#include "platform/image/xImage.h"
#include "platform/logicapi/LogicCodes.h"
#include "platform/logicapi/LogicMdl.h"
#include "platform/logicapi/LogicRecordBuilders.h"
#include "platform/win/ComboBox.h"
#include "platform/win/DC.h"
#include "platform/win/Interaction.h"
#include "platform/win/Paths.h"
#include "platform/win/Text.h"
#include "skin/SkinBitmapStore.h"
#include "skin/xSkinButton.h"
#include "tvwall/VmsChannelButton.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPictureRequestKind = 1;
constexpr int kPictureRequestTries = 10;

// `field` must be LOGIC_TEXT_FIELD bytes long, since the bare pointer carries no size.
void CopyCut(char* field, const QByteArray& text)
{
    CopyTextToField(field, LOGIC_TEXT_FIELD, text, CP_ACP);
}

}  // namespace

// Maps a target to its index in an entry's `buttons`, so windows with different targets use
// different buttons of the same entry.
int TvWallButtonSlot(TvWallTarget target)
{
    switch (target) {
    case TvWallTarget::SendToVms: return 0;
    case TvWallTarget::Config: return 1;
    case TvWallTarget::AlarmGlobal: return 2;
    case TvWallTarget::AlarmOut: return 3;
    }
    return 0;
}

// Gives the text after the last dot: "a.tar.gz" yields "gz", and a trailing dot yields an empty
// text. A dot in a folder name would count too, which is why LoadPictureBitmap passes the bare
// file name.
QString GetFileExtension(const QString& path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1);
}

// Server 12 and channel 3 give "12|3"; CollectSelectedScreens splits keys at the same bar, so the
// two must change together.
QString MakeScreenKey(int server, int channelIndex)
{
    return QStringLiteral("%1|%2").arg(server).arg(channelIndex);
}

// Accepts names that stay directly inside the picture folder: separators, a colon and ".." are
// refused, the last even within a name such as "a..b.jpg".
bool IsPlainPictureName(const QByteArray& pic)
{
    if (pic.isEmpty() || pic == "." || pic.contains("..") || pic.contains('/') || pic.contains('\\') ||
        pic.contains(':'))
        return false;
    // The cast matters where char is signed: bytes from 0x80 up would otherwise be negative and be
    // refused as control characters.
    for (char c : pic)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

// Yields an empty address unless the base is http or https in any letter case. The name is
// percent-encoded, so "a b.jpg" becomes "a%20b.jpg".
QByteArray PictureAddress(const QString& base, const QByteArray& pic)
{
    const QString scheme = QUrl(base).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QByteArray();
    return base.toUtf8() + "//" + QUrl::toPercentEncoding(QString::fromUtf8(pic));
}

LogicCommand BuildPictureRequest(int wallKey, TvWallTarget target, const QString& base1, const QString& base2,
                                 const QByteArray& pic, const QString& localPath)
{
    LogicCommand cmd = MakeLogicCommand(LogicReq::TvWallPicture);
    cmd.source = wallKey;
    cmd.param1 = kPictureRequestKind;
    cmd.param2 = kPictureRequestTries;
    cmd.payload = DWORD(target);
    // Both addresses share one field, divided by a bar. A bar within the picture name is
    // percent-encoded and so differs from the divider, which stays even when an address is empty.
    CopyCut(cmd.deviceId, PictureAddress(base1, pic) + "|" + PictureAddress(base2, pic));
    CopyCut(cmd.text2, WideToAnsi(localPath));
    return cmd;
}

// Takes the smaller of the two ratios so that the whole picture fits undistorted: 800x600 in a
// 400x400 client gives 0.5 and 0.667, hence 0.5. An empty picture gives 0 instead of a division by
// zero.
float PictureScale(QSize picture, QSize client)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return 0.0f;
    const double sx = double(client.width()) / picture.width();
    const double sy = double(client.height()) / picture.height();
    return float(std::min(sx, sy));
}

// Centres the scaled picture. With 800x600 in a 400x400 client the scale is 0.5, the size 400x300,
// and the top (400 - 300) / 2 = 50.
CRect ScaledPictureRect(QSize picture, const CRect& client)
{
    const float s = PictureScale(picture, QSize(client.Width(), client.Height()));
    const int left = int(client.left + (client.Width() - picture.width() * s) / 2);
    const int top = int(client.top + (client.Height() - picture.height() * s) / 2);
    return CRect(left, top, left + int(picture.width() * s), top + int(picture.height() * s));
}

namespace {

// A window coordinate from a scaled value (single precision, as the layout computes it),
// truncated toward zero and held within 2^24 pixels either way, past any place a window can
// take, so that sums and differences of two stay within an int.
int WindowCoordinate(double value)
{
    constexpr double kLimit = double(1 << 24);
    // Must come before the clamp, which passes a NaN through; converting that to int is undefined.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

// Uses the same scale and centring offset as ScaledPictureRect. For 800x600 in a 400x400 client, a
// screen at 100,200 sized 80x60 lands at left 50, top 50 + 100 = 150, right 90 and bottom 180.
CRect ScaledScreenRect(QSize picture, const CRect& client, int x, int y, int width, int height)
{
    const float s = PictureScale(picture, QSize(client.Width(), client.Height()));
    const int left = WindowCoordinate(client.left + (client.Width() - picture.width() * s) / 2 + s * x);
    const int top = WindowCoordinate(client.top + (client.Height() - picture.height() * s) / 2 + s * y);
    // Width and height are truncated before they are added, so screens of equal size get equal
    // buttons wherever they lie.
    return CRect(left, top, WindowCoordinate(double(left) + WindowCoordinate(s * width)),
                 WindowCoordinate(double(top) + WindowCoordinate(s * height)));
}

std::unique_ptr<CBitmap> LoadPictureBitmap(const QString& path)
{
    const QString extension = GetFileExtension(QFileInfo(path).fileName()).toLower();
    if (extension.isEmpty())
        return nullptr;
    const QFileInfo file(path);
    if (!file.isFile() || file.size() > kMaxPictureBytes)
        return nullptr;
    const auto withinLimit = [](QSize size) {
        return size.isValid() && size.width() <= kMaxPictureSide && size.height() <= kMaxPictureSide;
    };
    // Reads the size without decoding the pixels, so an oversized picture is refused before it
    // takes up memory. A size the reader cannot tell is invalid and refused as well.
    if (!withinLimit(QImageReader(path).size()))
        return nullptr;
    // The header may tell less than the decoder gives (a GIF's first frame against its whole
    // logical screen): the decoded picture is checked too.
    CxImage image(path);
    if (!image.IsValid() || !withinLimit(image.GetImage().size()))
        return nullptr;
    return image.MakeCBitmap();
}

const CBitmap* GetSkinBitmapByIndex(int index)
{
    // The order is a contract with CreateSkinButtons, which passes the four cuts on by the same
    // index.
    static const char* const names[] = {"TvWall_Wnd_normal.bmp", "TvWall_Wnd_down.bmp", "TvWall_Wnd_over.bmp",
                                        "TvWall_Wnd_disable.bmp"};
    if (index < 0 || index > 3)
        return nullptr;
    return GetSkinBitmapStore().Lookup(QString::fromLatin1(names[index]));
}

void CreateSkinButtons(int index, CWnd* parent, CxSkinButton* button)
{
    if (!button || index < 0 || index >= 6 || !parent)
        return;
    button->Create(QString(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(), parent, UINT(4740 + index));
    CBitmap states[4];
    // Cells are 31 wide and 27 high and start 30 apart: index 2 cuts from top 64 to bottom 91.
    const CRect cell(9, 4 + 30 * index, 40, 31 + 30 * index);
    for (int i = 0; i < 4; ++i)
        if (const CBitmap* strip = GetSkinBitmapByIndex(i))
            CutBitmap(strip, &states[i], cell);
    button->SetSkinBitmaps(&states[0], &states[1], &states[2], &states[3]);
}

// Joins two sources. On laid-out walls a screen counts if it is in the selection and its button is
// marked and enabled; for screens on no laid-out wall the stored selection stands by itself. The
// button states come from LayoutChannelButtons, so the layout has to run first.
std::vector<SelectedScreen> CollectSelectedScreens(const CTvWallPictureWnd& window, const std::set<int>& laidOutWalls,
                                                   const std::map<QString, int>& selection)
{
    std::vector<SelectedScreen> out;
    std::set<QString> onLaidOutWalls;
    for (const auto& [wallKey, wall] : window.TvWalls()) {
        if (!laidOutWalls.count(wallKey))
            continue;
        for (const auto& [channelKey, channel] : wall.channels) {
            const int server = QByteArray(channel.sid).toInt();
            const QString key = MakeScreenKey(server, channel.channelIndex);
            // Recorded before the button is looked at, so a screen whose mark was removed is not
            // brought back by the second loop.
            onLaidOutWalls.insert(key);
            auto s = selection.find(key);
            const CVmsChannelButton* b = window.ButtonOf(channel);
            if (s != selection.end() && b && b->IsMarked() && b->IsWindowEnabled())
                out.push_back({server, channel.channelIndex, s->second});
        }
    }
    for (const auto& [key, value] : selection) {
        if (onLaidOutWalls.count(key))
            continue;
        const QStringList parts = key.split(QLatin1Char('|'));
        if (parts.size() == 2)
            out.push_back({parts[0].toInt(), parts[1].toInt(), value});
    }
    return out;
}

CTvWallPictureWnd::CTvWallPictureWnd(TvWallTarget target) : m_target(target) {}

CTvWallPictureWnd::~CTvWallPictureWnd() = default;

BOOL CTvWallPictureWnd::CreatePicture(CWnd* parent, UINT id)
{
    // WS_CLIPCHILDREN keeps OnPaint's full-client copy from drawing over the channel buttons.
    return CreateEx(0, QStringLiteral("TvWallPicture"), QString(), WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(),
                    parent, id);
}

int CTvWallPictureWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    RegisterSlot();
    InitPictureFolder();
    return 0;
}

void CTvWallPictureWnd::InitPictureFolder()
{
    // Nothing is put between the two parts, so GetAppDirectory must end with a separator.
    m_strPicFolder = GetAppDirectory() + QStringLiteral("vms");
    QDir().mkpath(m_strPicFolder);
}

// Joins without checking the name; IsPlainPictureName has to pass before the path is used.
QString CTvWallPictureWnd::PicturePath(const char* pic) const
{
    return m_strPicFolder + QLatin1Char('/') + AnsiToWide(pic);
}

// Replaces the whole map, which ends pointers obtained from FindChannel. The shown picture and the
// buttons stay as they are until the next selection or layout.
void CTvWallPictureWnd::SetTvWalls(TvWallMap walls) { m_tvWalls = std::move(walls); }

// Keeps bare pointers into the host, which must outlive their use here. Without both index
// pointers AttemptEnded does nothing.
void CTvWallPictureWnd::SetHost(CComboBox* walls, int* confirmedIndex, int* chosenIndex)
{
    m_hostWalls = walls;
    m_hostConfirmed = confirmedIndex;
    m_hostChosen = chosenIndex;
}

CVmsChannelButton* CTvWallPictureWnd::ButtonOf(const TvWallChannelEntry& entry) const
{
    return entry.buttons[TvWallButtonSlot(m_target)];
}

const TvWallChannelEntry* CTvWallPictureWnd::FindChannel(int wallKey, int channelKey) const
{
    auto wall = m_tvWalls.find(wallKey);
    if (wall == m_tvWalls.end())
        return nullptr;
    auto channel = wall->second.channels.find(channelKey);
    return channel == wall->second.channels.end() ? nullptr : &channel->second;
}

// Without a picture the size is invalid, and PictureScale turns that into a scale of 0.
QSize CTvWallPictureWnd::PictureSize() const { return m_picture ? m_picture->GetImage().size() : QSize(); }

void CTvWallPictureWnd::SelectTvWall(int wallKey)
{
    if (wallKey == m_nSelectedTvWall) {
        // Back on the shown wall: a download still coming for another wall is stale now.
        m_nRequestedTvWall = wallKey;
        LayoutChannelButtons();
        return;
    }
    // Set ahead of the early returns, so an answer for the previous choice is dropped even if this
    // wall is unknown or has no usable picture.
    m_nRequestedTvWall = wallKey;
    auto wall = m_tvWalls.find(wallKey);
    if (wall == m_tvWalls.end())
        return;
    const char* pic = wall->second.pic;
    // A picture name that is not a plain file name gives the wall no picture at all.
    if (!IsPlainPictureName(QByteArray(pic)))
        return;
    const QString path = PicturePath(pic);
    // The shown wall does not change here; OnPictureDownloaded switches it once the file has
    // arrived.
    if (!QFileInfo(path).isFile()) {
        RequestPicture(AnsiToWide(pic));
        return;
    }
    // Releases the old bitmap before decoding the new one, so two large pictures are not held
    // together.
    m_picture.reset();
    m_picture = LoadPictureBitmap(path);
    if (!m_picture) {
        RequestPicture(AnsiToWide(pic));
        return;
    }
    // Has to precede the layout, which looks up the wall to show by this key.
    m_nSelectedTvWall = wallKey;
    LayoutChannelButtons();
}

// Relies on its caller having set m_nRequestedTvWall, the key the command carries. Without the
// logic module nothing is posted; without the workspace both bases are empty, and so are the
// addresses.
void CTvWallPictureWnd::RequestPicture(QString pic)
{
    CAppContext* context = PeekAppContext();
    ILogicMdl* logic = context ? context->LogicMdl() : nullptr;
    if (!logic)
        return;
    CManageDlg* workspace = context->m_windows.pManageDlg;
    const QString base1 = workspace ? workspace->m_strVmsServerUrl1 : QString();
    const QString base2 = workspace ? workspace->m_strVmsServerUrl2 : QString();
    const QByteArray name = WideToAnsi(pic);
    const LogicCommand cmd = BuildPictureRequest(m_nRequestedTvWall, m_target, base1, base2, name,
                                                 PicturePath(name.constData()));
    logic->PostCommand(&cmd);
}

void CTvWallPictureWnd::OnPictureDownloaded(int nNumber, int nResult)
{
    // An answer for another wall than the one asked for last, failed or not, was superseded by
    // a later choice: it neither shows anything nor moves the host's combo box.
    if (nNumber != m_nRequestedTvWall)
        return;
    if (nResult != 0) {
        MessageBox(TranslateText(QStringLiteral("Fail to download pic!")), TranslateText(QStringLiteral("System Prompt")),
                   MB_ICONEXCLAMATION);
        AttemptEnded(false);
        return;
    }
    auto wall = m_tvWalls.find(nNumber);
    // The map may have been replaced since the request. The attempt then ends without a message
    // and the host's choice is confirmed.
    if (wall == m_tvWalls.end()) {
        AttemptEnded(true);
        return;
    }
    const char* pic = wall->second.pic;
    const QString path = PicturePath(pic);
    bool loaded = false;
    // A result of 0 is not enough: the file must also be present and decode within the limits
    // before the wall is switched.
    if (IsPlainPictureName(QByteArray(pic)) && QFileInfo(path).isFile()) {
        m_picture.reset();
        m_picture = LoadPictureBitmap(path);
        loaded = m_picture != nullptr;
    }
    if (!loaded) {
        MessageBox(TranslateText(QStringLiteral("The pic is not exist!")), TranslateText(QStringLiteral("System Prompt")),
                   MB_ICONEXCLAMATION);
        AttemptEnded(false);
        return;
    }
    m_nSelectedTvWall = nNumber;
    LayoutChannelButtons();
    AttemptEnded(true);
}

// Settles the host's two indexes. With confirmed 0 and chosen 2, success makes both 2, while
// failure moves the combo box back to 0 and resets the chosen index to 0.
void CTvWallPictureWnd::AttemptEnded(bool succeeded)
{
    if (!m_hostConfirmed || !m_hostChosen)
        return;
    if (succeeded) {
        *m_hostConfirmed = *m_hostChosen;
        return;
    }
    if (m_hostWalls && m_hostWalls->GetSafeHwnd())
        m_hostWalls->SetCurSel(*m_hostConfirmed);
    *m_hostChosen = *m_hostConfirmed;
}

// Asks in stages: the server must be known and online and the channel's state nonzero. That is
// enough for the alarm targets; SendToVms and Config also need the logic module to find the server
// by name with a nonzero state.
bool CTvWallPictureWnd::IsAvailable(const TvWallChannelEntry& entry) const
{
    CAppContext* context = PeekAppContext();
    COrganizationStore* store = context ? context->OrganizationStore() : nullptr;
    CFLServer* server = store ? store->FindServerByName(entry.sid) : nullptr;
    if (!server || !server->IsOnline() || server->VmsChannelState(entry.channelIndex) == 0)
        return false;
    if (m_target != TvWallTarget::SendToVms && m_target != TvWallTarget::Config)
        return true;
    // `context` cannot be null at this point, because the server was reached through it.
    ILogicMdl* logic = context->LogicMdl();
    int state = 0;
    return logic && logic->FindByName(entry.sid, &state) == 0 && state != 0;
}

// Leaves the mark as LayoutChannelButtons cleared it and lets availability alone decide whether
// the button is enabled.
bool CTvWallPictureWnd::MarkAtLayout(int, int, const TvWallChannelEntry&, CVmsChannelButton*, bool available)
{
    return available;
}

void CTvWallPictureWnd::LayoutChannelButtons()
{
    // Hides the buttons of every wall first, since those of the wall shown before would otherwise
    // stay on top of the new picture.
    for (auto& [wallKey, wall] : m_tvWalls)
        for (auto& [channelKey, channel] : wall.channels)
            if (CVmsChannelButton* b = ButtonOf(channel); b && b->GetSafeHwnd())
                b->ShowWindow(SW_HIDE);
    auto shown = m_tvWalls.find(m_nSelectedTvWall);
    if (shown == m_tvWalls.end())
        return;
    CRect client;
    GetClientRect(&client);
    for (auto& [channelKey, channel] : shown->second.channels) {
        CVmsChannelButton* button = ButtonOf(channel);
        if (!button || !button->GetSafeHwnd())
            continue;
        // Without a picture there is nothing to place against, so the button stays hidden, though
        // its mark and enabled state are still renewed.
        if (m_picture) {
            const CRect r = ScaledScreenRect(PictureSize(), client, channel.x, channel.y, channel.width, channel.height);
            button->SetWindowPos(&CWnd::wndTop, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW);
        }
        // Mark and enabled state start from off, so nothing from an earlier layout remains when
        // MarkAtLayout decides.
        button->m_bMarked = false;
        button->EnableWindow(FALSE);
        const bool enabled = MarkAtLayout(shown->first, channelKey, channel, button, IsAvailable(channel));
        button->EnableWindow(enabled ? TRUE : FALSE);
        button->Invalidate(FALSE);
    }
    AfterLayout();
    Invalidate(ErasesBackground() ? TRUE : FALSE);
}

BOOL CTvWallPictureWnd::OnEraseBkgnd(CDC* pDC)
{
    // TRUE reports the background as erased, which avoids a flash before OnPaint covers the client
    // area.
    if (!ErasesBackground())
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CTvWallPictureWnd::OnPaint()
{
    // Constructed even when there is no picture: it validates the update region, without which
    // Windows would keep sending paint messages.
    CPaintDC dc(this);
    if (!m_picture)
        return;
    CRect client;
    GetClientRect(&client);
    // Drawn off screen and copied in one transfer, so the picture never flickers.
    CBitmap frame;
    if (!frame.CreateCompatibleBitmap(&dc, client.Width(), client.Height()))
        return;
    CDC memory;
    memory.CreateCompatibleDC(&dc);
    CBitmap* oldFrame = memory.SelectObject(&frame);
    // White fills the margins that the centred picture leaves at the sides or at top and bottom.
    memory.FillSolidRect(CRect(0, 0, client.Width(), client.Height()), RGB(255, 255, 255));
    CDC source;
    source.CreateCompatibleDC(&dc);
    CBitmap* oldSource = source.SelectObject(m_picture.get());
    // HALFTONE averages source pixels, which keeps a reduced picture smooth where the default
    // modes drop or merge lines.
    const int oldMode = memory.SetStretchBltMode(HALFTONE);
    const CRect at = ScaledPictureRect(PictureSize(), client);
    memory.StretchBlt(at.left, at.top, at.Width(), at.Height(), &source, 0, 0, PictureSize().width(),
                      PictureSize().height(), SRCCOPY);
    memory.SetStretchBltMode(oldMode);
    // m_picture must leave this context before the next paint, as a bitmap can be selected into
    // one context at a time; likewise `frame` cannot be deleted while selected.
    source.SelectObject(oldSource);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    memory.SelectObject(oldFrame);
}
