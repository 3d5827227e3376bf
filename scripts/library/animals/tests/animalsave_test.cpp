// A saved game with a guard dog in the middle of guarding and a poodle in the middle of being
// carried: their variables (the state-local times and positions, the posture, the leash and the
// droppings index among them) and states restore, save again byte for byte and run on as the
// two did unsaved.
#include "scripts/library/animals/poodle.h"
#include "scripts/library/animals/tests/dogtestsupport.h"

#include "engine/script/scriptsave.h"
#include "tests/support/scriptsavebytes.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace {

class AnimalSave : public kvntest::DogBench {
protected:
    ZScriptC* NewPoodle()
    {
        kvntest::STestGeom* geom = Object(m_pRoot, "Poodle");
        auto* script = ZEventBuffer::m_Instance->NewEvent<ZScriptC>();
        geom->AttachEvent(*script);
        ScriptEngine::AttachSceneScripts(m_pLevel);
        script->m_bAttached = true;
        script->m_pClass = ZScriptC::FindScript("alllevels_poodle");
        script->m_pInfo = ZScriptC::CreateScript(script->m_pClass, static_cast<uint32_t>(geom->GetRef()));
        std::vector<uint8_t> props(27, 0);
        const uint32_t owner = 600, leash = 3, list = 620, spot = 610;
        std::memcpy(props.data() + 10, &owner, 4);
        std::memcpy(props.data() + 14, &leash, 4);
        std::memcpy(props.data() + 19, &list, 4);
        std::memcpy(props.data() + 23, &spot, 4);
        ScriptInputBegin(props.data(), static_cast<uint32_t>(props.size()), false);
        script->m_pClass->m_pfnImports(script->m_pInfo->m_pRoot);
        ScriptInputEnd();
        script->m_pScheduled = new ZScheduledScript(script->m_rEvent);
        script->Init2();
        for (int n = 0; n < 3; ++n)
            script->SchedUpdate();
        m_apScripts.push_back(script);
        return script;
    }
};

TEST_F(AnimalSave, AGuardingDogAndACarriedPoodleRestoreSaveAgainAndRunOn)
{
    m_pWorld->Float("Math__Vdist", 500.0f);
    kvntest::SDogProps p{};
    p.m_rArea = 500;
    p.m_rDoor = 501;
    m_pWorld->Word("Zgeom__Checkworldpointinside", 1);
    ZScriptC* dog = NewDog(p);
    PerceptionRecord& r = PcVars(Root(dog))->m_StoredPerception;
    r = {};
    r.m_lKind = HeardDistraction;
    r.m_rSource = 900;
    SPcRecordArgs args{&r};
    PcCallSlot<PcReactToInterestingPerception>(Root(dog), args);
    Frames(dog, 3);
    ASSERT_EQ(Current(dog), St(kDog_GuardAreaState));
    DState(dog)->m_Guard.m_afLastOwnPosition[0] = 17.0f;
    DVars(dog)->m_lPosture = 1;

    ZScriptC* poodle = NewPoodle();
    SPoodleRecords& pd = Module().m_pLibrary->m_Poodle;
    PoodleVars(Root(poodle))->m_iDroppingsIndex = 2;
    BfVars(Root(poodle))->m_lHumanFlags &= ~kPdPlaysIdleBehavior;
    m_pWorld->Word("Ztk3Actor__Getmaxneed", 2);  // asks to be carried
    for (int i = 0; i < 10 && Current(poodle) != &pd.m_aStates[kPd_AskToBePickedUpState].m_State; ++i)
        Frames(poodle, 1);
    m_pWorld->Word("Ztk3Actor__Getmaxneed", 0);
    ASSERT_EQ(Current(poodle), &pd.m_aStates[kPd_AskToBePickedUpState].m_State);
    uint32_t answer[2] = {1, 640};
    poodle->Command(kScriptMsg_evsmdog_pickupresponse, answer);
    Frames(poodle, 3);  // on the carry point, picked up
    ASSERT_EQ(Current(poodle), &pd.m_aStates[kPd_CarriedByOwnerState].m_State);

    const SDogVars dogBefore = *DVars(dog);
    const UDogStateVars dogStateBefore = *DState(dog);
    const SPoodleVars poodleBefore = *PoodleVars(Root(poodle));
    auto save = [&] { return kvntest::ScriptSaveBytes({dog, poodle}); };
    const std::string saved = save();
    // The script-save fuzz target's seed of the animals' road (its first byte 3).
    kvntest::WriteScriptSaveSeed("animals_midstate", '\3', saved);
    // What the two do from here on when never saved: 40 frames, the natives they call and what
    // they play and where they move, with the clock and the random numbers as they stood (the
    // load notes the states it rebuilds, which a run that was never saved does not).
    const float savedAt = m_fNow;
    auto run = [&] {
        m_fNow = savedAt;
        m_pWorld->Lcg("Engine__Random", 4242);
        const size_t trace = m_pWorld->m_Trace.size();
        const size_t notes = kvntest::g_DogNotes.m_Lines.size();
        for (int n = 0; n < 40; ++n) {
            m_fNow += 0.1f;
            for (ZScriptC* s : {dog, poodle})
                s->SchedUpdate();
        }
        std::vector<std::string> out;
        for (size_t i = trace; i < m_pWorld->m_Trace.size(); ++i) {
            if (m_pWorld->m_Trace[i].find("__") != std::string::npos)
                out.push_back(m_pWorld->m_Trace[i]);
        }
        out.insert(out.end(), kvntest::g_DogNotes.m_Lines.begin() + static_cast<std::ptrdiff_t>(notes),
                   kvntest::g_DogNotes.m_Lines.end());
        return out;
    };
    const std::vector<std::string> unsaved = run();
    _STATECONTROLLER* const dogAfter = Current(dog);
    _STATECONTROLLER* const poodleAfter = Current(poodle);
    EXPECT_NE(poodleAfter, &pd.m_aStates[kPd_CarriedByOwnerState].m_State);
    ASSERT_FALSE(unsaved.empty());
    // The game goes on before the load.
    DVars(dog)->m_lPosture = 2;
    DState(dog)->m_Guard.m_fGuardEndTime = 0.0f;
    PoodleVars(Root(poodle))->m_iDroppingsIndex = -1;
    poodle->Command(kScriptMsg_evsmdog_slip, nullptr);
    Frames(poodle, 2);
    ASSERT_TRUE(kvntest::ScriptLoadBytes(saved, {dog, poodle}));
    // Up to the last field: the record's tail is the base's alignment, not the dog's.
    EXPECT_EQ(std::memcmp(DVars(dog), &dogBefore, offsetof(SDogVars, m_lPosture) + sizeof dogBefore.m_lPosture), 0);
    EXPECT_EQ(std::memcmp(DState(dog), &dogStateBefore, sizeof dogStateBefore), 0);
    EXPECT_EQ(std::memcmp(PoodleVars(Root(poodle)), &poodleBefore, sizeof poodleBefore), 0);
    EXPECT_EQ(Current(dog), St(kDog_GuardAreaState));
    EXPECT_EQ(Current(poodle), &pd.m_aStates[kPd_CarriedByOwnerState].m_State);
    EXPECT_TRUE(save() == saved) << "the restored scripts save as they were saved";
    // And they run on as if never saved: the carry ends in the owner's care, the guard barks on
    // until its time is up.
    const size_t notes = kvntest::g_DogNotes.m_Lines.size();
    EXPECT_EQ(run(), unsaved);
    EXPECT_EQ(Current(poodle), poodleAfter);
    EXPECT_EQ(Current(dog), dogAfter);
    EXPECT_FALSE(Noted("anim /Movement/PutDown_Dog", notes).empty());
    EXPECT_FALSE(Noted("follow 900", notes).empty());
}

}  // namespace
