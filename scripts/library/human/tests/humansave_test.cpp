// A saved game with people in the middle of their errands: the instance's module pointers (the
// three state records, the dialogue texts), its flags and values and the class statics restore
// and save again byte for byte.
#include "scripts/library/human/tests/humantestsupport.h"

#include "engine/script/scriptsave.h"
#include "tests/support/scriptsavebytes.h"

#include <string>

namespace {

class HumanSave : public kvntest::HumanBench {};

TEST_F(HumanSave, PeopleInTheirErrandsRestoreAndSaveAgainByteForByte)
{
    ZScriptC* person = NewHuman("Person");
    ZScriptC* guard = NewHuman("Guard", "kvlib_testguard");
    uint64_t wide = 41;
    guard->Command(kScriptMsg_togglelightswitchonenterroom, &wide);
    guard->SchedUpdate();
    ASSERT_EQ(Root(guard)->m_pCurrent, St(kHm_ToggleLightOnEnterRoomState));
    SHumanVars* v = HVars(person);
    v->m_pStateAfterStandUp = St(kHm_SittingIdleState);
    v->m_pAfterCarState = St(kHm_ExitCarState);
    v->m_pDialogueLineSuffix = Hm().m_szName;
    v->m_nHeldAsShieldAnim = 12;
    Flags(person) |= kHmBurstFire | kHmGetUpFast;
    Hm().m_Statics.savedNextRadioChatterTime = 12.5f;
    Hm().m_Statics.savedBurstShotLimit = -3;
    const SHumanVars before = *v;
    const SHumanStatics statics = Hm().m_Statics;

    auto save = [&] { return kvntest::ScriptSaveBytes({person, guard}); };
    const std::string saved = save();
    // The module pointers are written as references into the module, never as addresses.
    for (const void* p : {static_cast<const void*>(St(kHm_SittingIdleState)), static_cast<const void*>(St(kHm_ExitCarState)),
                          static_cast<const void*>(KvLib::TestGuardPostState()), static_cast<const void*>(Hm().m_szName)}) {
        const std::string raw(reinterpret_cast<const char*>(&p), sizeof p);
        EXPECT_EQ(saved.find(raw), std::string::npos) << p;
    }
    // The game goes on before the load.
    v->m_pStateAfterStandUp = nullptr;
    v->m_pDialogueLineSuffix = nullptr;
    Flags(person) = 0;
    Hm().m_Statics.savedNextRadioChatterTime = 0.0f;
    Hm().m_Statics.savedAnim_Sit_GetUpFront = 0;
    guard->Command(kScriptMsg_sitdown, nullptr);
    guard->SchedUpdate();
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {person, guard}));
    v = HVars(person);
    EXPECT_EQ(v->m_pStateAfterStandUp, St(kHm_SittingIdleState));
    EXPECT_EQ(v->m_pAfterCarState, St(kHm_ExitCarState));
    EXPECT_EQ(v->m_pDialogueLineSuffix, Hm().m_szName);
    EXPECT_EQ(std::memcmp(v, &before, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&Hm().m_Statics, &statics, sizeof statics), 0);
    EXPECT_EQ(Root(guard)->m_pCurrent, St(kHm_ToggleLightOnEnterRoomState));
    EXPECT_EQ(HVars(guard)->m_pLightStateReturnState, KvLib::TestGuardPostState());
    EXPECT_EQ(Root(person)->m_pCurrent, St(kHm_WalkToSuitcasePlaceState));
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
}

}  // namespace
