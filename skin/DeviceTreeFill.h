#pragma once
// The one fill of every device tree: walks the organisation store from its top departments
// down, keeps the nodes the profile (DeviceTreeFillProfile) lets in, and creates or reuses one
// item per node position by position, so a refill keeps expansion, scroll and selection. Each
// item carries its node as item data and is entered in the tree's item maps. Also the node
// updates of the state notifications and the collection of the channels a node opens.
// User-interface thread only.

#include "skin/DeviceTreeFillProfile.h"
#include "skin/MyTreeCtrl.h"

#include <QByteArray>

#include <functional>
#include <vector>

class CFLAlarmHost;
class CFLDepartment;
class CFLDevice;
class CFLServer;
class CFLTelv;
class CFLXmlNode;
class COrganizationStore;
class ILogicMdl;

// ---- what the fill reads besides the profile; the application sets these at start-up
// The logic module that answers alarm and server-state questions (null: none).
void SetTreeLogicMdl(ILogicMdl* logic);
ILogicMdl* GetTreeLogicMdl();
// The local setting "TreeLevel" (0 to 9); without a reader it is 0 (expand everything).
void SetTreeLevelReader(std::function<int()> reader);
int ReadTreeLevel();

// ---- the fill, on the profile's target tree
// Fills the target tree from its store (CMyTreeCtrl::Store); nothing without either. A tree
// set to fill when shown that is hidden and empty keeps the fill, with the profile, until it is
// shown.
void RefreshDeviceTree();
// Whether a node, or for a department anything below it, belongs in the tree.
BOOL NodePassesTreeProfile(CFLXmlNode* node, int content, int purpose, int sourceClass, int alarmFilter);
// Each builds or reuses the item of one node in the position after `after` (null: the first
// position) below `parent` (null: the top level) and returns it; the after item when the node
// is null or its item cannot be made.
HTREEITEM BuildDepartmentItem(CFLDepartment* department, HTREEITEM parent, HTREEITEM after, COrganizationStore* store);
HTREEITEM BuildDeviceItem(COrganizationStore* store, CFLDevice* device, HTREEITEM parent, HTREEITEM after);
HTREEITEM BuildServerItem(CFLServer* server, HTREEITEM after, HTREEITEM parent);
HTREEITEM BuildAlarmHostItem(CFLAlarmHost* host, HTREEITEM parent, HTREEITEM after);
HTREEITEM BuildTelvServerItem(CFLTelv* telv, HTREEITEM parent, HTREEITEM after);
// Deletes the item of the target tree with everything below it.
void DeleteTreeBranch(HTREEITEM item);

// ---- node updates (the owners' state-message handlers)
// Stores the tree and the three values in the profile, then redoes one device's icon and
// collapse rule; nothing for a missing tree, a null identifier, an empty tree or an unknown
// device.
void UpdateDeviceTreeNode(int purpose, int content, int streamMask, CMyTreeCtrl* tree, const char* deviceId);
// Stores the tree in the profile, then redoes one server's icon and collapse rule.
void UpdateServerTreeNode(CMyTreeCtrl* tree, const char* serverId);

// ---- alarms and channels
// Kinds: 0 the video alarms of a device channel, 1 its external alarm, 2 an alarm-host zone,
// 3 the analysis alarms of a Telv channel. True at the first type the module reports active.
bool IsChannelInAlarm(int kind, const char* sourceId, int channel);
// Appends the (device identifier, channel) pairs a node may open live, while `ids` holds fewer
// than `limit` entries: an online device's permitted channels in ascending order (channel 0 of
// an "IPC" device), a channel of an online device, a department's sub-departments then devices.
void CollectNodeChannels(COrganizationStore* store, CFLXmlNode* node, std::vector<QByteArray>& ids,
                         std::vector<int>& channels, int limit);
