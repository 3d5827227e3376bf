// Actor tests: actors on a small human skeleton in the link-object test scene, an actor that
// notes the messages it gets, and a collision double that counts its ray casts over a ground
// given as a function.
#pragma once

#include "engine/actors/actor.h"
#include "engine/actors/tests/ikbodytestsupport.h"
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/foundation/zmathvector.h"

#include <array>
#include <functional>
#include <vector>

namespace kvntest {

class STestActor : public ZActor {
public:
    using ZActor::ZActor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007EB;

    int ClassCommand(unsigned short id, void* data) override
    {
        m_Messages.push_back({id, data ? *static_cast<uint32_t*>(data) : 0u});
        return ZActor::ClassCommand(id, data);
    }
    int Count(unsigned short id) const
    {
        int n = 0;
        for (const auto& m : m_Messages)
            n += m[0] == id;
        return n;
    }
    std::vector<std::array<uint32_t, 2>> m_Messages;
};

// The ground under (x, z): false where there is none, else its height and upward normal.
using SGround = std::function<bool(float x, float z, float& y, float* normal)>;

class SCastCounter : public ZCollisionBase {
public:
    int CalcLineColi(SExtendedImpactInfo& hit, int, const float* start, const float* dir, bool, unsigned mask, bool,
                     bool) override
    {
        m_Starts.push_back({start[0], start[1], start[2]});
        m_Masks.push_back(mask);
        float y = 0.0f, n[3] = {0.0f, 1.0f, 0.0f};
        if (!m_Ground || !m_Ground(start[0], start[2], y, n) || y > start[1] || y < start[1] + dir[1])
            return 0;
        hit.m_vHit[0] = start[0];
        hit.m_vHit[1] = y;
        hit.m_vHit[2] = start[2];
        hit.m_fFraction = (start[1] - y) / -dir[1];
        // A triangle whose edge cross product is the normal: 0, t, n x t.
        float t[3] = {n[1], -n[0], 0.0f};
        if (vnorm(t) == 0.0f)
            t[0] = 1.0f;
        float u[3];
        vcross(u, n, t);
        const float corners[9] = {0, 0, 0, t[0], t[1], t[2], u[0], u[1], u[2]};
        for (int i = 0; i < 9; ++i)
            hit.m_Triangle[i] = corners[i];
        hit.m_lMaterial = 7;
        return 1;
    }
    int Casts() const { return int(m_Starts.size()); }

    SGround m_Ground;
    std::vector<std::array<float, 3>> m_Starts;
    std::vector<unsigned> m_Masks;
};

class ActorTest : public IkBodyTest {
protected:
    void SetUp() override
    {
        IkBodyTest::SetUp();
        SBonedPrim& human = m_pPrims->m_Prims[3];
        const float o[3] = {0.0f, 0.0f, 0.0f};
        const float head[3] = {0.0f, 150.0f, 0.0f};
        human.Add(0, 0, "root", o);
        human.Add(0, 2, "pelvis", o);
        human.Add(1, 7, "head", head);
        human.Add(1, 20, "lhand", o);
        human.Add(1, 25, "rhand", o);
        ZLNKWHANDS::StaticReset();
        ZActor::StaticReset();
    }
    void TearDown() override
    {
        DeleteScene();
        ZActor::StaticReset();
        ZLNKWHANDS::StaticReset();
        IkBodyTest::TearDown();
    }
    template <class T = ZActor>
    T* Actor(const char* name = "actor")
    {
        return Make<T>(3, name);
    }
    // An actor on prim 4: the skeleton of prim 3 and three more bones, the last of them (bone 7,
    // id 9) 20 ahead of and 10 above the head, so that bone 7 is not the bone of id 7.
    template <class T = ZActor>
    T* EightBoneActor(const char* name = "actor")
    {
        SBonedPrim& human = m_pPrims->m_Prims[4];
        if (human.Count() == 0) {
            const float o[3] = {0.0f, 0.0f, 0.0f}, head[3] = {0.0f, 150.0f, 0.0f}, mouth[3] = {0.0f, 160.0f, 20.0f};
            human.Add(0, 0, "root", o);
            human.Add(0, 2, "pelvis", o);
            human.Add(1, 7, "head", head);
            human.Add(1, 20, "lhand", o);
            human.Add(1, 25, "rhand", o);
            human.Add(1, 12, "ltoe", o);
            human.Add(1, 16, "rtoe", o);
            human.Add(2, 9, "mouth", mouth);
        }
        return Make<T>(4, name);
    }
    static void SetOnScreen(ZGEOM* geom, bool on)
    {
        uint32_t& control = geom->m_pBaseGeom->m_lControl;
        control = on ? (control | ZBaseGeom::kControlInView) : (control & ~ZBaseGeom::kControlInView);
    }
};

}  // namespace kvntest
