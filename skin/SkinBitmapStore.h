#pragma once
// The application-wide map from skin bitmap file name to bitmap, filled at start-up from the
// skin bitmap packs and only read afterwards.

#include "platform/win/Bitmap.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class SkinBitmapStore {
public:
    // The bitmap stored under the name (ordinal, case-sensitive), or null. A name not yet
    // known is entered with no bitmap.
    CBitmap* Lookup(const QString& name);
    HBITMAP LookupHandle(const QString& name);
    // Stores a bitmap (or none) under the name, replacing and deleting any earlier one.
    void Store(const QString& name, std::unique_ptr<CBitmap> bitmap);
    bool Contains(const QString& name) const { return m_entries.count(name) != 0; }
    bool HasBitmap(const QString& name) const;
    QStringList Names() const;
    std::size_t Size() const { return m_entries.size(); }
    // Deletes every bitmap; the names stay, without bitmaps (quit or change of user).
    void ReleaseBitmaps();
    void Clear() { m_entries.clear(); }

private:
    std::map<QString, std::unique_ptr<CBitmap>> m_entries;
};

// The application's store (one per program run).
SkinBitmapStore& GetSkinBitmapStore();
