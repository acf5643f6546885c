// Organisation store: reload of 5,000 devices with 80,000 channels (target <= 150 ms) and
// lookups by identifier (target <= 1 us), each beside a plain std::unordered_map baseline.
#include "bench/BenchProgram.h"
#include "model/OrganizationStore.h"

#include "tests/model/FakeLogic.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Has to stay a multiple of 50: FillOrganisation gives each of its 50 departments kDevices / 50
// devices, and a remainder would be lost in the integer division.
constexpr int kDevices = 5000;
constexpr int kChannelsPerDevice = 16;

// Numbers everything without gaps, so that the lookups can compute identifiers instead of
// collecting them. The last device is n = 49 * 100 + 99 = 4999 with the text id "104999", and its
// last channel gets 4999 * 16 + 15 + 1 = 80000.
void FillOrganisation(CFLOrganization* org)
{
    for (int dept = 0; dept < 50; ++dept) {
        auto* d = new CFLDepartment;
        d->m_nId = dept + 1;
        for (int i = 0; i < kDevices / 50; ++i) {
            const int n = dept * (kDevices / 50) + i;
            auto* device = new CFLDevice;
            FLSetText(device->m_szId, std::to_string(100000 + n).c_str());
            for (int c = 0; c < kChannelsPerDevice; ++c) {
                auto* channel = new CFLChannel;
                channel->m_nNumber = c;
                channel->m_nId = n * kChannelsPerDevice + c + 1;
                device->AddChannel(c, channel);
            }
            d->AddDevice(0, device);
        }
        org->AddDepartment(0, d);
    }
}

// The store is given the address of logic, so logic is declared first: members are destroyed in
// reverse order and the store goes before it. The fill function is set before the first Reload.
struct Fixture {
    FakeLogic logic;
    COrganizationStore store;
    Fixture()
    {
        logic.fill = FillOrganisation;
        store.SetLogicMdl(&logic);
        store.Reload();
    }
};

Fixture& Shared()
{
    static Fixture f;
    return f;
}

void BM_StoreReload(benchmark::State& state)
{
    Fixture& f = Shared();
    // "104999" is the last device added, so finding it shows that the reload got to the end.
    for (auto _ : state)
        if (!bench::Done(state, f.store.Reload() >= 0 && f.store.FindDeviceById("104999"), "the store did not reload"))
            break;
    // Each device counts as itself plus its 16 channels, which makes 85,000 items a reload.
    state.SetItemsProcessed(state.iterations() * kDevices * (kChannelsPerDevice + 1));
}
BENCHMARK(BM_StoreReload)->Unit(benchmark::kMillisecond);

void BM_BaselineMapFill(benchmark::State& state)
{
    // The key texts are made before the loop, so the time covers filling the maps and not
    // formatting numbers.
    std::vector<std::string> ids;
    for (int n = 0; n < kDevices; ++n)
        ids.push_back(std::to_string(100000 + n));
    for (auto _ : state) {
        std::unordered_map<std::string, int> devices;
        std::unordered_map<int, int> channels;
        for (int n = 0; n < kDevices; ++n) {
            devices[ids[std::size_t(n)]] = n;
            for (int c = 0; c < kChannelsPerDevice; ++c)
                channels[n * kChannelsPerDevice + c + 1] = c;
        }
        benchmark::DoNotOptimize(channels.size());
    }
}
BENCHMARK(BM_BaselineMapFill)->Unit(benchmark::kMillisecond);

void BM_FindDeviceById(benchmark::State& state)
{
    Fixture& f = Shared();
    std::vector<std::string> ids;
    // Every seventh device gives 715 keys, spread over the whole range.
    for (int n = 0; n < kDevices; n += 7)
        ids.push_back(std::to_string(100000 + n));
    std::size_t i = 0;
    for (auto _ : state) {
        if (!bench::Done(state, f.store.FindDeviceById(ids[i].c_str()) != nullptr, "a device was not found"))
            break;
        i = (i + 1) % ids.size();
    }
}
BENCHMARK(BM_FindDeviceById);

void BM_FindChannelById(benchmark::State& state)
{
    Fixture& f = Shared();
    int id = 1;
    for (auto _ : state) {
        if (!bench::Done(state, f.store.FindChannelById(id) != nullptr, "a channel was not found"))
            break;
        // Steps by 7 and stays within 1 to 80000: after 80000 comes (79999 + 7) % 80000 + 1 = 7.
        // As 7 does not divide 80000, every id is visited before one repeats.
        id = (id - 1 + 7) % (kDevices * kChannelsPerDevice) + 1;
    }
}
BENCHMARK(BM_FindChannelById);

void BM_BaselineMapLookup(benchmark::State& state)
{
    std::unordered_map<std::string, int> devices;
    std::vector<std::string> ids;
    for (int n = 0; n < kDevices; ++n) {
        devices[std::to_string(100000 + n)] = n;
        if (n % 7 == 0)
            ids.push_back(std::to_string(100000 + n));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // The key goes in as a C string, as in BM_FindDeviceById, so each lookup here also pays
        // for building a std::string.
        benchmark::DoNotOptimize(devices.find(ids[i].c_str()));
        i = (i + 1) % ids.size();
    }
}
BENCHMARK(BM_BaselineMapLookup);

}  // namespace

int main(int argc, char** argv)
{
    return bench::RunBenchmarks(argc, argv);
}
