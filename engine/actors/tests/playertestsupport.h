// Player body tests: a small player on the test human skeleton that notes its footprints, a
// movement mode whose bids and answers the test sets and whose control calls it logs, and a
// collision double whose sphere test answers against one box per prim.
#pragma once

#include "engine/actors/movementbase.h"
#include "engine/actors/player.h"
#include "engine/actors/tests/actortestsupport.h"
#include "engine/animphys/collisionbase.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/messageresolver.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kvntest {

class STestPlayer : public ZPlayer {
public:
    using ZPlayer::ZPlayer;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2007DD;

    void MakeFootPrint(bool right) override { m_Feet += right ? 'R' : 'L'; }
    void ControlBody() override { ++m_iControlled; }
    std::string m_Feet;
    int m_iControlled = 0;
};

// A mode whose bid and answer to terminate are set by the test; every control call goes to
// the shared log as "<id><letter>": W asked, T terminate, R remove, G got control, M moved.
class STestMode : public ZMovementBase {
public:
    STestMode(ZPlayer* owner, unsigned id, std::string* log) : ZMovementBase(owner, id), m_pLog(log) {}
    bool WantControl(const float*, const float*, const float*) override
    {
        Note('W');
        return m_bWant;
    }
    bool TerminateControl(bool) override
    {
        Note('T');
        return m_bTerminate;
    }
    void GotControl() override { Note('G'); }
    void RemoveControl() override { Note('R'); }
    bool Move(const float* mat, const float* pos, float* newMat, float* newPos, float* speed) override
    {
        Note('M');
        std::memcpy(newMat, mat, 9 * sizeof(float));
        for (int i = 0; i < 3; ++i)
            newPos[i] = pos[i] + m_vStep[i];
        (void)speed;
        return false;
    }
    void Note(char what)
    {
        if (m_pLog)
            *m_pLog += std::to_string(m_lTypeId) + what + ' ';
    }

    bool m_bWant = false;
    bool m_bTerminate = true;
    float m_vStep[3] = {};
    std::string* m_pLog;
};

// Sphere tests answer against one oriented box per prim (the prim's space): whether the
// ellipsoid's centre comes nearer to the box than its radii along the box axes.
class SBoxCollision : public ZCollisionBase {
public:
    struct SBox {
        float m_vCentre[3];
        float m_vHalf[3];
    };
    bool CheckSphereCollision(uint32_t prim, unsigned, const float* centre, const float*,
                              const float* radii) override
    {
        ++m_iSphereTests;
        auto it = m_Boxes.find(prim);
        if (it == m_Boxes.end())
            return false;
        for (int k = 0; k < 3; ++k)
            if (std::fabs(centre[k] - it->second.m_vCentre[k]) >= it->second.m_vHalf[k] + radii[k])
                return false;
        return true;
    }
    std::map<uint32_t, SBox> m_Boxes;
    int m_iSphereTests = 0;
};

class PlayerTest : public ActorTest {
protected:
    void SetUp() override
    {
        ActorTest::SetUp();
        ZMessageResolver::GetResolvers()->ResolveAll();
        m_pSys->m_fDeltaFrameTime = 1.0f / 30.0f;
        g_lGodMode = 0;
    }
    void TearDown() override
    {
        DeleteScene();
        ZMessageResolver::GetResolvers()->ClearAll();
        ActorTest::TearDown();
    }
    // A class-initialised player with the default modes, standing at the origin.
    STestPlayer* Player(const char* name = "player")
    {
        STestPlayer* player = Make<STestPlayer>(3, name);
        if (player) {
            player->CreateMovements();
            player->ClassInit2();
        }
        return player;
    }
    // Game time in 1/1024-s ticks.
    void SetTicks(int32_t ticks) { m_pSys->m_FrameTime.secs = ticks; }
};

}  // namespace kvntest
