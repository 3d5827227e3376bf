// Game actor tests: game actors on the actor tests' small human skeleton, with the game's game
// data, an on-screen display and a player of the test's own in place, the script messages the
// actors send caught from their trace, and a game actor that notes the steps of its frame.
#pragma once

#include "engine/actors/tests/actortestsupport.h"
#include "engine/foundation/collide.h"
#include "engine/scene/geomcontrol.h"
#include "engine/script/scriptmsgtrace.h"
#include "engine/script/tests/scriptlogcapture.h"
#include "game/actors/tk3actor.h"
#include "game/actors/tk3actordamage.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/osd.h"
#include "game/player/tesker3.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace kvntest {

// A player whose hideable-weapon and fibre-wire answers the test sets.
class STestTesker : public ZTesker3 {
public:
    using ZTesker3::ZTesker3;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003F7;

    bool IsHideableWeapon(ZItem*) override { return m_bHideable; }
    bool IsFiberwireTightened() override { return m_bTight; }
    bool IsFirstPersonCamera(int view, bool) override { return m_bFirstPerson && view == 0; }
    using ZTesker3::IsFirstPersonCamera;
    int ClassCommand(unsigned short id, void* data) override
    {
        m_Commands.push_back(id);
        if (data && std::find(m_RefCommandIds.begin(), m_RefCommandIds.end(), id) != m_RefCommandIds.end()) {
            const unsigned long ref = *static_cast<const unsigned long*>(data);
            ZGEOM* geom = ZGEOM::RefToPtr(ref);
            ZBaseGeom* parent = geom && geom->m_pBaseGeom ? geom->m_pBaseGeom->m_pParent : nullptr;
            m_CommandRefs.emplace_back(id, ref, parent && parent->m_pGeom ? parent->m_pGeom->GetRef() : 0);
        }
        return ZTesker3::ClassCommand(id, data);
    }
    // Keeps the direction of the last hit that brought one.
    void OnZTK3Damage(const ZTK3Damage* damage) override
    {
        if (damage && damage->m_pHit)
            std::memcpy(m_vLastHitSegment, damage->m_pHit->m_vSegment, sizeof m_vLastHitSegment);
        if (damage)
            m_DamageWeapons.push_back(damage->m_rWeapon);
        ZTesker3::OnZTK3Damage(damage);
    }

    std::vector<unsigned short> m_Commands;
    float m_vLastHitSegment[3] = {};
    std::vector<unsigned long> m_DamageWeapons;  // the weapon of every damage record, in order
    // The commands whose data is a geom ref: each with its ref and the ref of that geom's parent
    // when it came (0: none), in order.
    std::vector<unsigned short> m_RefCommandIds;
    std::vector<std::tuple<unsigned short, unsigned long, unsigned long>> m_CommandRefs;

    bool m_bFirstPerson = false;
    bool m_bHideable = false;
    bool m_bTight = false;
};

// A game actor that notes the frame's steps it reaches (and answers the ragdoll as told).
class STraceActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003F8;

    void UpdateDragCarry() override { Note("UpdateDragCarry"); }
    void UpdateAttachDetachElevator() override { Note("UpdateAttachDetachElevator"); }
    void UpdateElevatorState(bool) override { Note("UpdateElevatorState(false)"); }
    void UpdateCollisionSoundAndEffects() override { Note("UpdateCollisionSoundAndEffects"); }
    void HandleClothDragActions() override { Note("HandleClothDragActions"); }
    bool ShouldActorBleed() override
    {
        Note("ShouldActorBleed");
        return m_bBleeds;
    }
    bool CreateBloodPoolAndCheckRetry() override
    {
        Note("CreateBloodPoolAndCheckRetry");
        return m_bPoolRetry;
    }
    void MoveHipOutOfGeometry() override { Note("MoveHipOutOfGeometry"); }
    void ActivateRagdollOrAnim() override { Note("ActivateRagdollOrAnim"); }
    bool ActivateRagdoll(bool on, int a, int b) override
    {
        Note("ActivateRagdoll(" + std::to_string(on) + "," + std::to_string(a) + "," + std::to_string(b) + ")");
        return m_bRagdollWorks;
    }
    void OnRoomChange(ZROOM*) override { Note("OnRoomChange"); }
    void CheckShootableItem(const float*, const float*, unsigned long shooter, unsigned long) override
    {
        Note("CheckShootableItem(" + std::to_string(shooter) + ")");
    }
    void OnProjectileDamage(void*) override { Note("OnProjectileDamage"); }
    void OnZTK3Damage(void*) override { Note("OnZTK3Damage"); }
    void UpdateMouthEmitters() override { Note("UpdateMouthEmitters"); }
    void UpdateDoorUse() override { Note("UpdateDoorUse"); }
    // The engine actor's frame reaches its position step on every path (off screen through
    // UpdatePositionOffScreen, which calls this).
    void UpdatePosition() override
    {
        Note("ZActor::ClassFrameUpdate");
        ZTK3Actor::UpdatePosition();
    }
    void RemovePath(int flag, int reason, bool b) override
    {
        Note("RemovePath(" + std::to_string(flag) + "," + std::to_string(reason) + ")");
        ZTK3Actor::RemovePath(flag, reason, b);
    }
    void LookAt(unsigned long ref) override
    {
        Note("LookAt(" + std::to_string(ref) + ")");
        ZTK3Actor::LookAt(ref);
    }
    void Die() override
    {
        Note("Die");
        ZTK3Actor::Die();
    }
    // The flag word of each "objectvisibleupdate" as the script gets it.
    int ClassCommand(unsigned short id, void* data) override
    {
        const int answer = ZTK3Actor::ClassCommand(id, data);
        if (id == kMsgObjectVisibleUpdate && data)
            m_Updates.push_back(static_cast<SVisibilityRecord*>(data)->m_lFlags);
        return answer;
    }
    void Note(const std::string& step)
    {
        if (m_pTrace)
            m_pTrace->push_back(step);
    }

    std::vector<std::string>* m_pTrace = nullptr;
    std::vector<uint32_t> m_Updates;
    bool m_bBleeds = false;
    bool m_bPoolRetry = false;
    bool m_bRagdollWorks = false;
};

class TK3ActorTest : public ActorTest {
protected:
    void SetUp() override
    {
        ActorTest::SetUp();
        ZTK3Actor::StaticReset();
        m_pBefore = g_pGameData;
        g_pGameData = &m_Game;
        m_pOsd = new ZOSD();
        ScriptTracingMessagesForTests(1);
        m_pCapture = new ScriptLogCapture();
        m_pSys->SetTime(1024);
    }
    void TearDown() override
    {
        delete m_pCapture;
        m_pCapture = nullptr;
        ScriptTracingMessagesForTests(-1);
        delete m_pOsd;
        DeleteScene();
        g_pGameData = m_pBefore;
        ZTK3Actor::StaticReset();
        ActorTest::TearDown();
    }
    STestTesker* Player()
    {
        if (!m_pPlayer) {
            m_pPlayer = Make<STestTesker>(3, "hero");
            if (m_pPlayer)
                m_Game.SetPlayer(m_pPlayer, 0);
        }
        return m_pPlayer;
    }
    static void Place(ZGEOM* geom, float x, float y, float z)
    {
        float m[9], p[3];
        geom->GetRootTM(m, p);
        Place(geom, x, y, z, m);
    }
    // Placed and turned by the matrix m.
    static void Place(ZGEOM* geom, float x, float y, float z, const float* m)
    {
        const float at[3] = {x, y, z};
        ZGEOM* parent = geom->m_pBaseGeom->m_pParent ? geom->m_pBaseGeom->m_pParent->m_pGeom : geom;
        parent->SetRootTM(m, at);
        EngineGeomControl.UpdateMovedGeoms();
    }
    // The script messages traced since the last call: "receiver name bytes(hex)".
    std::vector<std::string> Messages() { return TracedScriptMessages(*m_pCapture); }
    // Frames of the test's clock: `ticks` 1/1024 s each.
    void Step(int32_t ticks)
    {
        m_pSys->SetTime(m_pSys->m_FrameTime.secs + ticks);
        m_pSys->m_fDeltaFrameTime = float(ticks) / 1024.0f;
    }

    ZTK3GameData m_Game;
    ZGameData* m_pBefore = nullptr;
    ZOSD* m_pOsd = nullptr;
    ScriptLogCapture* m_pCapture = nullptr;
    STestTesker* m_pPlayer = nullptr;
};

}  // namespace kvntest
