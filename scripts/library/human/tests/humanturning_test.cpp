// Turning by an angle against tests/fixtures/turn_oracle.py over 0-360 degrees in half-degree
// steps, the facing threshold, and FaceTargetAndSpeak's levels as a table.
#include "scripts/library/human/tests/humanbehavetestsupport.h"

#include "tests/support/testsupport.h"

#include <sstream>

namespace {

using kvntest::BehaveBench;

KVN_BEHAVE_NOTE(DrawWeapon, 1)
KVN_BEHAVE_NOTE(AimWeaponAtObject, 2)
KVN_BEHAVE_NOTE(BeforeSpeaking, 1)
KVN_BEHAVE_NOTE(AfterSpeaking, 1)
KVN_BEHAVE_NOTE(TurnByAngle, 2)

class HumanTurning : public BehaveBench {};

TEST_F(HumanTurning, EveryHalfDegreeTakesTheOraclesRowMirroringAndSpeed)
{
    kvntest::SProcessResult py = kvntest::RunPython({kvntest::FixturePath("turn_oracle.py")});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    ZScriptC* s = NewDrivenGuard();
    NoteAnimations();
    std::istringstream lines(py.out);
    int rows = 0;
    for (std::string line; std::getline(lines, line); ++rows) {
        std::istringstream in(line);
        float angle = 0.0f, speed = 0.0f;
        int quick = 0, mirrored = 0;
        std::string path;
        in >> angle >> quick >> path >> mirrored >> speed;
        ASSERT_FALSE(in.fail()) << line;
        const SHmTurnChoice c = HmTurnChoice(angle, quick != 0);
        EXPECT_EQ(*c.m_pAnim, static_cast<int16_t>(AnimId(path))) << line;
        EXPECT_EQ(c.m_lFlags, mirrored ? 0x8001u : 1u) << line;
        EXPECT_EQ(c.m_fSpeed, speed) << line;
    }
    EXPECT_EQ(rows, 1442);

    // The call itself: the facing turned by the angle and negated, at the actor's position.
    m_pWorld->Function("Zgeom__Getposdir", [](ScriptCall* c) {
        auto* pos = reinterpret_cast<float*>(c->m_aWords[1]);
        auto* dir = reinterpret_cast<float*>(c->m_aWords[2]);
        pos[0] = 5.0f, pos[1] = 0.0f, pos[2] = 7.0f;
        dir[0] = 0.0f, dir[1] = 0.0f, dir[2] = 1.0f;
    });
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(s, Slot(HmTurnByAngle::kIndex), SHmTurnArgs{0, 170.0f, {}, {}}));
    ASSERT_TRUE(DriveToEnd(s, Slot(HmTurnByAngle::kIndex), SHmTurnArgs{1, 170.0f, {}, {}}));
    EXPECT_EQ(Rows({"interpolated"}), (std::vector<std::string>{"interpolated " + Id("/Turn/Left_180") + " 1 x1",
                                                                 "interpolated " + Id("/Turn/Left_180_Quick") +
                                                                     " 32769 x2"}));
    EXPECT_EQ(m_pWorld->Lines("Math__Vrot").size(), 2u);
    EXPECT_EQ(m_pWorld->Lines("Math__Vneg").size(), 2u);
}

TEST_F(HumanTurning, FacingTurnsOnlyBeyondTheThresholdEitherWay)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Slot(HmTurnByAngle::kIndex), &BehaveNote_TurnByAngle);
    struct SCase {
        float m_fAngle;  // the native's answer
        bool m_bTurns;
        float m_fTurnedBy;
    };
    const std::vector<SCase> cases = {{0.0f, false, 0},     {10.0f, false, 0},   {10.5f, true, 10.5f},
                                      {-10.0f, false, 0},   {350.0f, false, 0},  {349.5f, true, 349.5f},
                                      {-20.0f, true, 340.0f}, {180.0f, true, 180.0f}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.m_fAngle);
        m_pWorld->Float("Zgeom__Getangletodir", c.m_fAngle);
        m_pWorld->Float("Zgeom__Getangletoobject", c.m_fAngle);
        m_pWorld->Float("Zgeom__Getangletogeomdir", c.m_fAngle);
        SHmFaceDirectionArgs dir{1, 10.0f, {1, 0, 0}, 9};
        ASSERT_TRUE(DriveToEnd(s, Slot(HmTurnToFaceDirection::kIndex), dir));
        EXPECT_EQ(Result<SHmFaceDirectionArgs>().m_lResult, c.m_bTurns ? 1u : 0u);
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_TurnToFaceObject, SBfCopyArgs{1, 10.0f, 77, 9}));
        EXPECT_EQ(Result<SBfCopyArgs>().m_lResult, c.m_bTurns ? 1u : 0u);
        ASSERT_TRUE(DriveToEnd(s, Slot(HmCopyActorToReference::kIndex), SBfCopyArgs{0, 10.0f, 77, 9}));
        EXPECT_EQ(Result<SBfCopyArgs>().m_lResult, c.m_bTurns ? 1u : 0u);
        const std::vector<std::string> turns = Rows({"TurnByAngle"});
        uint32_t bits = 0;
        std::memcpy(&bits, &c.m_fTurnedBy, 4);
        if (c.m_bTurns)
            EXPECT_EQ(turns, (std::vector<std::string>{"TurnByAngle 1 " + std::to_string(bits),
                                                       "TurnByAngle 1 " + std::to_string(bits),
                                                       "TurnByAngle 0 " + std::to_string(bits)}));
        else
            EXPECT_TRUE(turns.empty());
        m_pWorld->m_Trace.clear();
    }
    // No object, or the actor itself, or no reference: no turn and no angle asked.
    for (uint32_t object : {0u, static_cast<uint32_t>(Root(s)->m_rGeom)}) {
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_TurnToFaceObject, SBfCopyArgs{1, 10.0f, object, 9}));
        EXPECT_EQ(Result<SBfCopyArgs>().m_lResult, 0u);
    }
    ASSERT_TRUE(DriveToEnd(s, Slot(HmCopyActorToReference::kIndex), SBfCopyArgs{0, 10.0f, 0, 9}));
    EXPECT_EQ(Result<SBfCopyArgs>().m_lResult, 0u);
    EXPECT_TRUE(m_pWorld->Lines("Zgeom__Getangletoobject").empty());
    EXPECT_TRUE(m_pWorld->Lines("Zgeom__Getangletogeomdir").empty());
}

TEST_F(HumanTurning, FaceTargetAndSpeakGradesItsGestureByLevel)
{
    ZScriptC* s = NewDrivenGuard();
    NoteAnimations();
    Replace(&Hm().m_DrawWeapon, &BehaveNote_DrawWeapon);
    Replace(Slot(HmAimWeaponAtObject::kIndex), &BehaveNote_AimWeaponAtObject);
    Replace(Slot(HmBeforeSpeakingToTarget::kIndex), &BehaveNote_BeforeSpeaking);
    Replace(Slot(HmAfterSpeakingToTarget::kIndex), &BehaveNote_AfterSpeaking);
    m_pWorld->Float("Zgeom__Getangletoobject", 90.0f);
    const std::string g = G(s);
    const std::string d1 = "anim " + Id("/AI/Deny_Access_01") + " 1";
    const std::string d2 = "anim " + Id("/AI/Deny_Access_02") + " 1";
    const std::string d3 = "anim " + Id("/AI/Deny_Access_03") + " 1";
    const std::string d4 = "anim " + Id("/AI/Deny_Access_04") + " 1";
    auto around = [&](int level, std::vector<std::string> middle) {
        const int after = level > 3 ? 3 : level;
        std::vector<std::string> out = {"Ztk3Actor__Disableubholdanims(" + g + ")",
                                        "interpolated " + Id("/Turn/Left_90_Quick") + " 32769 x2",
                                        "Zlink__Lockfacing(" + g + ", 88)",
                                        "BeforeSpeaking " + std::to_string(static_cast<uint32_t>(level))};
        out.insert(out.end(), middle.begin(), middle.end());
        out.push_back("Zlink__Lockfacing(" + g + ", 0)");
        out.push_back("AfterSpeaking " + std::to_string(static_cast<uint32_t>(after)));
        out.push_back("Ztk3Actor__Enableubholdanims(" + g + ")");
        return out;
    };
    const std::vector<std::string> draw = {"DrawWeapon 1"};
    for (int level = -1; level <= 7; ++level) {
        SCOPED_TRACE(level);
        std::vector<std::string> middle;
        switch (level < 0 ? -1 : level > 3 ? 3 : level) {
        case -1: break;
        case 0: middle = {d1}; break;
        case 1: middle = {d2}; break;
        case 2: middle = {"DrawWeapon 1", d3}; break;
        default: middle = {"DrawWeapon 1", d4, "AimWeaponAtObject 0 88"}; break;
        }
        m_pWorld->m_Trace.clear();
        ASSERT_TRUE(DriveToEnd(s, &Hm().m_FaceTargetAndSpeak, SHmSpeakArgs{level, 88}));
        EXPECT_EQ(Rows({"Ztk3Actor__Disableubholdanims", "Ztk3Actor__Enableubholdanims", "Zlink__Lockfacing",
                        "interpolated", "anim", "DrawWeapon", "AimWeaponAtObject", "BeforeSpeaking", "AfterSpeaking"}),
                  around(level, middle));
        EXPECT_EQ(m_pWorld->Lines("Ztk3Actor__Setmood").size(), 1u);
    }
}

// A subclass's angry mood runs in place of the class's, before the gesture starts.
float TurningAngryStandIn(_ScriptState* ctx)
{
    KVN_BEGIN(KvNoLocals, 0);
    kvntest::BehaveNoteLine("subclass angry");
    KVN_RETURN();
    KVN_END();
}

TEST_F(HumanTurning, FaceTargetAndSpeakTakesTheAngryMoodFromTheTable)
{
    ZScriptC* s = NewDrivenGuard();
    Replace(Slot(HmSetRandomAngryMood::kIndex), &TurningAngryStandIn);
    m_pWorld->Float("Zgeom__Getangletoobject", 0.0f);
    m_pWorld->m_Trace.clear();
    ASSERT_TRUE(DriveToEnd(s, &Hm().m_FaceTargetAndSpeak, SHmSpeakArgs{-1, 88}));
    const auto rows = Rows({"subclass", "Ztk3Actor__Disableubholdanims"});
    EXPECT_EQ(rows, (std::vector<std::string>{"subclass angry", "Ztk3Actor__Disableubholdanims(" + G(s) + ")"}));
    EXPECT_TRUE(m_pWorld->Lines("Ztk3Actor__Setmood").empty());
}

TEST_F(HumanTurning, TheHoldAnimationsComeBackWhenTheGestureIsCutShort)
{
    ZScriptC* s = NewDrivenGuard();
    m_pWorld->Float("Zgeom__Getangletoobject", 0.0f);
    m_pWorld->Word("Zlink__Playanimsegment", 55);
    Drive(s, &Hm().m_FaceTargetAndSpeak, SHmSpeakArgs{1, 88});
    for (int n = 0; n < 3; ++n)
        s->SchedUpdate();
    ASSERT_FALSE(kvntest::g_BfDriver.m_bDone) << "the gesture is being played";
    EXPECT_TRUE(Rows({"Ztk3Actor__Enableubholdanims"}).empty());
    const uint16_t flags = Root(s)->m_nFlags;
    Root(s)->m_nFlags |= _ScriptState::kHandler;
    KvHandlerChangeState(Root(s), St(kHm_WalkToSuitcasePlaceState));
    Root(s)->m_nFlags = flags;
    s->SchedUpdate();
    EXPECT_EQ(Root(s)->m_pCurrent, St(kHm_WalkToSuitcasePlaceState));
    EXPECT_EQ(Rows({"Ztk3Actor__Enableubholdanims"}),
              (std::vector<std::string>{"Ztk3Actor__Enableubholdanims(" + G(s) + ")"}));
}

}  // namespace
