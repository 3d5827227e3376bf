// Locomotion tests: an actor of the actor test scene standing on flat ground, its boid steered
// by hand, and the kit's move set KitWalker (tests/fixtures/scenekit/moveset.py) loaded as the
// game's only move set, its animations named for the actor.
#pragma once

#include "engine/actors/actorturn.h"
#include "engine/actors/humanboid.h"
#include "engine/actors/moveset.h"
#include "engine/actors/tests/actortestsupport.h"
#include "engine/animphys/tests/animtestsupport.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kvntest {

class LocomotionTest : public ActorTest {
protected:
    void SetUp() override
    {
        ActorTest::SetUp();
        m_pPrevious = ZCollisionBase::s_pCollisionBase;
        ZCollisionBase::s_pCollisionBase = &m_Ground;
        m_Ground.m_Ground = [](float, float, float& y, float* n) {
            y = 0.0f;
            n[0] = n[2] = 0.0f;
            n[1] = 1.0f;
            return true;
        };
        ZMoveSets::StaticReset();
        m_pActor = Actor<STestActor>();
        ASSERT_NE(m_pActor, nullptr);
        ASSERT_NE(m_pActor->m_pBoid, nullptr);
    }
    void TearDown() override
    {
        ZMoveSets::StaticReset();
        ZCollisionBase::s_pCollisionBase = m_pPrevious;
        ActorTest::TearDown();
    }

    // Writes and loads the kit's move set and gives it to the game as set 0.
    void LoadKitMoveSet()
    {
        SProcessResult r = RunPython({FixturePath("scenekit/moveset.py"), m_Dir.path()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        ASSERT_TRUE(m_Anm.Load(m_Dir / "moveset.anm"));
        m_pJson = std::make_unique<SJson>(m_Dir / "moveset.json");
        ASSERT_NE(m_pJson->m_pRoot, nullptr);
        std::vector<std::pair<std::string, int>> names;
        const SModJson* anims = ModJsonGet(m_pJson->m_pRoot, "animations");
        for (unsigned i = 0; i < JsonCount(anims); ++i) {
            const SModJson* a = JsonItem(anims, i);
            names.emplace_back(ModJsonString(a, "name", ""), int(ModJsonNumber(a, "index", -1)));
        }
        m_Names.Install(m_pActor, names);
        const SModJson* desc = ModJsonGet(m_pJson->m_pRoot, "set");
        Locomotion::ZSet& set = m_Sets[0];
        const ZAnimTemplatesNames& templates = m_pActor->m_AnimTemplateNames;
        set.m_fTurnRate = float(ModJsonNumber(desc, "turn_rate", 12));
        set.m_iDefaultEntry = int(ModJsonNumber(desc, "default_entry", -1));
        set.m_fAccelerationFactor = float(ModJsonNumber(desc, "acceleration", 1));
        set.m_fDecelerationFactor = float(ModJsonNumber(desc, "deceleration", 1));
        const SModJson* entries = ModJsonGet(desc, "entries");
        set.m_iEntryCount = int(JsonCount(entries));
        for (unsigned i = 0; i < JsonCount(entries); ++i) {
            const SModJson* e = JsonItem(entries, i);
            set.m_Entries[i].Init(templates, 0, 0, 0, 0, ModJsonString(e, "anim", ""));
            set.m_Entries[i].SetFlags(int(ModJsonNumber(e, "kind", 0)));
        }
        const SModJson* transitions = ModJsonGet(desc, "transitions");
        set.m_iTransitionCount = int(JsonCount(transitions));
        for (unsigned i = 0; i < JsonCount(transitions); ++i) {
            const SModJson* t = JsonItem(transitions, i);
            const SModJson* dir = ModJsonGet(t, "dir");
            Locomotion::ZTransition& tr = set.m_Transitions[i];
            tr.Init(templates, int(ModJsonNumber(t, "from", -1)), int(ModJsonNumber(t, "to", -1)),
                    ModJsonString(t, "anim", ""), float(JsonItem(dir, 0)->m_dNumber), float(JsonItem(dir, 1)->m_dNumber));
            tr.SetMirrored(ModJsonBool(t, "mirrored", false));
            tr.SetRootMotion(ModJsonBool(t, "root_motion", false));
        }
        ZMoveSets::m_pSets = m_Sets;
        ZMoveSets::m_iSize = 1;
    }
    const SModJson* Expected(const char* key) const
    {
        return ModJsonGet(ModJsonGet(m_pJson->m_pRoot, "expected"), key);
    }
    static float At(const SModJson* array, unsigned i) { return float(JsonItem(array, i)->m_dNumber); }

    // The boid heading for a final target `goal` units ahead of the body (along -z), its lead
    // point `lead` units ahead, at `speed`.
    void Steer(float goal, float lead, float speed)
    {
        ZHumanBoid* boid = m_pActor->m_pBoid;
        float at[3];
        m_pActor->GetActorWorldPosition(at);
        boid->m_eState = ZBoid::BOID_ACTIVE;
        const float target[3] = {at[0], at[1], at[2] - goal};
        boid->SetTarget(target, nullptr, 0.0f, true);
        boid->SetTarget();
        boid->m_Tracker[0] = at[0], boid->m_Tracker[1] = at[1], boid->m_Tracker[2] = at[2];
        boid->m_kPosition[0] = at[0], boid->m_kPosition[1] = at[1], boid->m_kPosition[2] = at[2] - lead;
        boid->m_fSpeed = boid->m_ActualSpeed = speed;
    }
    void Step(bool wanted = true, float dt = 1.0f / 30.0f)
    {
        float at[3], out[3];
        m_pActor->GetActorWorldPosition(at);
        const float forward[3] = {0.0f, 0.0f, -1.0f};
        // As the frame update marks it.
        if (m_pActor->OnScreen())
            m_pActor->m_LocoFlags &= ~ZActor::kLocoOffScreen;
        else
            m_pActor->m_LocoFlags |= ZActor::kLocoOffScreen;
        m_pActor->LocoFromMotion(at, forward, m_pActor->m_pBoid->m_Tracker, out, wanted, dt);
    }

    SCastCounter m_Ground;
    ZCollisionBase* m_pPrevious = nullptr;
    STestActor* m_pActor = nullptr;
    TempDir m_Dir;
    SLoadedAnm m_Anm;
    std::unique_ptr<SJson> m_pJson;
    SAnimNames m_Names;
    Locomotion::ZSet m_Sets[2];
};

}  // namespace kvntest
