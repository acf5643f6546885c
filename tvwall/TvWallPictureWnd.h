#pragma once
// The common design of the four TV-wall picture windows: a copy of the workspace's TV-wall list,
// the wall's picture from the folder "vms" (downloaded through request 904 when missing or
// unreadable), one channel button laid over each screen of the shown wall, scaled with the
// picture to the client area, and the rules that enable a button. The four classes differ in
// what a mark means (Marks()) and which screens count as available.

#include "live/WorkspaceRecords.h"
#include "platform/logicapi/LogicRecords.h"
#include "platform/win/Bitmap.h"
#include "platform/win/Wnd.h"

#include <QByteArray>
#include <QSize>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <vector>
#include <memory>

class CComboBox;
class CVmsChannelButton;
class CxSkinButton;

using TvWallMap = std::map<int, TvWallEntry>;

// Which picture window: the target number of requests and notifications 904, and the index of
// its button in a TvWallChannelEntry.
enum class TvWallTarget { SendToVms = 1, AlarmGlobal = 2, AlarmOut = 3, Config = 4 };
int TvWallButtonSlot(TvWallTarget target);

// Pictures larger than these are refused before they are decoded.
constexpr int kMaxPictureSide = 8192;
constexpr qint64 kMaxPictureBytes = 32ll * 1024 * 1024;

// The text after the last ".", empty when there is none.
QString GetFileExtension(const QString& path);
// "server|channel", the key of a screen on every wall.
QString MakeScreenKey(int server, int channelIndex);
// A picture name the windows use: a plain file name (no separator, no "..", no control byte).
bool IsPlainPictureName(const QByteArray& pic);
// base + "//" + the percent-encoded name, for an http or https base only; empty otherwise.
QByteArray PictureAddress(const QString& base, const QByteArray& pic);
// Request 904 for a wall's picture: the wall key at +4, 1 at +8, 10 at +12, the target at +16,
// the two addresses joined by "|" at +48 and the local path at +304 (each cut to 255 bytes).
LogicCommand BuildPictureRequest(int wallKey, TvWallTarget target, const QString& base1, const QString& base2,
                                 const QByteArray& pic, const QString& localPath);
// The picture scaled uniformly into the client area and centred; a screen's rectangle on the
// picture scaled and offset the same way.
float PictureScale(QSize picture, QSize client);
CRect ScaledPictureRect(QSize picture, const CRect& client);
CRect ScaledScreenRect(QSize picture, const CRect& client, int x, int y, int width, int height);
// The file's picture as a bitmap; null for a name without extension, a missing, too large or
// undecodable file.
std::unique_ptr<CBitmap> LoadPictureBitmap(const QString& path);
// The skin bitmap of a division button's state (0 normal, 1 down, 2 over, 3 disabled), null
// when the skin store has none.
const CBitmap* GetSkinBitmapByIndex(int index);
// Creates the screen-division button `index` (0..5: 1, 4, 9, 16, 25, 36 windows), control id
// 4740 + index, cut from the four state strips of six 31 x 27 images.
void CreateSkinButtons(int index, CWnd* parent, CxSkinButton* button);

class CTvWallPictureWnd;

// A chosen screen as the alarm pages keep it.
struct SelectedScreen {
    int server = 0;
    int channelIndex = 0;
    int value = 0;
};
// The chosen screens of a selection map (screen key -> value): in wall key then channel key
// order, each marked and enabled button of a wall laid out since the selection was set; then,
// once each, the chosen screens that lie on no laid-out wall (walls the operator did not look
// at, or none), so that no target is lost.
std::vector<SelectedScreen> CollectSelectedScreens(const CTvWallPictureWnd& window, const std::set<int>& laidOutWalls,
                                                   const std::map<QString, int>& selection);

class CTvWallPictureWnd : public CWnd {
public:
    explicit CTvWallPictureWnd(TvWallTarget target);
    ~CTvWallPictureWnd() override;

    // A visible child with id 1 and an empty rectangle.
    BOOL CreatePicture(CWnd* parent, UINT id = 1);
    // The wall list assignment: the copy replaces the window's list; the buttons stay.
    virtual void SetTvWalls(TvWallMap walls);
    const TvWallMap& TvWalls() const { return m_tvWalls; }
    void SelectTvWall(int wallKey);
    virtual void OnPictureDownloaded(int nNumber, int nResult);
    void RequestPicture(QString pic);
    void LayoutChannelButtons();
    // The host's wall combo box and its confirmed and chosen indexes (read only by
    // OnPictureDownloaded).
    void SetHost(CComboBox* walls, int* confirmedIndex, int* chosenIndex);

    TvWallTarget Target() const { return m_target; }
    CVmsChannelButton* ButtonOf(const TvWallChannelEntry& entry) const;
    // The screen's server is known, online, has the channel, and (for the send-to-VMS and the
    // configuration windows) the logic module reports it online.
    bool IsAvailable(const TvWallChannelEntry& entry) const;
    bool HasPicture() const { return m_picture != nullptr; }
    QSize PictureSize() const;
    QString PicturePath(const char* pic) const;

    // The host page's refill after the workspace handed this window new TV-wall data (null:
    // the list is only replaced).
    std::function<void()> m_refreshHost;
    // The shown wall key (-1 none); the dispatcher sets it to -1 before new walls arrive.
    int m_nSelectedTvWall = -1;
    int m_nRequestedTvWall = -1;
    QString m_strPicFolder;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    // Stores the window in its slot of the global context.
    virtual void RegisterSlot() = 0;
    // The member's marks at layout, for one button of the shown wall (already unmarked and
    // disabled); returns whether the button is enabled.
    virtual bool MarkAtLayout(int wallKey, int channelKey, const TvWallChannelEntry& entry, CVmsChannelButton* button,
                              bool available);
    // Runs after the shown wall's buttons were laid out.
    virtual void AfterLayout() {}
    virtual bool ErasesBackground() const { return true; }
    const TvWallChannelEntry* FindChannel(int wallKey, int channelKey) const;

    TvWallMap m_tvWalls;
    std::unique_ptr<CBitmap> m_picture;

private:
    void AttemptEnded(bool succeeded);
    void InitPictureFolder();

    TvWallTarget m_target;
    CComboBox* m_hostWalls = nullptr;
    int* m_hostConfirmed = nullptr;
    int* m_hostChosen = nullptr;
};
