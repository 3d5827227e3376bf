// Human boids on a navigation runtime of the fixture writer, each with its own meta node, in a
// boid system of their own; owners are stood in for by a flag (on screen) and a message log.
#pragma once

#include "engine/actors/humanboid.h"
#include "engine/actors/tests/navtestsupport.h"

#include <memory>
#include <vector>

namespace kvntest {

class STestBoid : public ZHumanBoid {
public:
    using ZHumanBoid::ZHumanBoid;
    bool OwnerOnScreen() const override { return m_bOnScreen; }
    void OwnerMessage(unsigned short id) override { m_Messages.push_back(id); }

    bool m_bOnScreen = true;
    std::vector<unsigned short> m_Messages;
};

class BoidTest : public ::testing::Test {
protected:
    struct SWalker {
        PF4::ZMetaNode m_Node;
        std::unique_ptr<STestBoid> m_pBoid;
    };

    void SetUp() override { m_pNav = NavRuntimeOf(Kind()); }
    void TearDown() override { Reset(); }
    // Takes every boid out of the system and the runtime.
    void Reset()
    {
        for (auto& w : m_Walkers) {
            m_System.RemoveBoid(w->m_pBoid.get());
            m_pNav->RemoveNode(&w->m_Node);
        }
        m_Walkers.clear();
    }
    virtual const char* Kind() const { return "grid"; }

    // A boid placed at (x, y, z) with lead point, tracker and node there; in the system.
    STestBoid* Add(float x, float z, int state = ZBoid::BOID_ACTIVE)
    {
        auto w = std::make_unique<SWalker>();
        w->m_pBoid = std::make_unique<STestBoid>(int(m_Walkers.size()), m_pNav.get(), &w->m_Node, nullptr);
        w->m_Node.m_pUserData = static_cast<ZBoid*>(w->m_pBoid.get());
        const float at[3] = {x, 0.0f, z};
        w->m_pBoid->TeleportPosition(at);
        w->m_pBoid->m_eState = state;
        STestBoid* boid = w->m_pBoid.get();
        m_System.AddBoid(boid);
        m_Walkers.push_back(std::move(w));
        return boid;
    }
    // A final target as the actor gives it (next, then promoted to current).
    static void Aim(ZHumanBoid* boid, float x, float z, bool final = true)
    {
        const float at[3] = {x, 0.0f, z};
        boid->SetTarget(at, nullptr, 0.0f, final);
        boid->SetTarget();
    }
    void Steps(int n, float dt = 1.0f / 30)
    {
        for (int i = 0; i < n; ++i)
            m_System.Step(dt);
    }

    std::unique_ptr<PF4RunTime::ZData> m_pNav;
    ZBoidSystem m_System;
    std::vector<std::unique_ptr<SWalker>> m_Walkers;
};

}  // namespace kvntest
