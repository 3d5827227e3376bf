// A scene with a draw database for the registration, light, shadow and decal tests: the scene
// test kit's objects, a light-list store, a render module whose prim store answers bone counts
// from a table, prim records placed straight into the handle table, and a test render whose
// draw database counts its GeomCreate calls.
#pragma once

#include "engine/actors/iklnkobj.h"
#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/objects/zlightkinds.h"
#include "engine/render/drawbase.h"
#include "engine/render/oldview.h"
#include "engine/render/primcontrol.h"
#include "engine/render/primhandles.h"
#include "engine/render/primskeleton.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/gamedata.h"
#include "engine/scene/memberlist.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "tests/support/testlightstore.h"
#include "tests/support/testrender.h"
#include "tests/support/testsupport.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace kvntest {

class SDrawTestStore : public ZPrimControlBase {
public:
    int GetNrBones(uint32_t prim) override
    {
        auto it = m_Bones.find(prim);
        return it == m_Bones.end() ? 0 : it->second;
    }
    void SetPrimExtraData(uint32_t prim, int what, const void*, int count) override
    {
        m_ExtraData.push_back({prim, uint32_t(what), uint32_t(count)});
    }
    void SetActiveNrTriangles(uint32_t prim, int n) override { m_Triangles[prim] = n; }
    void* GetLocalPrimBonesQuats(uint32_t prim) override { return Skeleton(prim).m_pBind; }
    void* GetBoneDefinitions(uint32_t prim) override { return Skeleton(prim).m_pDefinitions; }
    void* GetBoneIdToIndexLookup(uint32_t prim) override { return Skeleton(prim).m_pLookup; }

    // Skeleton records of a prim (none unless given).
    struct SSkeletonRecords {
        void* m_pBind = nullptr;
        void* m_pDefinitions = nullptr;
        void* m_pLookup = nullptr;
    };
    SSkeletonRecords Skeleton(uint32_t prim) const
    {
        auto it = m_Skeletons.find(prim);
        return it == m_Skeletons.end() ? SSkeletonRecords{} : it->second;
    }
    std::map<uint32_t, SSkeletonRecords> m_Skeletons;

    struct SExtra {
        uint32_t prim, what, count;
    };
    std::map<uint32_t, int> m_Bones;
    std::map<uint32_t, int> m_Triangles;
    std::vector<SExtra> m_ExtraData;
};

class SDrawGameData : public ZGameData {
public:
    int GetAmmoEnumId(const char*) override { return 0; }
};

class SCountingDraw : public TestDrawBase {
public:
    bool GeomCreate(ZGeomDrawEntry* entry) override
    {
        ++m_iGeomCreates;
        return ZOldDrawBase::GeomCreate(entry);
    }
    int m_iGeomCreates = 0;
};

class DrawSceneTest : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        PrimHandlesClear();
        m_pLights = NewRunTimeLightStore(600, 2400);
        m_pDb->m_pLightTable = m_pLights;
        m_pModule = new ZRenderBaseDll();
        m_pModule->m_pPrimControl = m_pStore = new SDrawTestStore();
        g_pRenderDll = m_pModule;
        m_pRender = new TestRender();
        delete m_pRender->m_pDrawBase;
        m_pRender->m_pDrawBase = m_pDraw = new SCountingDraw();
        m_pRender->Attach();
        m_pDraw->Init();
        m_pDraw->Flush();
        m_pSys->m_lFrameCount = 100;
        ZOldDrawBase::s_lSplashSeed = 0x12FFA58A;
    }
    void TearDown() override
    {
        LeaveAll();
        m_pDraw->End();
        for (ZLNKOBJ* object : m_Links)
            LnkObjRenderForget(object);
        m_Modifiers.clear();
        delete m_pRender;
        g_pRenderDll = nullptr;
        delete m_pModule;
        PrimHandlesClear();
        DeleteScene();
        m_pDb->m_pLightTable = nullptr;
        delete m_pLights;
        if (g_pGameData == &m_GameData)
            g_pGameData = nullptr;
        GeomTest::TearDown();
    }

    // A prim record of `size` bytes of the kind, in the handle table (handles count up from 1).
    uint32_t Prim(uint16_t kind, uint32_t size = 96, uint32_t next = 0)
    {
        const uint32_t h = ++m_lNextHandle;
        m_Blocks.emplace_back(new unsigned char[size]());
        unsigned char* block = m_Blocks.back().get();
        std::memcpy(block + 2, &kind, 2);
        std::memcpy(block + 8, &next, 4);
        block[12] = 0xFF;   // no sub-texture
        g_apPrimHandleToPointerTable[h] = block;
        g_alPrimHandleToSizeTable[h] = size;
        return h;
    }
    // A chain of prims (each of the kind), first handle.
    uint32_t Chain(uint16_t kind, int count)
    {
        uint32_t next = 0;
        for (int i = 0; i < count; ++i)
            next = Prim(kind, 96, next);
        return next;
    }
    template <class T>
    void SetField(uint32_t prim, uint32_t offset, T value)
    {
        std::memcpy(g_apPrimHandleToPointerTable[prim] + offset, &value, sizeof value);
    }
    // A light record of the kind (0 spot, 1 omni, 2 square spot, 3 environment).
    uint32_t LightPrim(uint8_t kind, float nearRange, float farRange, uint32_t colour = 0x00FEFEFE, float mult = 1)
    {
        const uint32_t h = Prim(12, 96);
        g_apPrimHandleToPointerTable[h][12] = kind;
        SetField(h, 16, colour);
        SetField(h, 20, mult);
        SetField(h, 32, nearRange);
        SetField(h, 36, farRange);
        SetField(h, 40, farRange > nearRange ? 1.0f / (farRange - nearRange) : 1.0f);
        return h;
    }

    // A link object (or one of the class given) with `bones` bones and a bone modifier, under
    // the root.
    ZLNKOBJ* Link(const char* name, int bones, uint32_t prim = 0, unsigned classKey = ZLNKOBJ::m_OldClassInfo.m_lKey)
    {
        auto* object = static_cast<ZLNKOBJ*>(m_pRoot->CreateGeom(name, classKey, false));
        if (!prim)
            prim = Prim(1);
        object->m_pBaseGeom->m_lPrim = prim;
        m_pStore->m_Bones[prim] = bones;
        m_Modifiers.emplace_back(new ZBoneModifyBase(bones));
        SLnkObjRender* data = LnkObjRender(object);
        data->m_pBoneModifier = m_Modifiers.back().get();
        data->m_pBoneModifier->m_bSlot = uint8_t(m_Links.size());
        m_Links.push_back(object);
        return object;
    }
    STestGeom* Plain(const char* name, uint32_t prim)
    {
        STestGeom* object = Object(m_pRoot, name);
        object->m_pBaseGeom->m_lPrim = prim;
        return object;
    }
    // Puts the record in a light's list (both ways, as the light-list pass would).
    void Reach(ZGEOM* light, ZGEOM* object)
    {
        for (ZGEOM* g : {light, object}) {
            if (!g->m_pBaseGeom->ListId())
                g->m_pBaseGeom->m_lLightWord |= m_pLights->AddRuntimeMember(g->m_pBaseGeom);
        }
        m_pLights->ConnectToList(light->m_pBaseGeom->ListId(), object->m_pBaseGeom);
        m_pLights->ConnectToList(object->m_pBaseGeom->ListId(), light->m_pBaseGeom);
    }
    void SetMatPos(ZGEOM* geom, const float* rows /* logical x, y, z */, const float* pos)
    {
        const float m[9] = {rows[6], rows[7], rows[8], rows[3], rows[4], rows[5], rows[0], rows[1], rows[2]};
        geom->m_pBaseGeom->SetMatPos(m, pos);
    }
    // Every entry in use leaves (as the views would when they flush), so the end's flush finds
    // nothing registered.
    void LeaveAll()
    {
        // The views first: they let go of what they hold as their flush does.
        for (uint32_t v = 0; v < m_pDraw->ViewCount(); ++v)
            static_cast<ZOldViewBase*>(m_pDraw->GetViewByIndex(int(v)))->Flush();
        for (uint32_t id = 1; id < ZOldDrawBase::kDrawIds; ++id) {
            ZOldDrawResource* e = m_pDraw->GetDrawIdEntry(id);
            if (e && e->m_nKind == eDrawKindGeom)
                m_pDraw->FreePrimInstances(static_cast<ZGeomDrawEntry*>(e));
        }
        for (uint32_t id = 1; id < ZOldDrawBase::kDrawIds; ++id) {
            ZOldDrawResource* e = m_pDraw->GetDrawIdEntry(id);
            if (e && (e->InUse() || e->m_nQueueSlot == kDrawNotQueued))
                m_pDraw->Leave(e);
        }
        // Entries whose owner was removed keep no id: the lists still name them.
        for (auto it = m_pDraw->m_VisibleGeoms.begin(); it; ++it) {
            ZGeomDrawEntry* e = ZOldDrawList<ZGeomDrawEntry*>::Item(it);
            if (e && e->InUse())
                m_pDraw->Leave(e);
        }
    }
    void NextFrame()
    {
        m_pDraw->EndFrame();
        ++m_pSys->m_lFrameCount;
    }

    CListUser* m_pLights = nullptr;
    ZRenderBaseDll* m_pModule = nullptr;
    SDrawTestStore* m_pStore = nullptr;
    TestRender* m_pRender = nullptr;
    SCountingDraw* m_pDraw = nullptr;
    SDrawGameData m_GameData;
    uint32_t m_lNextHandle = 0;
    std::vector<std::unique_ptr<unsigned char[]>> m_Blocks;
    std::vector<std::unique_ptr<ZBoneModifyBase>> m_Modifiers;
    std::vector<ZLNKOBJ*> m_Links;
};

}  // namespace kvntest
