// The fight states' handlers against each other, every state of the attack standing still: the
// cover states drop the suspect's sighting and the lost sight but the waiting one, which aims;
// a shot from anyone sends the shooter in cover down unless its cover ignores fire; the style
// already in force changes nothing; others' shots ask no step of the engagement or the flanker.
#include "scripts/library/human/tests/humanhunttestsupport.h"

#include <string>
#include <vector>

namespace {

using kvntest::FightBench;

KVN_BEHAVE_NOTE(CombatHunt, 0)
KVN_BEHAVE_NOTE(CombatFilter, 0)

class HumanCombatMessages : public FightBench {
protected:
    void SetUp() override
    {
        FightBench::SetUp();
        for (int i = kHm_AttackTargetState; i <= kHm_ReactInElevatorState; ++i) {
            SBfState& st = Hm().m_aStates[i];
            Replace(&st.m_Run, &Alllevels_Basefunc_SuspendingRun);
            Replace(&st.m_Enter, &Alllevels_Basefunc_EmptyStateFunction);
            Replace(&st.m_Destroy, &Alllevels_Basefunc_EmptyStateFunction);
        }
        Replace(Slot(HmStartHuntingTarget::kIndex), &BehaveNote_CombatHunt);
    }
};

TEST_F(HumanCombatMessages, EachFightStateTakesOrDropsItsMessages)
{
    ZScriptC* s = Fighter("Messaged");
    HVars(s)->m_iAttackStyle = 2;
    struct SCase {
        const char* m_pWhat;
        EHumanState m_eIn;
        unsigned short m_nId;
        uint32_t m_lKind;     // a perception's; the style; a shot's side
        uint32_t m_rSource;   // a perception's source; a shot's shooter
        int32_t m_iCoverState;
        EHumanState m_eTo;
        bool m_bHunts;
    };
    const SCase cases[] = {
        {"cover drops the suspect", kHm_BlindFireFromCoverState, kScriptMsg_perception, 1, kPlayer, 0,
         kHm_BlindFireFromCoverState, false},
        {"cover drops the lost sight", kHm_RunToCoverState, kScriptMsg_perception, 16, kPlayer, 0,
         kHm_RunToCoverState, false},
        {"the attack hunts the lost sight", kHm_AimAndShootState, kScriptMsg_perception, 16, kPlayer, 0,
         kHm_AimAndShootState, true},
        {"waiting aims at the suspect", kHm_WaitInCoverState, kScriptMsg_perception, 1, kPlayer, 0,
         kHm_AimWhileInCoverState, false},
        {"waiting shoots at a reload", kHm_WaitInCoverState, kScriptMsg_perception, 27, kPlayer, 0,
         kHm_ShootFromCoverState, false},
        {"waiting aims when damaged", kHm_WaitInCoverState, kScriptMsg_perception, 38, kPlayer, 0,
         kHm_AimWhileInCoverState, false},
        {"a shot from anyone sends the shooter down", kHm_ShootFromCoverState, kScriptMsg_tk3underfire, 0, 4242, 0,
         kHm_WaitInCoverState, false},
        {"not in a cover that ignores fire", kHm_ShootFromCoverState, kScriptMsg_tk3underfire, 0, 4242, 3,
         kHm_ShootFromCoverState, false},
        {"the style in force changes nothing", kHm_AimAndShootState, kScriptMsg_fightcontroller_changeattackstyle, 2,
         0, 0, kHm_AimAndShootState, false},
        {"a new style without cover engages anew", kHm_AimAndShootState,
         kScriptMsg_fightcontroller_changeattackstyle, 3, 0, 0, kHm_EngageTargetState, false},
        {"the closet drops the lost sight", kHm_KillTeskerInClosetState, kScriptMsg_perception, 16, 620, 0,
         kHm_KillTeskerInClosetState, false},
        {"standby attacks at a call for help", kHm_StandbyForFightState, kScriptMsg_perception, 17, 620, 0,
         kHm_AttackTargetState, false},
        {"standby attacks the suspect", kHm_StandbyForFightState, kScriptMsg_perception, 1, kPlayer, 0,
         kHm_AttackTargetState, false},
        {"the shield drops the hostage's sighting", kHm_AttackHumanShieldState, kScriptMsg_perception, 3, kPlayer, 0,
         kHm_AttackHumanShieldState, false},
        {"the shield flanks a reloading player", kHm_AttackHumanShieldState, kScriptMsg_perception, 27, kPlayer, 0,
         kHm_FlankTargetState, false},
        {"not another's reload", kHm_AttackHumanShieldState, kScriptMsg_perception, 27, 620, 0,
         kHm_AttackHumanShieldState, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pWhat);
        ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
        ChangeTo(s, St(c.m_eIn));
        ASSERT_EQ(Root(s)->m_pCurrent, St(c.m_eIn));
        BVars(s)->m_CoverSlot.m_iCode = c.m_iCoverState;
        HVars(s)->m_iAttackStyle = 2;
        m_pWorld->m_Trace.clear();
        if (c.m_nId == kScriptMsg_perception) {
            PerceptionRecord r{};
            r.m_lKind = c.m_lKind;
            r.m_rSource = c.m_rSource;
            s->Command(c.m_nId, &r);
        } else if (c.m_nId == kScriptMsg_tk3underfire) {
            kvntest::SFightFire fire{c.m_lKind, c.m_rSource, 0, {}};
            s->Command(c.m_nId, &fire);
        } else {
            int32_t style = static_cast<int32_t>(c.m_lKind);
            s->Command(c.m_nId, &style);
        }
        s->SchedUpdate();
        EXPECT_EQ(Root(s)->m_pCurrent, St(c.m_eTo));
        EXPECT_EQ(!Rows({"CombatHunt"}).empty(), c.m_bHunts);
    }
    // What the fight states do not drop goes on to the class handlers (the converter's filter
    // sees it): the attack's lost sight, its hiding player and its hostage sighting too.
    Replace(Slot(PcFilterPerceptionEvent::kIndex), &BehaveNote_CombatFilter);
    struct SOn {
        EHumanState m_eIn;
        uint32_t m_lKind;
        bool m_bOn;
    };
    for (const SOn& c : {SOn{kHm_AimAndShootState, 16, true}, SOn{kHm_AimAndShootState, 0, true},
                         SOn{kHm_AimAndShootState, 3, true}, SOn{kHm_BlindFireFromCoverState, 16, false},
                         SOn{kHm_BlindFireFromCoverState, 1, false}, SOn{kHm_RunToCoverState, 1, false},
                         SOn{kHm_AttackHumanShieldState, 3, false}, SOn{kHm_HuntTargetState, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.m_eIn << " kind " << c.m_lKind);
        ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
        ChangeTo(s, St(c.m_eIn));
        m_pWorld->m_Trace.clear();
        PerceptionRecord r{};
        r.m_lKind = c.m_lKind;
        r.m_rSource = kPlayer;
        s->Command(kScriptMsg_perception, &r);
        EXPECT_EQ(!Rows({"CombatFilter"}).empty(), c.m_bOn);
    }
    // Others' shots ask no side step of the engagement or the flanker; the player's do.
    for (EHumanState st : {kHm_EngageTargetState, kHm_FlankTargetState}) {
        for (uint32_t shooter : {4242u, kPlayer}) {
            SCOPED_TRACE(testing::Message() << st << " shot by " << shooter);
            ChangeTo(s, St(kHm_WalkToSuitcasePlaceState));
            ChangeTo(s, St(st));
            HmAttackVars(Root(s))->m_lEngageFlags = 0;
            kvntest::SFightFire fire{1, shooter, 0, {}};
            s->Command(kScriptMsg_tk3underfire, &fire);
            // The engagement's right-step bit is 2, the flanker's 4.
            const uint32_t right = st == kHm_EngageTargetState ? 2u : kHmFlankStepRightRequest;
            EXPECT_EQ(HmAttackVars(Root(s))->m_lEngageFlags, shooter == kPlayer ? right : 0u);
        }
    }
}

}  // namespace
