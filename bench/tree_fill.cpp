// The device-tree fill of 5,000 devices with 80,000 channels: the control's clear and fill
// against a bare QTreeWidget's clear and fill of the same 85,050 items in the same iteration
// (target: ratio <= 2, and <= 500 ms), its refill over the items already there, and a search
// over the filled tree (target <= 20 ms) beside the bare widget's search.
#include "bench/BenchProgram.h"
#include "model/OrganizationStore.h"
#include "skin/DeviceTreeFill.h"
#include "skin/MyTreeCtrl.h"
#include "tests/model/FakeLogic.h"
#include "tree/TreeSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QPixmap>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kDepartments = 50;
constexpr int kDevicesPerDepartment = 100;
constexpr int kChannelsPerDevice = 16;
// 50 * (1 + 100 * (1 + 16)) = 85,050: each department counts itself and its devices, each device
// itself and its 16 channels. The count checks after the fills compare against it.
constexpr UINT kItems = kDepartments * (1 + kDevicesPerDepartment * (1 + kChannelsPerDevice));

// Builds the organisation from the inside out: a device gets its channels and rights before it
// joins its department, and a department is complete before it joins the organisation. The objects
// are handed over by pointer and not deleted here.
void FillOrganisation(CFLOrganization* org)
{
    for (int dept = 0; dept < kDepartments; ++dept) {
        auto* d = new CFLDepartment;
        d->m_nId = dept + 1;
        FLSetText(d->m_szTitle, ("Department " + std::to_string(dept)).c_str());
        for (int i = 0; i < kDevicesPerDepartment; ++i) {
            // Numbers the devices across departments, 0 to 4999: department 49, device 99 gives
            // 4999. Fixture repeats the 100000 + n ids for its states, so the two formulas must
            // change together.
            const int n = dept * kDevicesPerDepartment + i;
            auto* device = new CFLDevice;
            FLSetText(device->m_szId, std::to_string(100000 + n).c_str());
            FLSetText(device->m_szType, "DVR");
            FLSetText(device->m_szTitle, ("Recorder " + std::to_string(n)).c_str());
            for (int c = 0; c < kChannelsPerDevice; ++c) {
                auto* channel = new CFLChannel;
                channel->m_nNumber = c;
                // Ids run on over all devices from 1: device 0 has 1 to 16, and channel 15 of
                // device 4999 has 4999 * 16 + 15 + 1 = 80,000.
                channel->m_nId = n * kChannelsPerDevice + c + 1;
                FLSetText(channel->m_szName, ("Camera " + std::to_string(n) + "-" + std::to_string(c)).c_str());
                device->AddChannel(c, channel);
            }
            for (int v = 0; v < CFLRights::kValues; ++v)
                device->m_rights.SetValue(v, 1);
            for (int c = 0; c < kChannelsPerDevice; ++c)
                device->m_rights.SetNumberByte(0, c, 1);
            d->AddDevice(0, device);
        }
        org->AddDepartment(0, d);
    }
}

// Member order matters: destruction runs backwards, so the tree goes before its host window and
// before the store and logic it was given pointers to.
struct Fixture {
    FakeLogic logic;
    COrganizationStore store;
    CWnd host;
    CMyTreeCtrl tree;
    QPixmap icon{16, 16};

    Fixture()
    {
        // The fill function and the device states are in place before Reload, so the store loads
        // from a logic that is already complete.
        logic.fill = FillOrganisation;
        for (int n = 0; n < kDepartments * kDevicesPerDepartment; ++n)
            logic.states[std::to_string(100000 + n)] = 1;
        store.SetLogicMdl(&logic);
        store.Reload();
        host.CreateEx(0, QString(), QString(), WS_POPUP, CRect(0, 0, 200, 600), nullptr, 0);
        tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 600), &host, 1004);
        tree.SetStore(&store);
        SetTreeLogicMdl(&logic);
        // A QPixmap made from a size alone has undefined pixels until it is filled.
        icon.fill(Qt::gray);
    }
    // Clears the maps, sets the profile and refreshes, but does not delete the tree's items
    // itself. BM_TreeFill therefore calls DeleteAllItems first, while BM_TreeRefill leaves them in
    // place.
    void Fill()
    {
        tree.ClearItemMaps();
        SetDeviceTreeFillProfile(&tree, TreePurposeLive, TreeContentServers, 5, TreeSourceAll, -1);
        RefreshDeviceTree();
    }
};

// Built on the first call, which comes from a benchmark and so after main has made the
// QApplication that the pixmap and windows need. The benchmarks share one tree, so each must bring
// it to the state it wants.
Fixture& Shared()
{
    static Fixture f;
    return f;
}

// The bare widget's clear and fill of the same items: a department at a time, each built
// apart and added whole.
void BareFill(QTreeWidget& bare, const QIcon& icon)
{
    // Deletes the items of the previous iteration, so their release is part of the measured time,
    // as DeleteAllItems is on the control's side.
    bare.clear();
    for (int dept = 0; dept < kDepartments; ++dept) {
        // Without a parent the subtree belongs to no widget while it grows, so the view is told of
        // it once, at addTopLevelItem, which also takes ownership.
        auto* top = new QTreeWidgetItem(QStringList(QStringLiteral("Department %1").arg(dept)));
        top->setIcon(0, icon);
        for (int i = 0; i < kDevicesPerDepartment; ++i) {
            const int n = dept * kDevicesPerDepartment + i;
            auto* device = new QTreeWidgetItem(top, QStringList(QStringLiteral("Recorder %1").arg(n)));
            device->setIcon(0, icon);
            device->setData(0, Qt::UserRole, n);
            for (int c = 0; c < kChannelsPerDevice; ++c) {
                auto* channel = new QTreeWidgetItem(device, QStringList(QStringLiteral("Camera %1-%2").arg(n).arg(c)));
                channel->setIcon(0, icon);
                channel->setData(0, Qt::UserRole, n * kChannelsPerDevice + c + 1);
            }
        }
        bare.addTopLevelItem(top);
        // Expansion is kept by the view, so this has an effect only after the item has been added.
        top->setExpanded(true);
    }
}

double Seconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e9; }

// The control's clear and fill (target <= 2x), against the bare widget's clear and fill of the
// same items in each iteration.
void BM_TreeFill(benchmark::State& state)
{
    // Fetched before the loop, so building the fixture on first use is not timed.
    Fixture& f = Shared();
    const QIcon icon(f.icon);
    QTreeWidget bare;
    double control = 0;
    double baseline = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        f.tree.DeleteAllItems();
        f.Fill();
        const double c = Seconds(timer);
        timer.restart();
        BareFill(bare, icon);
        const double b = Seconds(timer);
        control += c;
        baseline += b;
        // Reports the control's share alone as the iteration time; the bare widget's share appears
        // only in the counters.
        state.SetIterationTime(c);
    }
    // Checked after the timing. The control must hold exactly 85,050 items, while for the bare
    // widget the 50 top-level items are compared.
    if (!bench::Done(state, f.tree.GetCount() == kItems && bare.topLevelItemCount() == kDepartments,
                     "the tree was not filled"))
        return;
    state.counters["items"] = double(f.tree.GetCount());
    state.counters["control_ms"] = 1000 * control / double(state.iterations());
    state.counters["bare_ms"] = 1000 * baseline / double(state.iterations());
    // Sums over the iterations are divided, not single ratios averaged: 600 ms against 400 ms
    // gives 1.5.
    state.counters["ratio"] = baseline > 0 ? control / baseline : 0.0;
}
// UseManualTime makes the library take the value of SetIterationTime; otherwise the bare fill
// would count too.
BENCHMARK(BM_TreeFill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(bench::Repeats(5));

void BM_TreeRefill(benchmark::State& state)
{
    Fixture& f = Shared();
    // Makes sure the items exist before the loop, so even the first timed pass is a refill.
    // Duplicated items would fail the count check below just as lost ones would.
    f.Fill();
    for (auto _ : state)
        f.Fill();
    bench::Done(state, f.tree.GetCount() == kItems, "the refill lost items");
}
BENCHMARK(BM_TreeRefill)->Unit(benchmark::kMillisecond)->Iterations(bench::Repeats(5));

// The bare fill by itself under the library's own timing. The shared fixture is needed only for
// its icon.
void BM_BaselineQTreeWidgetFill(benchmark::State& state)
{
    Fixture& f = Shared();
    const QIcon icon(f.icon);
    QTreeWidget bare;
    for (auto _ : state)
        BareFill(bare, icon);
}
BENCHMARK(BM_BaselineQTreeWidgetFill)->Unit(benchmark::kMillisecond)->Iterations(bench::Repeats(5));

// The pane's index of the filled tree and one find of a new text: collect the matches, keep
// the channels of online devices, take the first.
void BM_TreeSearch(benchmark::State& state)
{
    Fixture& f = Shared();
    // Fills again so the search does not depend on which benchmarks ran before it.
    f.Fill();
    std::vector<tagSearchItem> index;
    // A std::function because the lambda calls itself by name. It records an item before its
    // children, depth first, and runs before the loop, so the index is not part of the search
    // time.
    std::function<void(HTREEITEM)> collect = [&](HTREEITEM item) {
        index.push_back(tagSearchItem{tagSearchItem::KindName, item, f.tree.GetItemText(item)});
        for (HTREEITEM c = f.tree.GetChildItem(item); c; c = f.tree.GetNextSiblingItem(c))
            collect(c);
    };
    for (HTREEITEM top = f.tree.GetRootItem(); top; top = f.tree.GetNextSiblingItem(top))
        collect(top);
    int round = 0;
    for (auto _ : state) {
        // Gives "camera 4900" to "camera 4999" in turn, then starts over: round 107 searches
        // "camera 4907". Each text fits the 16 channels of one recorder in the last department,
        // and its small c needs the case-insensitive search.
        const QString text = QStringLiteral("camera 49%1").arg(round++ % 100, 2, 10, QLatin1Char('0'));
        auto keep = [&](const tagSearchItem& e) {
            // Entries without a node or parent are kept. The cast to CFLDevice holds only for a
            // channel's parent, which fits here because "camera" occurs in channel names alone.
            auto* node = reinterpret_cast<CFLXmlNode*>(f.tree.GetItemData(e.item));
            CFLXmlNode* parent = node ? f.store.GetParent(node) : nullptr;
            return !parent || f.store.GetDeviceState(static_cast<CFLDevice*>(parent)->m_szId) != 0;
        };
        std::vector<HTREEITEM> matches = CollectSearchMatches(index, text, Qt::CaseInsensitive, keep);
        // Position and last match start afresh in each round, so no search continues from the one
        // before.
        int at = 0;
        HTREEITEM last = nullptr;
        if (!bench::Done(state, NextSearchMatch(matches, at, last) != nullptr, "the search found nothing"))
            return;
    }
    state.counters["entries"] = double(index.size());
}
BENCHMARK(BM_TreeSearch)->Unit(benchmark::kMillisecond);

void BM_BaselineQTreeWidgetSearch(benchmark::State& state)
{
    // Same titles and nesting as the filled tree, but without icons or data, and built outside the
    // timed loop.
    QTreeWidget bare;
    for (int dept = 0; dept < kDepartments; ++dept) {
        auto* top = new QTreeWidgetItem(QStringList(QStringLiteral("Department %1").arg(dept)));
        for (int i = 0; i < kDevicesPerDepartment; ++i) {
            const int n = dept * kDevicesPerDepartment + i;
            auto* device = new QTreeWidgetItem(top, QStringList(QStringLiteral("Recorder %1").arg(n)));
            for (int c = 0; c < kChannelsPerDevice; ++c)
                new QTreeWidgetItem(device, QStringList(QStringLiteral("Camera %1-%2").arg(n).arg(c)));
        }
        bare.addTopLevelItem(top);
    }
    int round = 0;
    for (auto _ : state) {
        const QString text = QStringLiteral("camera 49%1").arg(round++ % 100, 2, 10, QLatin1Char('0'));
        // MatchContains ignores case unless MatchCaseSensitive is added, and MatchRecursive is
        // needed to get below the departments to the channels.
        if (!bench::Done(state, !bare.findItems(text, Qt::MatchContains | Qt::MatchRecursive).isEmpty(),
                         "the search found nothing"))
            return;
    }
}
BENCHMARK(BM_BaselineQTreeWidgetSearch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Must come before the QApplication, which picks its platform plugin when constructed. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return bench::RunBenchmarks(argc, argv);
}
