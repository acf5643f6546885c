/*
 * Owns the skin bitmaps by name and hands out plain pointers and handles, which callers must not
 * keep past a replacement or release.
 */
#include "skin/SkinBitmapStore.h"

CBitmap* SkinBitmapStore::Lookup(const QString& name)
{
    // Indexing enters an unknown name with a null bitmap, so afterwards Contains() is true for it
    // while HasBitmap() is still false.
    auto& slot = m_entries[name];
    return slot ? slot.get() : nullptr;
}

HBITMAP SkinBitmapStore::LookupHandle(const QString& name)
{
    CBitmap* bitmap = Lookup(name);
    return bitmap ? bitmap->GetHandle() : nullptr;
}

void SkinBitmapStore::Store(const QString& name, std::unique_ptr<CBitmap> bitmap)
{
    m_entries[name] = std::move(bitmap);
}

bool SkinBitmapStore::HasBitmap(const QString& name) const
{
    const auto it = m_entries.find(name);
    return it != m_entries.end() && it->second && it->second->GetSafeHandle();
}

QStringList SkinBitmapStore::Names() const
{
    QStringList names;
    for (const auto& [name, bitmap] : m_entries)
        names << name;
    return names;
}

void SkinBitmapStore::ReleaseBitmaps()
{
    for (auto& [name, bitmap] : m_entries)
        bitmap.reset();
}

SkinBitmapStore& GetSkinBitmapStore()
{
    static SkinBitmapStore store;
    return store;
}
