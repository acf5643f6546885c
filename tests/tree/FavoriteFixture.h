#pragma once
// The favourites and history panes as the tree pane holds them, beside its four-window grid, on
// the demo platform or a scripted organisation. The links also record the workspace's restore
// and the tool bar's task starts; outlines print a document or a pane's tree whole.

#include "core/InitLanguage.h"
#include "platform/win/Text.h"
#include "tests/tree/PaneFixture.h"
#include "tree/FavoriteRules.h"
#include "tree/UserFavoriteDlg.h"
#include "tree/UserHistoryDlg.h"

#include <QFile>
#include <QStringList>

class PaneLinks : public RecordingLinks {
public:
    int restores = 0;
    std::vector<std::string> runs;
    void RestoreMonitorState() override { ++restores; }
    void RunTaskOrPlanById(int id, BOOL plan, const QString& name) override
    {
        runs.push_back((plan ? "plan " : "task ") + std::to_string(id) + " " + name.toStdString());
    }
};

// "name[child,...]" of one level of a document, in list order; entries as "name:favtype".
inline QString DocOutline(const std::vector<XMLHistoryBase*>& items)
{
    QStringList parts;
    for (XMLHistoryBase* item : items) {
        QString part = FavoriteNameText(item->name);
        if (item->IsFavorite())
            part += QLatin1Char(':') + QString::number(static_cast<XMLFavorite*>(item)->favtype);
        else if (auto* folder = static_cast<XMLDirectory*>(item); folder->GetChildCount())
            part += QLatin1Char('[') + DocOutline(folder->Children().Items()) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

inline QString DocOutline(XMLHistoryDoc& doc)
{
    return DocOutline(FavoriteLevel(doc, nullptr).Items());
}

// The same of a pane's tree below its root (entries with the kind their item stands for), so
// tree and document compare as one text; with images "name=image".
inline QString TreeOutline(const CFavoriteTreePane& pane, HTREEITEM first, bool images = false)
{
    QStringList parts;
    for (HTREEITEM i = first; i; i = pane.m_tree.GetNextSiblingItem(i)) {
        QString part = pane.m_tree.GetItemText(i);
        XMLHistoryBase* item = pane.ItemOf(i);
        if (images) {
            int image = 0, selected = 0;
            pane.m_tree.GetItemImage(i, image, selected);
            part += QLatin1Char('=') + QString::number(image);
        } else if (item && item->IsFavorite()) {
            part += QLatin1Char(':') + QString::number(static_cast<XMLFavorite*>(item)->favtype);
        }
        if (HTREEITEM child = pane.m_tree.GetChildItem(i))
            part += QLatin1Char('[') + TreeOutline(pane, child, images) + QLatin1Char(']');
        parts << part;
    }
    return parts.join(QLatin1Char(','));
}

inline QString TreeOutline(const CFavoriteTreePane& pane, bool images = false)
{
    HTREEITEM root = pane.m_tree.GetRootItem();
    return root ? TreeOutline(pane, pane.m_tree.GetChildItem(root), images) : QString();
}

inline HTREEITEM FindPaneItem(const CFavoriteTreePane& pane, const QString& text, HTREEITEM from = nullptr)
{
    for (HTREEITEM i = from ? from : pane.m_tree.GetRootItem(); i; i = pane.m_tree.GetNextSiblingItem(i)) {
        if (pane.m_tree.GetItemText(i) == text)
            return i;
        if (HTREEITEM child = pane.m_tree.GetChildItem(i))
            if (HTREEITEM found = FindPaneItem(pane, text, child))
                return found;
    }
    return nullptr;
}

class FavoritePanes : public TreePane {
protected:
    void TearDown() override
    {
        TreePane::TearDown();
        if (m_english)
            DeleteLanguageInstance();
    }
    // Texts in English (before the panes are made), for the screenshots.
    void UseEnglish()
    {
        testsupport::CopyTree(testsupport::BuildPath(QStringLiteral("Language")), dir.file(QStringLiteral("Language/")));
        GetLanguageInstance()->Initialize(dir.path());
        GetLanguageInstance()->SetLanguageName(QStringLiteral("English"));
        m_english = true;
    }
    void UseSim(const std::function<void(QByteArray&)>& patch = {})
    {
        StartWithSim(patch);
        InstallLinks();
    }
    void UseFake(std::function<void(CFLOrganization*)> fill)
    {
        StartWithFake(std::move(fill));
        InstallLinks();
    }
    void InstallLinks()
    {
        auto own = std::make_unique<PaneLinks>();
        paneLinks = own.get();
        links = own.get();
        own->SetVideoGrid(grid.get());
        own->forward = false;
        pane->SetLinks(std::move(own));
    }

    CUserFavoriteDlg& Fav() { return pane->m_favoriteDlg; }
    CUserHistoryDlg& Hist() { return pane->m_historyDlg; }
    COrganizationStore* Store() { return GetAppContext()->OrganizationStore(); }
    // Writes a document as the file the panes load for this login.
    static void WriteFile(const char* folder, XMLHistoryDoc& doc)
    {
        ASSERT_EQ(doc.Save(WideToAnsi(PerUserPaneFile(QString::fromLatin1(folder))).constData()), 0);
    }
    // Lets the posted save run.
    static bool Saved(CFavoriteTreePane& pane)
    {
        return testsupport::PumpUntil([&pane] { return !pane.HasUnsavedChanges(); });
    }
    static QByteArray FileOf(const CFavoriteTreePane& pane)
    {
        QFile file(pane.DocumentPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    PaneLinks* paneLinks = nullptr;

private:
    bool m_english = false;
};
