#pragma once
// CMyTreeCtrl: the tree control of every organisation tree. Beside the items it keeps nine
// hashed indexes from a text key to the item, one per kind of organisation node, which the tree fill
// writes; it refreshes the icons and labels of device and server nodes from the organisation
// store and builds the tooltip of a device node. CMapTreeCtrl: the same control behaviour
// without the indexes (the e-map page's tree).

#include "platform/win/FillOnShow.h"
#include "platform/win/TreeCtrl.h"

#include <QString>

#include <QHashFunctions>

#include <unordered_map>

class CFLAlarmHost;
class CFLDevice;
class COrganizationStore;

// The store the trees read when the owner gives none (the application registers its own).
void SetTreeOrganizationStore(COrganizationStore* store);
COrganizationStore* GetTreeOrganizationStore();

class CMapTreeCtrl : public CTreeCtrl {
public:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CMyTreeCtrl : public CMapTreeCtrl {
public:
    // The nine indexes.
    enum Index {
        MapDevice = 1,       // device identifier
        MapChannel = 2,      // channel identifier in decimal
        MapAlarm = 3,        // device identifier "|" alarm-input number
        MapServer = 4,       // server name
        MapServerChannel = 5,  // server key "|" channel number
        MapAlarmHost = 6,    // as the fill sets it
        MapHostZone = 7,     // alarm host identifier "|" zone number
        MapTelv = 8,         // as the fill sets it
        MapTelvChannel = 9,  // as the fill sets it
    };
    struct KeyHash {
        std::size_t operator()(const QString& key) const noexcept { return qHash(key); }
    };
    using ItemMap = std::unordered_map<QString, HTREEITEM, KeyHash>;

    ItemMap& Map(int index) { return m_maps[ClampIndex(index)]; }
    const ItemMap& Map(int index) const { return m_maps[ClampIndex(index)]; }

    // Empties the nine indexes (the items stay: owners delete them together).
    void ResetItems();
    void ClearItemMaps() { ResetItems(); }

    HTREEITEM FindItemByName(int nodeType, const char* key) const;
    HTREEITEM FindItemById(const CFLDevice* device, int number, int nodeType) const;
    HTREEITEM FindItemInMap3(const CFLAlarmHost* host, int zone) const;
    HTREEITEM FindItemInMap1(const QString& key) const;
    HTREEITEM FindItemInMap2(const QString& key) const;

    // Refreshes the device nodes of the profile's tree (the caller sets it just before).
    void AddDeviceSubtree(int mode, int streamMask);
    void RefreshDeviceItems(int mode, int streamMask) { AddDeviceSubtree(mode, streamMask); }
    // Refreshes every server node of this tree.
    void AddDeviceSubtree2();
    void RefreshServerItems() { AddDeviceSubtree2(); }
    // Six lines for a device node, empty for others.
    QString BuildDeviceTip(HTREEITEM item) const;
    // Answers TVN_GETINFOTIP with the item's device tip cut to the caller's buffer; an item
    // without one keeps the text it was given.
    void FillInfoTip(NMTVGETINFOTIP* tip) const;

    void SetStore(COrganizationStore* store) { m_pStore = store; }
    COrganizationStore* Store() const;

    // The tree of a dialog that is hidden most of the time: while it is hidden and empty, the
    // fill (RefreshDeviceTree) waits until it is shown.
    void SetFillWhenShown(bool on) { m_bFillWhenShown = on; }
    bool FillsWhenShown() const { return m_bFillWhenShown; }
    CFillOnShow& KeptFill() { return m_keptFill; }

private:
    static int ClampIndex(int index) { return index >= 1 && index <= 9 ? index - 1 : 0; }
    static HTREEITEM Lookup(const ItemMap& map, const QString& key);
    void RefreshDevices(int mode, int streamMask);

    ItemMap m_maps[9];
    COrganizationStore* m_pStore = nullptr;
    bool m_bFillWhenShown = false;
    CFillOnShow m_keptFill;
};
