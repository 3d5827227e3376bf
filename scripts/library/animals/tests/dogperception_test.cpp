// How a dog grades and answers what it perceives: the sound levels per kind, the visual
// classification's rules, and guarding along the area's boundary case by case in both guard
// states (a failed closest point barks where the dog stands), a body, the end and a hurt.
#include "scripts/library/animals/tests/dogtestsupport.h"

#include <string>
#include <vector>

namespace {

using kvntest::DogBench;

class DogPerception : public DogBench {
protected:
    // A guard dog inside its area, with the source 900 inside or out: positions answer x = 1 for
    // everyone but the source (x = 2), and the area holds x = 1 and, as asked, x = 2. Its barks are
    // noted "bark <variant> <heard>"; taking its last position again is noted "pos".
    ZScriptC* GuardDogOnTheBoundary(uint32_t sourceInside, bool /*perceiving*/, const char* name = "Dog")
    {
        m_lSourceInside = sourceInside;
        m_pWorld->Function("Zgeom__Getposition", [this](ScriptCall* c) {
            float* at = reinterpret_cast<float*>(c->m_aWords[0]);
            at[0] = c->m_aWords[1] == 900 ? 2.0f : 1.0f;
            at[1] = at[2] = 0.0f;
            if (m_pLastOwn && at == m_pLastOwn)
                kvntest::g_DogNotes.m_Lines.push_back("pos");
        });
        m_pWorld->Function("Zgeom__Checkworldpointinside", [this](ScriptCall* c) {
            const float* at = reinterpret_cast<const float*>(c->m_aWords[1]);
            c->m_lWordResult = at[0] == 1.0f ? 1u : (at[0] == 2.0f ? m_lSourceInside : 0u);
        });
        m_pWorld->Function("Zgeom__Getclosestposdirinbox", [this](ScriptCall* c) {
            if (m_bClosestOk) {
                float* at = reinterpret_cast<float*>(c->m_aWords[3]);
                at[0] = 70.0f;
                at[1] = 0.0f;
                at[2] = 80.0f;
            }
            c->m_lWordResult = m_bClosestOk ? 1u : 0u;
        });
        if (!m_bBarkStubbed) {
            Stub(Dog().m_aSlots[DogPlayBarkSound::kIndex - kDogFirstOwnSlot], &NotedBark);
            m_bBarkStubbed = true;
        }
        kvntest::SDogProps p{};
        p.m_rArea = 500;
        p.m_rDoor = 501;
        ZScriptC* dog = NewDog(p, name);
        Frames(dog, 3);
        m_pLastOwn = DogStateVars(Root(dog))->m_Guard.m_afLastOwnPosition;
        return dog;
    }
    // The reaction of a guard dog: a shot (Threatening) for the perceiving state, else `kind`.
    void React(ZScriptC* dog, bool perceiving, uint32_t kind = HeardDistraction)
    {
        PerceptionRecord& r = PcVars(Root(dog))->m_StoredPerception;
        r = {};
        r.m_lKind = perceiving ? uint32_t(HeardShot) : kind;
        r.m_rSource = 900;
        r.m_lLevel = perceiving ? uint32_t(Threatening) : uint32_t(Interesting);
        SPcRecordArgs args{&r};
        if (perceiving)
            PcCallSlot<PcReactToThreateningPerception>(Root(dog), args);
        else
            PcCallSlot<PcReactToInterestingPerception>(Root(dog), args);
    }
    static float NotedBark(_ScriptState* ctx)
    {
        KVN_BEGIN(SDogBarkArgs, 0);
        kvntest::g_DogNotes.m_Lines.push_back("bark " + std::to_string(self->m_Locals.m_lVariant) + " " +
                                              std::to_string(self->m_Locals.m_lAudible));
        kvntest::dogstub::Tick(kvntest::g_DogNotes.m_fAnimSeconds);
        KVN_SLEEP(kBfWaitFrame);
        KVN_RETURN();
        KVN_END();
    }

    uint32_t m_lSourceInside = 1;
    bool m_bClosestOk = true;
    bool m_bBarkStubbed = false;
    const float* m_pLastOwn = nullptr;

    // A guard dog (placed inside its area) that perceives `kind` from `source` at `level`.
    ZScriptC* GuardDogReacting(uint32_t kind, uint32_t level, uint32_t source = 900)
    {
        kvntest::SDogProps p{};
        p.m_rArea = 500;
        p.m_rDoor = 501;
        m_pWorld->Word("Zgeom__Checkworldpointinside", 1);
        ZScriptC* dog = NewDog(p);
        Frames(dog, 3);
        PerceptionRecord& r = PcVars(Root(dog))->m_StoredPerception;
        r = {};
        r.m_lKind = kind;
        r.m_rSource = source;
        r.m_lLevel = level;
        SPcRecordArgs args{&r};
        if (level >= Threatening)
            PcCallSlot<PcReactToThreateningPerception>(Root(dog), args);
        else
            PcCallSlot<PcReactToInterestingPerception>(Root(dog), args);
        return dog;
    }
};

TEST_F(DogPerception, SoundKindsTakeTheDogsLevelsAndExplosionsAndMoaningKeepTheDefaults)
{
    ZScriptC* dog = NewDog();
    const uint32_t* levels = PcVars(Root(dog))->m_alSoundLevels;
    // Kinds 19-32: shot, pain, impact, explosion, death cry, strangling, silenced shot, throat
    // cut, reload, moaning, footsteps, distraction, help request, door.
    const uint32_t expected[14] = {4, 4, 1, 3, 4, 1, 1, 1, 0, 2, 0, 1, 0, 0};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(levels[i], expected[i]) << "kind " << (HeardShot + i);
}

TEST_F(DogPerception, VisualRulesGradeInTheirOrder)
{
    struct SCase {
        uint32_t m_lFlags;
        uint32_t m_lPerceptionFlags;
        bool m_bSame;
        uint32_t m_lLevel;
    };
    auto b = [](int n) { return 1u << n; };
    const SCase cases[] = {
        {0, 0, false, 0},
        {b(24), 0, false, 4},                    // violence
        {0, 0, true, 4},                         // the fight target in its suit
        {b(27), 0, false, 4},                    // an unallowed zone
        {b(27), kPcIgnoreZones, false, 0},       // ... for a dog that disregards zones
        {b(27) | b(17), kPcIgnoreZones, false, 1},
        {b(26), 0, false, 1},
        {b(22), 0, false, 1},
        {b(17), 0, false, 1},
        {b(29), 0, false, 0},                    // a body alone
        {b(29) | b(5), 0, false, 1},
        {b(29) | b(6), 0, false, 1},
        {b(29) | b(7), 0, false, 1},
        {b(5) | b(6) | b(7), 0, false, 0},
        {b(24) | b(26), 0, false, 4},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(DogVisualLevel(c.m_lFlags, c.m_lPerceptionFlags, c.m_bSame), c.m_lLevel) << std::hex << c.m_lFlags;

    // Through the slot, with the converter's final adjustment (slot 11) after the dog's rules.
    ZScriptC* dog = NewDog();
    PerceptionRecord r{};
    r.m_rSource = 77;
    SPcClassifyLevelArgs running{b(17), 0, 99, 0, &r};
    PcCallSlot<DogClassifyPerceptionLevel>(Root(dog), running);
    EXPECT_EQ(running.m_lResult, 1u);
    SPcClassifyLevelArgs violent{b(24), 0, 99, 0, &r};
    PcCallSlot<DogClassifyPerceptionLevel>(Root(dog), violent);
    EXPECT_EQ(violent.m_lResult, 4u);
}

// One pass of each guard state for each case of the boundary (the dog inside, the source 900 as
// the case puts it). The barks are noted with their variant and whether they are heard, and
// "pos" is the dog's last position being taken again, so the order of the two shows.
TEST_F(DogPerception, GuardingFollowsBarksOrRunsToTheClosestPointByCaseInBothStates)
{
    struct SCase {
        const char* m_pName;
        bool m_bPerceiving;  // GuardAreaPerceivingState on a shot, else GuardAreaState on a distraction
        uint32_t m_lSourceInside;
        uint32_t m_lDoor;
        float m_fDistance;  // Math__Vdist: the last own position to the source or the area's point
        uint32_t m_lClosestOk;
        float m_fRandom;
        std::vector<std::string> m_Expected;  // one pass and the first line of the next
    };
    const SCase cases[] = {
        {"same side, far", false, 1, 0, 500.0f, 1, 0.5f, {"follow 900 -150", "pos", "bark 0 0", "follow 900 -150"}},
        {"same side, near", false, 1, 0, 50.0f, 1, 0.5f, {"bark 0 0", "bark 0 0"}},
        {"door open", false, 0, 4, 500.0f, 1, 0.5f, {"follow 900 -150", "pos", "bark 0 0", "follow 900 -150"}},
        {"other side, at the point", false, 0, 0, 100.0f, 1, 0.5f, {"bark 0 0", "bark 0 0"}},
        {"other side, run", false, 0, 0, 500.0f, 1, 0.5f, {"run 70 80", "pos", "bark 0 0", "run 70 80"}},
        {"other side, run and face", false, 0, 0, 500.0f, 1, 0.9f,
         {"runface 70 80", "bark 2 0", "pos", "bark 0 0", "runface 70 80"}},
        {"other side, no closest point", false, 0, 0, 500.0f, 0, 0.5f, {"bark 0 0", "bark 0 0"}},
        {"perceiving: same side, far", true, 1, 0, 500.0f, 1, 0.5f,
         {"follow 900 -150", "pos", "bark 1 1", "follow 900 -150"}},
        {"perceiving: same side, near", true, 1, 0, 50.0f, 1, 0.5f, {}},  // a pass that does nothing
        {"perceiving: door open", true, 0, 4, 500.0f, 1, 0.5f, {"follow 900 -150", "pos", "bark 1 1", "follow 900 -150"}},
        {"perceiving: other side, at the point", true, 0, 0, 100.0f, 1, 0.5f, {"bark 1 1", "bark 1 1"}},
        {"perceiving: other side, run", true, 0, 0, 500.0f, 1, 0.5f, {"run 70 80", "bark 1 1", "pos", "run 70 80"}},
        {"perceiving: other side, run and face", true, 0, 0, 500.0f, 1, 0.9f,
         {"runface 70 80", "bark 2 1", "pos", "runface 70 80"}},
        {"perceiving: other side, no closest point", true, 0, 0, 500.0f, 0, 0.5f, {"bark 1 1", "bark 1 1"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        ZScriptC* dog = GuardDogOnTheBoundary(c.m_lSourceInside, c.m_bPerceiving);
        m_pWorld->Float("Math__Vdist", c.m_fDistance);
        m_pWorld->Word("Scene__Getdoorstatus", c.m_lDoor);
        m_pWorld->Floats("Engine__Random", {c.m_fRandom});
        m_bClosestOk = c.m_lClosestOk != 0;
        React(dog, c.m_bPerceiving);
        const size_t from = kvntest::g_DogNotes.m_Lines.size();
        Frames(dog, 8);
        EXPECT_EQ(Current(dog), St(c.m_bPerceiving ? kDog_GuardAreaPerceivingState : kDog_GuardAreaState));
        std::vector<std::string> pass = Noted("", from);
        if (!pass.empty() && pass.front() == "pos")
            pass.erase(pass.begin());  // the state's entry
        // A case that expects nothing looks at every frame: none of them may move or bark.
        if (!c.m_Expected.empty() && pass.size() > c.m_Expected.size())
            pass.resize(c.m_Expected.size());
        EXPECT_EQ(pass, c.m_Expected);
    }
}

// GuardAreaState on a body registers it once and barks aloud from then on; both states end after
// 30 s; a hurt from outside the area is not attacked but goes on like any other perception.
TEST_F(DogPerception, GuardingABodyTheThirtySecondEndAndAHurtFromOutside)
{
    ZScriptC* dog = GuardDogOnTheBoundary(1, false);
    m_pWorld->Float("Math__Vdist", 500.0f);
    React(dog, false, SeenBody);
    const size_t from = kvntest::g_DogNotes.m_Lines.size();
    Frames(dog, 4);
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Registerdeadbody"),
              (std::vector<std::string>{"Ztk3Actor__Registerdeadbody(" + G(dog) + ", 900)"}));
    std::vector<std::string> pass = Noted("bark", from);
    ASSERT_GE(pass.size(), 2u);
    EXPECT_EQ(pass[0], "bark 0 1");
    EXPECT_EQ(pass[1], "bark 0 1");

    for (bool perceiving : {false, true}) {
        SCOPED_TRACE(perceiving ? "perceiving" : "guarding");
        ZScriptC* guard = GuardDogOnTheBoundary(1, perceiving, "Guard");
        m_pWorld->Float("Math__Vdist", 50.0f);  // near: the barking guard or the idle perceiving one
        kvntest::g_DogNotes.m_fAnimSeconds = 0.0f;
        kvntest::g_DogNotes.m_fMoveSeconds = 0.0f;
        React(guard, perceiving);
        const EDogState in = perceiving ? kDog_GuardAreaPerceivingState : kDog_GuardAreaState;
        Frames(guard, 29, 1.0f);
        EXPECT_EQ(Current(guard), St(in));
        Frames(guard, 3, 1.0f);
        EXPECT_NE(Current(guard), St(in));
        EXPECT_NE(Current(guard)->m_pParent, St(kDog_state3));
        kvntest::g_DogNotes.m_fAnimSeconds = 1.0f;
        kvntest::g_DogNotes.m_fMoveSeconds = 1.0f;
    }

    ZScriptC* hurtDog = GuardDogOnTheBoundary(0, true, "Hurt");
    m_pWorld->Float("Math__Vdist", 50.0f);
    React(hurtDog, true);
    Frames(hurtDog, 2);
    PerceptionRecord hurt{};
    hurt.m_lKind = Damaged;
    hurt.m_rSource = 900;  // outside, as the case puts the source
    Perceive(hurtDog, hurt);
    Frames(hurtDog, 2);
    EXPECT_NE(Current(hurtDog), St(kDog_ChaseAndBiteTargetState));
    EXPECT_NE(PcVars(Root(hurtDog))->m_rFightTarget, 900u);
}

TEST_F(DogPerception, ThePerceivingGuardChasesAnAudibleSoundAndAttacksASighting)
{
    m_pWorld->Float("Math__Vdist", 500.0f);
    ZScriptC* dog = GuardDogReacting(HeardShot, Threatening);
    m_pWorld->Words("Zgeom__Checkworldpointinside", {1, 1});
    const size_t from = kvntest::g_DogNotes.m_Lines.size();
    Frames(dog, 4);
    EXPECT_EQ(Current(dog), St(kDog_GuardAreaPerceivingState));
    const std::vector<std::string> pass = Noted("", from);
    ASSERT_GE(pass.size(), 2u);
    EXPECT_EQ(pass[0], "follow 900 -150");
    EXPECT_EQ(pass[1], "anim /Movement/Bark_01");
    EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Playsound")[0], "Ztk3Actor__Playsound(" + G(dog) + ", 15)");

    // A hurt from inside the area is attacked at once.
    PerceptionRecord hurt{};
    hurt.m_lKind = Damaged;
    hurt.m_rSource = 901;
    Perceive(dog, hurt);
    Frames(dog, 2);
    EXPECT_EQ(Current(dog), St(kDog_ChaseAndBiteTargetState));
    EXPECT_EQ(PcVars(Root(dog))->m_rFightTarget, 901u);
    EXPECT_EQ(PcVars(Root(dog))->m_StoredPerception.m_lKind, uint32_t(LostSource));
}

}  // namespace
