// Crowd tests: the blocks tests/fixtures/pcbuffers.py writes ("crowd"), placed in a static buffer
// of the test database, and crowds with their templates made on them.
#pragma once

#include "engine/foundation/reftab.h"
#include "engine/render/primcontrol.h"
#include "engine/render/renderbasedll.h"
#include "engine/scene/cameraspace.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/tests/geomtestsupport.h"
#include "game/actors/hflow.h"
#include "game/actors/hflowlnkobj.h"
#include "tests/support/testsupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kvntest {

// The blocks of pcbuffers.py crowd, by file name, written once per run.
inline const std::map<std::string, std::string>& CrowdBlocks()
{
    static std::map<std::string, std::string> s_Blocks;
    static TempDir* s_pDir = nullptr;
    if (!s_pDir) {
        s_pDir = new TempDir();
        SProcessResult r = RunPython({FixturePath("pcbuffers.py"), "crowd", s_pDir->path()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const char* name : {"walk.flow", "small.flow", "parade.flow", "paradehalf.flow", "m11.flow", "m11half.flow", "table.setup", "full.setup"}) {
            std::string bytes;
            EXPECT_TRUE(ReadFile(*s_pDir / name, &bytes)) << name;
            s_Blocks[name] = bytes;
        }
    }
    return s_Blocks;
}

class HFlowTest : public GeomTest {
protected:
    void TearDown() override
    {
        if (m_pRender)
            g_pRenderDll = m_pPreviousRender;
        m_pDb->m_pStaticBuffer = nullptr;
        m_pDb->m_lStaticSize = 0;
        GeomTest::TearDown();
    }

    // A new static buffer (earlier ones stay alive for the crowds made on them): 16 bytes of
    // lead-in, then the blocks in order, each 4-aligned; the offset of each block by index.
    std::vector<int32_t> SetStatic(const std::vector<std::string>& blocks)
    {
        m_Buffers.emplace_back(16, 0xEE);
        std::vector<uint8_t>& m_Static = m_Buffers.back();
        std::vector<int32_t> at;
        for (const std::string& b : blocks) {
            while (m_Static.size() % 4)
                m_Static.push_back(0);
            at.push_back(int32_t(m_Static.size()));
            m_Static.insert(m_Static.end(), b.begin(), b.end());
        }
        m_pDb->m_pStaticBuffer = m_Static.data();
        m_pDb->m_lStaticSize = uint32_t(m_Static.size());
        return at;
    }

    ZHFlowLnkObj* Template(const char* name, int32_t setup = 0)
    {
        auto* t = static_cast<ZHFlowLnkObj*>(m_pRoot->CreateGeom(name, ZHFlowLnkObj::m_OldClassInfo.m_lKey, false));
        EXPECT_TRUE(t && t->IsA<ZHFlowLnkObj>());
        if (t && setup)
            t->SetSetupOffset(setup);
        return t;
    }

    // A crowd over the flow block `flow` (offset in the static buffer), 100 x 100 world units a
    // cell side of the map (map sizes in hundreds), wanting `count` instances, with `templates`.
    ZHFlow* Crowd(int32_t flow, uint32_t count, const std::vector<ZHFlowLnkObj*>& templates, float sizeX = 128.0f,
                  float sizeY = 128.0f, bool init2 = true)
    {
        auto* crowd = static_cast<ZHFlow*>(m_pRoot->CreateGeom("Crowd", ZHFlow::m_OldClassInfo.m_lKey, false));
        EXPECT_TRUE(crowd && crowd->IsA<ZHFlow>());
        crowd->m_fMapSizeX = sizeX;
        crowd->m_fMapSizeY = sizeY;
        crowd->m_lInstanceCount = count;
        crowd->SetFlowDataOffset(flow);
        REFTAB32 list;
        for (ZHFlowLnkObj* t : templates)
            list.Add(t->GetRef());
        crowd->SetInstanceObjects(list);
        // Raised through its stages, so that a save's own DoInit finds them done; without init2 it
        // stops before ClassInit2, which the test then calls.
        if (init2) {
            crowd->DoInit();
        } else {
            crowd->ClassInit();
            crowd->m_nInitStage = 1;
        }
        return crowd;
    }

    // A box geom with half sizes (halfX, 20, halfZ) at `pos`, its x axis along the world's x.
    ZGEOM* Box(const char* name, float halfX, float halfZ, const float* pos)
    {
        ZGEOM* box = m_pRoot->CreateGeom(name, ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        const float size[3] = {halfX, 20.0f, halfZ}, centre[3] = {0, 0, 0};
        const float m[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
        box->SetMatPos(m, pos);
        box->SetSize(size);
        box->SetCen(centre);
        return box;
    }

    // Walking speed `speed` in cells a frame for every walk and panic entry.
    static void SetSpeeds(ZHFlow& crowd, float speed)
    {
        for (int c = 0; c < 2; ++c)
            for (int s : {int(ZHFlowState::WALK), int(ZHFlowState::PANIC)})
                for (int i = 0; i < 24; ++i)
                    crowd.m_afAnimSpeed[c * 256 + s * 32 + i] = speed;
    }

    void Frame(ZHFlow& crowd, float dt)
    {
        m_pSys->m_fDeltaFrameTime = dt;
        crowd.ClassFrameUpdate();
    }

    // Until the test ends, the render module is one whose primitive control is `control` (which
    // it deletes).
    void UseRender(ZPrimControlBase* control)
    {
        if (!m_pRender)
            m_pPreviousRender = g_pRenderDll;
        m_pRender = std::make_unique<ZRenderBaseDll>();
        m_pRender->m_pPrimControl = control;
        g_pRenderDll = m_pRender.get();
    }

    // A main view `distance` units south of the crowd's centre, 100 up, looking north; its
    // picture corners lie a depth apart sideways, and its field of view is so narrow that every
    // cell lies within the first level of detail's limit.
    static void LookNorth(ZCameraSpace& camera, float distance)
    {
        static const float kLookNorth[9] = {0, 1, 0, 0, 0, 1, -1, 0, 0};   // z, y, x rows
        std::memcpy(camera.m_Mat, kLookNorth, sizeof kLookNorth);
        camera.m_Pos[0] = 0.0f;
        camera.m_Pos[1] = -distance;
        camera.m_Pos[2] = 100.0f;
        camera.m_fProjFactor = 0.5f;
        camera.m_fFar = 20000.0f;
        camera.m_fFov = 0.05f;
        camera.m_bMain = 1;
    }

    std::deque<std::vector<uint8_t>> m_Buffers;
    std::unique_ptr<ZRenderBaseDll> m_pRender;
    ZRenderBaseDll* m_pPreviousRender = nullptr;
};

}  // namespace kvntest
