/*
 * Holds the process-wide tables that map resource ids to icons, strings, dialog templates and
 * menus. Register functions fill them and lookup functions read them, both under one mutex, so an
 * id must be registered before it is looked up. An icon handle is a plain pointer that counts as
 * live while it is in the icon set, and the icon calls test that membership before they touch it.
 * Icons loaded by id are cached and shared; the others belong to the caller.
 */
#include "platform/win/Resource.h"

#include "platform/win/Bitmap.h"

#include <QImageReader>
#include <QPainter>

#include <map>
#include <memory>
#include <mutex>
#include <set>

struct IconData {
    QImage image;
    // Set on icons cached by LoadIcon: DestroyIcon reports success for them but leaves them alive,
    // since other callers may hold the same handle.
    bool shared = false;
};

namespace {

struct ResourceTables {
    ~ResourceTables()
    {
        for (const IconData* icon : icons)
            delete icon;
    }

    std::mutex mutex;
    // Owns the live icons and doubles as the validity test: a handle is looked up here by address,
    // without being dereferenced.
    std::set<const IconData*> icons;
    std::map<UINT, QString> iconFiles;
    std::map<UINT, HICON> loadedIcons;
    std::map<UINT, QString> strings;
    std::map<UINT, std::unique_ptr<DlgTemplate>> dialogs;
    std::map<UINT, std::unique_ptr<MenuTemplate>> menus;
};

ResourceTables& Tables()
{
    static ResourceTables tables;
    return tables;
}

// Takes the mutex itself, and std::mutex is not recursive, so callers must not hold it.
HICON NewIcon(const QImage& image, bool shared)
{
    auto* data = new IconData;
    data->image = image.convertToFormat(QImage::Format_ARGB32);
    data->shared = shared;
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.icons.insert(data);
    return data;
}

QImage FallbackIconImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    p.setPen(QColor(64, 64, 64));
    // A one-pixel outline reaches one pixel past the given width and height, so 31 for a size of
    // 32 puts the frame on the last row and column.
    p.drawRect(0, 0, size - 1, size - 1);
    return image;
}

QImage ReadImage(const QString& file, int cx, int cy)
{
    QImageReader reader(file);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    if (cx > 0 && cy > 0 && image.size() != QSize(cx, cy))
        image = image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

}  // namespace

HICON CreateIconFromImage(const QImage& image) { return image.isNull() ? nullptr : NewIcon(image, false); }

BOOL DestroyIcon(HICON icon)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.icons.find(icon);
    if (it == t.icons.end())
        return FALSE;
    if (!icon->shared) {
        t.icons.erase(it);
        delete icon;
    }
    return TRUE;
}

QImage IconImage(HICON icon)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    // The copy is taken under the lock and shares its pixels by reference count, so it outlives a
    // later DestroyIcon.
    return t.icons.count(icon) ? icon->image : QImage();
}

QIcon IconToQIcon(HICON icon)
{
    const QImage image = IconImage(icon);
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

void RegisterIconResource(UINT id, const QString& file)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.iconFiles[id] = file;
}

// Looks up the cache and the file name under the lock, releases it while the file is read, then
// locks again to store the result. The fallback picture is cached too, so registering a file for
// an id after its first load changes nothing.
HICON LoadIcon(HINSTANCE, UINT id)
{
    QString file;
    {
        ResourceTables& t = Tables();
        std::lock_guard<std::mutex> lock(t.mutex);
        auto loaded = t.loadedIcons.find(id);
        if (loaded != t.loadedIcons.end())
            return loaded->second;
        auto it = t.iconFiles.find(id);
        if (it != t.iconFiles.end())
            file = it->second;
    }
    QImage image = file.isEmpty() ? QImage() : ReadImage(file, 0, 0);
    if (image.isNull())
        image = FallbackIconImage(32);
    HICON icon = NewIcon(image, true);
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Another thread may have loaded the same id meanwhile: every caller gets the first icon.
    const auto [it, inserted] = t.loadedIcons.emplace(id, icon);
    // The losing icon was never handed out, so it can be deleted here. DestroyIcon would not do:
    // it locks the mutex again and keeps shared icons.
    if (!inserted) {
        t.icons.erase(icon);
        delete icon;
    }
    return it->second;
}

HANDLE LoadImage(HINSTANCE instance, const QString& name, UINT type, int cx, int cy, UINT flags)
{
    // Without the file flag the name must be a decimal id: "101" loads id 101, while other text
    // gives null.
    if (!(flags & LR_LOADFROMFILE)) {
        bool ok = false;
        const UINT id = name.toUInt(&ok);
        return ok ? LoadImage(instance, id, type, cx, cy, flags) : nullptr;
    }
    if (type == IMAGE_BITMAP) {
        auto bitmap = std::make_unique<CBitmap>();
        if (!bitmap->LoadBitmapFromFile(name)) {
            const QImage image = ReadImage(name, 0, 0);
            if (image.isNull() || !bitmap->CreateFromImage(image))
                return nullptr;
        }
        // Each side is chosen separately, unlike for icons: a 64x48 bitmap with cx 32 and cy 0
        // becomes 32x48.
        return CreateBitmapFromImage(bitmap->GetImage().scaled(cx > 0 ? cx : bitmap->GetImage().width(),
                                                               cy > 0 ? cy : bitmap->GetImage().height()));
    }
    if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
        const QImage image = ReadImage(name, cx, cy);
        return image.isNull() ? nullptr : NewIcon(image, false);
    }
    return nullptr;
}

HANDLE LoadImage(HINSTANCE instance, UINT id, UINT type, int cx, int cy, UINT)
{
    if (type != IMAGE_ICON)
        return nullptr;
    const QImage image = IconImage(LoadIcon(instance, id));
    // Makes an unshared copy, so the caller's DestroyIcon frees it and leaves the cached icon
    // alone.
    return NewIcon(cx > 0 && cy > 0 ? image.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : image,
                   false);
}

void RegisterStringResource(UINT id, const QString& text)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.strings[id] = text;
}

QString LoadResString(UINT id)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.strings.find(id);
    return it == t.strings.end() ? QString() : it->second;
}

int LoadString(HINSTANCE, UINT id, QString& buffer)
{
    buffer = LoadResString(id);
    return int(buffer.size());
}

void RegisterDialogTemplate(const DlgTemplate& dlgTemplate)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.dialogs[dlgTemplate.id] = std::make_unique<DlgTemplate>(dlgTemplate);
}

// The table keeps ownership: the pointer is valid until the same id is registered again, which
// destroys the old template.
const DlgTemplate* FindDialogTemplate(UINT id)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.dialogs.find(id);
    return it == t.dialogs.end() ? nullptr : it->second.get();
}

void RegisterMenuTemplate(const MenuTemplate& menuTemplate)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    t.menus[menuTemplate.id] = std::make_unique<MenuTemplate>(menuTemplate);
}

const MenuTemplate* FindMenuTemplate(UINT id)
{
    ResourceTables& t = Tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.menus.find(id);
    return it == t.menus.end() ? nullptr : it->second.get();
}
