// Rebuilding a full action menu (41 entries and Cancel, as ZActionMenu::ForceUpdateEntryList
// does for a room full of actions: every entry taken out with its lines given back, 41 new ones
// with two lines each, their texts upper-cased onto both lines, added by key with ties in
// insertion order, then every row placed) against the same work done plainly: the 42 keys put in
// order by std::stable_sort and the same texts upper-cased onto the same lines, in the same
// iteration. The target is a ratio of at most 2. The menu's lines come from a free list of lines
// made once (the XML menus' pool does the same), so neither side creates geoms. The scan of the
// near objects' action lists that finds the entries is not part of either side.
#include <benchmark/benchmark.h>

#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/gamedata.h"
#include "game/gui/hud/actionmenu.h"
#include "game/gui/toolkit/lineobj.h"
#include "game/gui/toolkit/window.h"
#include "game/gui/toolkit/wingroup.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

constexpr int kActions = ZActionMenuBase::kEntries - 1;

// The action menu with its lines from a free list.
class SBenchActionMenu : public ZActionMenu {
public:
    ZLINEOBJ* GetLineObject(bool) override
    {
        if (m_Free.empty())
            return nullptr;
        ZLINEOBJ* line = m_Free.back();
        m_Free.pop_back();
        return line;
    }
    void ReleaseLine(ZLINEOBJ* line) override
    {
        if (!line)
            return;
        line->Clear();
        m_Free.push_back(line);
    }
    int FreeLines() const override { return int(m_Free.size()); }
    std::vector<ZLINEOBJ*> m_Free;
};
const ZRoutineRegistration<SBenchActionMenu> s_Menu("ZWINDOW_BenchActionMenu", "BenchActionMenu", "ZWINDOW",
                                                    ZEventBase::kCommand);

struct SMenuScene : SBenchGeomScene {
    SMenuScene() : SBenchGeomScene(512, 1u << 22, 1u << 18, 1u << 20)
    {
        ZGEOM* window = m_pRoot->CreateGeom("Menu", ZWINDOW::kClass, false);
        auto* group = static_cast<ZWINGROUP*>(m_pRoot->CreateGeom("Texts", ZWINGROUP::kClass, false));
        m_pMenu = static_cast<SBenchActionMenu*>(window->AddEvent("BenchActionMenu"));
        m_pMenu->m_pTextGroup = group;
        for (int i = 0; i < 2 * ZActionMenuBase::kEntries; ++i) {
            auto* line = static_cast<ZLINEOBJ*>(group->CreateGeom("line", ZLINEOBJ::kClass, false));
            m_pMenu->m_Free.push_back(line);
            m_apLines[i] = line;
        }
        SActionEntry cancel;
        cancel.m_pText = m_pMenu->GetLineObject(false);
        cancel.m_pShadow = m_pMenu->GetLineObject(true);
        cancel.m_iKind = HudActionKind::kCancel;
        m_pMenu->SetEntryText(cancel, "AllLevels/Interface/Cancel");
        m_pMenu->AddEntry(cancel, 0.0f);
        // Priorities as a level gives them: a few default keys, many ties.
        static const float kKeys[] = {1000.0f, 500.0f, 200.0f, 500.0f, 90.0f, 1000.0f, 200.0f};
        for (int i = 0; i < kActions; ++i) {
            std::snprintf(m_aszTexts[i], sizeof m_aszTexts[i], "AllLevels/Actions/Operate%02d", i);
            m_afKeys[i] = kKeys[i % 7];
        }
        Ours();
        if (m_pMenu->Count() != ZActionMenuBase::kEntries)
            std::fprintf(stderr, "gui_actionmenu: %d entries, not %d\n", m_pMenu->Count(), ZActionMenuBase::kEntries);
    }
    // Not inlined, so that instruction counts (callgrind) can tell the two sides apart.
    __attribute__((noinline)) void Ours()
    {
        m_pMenu->RemoveAllButCancel();
        for (int i = 0; i < kActions; ++i) {
            SActionEntry e;
            e.m_pText = m_pMenu->GetLineObject(false);
            e.m_pShadow = m_pMenu->GetLineObject(true);
            e.m_iKind = 10;
            m_pMenu->SetEntryText(e, m_aszTexts[i]);
            m_pMenu->AddEntry(e, m_afKeys[i]);
        }
        m_pMenu->UpdateAllEntryPos();
        benchmark::DoNotOptimize(m_pMenu->m_Entries);
    }
    // The same keys in order (highest first, ties kept) and the same texts on the same lines.
    __attribute__((noinline)) void Reference()
    {
        m_Order.clear();
        for (int i = 0; i < kActions; ++i)
            m_Order.emplace_back(m_afKeys[i], i);
        m_Order.emplace_back(0.0f, kActions);
        std::stable_sort(m_Order.begin(), m_Order.end(),
                         [](const std::pair<float, int>& a, const std::pair<float, int>& b) { return a.first > b.first; });
        for (size_t row = 0; row < m_Order.size(); ++row) {
            const int i = m_Order[row].second;
            m_Work.clear();
            ZGameData::ZStringToUpper(m_Work, i < kActions ? m_aszTexts[i] : "AllLevels/Interface/Cancel");
            for (ZLINEOBJ* line : {m_apLines[2 * i], m_apLines[2 * i + 1]})
                line->SetText(m_Work.c_str());
        }
        benchmark::DoNotOptimize(m_Order.data());
        benchmark::ClobberMemory();
    }

    SBenchActionMenu* m_pMenu = nullptr;
    ZLINEOBJ* m_apLines[2 * ZActionMenuBase::kEntries] = {};
    char m_aszTexts[kActions][40] = {};
    float m_afKeys[kActions] = {};
    std::vector<std::pair<float, int>> m_Order;
    zstring m_Work;
};

SMenuScene& Scene()
{
    static SMenuScene* s_pScene = new SMenuScene;  // lives to the end of the run
    return *s_pScene;
}

void BM_GuiActionMenuRebuild(benchmark::State& state)
{
    kvnbench::TimeAgainstReference(state, Scene(), ZActionMenuBase::kEntries, "entry");
}
BENCHMARK(BM_GuiActionMenuRebuild)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
