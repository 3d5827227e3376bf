// A test scene for the visibility service: a 16 000-unit square space of 1000-unit cells, seers
// that are actors looking from where the test puts them, walls (planes x = const) answered by a
// stand-in collision module, and a log of every message a seer gets.
#pragma once

#include "engine/actors/actor.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/events/checkvisible.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sysinterface.h"
#include "engine/scene/classregistry.h"
#include "engine/scene/listgroup.h"
#include "engine/scene/tests/geomtestsupport.h"

#include <string>
#include <vector>

namespace kvntest {

struct SSeenMessage {
    std::string seer;
    unsigned short id;
    uint32_t first;  // the object's ref, or the decal's id
    uint32_t second;

    bool operator==(const SSeenMessage& o) const
    {
        return seer == o.seer && id == o.id && first == o.first && second == o.second;
    }
};

// An actor whose eye and view the test sets, that logs the visibility messages it gets.
class STestSeer : public ZActor {
public:
    using ZActor::ZActor;
    KVN_GEOM_CLASS_IDENTITY()

    void GetSeerPosDir(float* pos, float* dir) override
    {
        for (int k = 0; k < 3; ++k) {
            pos[k] = m_vEye[k];
            dir[k] = m_vDir[k];
        }
    }
    bool VerifyPlayerVisible() override { return m_bAcceptPlayer; }
    int ClassCommand(unsigned short id, void* data) override
    {
        if (id == ZCheckVisible::kMsgObjectVisible || id == ZCheckVisible::kMsgObjectNotVisible ||
            id == ZCheckVisible::kMsgDecalVisible) {
            const auto* words = static_cast<const uint32_t*>(data);
            Log().push_back({GetName(), id, words[0], words[1]});
            const bool leave = id == ZCheckVisible::kMsgObjectVisible ? m_bLeaveOnSight
                               : id == ZCheckVisible::kMsgObjectNotVisible ? m_bLeaveOnLoss
                                                                            : false;
            if (leave && ZCheckVisible::m_pCheckVisible)
                ZCheckVisible::m_pCheckVisible->RemoveSeer(this);
        }
        return 0;
    }
    static std::vector<SSeenMessage>& Log()
    {
        static std::vector<SSeenMessage> s_Log;
        return s_Log;
    }

    float m_vEye[3] = {};
    float m_vDir[3] = {1.0f, 0.0f, 0.0f};
    bool m_bAcceptPlayer = true;
    bool m_bLeaveOnSight = false;  // stops being a seer on its first "objectvisible"
    bool m_bLeaveOnLoss = false;   // the same on its first "objectnotvisible"

    static constexpr unsigned kClass = 0x2007B7;  // a class number no other test uses
};

// Walls: planes x = m_Walls[i] between y -1000 and 1000; counts the line tests.
class SWallCollision : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned, bool,
                     bool) override
    {
        ++m_nLineTests;
        float best = 2.0f;
        for (float x : m_Walls) {
            if (dir[0] == 0.0f)
                continue;
            const float t = (x - start[0]) / dir[0];
            if (t >= 0.0f && t <= 1.0f && t < best)
                best = t;
        }
        if (best > 1.0f)
            return 0;
        hit.m_fFraction = best;
        for (int k = 0; k < 3; ++k)
            hit.m_vHit[k] = start[k] + best * dir[k];
        return 1;
    }
    std::vector<float> m_Walls;
    int m_nLineTests = 0;
};

class VisibilityTest : public GeomTest {
protected:
    void SetUp() override
    {
        GeomTest::SetUp();
        STestSeer::Log().clear();
        m_pPrevCollision = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Walls;
        // A pass that started long ago would count as load and thin the seers at random.
        ZCheckVisible::s_PassStart.secs = 1000;
        ZCheckVisible::s_LastPassLength.secs = 0;
        g_pSysInterface->m_FrameTime.secs = 1000;
        g_pSysInterface->m_lFrameCount = 1;
        m_pList = static_cast<ZLIST*>(m_pRoot->CreateGeom("Visibility", ZLIST::m_OldClassInfo.m_lKey, false));
        m_pService = static_cast<ZCheckVisible*>(m_pList->AddEvent("ZLIST_CheckVisible"));
        ASSERT_NE(m_pService, nullptr);
        ASSERT_EQ(ZCheckVisible::m_pCheckVisible, m_pService);
        const float lo[3] = {-8000.0f, -1000.0f, -8000.0f}, hi[3] = {8000.0f, 1000.0f, 8000.0f};
        m_pService->m_Space.SetBox(lo, hi);
    }

    void TearDown() override
    {
        ZCollisionBase::s_pCollisionBase = m_pPrevCollision;
        GeomTest::TearDown();
        EXPECT_EQ(ZCheckVisible::m_pCheckVisible, nullptr);
    }

    STestSeer* Seer(const char* name, float x, float z, float dx, float dz)
    {
        auto* seer = static_cast<STestSeer*>(m_pRoot->CreateGeom(name, STestSeer::kClass, false));
        seer->m_vEye[0] = x;
        seer->m_vEye[2] = z;
        seer->m_vDir[0] = dx;
        seer->m_vDir[2] = dz;
        // Exempt from the thinning under load, so time can jump in large steps.
        seer->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlInView;
        m_pService->AddSeer(seer, 0xffff);
        return seer;
    }
    STestGeom* Thing(const char* name, float x, float z, uint16_t type, uint8_t* id = nullptr)
    {
        STestGeom* geom = Object(m_pRoot, name);
        const float pos[3] = {x, 0.0f, z};
        const uint8_t got = m_pService->AddSeeable(geom, pos, type);
        if (id)
            *id = got;
        return geom;
    }
    // Advances the game time by whole 1/60-second ticks (15-tick steps are exact) and runs frames.
    void Frame(int32_t time = 0)
    {
        g_pSysInterface->m_FrameTime.secs += time;
        m_pService->FrameUpdate();
    }
    uint8_t State(STestSeer* seer, uint8_t id)
    {
        unsigned index = 0;
        EXPECT_TRUE(m_pService->GetSeer(index, seer));
        return m_pService->m_aSeers[index].m_aState[id];
    }
    static uint32_t Ref(const ZGEOM* geom) { return static_cast<uint32_t>(geom->GetRef()); }

    SWallCollision m_Walls;
    ZCollisionBase* m_pPrevCollision = nullptr;
    ZLIST* m_pList = nullptr;
    ZCheckVisible* m_pService = nullptr;
};

}  // namespace kvntest
