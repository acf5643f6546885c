// Any bytes as the map description "map.xml" from the server, loaded by the map control,
// every map shown, laid out and painted, its items clicked, focused and put in alarm, with a
// host that answers the control's text requests with over-long texts. Where widgets cannot be
// made (the replay under a plain QCoreApplication) only the model reads the file; the e-map
// tests replay the corpus with widgets.
#include "platform/emap/MapActiveX.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>

namespace {

// Enough to reach every kind of item without letting a document of very many items take long.
constexpr int kMaxMaps = 32;
constexpr int kMaxClicks = 48;

class CFuzzMap : public CMapActiveX {
public:
    using CMapActiveXCtrl::OnLButtonDblClk;
    using CMapActiveXCtrl::OnLButtonDown;
    using CMapActiveXCtrl::OnMouseMove;
    using CMapActiveXCtrl::OnRButtonUp;
};

class CFuzzHost : public CWnd, public IMapActiveXEvents {
public:
    void ItemTextNeeded(const QByteArray&, long, long, QByteArray& out) override { out = QByteArray(4000, 'x'); }
    void DeviceKindNeeded(const QByteArray&, long& kind) override { kind = 2; }
    void PictureNeeded(const tagMapPictureInfo& picture, long, long, const QByteArray&, long, long) override
    {
        if (picture.fileName[sizeof picture.fileName - 1] != 0 || picture.title[sizeof picture.title - 1] != 0)
            __builtin_trap();  // the record's texts are terminated
    }
};

bool PrepareWidgets()
{
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz_emap_document";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void ExerciseMap(CFuzzMap& map, int mapId, int& clicks)
{
    map.OpenMap(short(mapId), 0);
    map.GetQWidget()->grab();
    for (const MapShownItem& item : map.ShownItems()) {
        if (clicks++ >= kMaxClicks)
            return;
        const QString id = QString::fromLatin1(item.id);
        const long kind = item.kind == MapShownItem::AlarmDev ? 6 : 1;
        short x = 0;
        short y = 0;
        map.GetItemPosition(id, &x, &y, 0);
        const long handle = map.StartItemAlarm(kind, id, 3, 0);
        map.FocusItem(kind, id);
        map.SetItemState(kind, id, MAP_ITEM_OFFLINE);
        const CPoint at(item.centre.x(), item.centre.y());
        map.OnMouseMove(0, at);
        map.GetQWidget()->grab();
        map.OnRButtonUp(0, at);
        map.OnLButtonDblClk(0, at);
        map.OnLButtonDown(0, at);
        if (handle > 0)
            map.StopItemAlarm(handle, QStringLiteral("camera"));
    }
    const CRect up = map.UpButtonRect();
    if (!up.IsRectEmpty())
        map.OnLButtonDown(0, CPoint(up.left + 2, up.top + 2));
}

void RunControl(const QString& folder, const QString& file)
{
    CFuzzHost host;
    if (!host.CreateEx(0, QString(), QStringLiteral("host"), WS_POPUP, CRect(0, 0, 320, 240), nullptr, 0))
        return;
    {
        CFuzzMap map;
        map.Create(QString(), WS_CHILD | WS_VISIBLE, CRect(0, 0, 320, 240), &host, 32683);
        map.SetPicturePath(folder);
        map.LoadMapFile(QString());
        if (map.LoadMapFile(file) >= 0) {
            std::set<int> ids;
            std::function<void(XMLImage*)> collect = [&](XMLImage* image) {
                ids.insert(image->id);
                for (XMLImage* sub = image->FirstSubImage(); sub && ids.size() < kMaxMaps; sub = image->NextSubImage())
                    collect(sub);
            };
            for (XMLImage* image = map.Document().FirstImage(); image && ids.size() < kMaxMaps;
                 image = map.Document().NextImage())
                collect(image);
            int clicks = 0;
            for (int id : ids)
                ExerciseMap(map, id, clicks);
        }
        map.DestroyWindow();
    }
    host.DestroyWindow();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    static const bool pictures = [] {
        // Pictures under names the corpus documents use, so they are read as well.
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        for (const char* name : {"ground.png", "first.png", "a.png", "m.png", "t.png"})
            picture.save(dir.filePath(QString::fromLatin1(name)));
        return true;
    }();
    (void)pictures;
    const QString path = dir.filePath(QStringLiteral("map.xml"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    XMLMaps maps;
    maps.Load(QFile::encodeName(path).constData());
    if (PrepareWidgets())
        RunControl(dir.path(), path);
    return 0;
}
