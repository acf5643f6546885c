#pragma once
// The shared 16x16 image list of the device trees: icons by index, appended or replaced.

#include <QIcon>
#include <QString>

#include <vector>

class CTreeImageList {
public:
    static constexpr int kIconSize = 16;

    int Add(const QIcon& icon);
    // Replaces the icon at index; false outside the list.
    bool Replace(int index, const QIcon& icon);
    int GetImageCount() const { return int(m_icons.size()); }
    QIcon GetIcon(int index) const;
    // The icon's file name or resource id it came from, for diagnostics and tests.
    QString GetSource(int index) const;
    void SetSource(int index, const QString& source);
    void Clear() { m_icons.clear(); m_sources.clear(); }

private:
    std::vector<QIcon> m_icons;
    std::vector<QString> m_sources;
};

// A resource icon of the program by id (drawn by the program itself).
QIcon LoadResourceIcon(int id);
// An icon file; a null icon when the file is missing or cannot be read.
QIcon LoadIconFile(const QString& path);
