// Rebuilding the inventory menu's ring with 192 entries (the held weapon, cancel, and carried
// weapons and items mixed, as ZTK3InventoryRing::Build does when the menu opens: each entry added
// by key in place, front entries in order, back entries reversed, then every entry placed on the
// ring) against the same work done plainly: the same keys put in order by std::stable_sort and
// the same entries given their angle and position, in the same iteration. The target is a ratio
// of at most 2. The item-view geoms the menu makes for the entries are not part of either side.
#include <benchmark/benchmark.h>

#include "bench/timeagainstreference.h"
#include "game/gui/menus/tk3inventoryring.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using Ring = ZTK3InventoryRing;
constexpr int kCarried = Ring::kMaxEntries - 2;

struct SRingScene {
    SRingScene()
    {
        m_Held.m_pItem = reinterpret_cast<ZItem*>(uintptr_t(0x1000));
        m_Held.m_eItemType = 2;
        m_Held.m_eRule = Ring::kWeapon;
        for (int i = 0; i < kCarried; ++i) {
            Ring::SItem& item = m_aItems[i];
            item.m_pItem = reinterpret_cast<ZItem*>(uintptr_t(0x2000 + 64 * i));
            item.m_eItemType = 1000 + i;
            item.m_eRule = (i * 7) % 3 == 0 ? Ring::kWeapon : Ring::kGameItem;
        }
        Ours();
        if (m_Ring.Count() != Ring::kMaxEntries)
            std::fprintf(stderr, "gui_inventoryring: %d entries, not %d\n", m_Ring.Count(), Ring::kMaxEntries);
    }
    // Not inlined, so that instruction counts (callgrind) can tell the two sides apart.
    __attribute__((noinline)) void Ours()
    {
        m_Ring.m_iRememberedKind = 2;
        m_Ring.Build(&m_Held, nullptr, m_aItems, kCarried, nullptr);
        m_Ring.Place();
        benchmark::DoNotOptimize(m_Ring.m_aEntries);
    }
    // The same keys in order (highest first, ties kept) and the same entries placed.
    __attribute__((noinline)) void Reference()
    {
        m_Order.clear();
        float front = 1000.0f, back = 0.0f;
        m_Order.emplace_back(front--, -1);
        m_Order.emplace_back(front--, -2);
        for (int i = 0; i < kCarried; ++i)
            m_Order.emplace_back(m_aItems[i].m_eRule == Ring::kWeapon ? front-- : back++, i);
        std::stable_sort(m_Order.begin(), m_Order.end(),
                         [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first > b.first; });
        const int count = int(m_Order.size());
        const float r = 17.0f * float(count) + 10.0f;
        const float step = 6.28318531f / float(count);
        for (int j = 0; j < count; ++j) {
            Ring::sInventoryEntry& e = m_aPlaced[j];
            const int i = m_Order[size_t(j)].second;
            e.m_eItemType = i >= 0 ? m_aItems[i].m_eItemType : 0;
            e.m_pItem = i >= 0 ? m_aItems[i].m_pItem : nullptr;
            const float a = step * float(j) + 1.57079633f;
            e.m_fAngle = e.m_fTargetAngle = a;
            Ring::Position(a, r, e.m_vPosition);
        }
        benchmark::DoNotOptimize(m_aPlaced);
        benchmark::ClobberMemory();
    }

    Ring m_Ring;
    Ring::SItem m_Held;
    Ring::SItem m_aItems[kCarried];
    std::vector<std::pair<float, int>> m_Order;
    Ring::sInventoryEntry m_aPlaced[Ring::kMaxEntries];
};

SRingScene& Scene()
{
    static SRingScene* s_pScene = new SRingScene;  // lives to the end of the run
    return *s_pScene;
}

void BM_GuiInventoryRingRebuild(benchmark::State& state)
{
    kvnbench::TimeAgainstReference(state, Scene(), Ring::kMaxEntries, "entry");
}
BENCHMARK(BM_GuiInventoryRingRebuild)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
