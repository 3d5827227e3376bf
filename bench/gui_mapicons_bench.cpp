// One frame of the in-game map's icon lists with 256 icons: the map rebuilds the icon drawer's
// list from its registry, each icon taking its smoothed transform of the frame before from a
// hash keyed by the geom ref (CIngameMap::UpdateIconPositions), against the same rebuild that
// finds each icon's transform by a linear search of the drawer's previous list, in the same
// iteration. 16 frames per iteration. The 256 objects stand in eight parts of one level (the
// current map group's world group), so the visibility test walks up to the map group on both
// sides alike; the reference checks once that it rebuilds the very same list.
#include <benchmark/benchmark.h>

#include "bench/benchgamedata.h"
#include "bench/benchgeomscene.h"
#include "bench/timeagainstreference.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/map/mapicondraw.h"
#include "game/gui/map/mapicons.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMapFrames = 16;
constexpr int kMapIcons = CMapIconDraw::kMaxIcons;
constexpr float kMapIconScale = 2.0f;

struct SMapIconsScene : SBenchGeomScene {
    SMapIconsScene() : SBenchGeomScene(1024, 1u << 21, 1u << 18, 1u << 20)
    {
        g_pGameData = &m_Game;
        ZGROUP* level = Group(m_pRoot, "Level");
        ZGROUP* other = Group(m_pRoot, "Other");
        ZGEOM* model = m_pRoot->CreateGeom("MapLevel", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        ZGEOM* otherModel = m_pRoot->CreateGeom("MapOther", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        const float size[3] = {20000.0f, 10.0f, 20000.0f};
        model->SetSize(size);
        otherModel->SetSize(size);
        m_pDrawer = static_cast<CMapIconDraw*>(m_pRoot->CreateGeom("Icons", CMapIconDraw::kClass, false));
        m_pDrawer->ClassInit();
        m_pMap = static_cast<CIngameMap*>(m_pRoot->AddEvent("IngameMap"));
        m_pMap->AddMapGroup(otherModel->GetRef(), "Map/Other", other->GetRef());
        m_pMap->AddMapGroup(model->GetRef(), "Map/Level", level->GetRef());
        m_pMap->InitZoomPanLimits();
        m_pMap->SetCurrentMap(1, false);
        ZGROUP* parts[8];
        for (int p = 0; p < 8; ++p) {
            char name[16];
            std::snprintf(name, sizeof name, "Part%d", p);
            parts[p] = Group(level, name);
        }
        const int types[] = {MapIcon::Enemy, MapIcon::Neutral, MapIcon::Pickup, MapIcon::Police, MapIcon::Ladder};
        for (int i = 0; i < kMapIcons; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "Object%d", i);
            ZGEOM* g = parts[i % 8]->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            const float at[3] = {float(i % 16) * 500.0f, 0.0f, float(i / 16) * 500.0f};
            g->SetPos(at);
            SIconInstance icon;
            icon.m_rGeom = g->GetRef();
            icon.m_eType = types[i % 5];
            m_pMap->AddIcon(&icon, true);
        }
        // The drawer's list of the frame before, then both sides' lists compared.
        m_pMap->UpdateIconPositions(kMapIconScale);
        Ours();
        CMapIconDraw::SIconBlock ours;
        std::memcpy(&ours, &m_pDrawer->m_Icons, sizeof ours);
        Reference();
        if (ours.m_lCount != kMapIcons || m_pDrawer->m_Icons.m_lCount != kMapIcons ||
            std::memcmp(ours.m_aIcons, m_pDrawer->m_Icons.m_aIcons, sizeof ours.m_aIcons) != 0)
            std::fprintf(stderr, "gui_mapicons: the reference rebuilt another list (%u icons, not %d)\n",
                         unsigned(ours.m_lCount), kMapIcons);
    }
    static ZGROUP* Group(ZGROUP* parent, const char* name)
    {
        return static_cast<ZGROUP*>(parent->CreateGeom(name, ZGROUP::m_OldClassInfo.m_lKey, false));
    }
    // Not inlined, so that instruction counts (callgrind) can tell the two sides apart.
    __attribute__((noinline)) void Ours()
    {
        for (int f = 0; f < kMapFrames; ++f) {
            m_pMap->UpdateIconPositions(kMapIconScale);
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(m_pDrawer->m_Icons.m_lCount);
    }
    // The same rebuild, each icon's transform of the frame before found by a linear search.
    __attribute__((noinline)) void Reference()
    {
        for (int f = 0; f < kMapFrames; ++f) {
            m_pDrawer->SetScale(kMapIconScale);
            const uint32_t held = m_pDrawer->m_Icons.m_lCount;
            std::memcpy(m_aHeld, m_pDrawer->m_Icons.m_aIcons, held * sizeof m_aHeld[0]);
            m_pDrawer->Clear();
            const CIngameMap::SMapGroup* group = m_pMap->Current();
            for (const SIconInstance& entry : m_pMap->m_Icons) {
                if (!m_pMap->IsIconVisible(entry, group))
                    continue;
                ZGEOM* geom = CIngameMap::IconGeom(ZGEOM::RefToPtr(static_cast<unsigned long>(entry.m_rGeom)));
                const unsigned long ref = geom->GetRef();
                CMapIconDraw::SMatPos* slot = m_pDrawer->AddIcon(entry.m_eType, ref);
                if (!slot)
                    break;
                const CMapIconDraw::SIcon* before = nullptr;
                for (uint32_t i = 0; i < held && !before; ++i)
                    if (m_aHeld[i].m_rGeom == ref)
                        before = &m_aHeld[i];
                if (before) {
                    *slot = before->m_MatPos;
                } else {
                    geom->GetRootMat(slot->m_mMat);
                    geom->GetWorldPosition(slot->m_vPos);
                }
            }
            benchmark::ClobberMemory();
        }
        benchmark::DoNotOptimize(m_pDrawer->m_Icons.m_lCount);
    }

    ZTK3GameData m_Game;
    CIngameMap* m_pMap = nullptr;
    CMapIconDraw* m_pDrawer = nullptr;
    CMapIconDraw::SIcon m_aHeld[kMapIcons] = {};
};

SMapIconsScene& Scene()
{
    static SMapIconsScene* s_pScene = new SMapIconsScene;   // lives to the end of the run
    return *s_pScene;
}

void BM_GuiMapIcons(benchmark::State& state)
{
    kvnbench::SGameDataFor gameData;
    SMapIconsScene& scene = Scene();
    gameData.Use(&scene.m_Game);
    kvnbench::TimeAgainstReference(state, scene, double(kMapFrames), "frame");
}

BENCHMARK(BM_GuiMapIcons)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
