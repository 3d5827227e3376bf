// What the crowd's fuzz targets share: the save-fuzz scene with a static buffer of the input's
// or a made block, and crowds made on it with templates and run for some frames.
#pragma once

#include "fuzz/savefuzzscene.h"
#include "engine/foundation/reftab.h"
#include "game/actors/hflow.h"
#include "game/actors/hflowlnkobj.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvnfuzz {

struct SHFlowFuzzScene : SSaveFuzzScene {
    SHFlowFuzzScene() : SSaveFuzzScene(256) {}
    ~SHFlowFuzzScene()
    {
        m_pDb->m_pStaticBuffer = nullptr;
        m_pDb->m_lStaticSize = 0;
    }
    // The static buffer holds `bytes` (its own copy, writable as the scene's is).
    void SetStatic(const std::string& bytes)
    {
        m_Static.assign(bytes.begin(), bytes.end());
        m_Static.push_back(0);
        m_pDb->m_pStaticBuffer = m_Static.data();
        m_pDb->m_lStaticSize = uint32_t(bytes.size());
    }
    ZHFlowLnkObj* Template(const char* name, int32_t setup)
    {
        auto* t = static_cast<ZHFlowLnkObj*>(
            m_pDb->m_pRoot->CreateGeom(name, ZHFlowLnkObj::m_OldClassInfo.m_lKey, false));
        if (t && setup)
            t->SetSetupOffset(setup);
        return t;
    }
    ZHFlow* Crowd(int32_t flow, uint32_t count, ZHFlowLnkObj* const* templates, int n)
    {
        auto* crowd = static_cast<ZHFlow*>(m_pDb->m_pRoot->CreateGeom("Crowd", ZHFlow::m_OldClassInfo.m_lKey, false));
        if (!crowd)
            __builtin_trap();
        crowd->m_fMapSizeX = 40.0f;
        crowd->m_fMapSizeY = 30.0f;
        crowd->m_lInstanceCount = count;
        crowd->SetFlowDataOffset(flow);
        REFTAB32 list;
        for (int i = 0; i < n; ++i)
            if (templates[i])
                list.Add(templates[i]->GetRef());
        crowd->SetInstanceObjects(list);
        crowd->DoInit();
        return crowd;
    }
    // Frames with walking and panic speeds, every instance checked to stay on the map's cells
    // and in at most one slot.
    void Run(ZHFlow& crowd, int frames)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 128; ++i)
                crowd.m_afAnimSpeed[c * 256 + 64 + i] = 0.3f;
        for (int f = 0; f < frames; ++f) {
            m_pSys->m_fDeltaFrameTime = (f % 3) ? 1.0f / 30.0f : 0.7f;
            if (f == frames / 2 && crowd.Active())
                crowd.ChangeState(crowd.m_pInstances[0], ZHFlowState::PANIC);
            crowd.ClassFrameUpdate();
        }
        Check(crowd);
    }
    static void Check(const ZHFlow& crowd)
    {
        if (!crowd.Active())
            return;
        std::vector<uint8_t> seen(crowd.m_lInstanceCount);
        for (const ZHFlow::ZFlowInstance* head : crowd.m_pScheduler->m_apSlots) {
            for (const ZHFlow::ZFlowInstance* f = head; f; f = f->m_pSchedulerNext) {
                const int i = crowd.IndexOf(*f);
                if (i < 0 || uint32_t(i) >= crowd.m_lInstanceCount || seen[size_t(i)]++)
                    __builtin_trap();
            }
        }
        for (uint32_t i = 0; i < crowd.m_lInstanceCount; ++i) {
            const ZHFlow::ZFlowInstance& f = crowd.m_pInstances[i];
            if (f.m_nTemplate >= crowd.m_nTemplates || f.m_eState > ZHFlowState::BEERSTAND)
                __builtin_trap();
        }
    }

    std::vector<uint8_t> m_Static;
};

}  // namespace kvnfuzz
