// How a dog grades and answers what it perceives: the sound levels per kind, the visual
// classification's rules, and guarding along the area's boundary case by case (a failed closest
// point barks where the dog stands).
#include "scripts/library/animals/tests/dogtestsupport.h"

#include <string>
#include <vector>

namespace {

using kvntest::DogBench;

class DogPerception : public DogBench {
protected:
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

// One pass of GuardAreaState for each case of the boundary (the dog inside, the source as given).
TEST_F(DogPerception, GuardingFollowsBarksOrRunsToTheClosestPointByCase)
{
    struct SCase {
        const char* m_pName;
        uint32_t m_lSourceInside;
        uint32_t m_lDoor;
        float m_fDistance;  // Math__Vdist: the last own position to the source or the area's point
        uint32_t m_lClosestOk;
        float m_fRandom;
        std::vector<std::string> m_Expected;
    };
    const SCase cases[] = {
        {"same side, far", 1, 0, 500.0f, 1, 0.5f, {"follow 900 -150", "anim /Movement/Bark_01"}},
        {"same side, near", 1, 0, 50.0f, 1, 0.5f, {"anim /Movement/Bark_01"}},
        {"door open", 0, 4, 500.0f, 1, 0.5f, {"follow 900 -150", "anim /Movement/Bark_01"}},
        {"other side, at the point", 0, 0, 100.0f, 1, 0.5f, {"anim /Movement/Bark_01"}},
        {"other side, run", 0, 0, 500.0f, 1, 0.5f, {"run 70 80", "anim /Movement/Bark_01"}},
        {"other side, run and face", 0, 0, 500.0f, 1, 0.9f,
         {"runface 70 80", "anim /Movement/Bark_02", "anim /Movement/Bark_01"}},
        {"other side, no closest point", 0, 0, 500.0f, 0, 0.5f, {"anim /Movement/Bark_01"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_pName);
        StandardAnswers();
        BasefuncAnswers();
        DogAnswers();
        m_pWorld->Float("Math__Vdist", c.m_fDistance);
        m_pWorld->Word("Scene__Getdoorstatus", c.m_lDoor);
        m_pWorld->Floats("Engine__Random", {c.m_fRandom});
        const uint32_t ok = c.m_lClosestOk;
        m_pWorld->Function("Zgeom__Getclosestposdirinbox", [ok](ScriptCall* call) {
            if (ok) {
                float* at = reinterpret_cast<float*>(call->m_aWords[3]);
                at[0] = 70.0f;
                at[1] = 0.0f;
                at[2] = 80.0f;
            }
            call->m_lWordResult = ok;
        });
        ZScriptC* dog = GuardDogReacting(HeardDistraction, Interesting);
        // The dog inside, the source as the case says; then every later question alike.
        m_pWorld->Words("Zgeom__Checkworldpointinside", {1, c.m_lSourceInside});
        const size_t from = kvntest::g_DogNotes.m_Lines.size();
        Frames(dog, 8);
        EXPECT_EQ(Current(dog), St(kDog_GuardAreaState));
        std::vector<std::string> pass = Noted("", from);
        if (pass.size() > c.m_Expected.size())
            pass.resize(c.m_Expected.size());
        EXPECT_EQ(pass, c.m_Expected);
        // Quiet barks: GuardAreaState barks without sound until it has seen a body.
        EXPECT_EQ(m_pWorld->Count("Ztk3Actor__Playsound"), 0);
    }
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
