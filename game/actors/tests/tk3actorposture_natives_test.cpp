// The game actor's natives of animation, posture and movement called through their interface
// rows (ScriptDispatch and the thunks): the two layers of the upper-body animation, the body
// position, the position lock, animations checked against the navigation mesh, the ground test
// in front of the actor, placement, and what a REF naming no game actor gives.
#include "game/actors/tests/tk3actortestsupport.h"

#include "engine/animphys/animmanager.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/foundation/zmathmatrix.h"
#include "engine/foundation/zmathvector.h"
#include "engine/scene/classregistry.h"
#include "engine/script/scriptcall.h"
#include "game/actors/tk3actorlinkactions.h"
#include "script/scriptgameadaptersgen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace tk3actorposturetest {

// A game actor that notes the mirror flag its navigation-mesh check of an animation gets.
class SPFActor : public ZTK3Actor {
public:
    using ZTK3Actor::ZTK3Actor;
    KVN_GEOM_CLASS_IDENTITY()
    static constexpr unsigned kClass = 0x2003A7;

    bool CanPlayAnimSegmentPF(Animation::Header* animation, float from, float to, bool mirrored) override
    {
        m_Asked.push_back({from, to, mirrored ? 1.0f : 0.0f});
        m_pAsked = animation;
        return mirrored;
    }
    std::vector<std::array<float, 3>> m_Asked;
    Animation::Header* m_pAsked = nullptr;
};

}  // namespace tk3actorposturetest

KVN_GEOM_CLASS_DEFINE(tk3actorposturetest::SPFActor, tk3actorposturetest::SPFActor::kClass, "ZTK3Actor")

namespace {

using tk3actorposturetest::SPFActor;
const bool s_bPFActorRegistered = ZRegisterGeomClass<SPFActor>();

ScriptCall Call(const char* name, std::initializer_list<uint64_t> words, std::initializer_list<float> floats = {})
{
    ScriptCall call{};
    int w = 0, f = 0;
    for (uint64_t word : words)
        call.m_aWords[w++] = word;
    for (float v : floats)
        call.m_afFloats[f++] = v;
    for (uint32_t i = 0; i < g_lScriptInterfaces; ++i) {
        if (std::strcmp(g_aScriptInterfaces[i].m_pName, name) == 0) {
            ScriptDispatch(&g_aScriptInterfaces[i], &call);
            return call;
        }
    }
    ADD_FAILURE() << "no row " << name;
    return call;
}

uint32_t Word(const char* name, std::initializer_list<uint64_t> words, std::initializer_list<float> floats = {})
{
    return uint32_t(Call(name, words, floats).m_lWordResult);
}

uint64_t Ptr(const void* p)
{
    return uint64_t(reinterpret_cast<uintptr_t>(p));
}

class TK3ActorPostureNatives : public kvntest::TK3ActorTest {
protected:
    void SetUp() override
    {
        TK3ActorTest::SetUp();
        m_pActor = Actor<SPFActor>("walker");
        ASSERT_TRUE(m_pActor);
        m_lActor = uint32_t(m_pActor->GetRef());
        std::vector<kvntest::SAnimEntry> entries(2);
        entries[0].m_iFrames = 30;
        entries[0].m_bActorFlags = ZLNKOBJ::kHeaderUpperBody;
        entries[1].m_iFrames = 41;
        m_Db.Build(entries);
        m_Names.Install(m_pActor, {{"/A/Wave", 0}, {"/A/Walk", 1}});
        m_iWave = ScriptAdapter_Zlink__Getanim(m_lActor, "/A/Wave");
        m_iWalk = ScriptAdapter_Zlink__Getanim(m_lActor, "/A/Walk");
        ASSERT_GE(m_iWave, 0);
        ASSERT_GE(m_iWalk, 0);
        ZTK3Actor* gone = Actor<ZTK3Actor>("gone");
        m_lStale = uint32_t(gone->GetRef());
        gone->Delete();
    }

    kvntest::SAnimDatabase m_Db;
    kvntest::SAnimNames m_Names;
    SPFActor* m_pActor = nullptr;
    uint32_t m_lActor = 0;
    uint32_t m_lStale = 0;
    int m_iWave = -1;
    int m_iWalk = -1;
};

// The script's upper-body animation and its lock, then the animation played over the walk.
TEST_F(TK3ActorPostureNatives, UpperBodyAnimationLayers)
{
    Call("Ztk3Actor__Lockubanim", {m_lActor, 1});
    ASSERT_EQ(Word("Ztk3Actor__Setscriptubanim", {m_lActor, uint64_t(m_iWave)}), 1u);
    Animation::Header* wave = m_Db.At(0);
    EXPECT_EQ(m_pActor->m_pScriptUBAnim, wave);
    Call("Ztk3Actor__Resetscriptubanim", {m_lActor});
    EXPECT_EQ(Word("Ztk3Actor__Isubanimlocked", {m_lActor}), 0u) << "the reset unlocks";
    EXPECT_EQ(m_pActor->m_lMFlagsLoadSaveMask & ZTK3Actor::kFlagScriptUBAnim, 0u);
    EXPECT_EQ(m_pActor->m_pScriptUBAnim, wave) << "the kept header stays";
    Call("Ztk3Actor__Resetscriptubanim", {m_lStale});

    // The played layer: which handle, what it answers, what becomes of the loop bit.
    const struct {
        const char* row;
        uint64_t handle;
        bool loopBefore;
        bool played;
        bool loopAfter;
    } cases[] = {
        {"Ztk3Actor__Playscriptubanim", 0x8000, true, false, true},       // bit 15: no animation
        {"Ztk3Actor__Playscriptubanimloop", 0x8000, false, false, false},
        {"Ztk3Actor__Playscriptubanim", uint64_t(m_iWalk), true, false, false},  // a whole-body one
        {"Ztk3Actor__Playscriptubanimloop", uint64_t(m_iWalk), false, false, true},
        {"Ztk3Actor__Playscriptubanim", uint64_t(m_iWave), true, true, false},
        {"Ztk3Actor__Playscriptubanimloop", 0x10000u + uint64_t(m_iWave), false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + std::to_string(c.handle));
        m_pActor->m_Mask1 = c.loopBefore ? (m_pActor->m_Mask1 | ZActor::kMaskUBLoop) : (m_pActor->m_Mask1 & ~ZActor::kMaskUBLoop);
        const uint32_t id = Word(c.row, {m_lActor, c.handle, 1});
        EXPECT_EQ(id != 0, c.played);
        EXPECT_EQ((m_pActor->m_Mask1 & ZActor::kMaskUBLoop) != 0, c.loopAfter);
        if (c.played) {
            EXPECT_EQ(m_pActor->m_pScriptUBAnimToPlay, wave);
            EXPECT_EQ(Word("Ztk3Actor__Stopscriptubanimplay", {m_lActor}), id);
            EXPECT_EQ(Word("Ztk3Actor__Stopscriptubanimplay", {m_lActor}), 0u) << "nothing plays now";
        }
    }
    EXPECT_EQ(Word("Ztk3Actor__Playscriptubanim", {m_lStale, uint64_t(m_iWave), 0}), 0u);

    EXPECT_EQ(Word("Ztk3Actor__Isanimubanim", {m_lActor, uint64_t(m_iWave)}), 1u);
    EXPECT_EQ(Word("Ztk3Actor__Isanimubanim", {m_lActor, uint64_t(m_iWalk)}), 0u);
    EXPECT_EQ(Word("Ztk3Actor__Isanimubanim", {m_lActor, 0x8000}), 0u);
    // A camera-bone animation starts when the variation gives one; else 0 at once.
    EXPECT_EQ(Word("Ztk3Actor__Playanimwithcamerabone", {m_lActor, 0x8000}), 0u);
    EXPECT_NE(Word("Ztk3Actor__Playanimwithcamerabone", {m_lActor, uint64_t(m_iWalk)}), 0u);
    EXPECT_EQ(Word("Ztk3Actor__Playanimwithcamerabone", {m_lStale, uint64_t(m_iWalk)}), 0u);
    EXPECT_EQ(Word("Ztk3Actor__Hasrunningubanim", {m_lActor}), 0u);
    EXPECT_EQ(Word("Ztk3Actor__Islinkactionrunning", {m_lActor}), 0u);
}

// Body position, position lock and interruptable, each by the word it owns.
TEST_F(TK3ActorPostureNatives, BodyPositionLockAndInterruptable)
{
    EXPECT_EQ(Word("Ztk3Actor__Getbodyposition", {m_lStale}), 4u) << "what Setbodypositionunknown stores";
    Call("Ztk3Actor__Setbodyposition", {m_lActor, 2});
    EXPECT_EQ(Word("Ztk3Actor__Getbodyposition", {m_lActor}), 2u);
    Call("Ztk3Actor__Setbodypositionunknown", {m_lActor});
    EXPECT_EQ(m_pActor->m_eBodyPosition, 4u);
    Call("Ztk3Actor__Setbodypositionnormal", {m_lActor});
    EXPECT_EQ(m_pActor->m_eBodyPosition, 0u);

    const uint32_t before = m_pActor->m_Mask1 & ~ZActor::kMaskLocked;
    m_pActor->m_Mask1 = before;
    Call("Ztk3Actor__Positionlock", {m_lActor});
    EXPECT_EQ(m_pActor->m_Mask1, before | ZActor::kMaskLocked);
    ASSERT_STREQ(g_aScriptInterfaces[210].m_pName, "Ztk3Actor__Positionlock");
    Call("Ztk3Actor__Positionunlock", {m_lActor});
    EXPECT_EQ(m_pActor->m_Mask1, before);

    Call("Ztk3Actor__Setinterruptable", {m_lActor, 1});
    EXPECT_TRUE(m_pActor->IsInInterruptableState());
    Call("Ztk3Actor__Setinterruptable", {m_lActor, 0x200});
    EXPECT_FALSE(m_pActor->IsInInterruptableState()) << "0x200 is false";
}

// The navigation-mesh check of a whole animation gets bit 15 of the flags word.
TEST_F(TK3ActorPostureNatives, CanplayanimpfPassesBit15)
{
    EXPECT_EQ(Word("Ztk3Actor__Canplayanimpf", {m_lActor, uint64_t(m_iWalk), 0x8000}), 1u);
    EXPECT_EQ(Word("Ztk3Actor__Canplayanimpf", {m_lActor, uint64_t(m_iWalk), 1}), 0u);
    ASSERT_EQ(m_pActor->m_Asked.size(), 2u);
    EXPECT_EQ(m_pActor->m_pAsked, m_Db.At(1));
    EXPECT_EQ(m_pActor->m_Asked[0], (std::array<float, 3>{0.0f, 40.0f, 1.0f})) << "frames 0 to count - 1";
    EXPECT_EQ(m_pActor->m_Asked[1][2], 0.0f);
    EXPECT_EQ(Word("Ztk3Actor__Canplayanimpf", {m_lActor, 0x8000, 0x8000}), 0u);
    EXPECT_EQ(m_pActor->m_Asked.size(), 2u) << "no animation, no check";
}

// The ground test: h = 50 in front of a step 5 below the root, and with nothing within h + 10.
TEST_F(TK3ActorPostureNatives, ChkcolibeforeactorFindsTheStep)
{
    kvntest::SCastCounter ground;
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &ground;
    Place(m_pActor, 100.0f, 20.0f, 300.0f);
    float m[9], root[3];
    m_pActor->GetRootTM(m, root);
    const float d = 80.0f;
    const float ahead[3] = {root[0] - d * m[0], root[1], root[2] - d * m[2]};
    float expectAhead[3] = {0.0f, 0.0f, -d};
    m_pActor->GetRootPoint(expectAhead);
    for (int k = 0; k < 3; ++k)
        ASSERT_NEAR(ahead[k], expectAhead[k], 1e-3f) << "the local (0, 0, -d) is d in front";

    const struct {
        float stepY;
        float result;
        float pointY;
    } cases[] = {{15.0f, -5.0f, 15.0f}, {20.0f - 61.0f, 0.0f, 20.0f}, {20.0f + 51.0f, 0.0f, 20.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stepY);
        ground.m_Ground = [&](float, float, float& y, float* n) {
            y = c.stepY;
            n[0] = n[2] = 0.0f;
            n[1] = 1.0f;
            return true;
        };
        ground.m_Starts.clear();
        float out[3] = {-1.0f, -1.0f, -1.0f};
        EXPECT_FLOAT_EQ(Call("Ztk3Actor__Chkcolibeforeactor", {m_lActor, Ptr(out)}, {d, 50.0f}).m_fFloatResult, c.result);
        ASSERT_EQ(ground.m_Starts.size(), 1u);
        EXPECT_NEAR(ground.m_Starts[0][1], root[1] + 50.0f, 1e-3f) << "h above the root";
        EXPECT_NEAR(out[0], ahead[0], 1e-3f);
        EXPECT_NEAR(out[1], c.pointY, 1e-3f);
        EXPECT_NEAR(out[2], ahead[2], 1e-3f);
    }
    float untouched[3] = {7.0f, 7.0f, 7.0f};
    EXPECT_EQ(Call("Ztk3Actor__Chkcolibeforeactor", {m_lStale, Ptr(untouched)}, {d, 50.0f}).m_fFloatResult, 0.0f);
    EXPECT_EQ(untouched[0], 7.0f);
    ZCollisionBase::s_pCollisionBase = before;
}

// Placement of any geom's group, the angle between two geoms, a point along the facing.
TEST_F(TK3ActorPostureNatives, PlacementAnglesAndPathPoints)
{
    const float at[3] = {250.0f, 10.0f, -40.0f};
    float dir[3] = {1.0f, 0.0f, 1.0f};
    vnorm(dir);
    Call("Ztk3Actor__Setposdiractor", {m_lActor, Ptr(at), Ptr(dir)});
    float m[9], p[3], expect[9];
    const float up[3] = {0.0f, 1.0f, 0.0f};
    createmat(expect, dir, up);
    m_pActor->ParentGroup()->GetRootTM(m, p);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(p[k], at[k], 1e-3f);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(m[k], expect[k], 1e-5f) << k;

    ZTK3Actor* other = Actor<ZTK3Actor>("other");
    ASSERT_TRUE(other);
    const uint32_t otherRef = uint32_t(other->GetRef());
    Place(other, 250.0f, 10.0f, 400.0f);
    EXPECT_FLOAT_EQ(Call("Ztk3Actor__Getangletoactor2", {9, m_lActor, otherRef}).m_fFloatResult,
                    m_pActor->GetAngleToObject(other));
    EXPECT_EQ(Call("Ztk3Actor__Getangletoactor2", {9, m_lActor, m_lStale}).m_fFloatResult, 0.0f);

    // No path: the other actor's root moved along its facing (minus its z axis, the first stored
    // row).
    float out[3] = {};
    Call("Ztk3Actor__Getposonpath", {m_lActor, otherRef, Ptr(out)}, {100.0f});
    float om[9], op[3];
    other->GetRootTM(om, op);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(out[k], op[k] - 100.0f * om[k], 1e-3f);
    float kept[3] = {5.0f, 5.0f, 5.0f};
    Call("Ztk3Actor__Getposonpath", {m_lStale, otherRef, Ptr(kept)}, {100.0f});
    EXPECT_EQ(kept[0], 5.0f);

    // The flanking position is the actor's to write: a target it cannot find leaves the script's
    // vector as it was, a found one gets what the actor computes.
    for (uint32_t target : {m_lStale, 0u}) {
        float flank[3] = {7.25f, -3.5f, 11.0f};
        EXPECT_EQ(Word("Ztk3Actor__Getflankingpos", {m_lActor, target, 1, Ptr(flank)}), 0u) << target;
        EXPECT_EQ(flank[0], 7.25f) << target;
        EXPECT_EQ(flank[1], -3.5f) << target;
        EXPECT_EQ(flank[2], 11.0f) << target;
    }
    Place(other, 600.0f, 0.0f, 0.0f);
    float flank[3] = {}, direct[3] = {};
    const bool found = m_pActor->GetFlankingPos(otherRef, 0, direct);
    EXPECT_EQ(Word("Ztk3Actor__Getflankingpos", {m_lActor, otherRef, 0, Ptr(flank)}), found ? 1u : 0u);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(flank[k], direct[k]) << k;
}

// The rows that answer what the body is doing, each with the answer 1 as well: an upper-body
// layer playing over the walk, a link action running (a repair the script starts, ended by the
// script; the push the actor takes), a body on its back, and the idle look-at the script sets.
TEST_F(TK3ActorPostureNatives, RunningLayersLinkActionsBackAndLookAt)
{
    Animation::ActiveAnimation& layer = m_pActor->m_AnimModel.m_aLayers[1];
    const struct {
        int32_t mode;
        uint32_t answer;
    } layers[] = {{0, 0}, {1, 1}, {1 | ZLNKOBJ::kModeFullBody, 0}, {2, 1}};
    for (const auto& l : layers) {
        layer.Mode = l.mode;
        EXPECT_EQ(Word("Ztk3Actor__Hasrunningubanim", {m_lActor}), l.answer) << std::hex << l.mode;
    }
    layer.Mode = 0;

    // The repair plays the variation the actor's names give "/Hero_Generic/BreakSatBox".
    m_Names.Install(m_pActor, {{"/A/Wave", 0}, {"/A/Walk", 1}, {"/Hero_Generic/BreakSatBox", 1}});
    ZGEOM* box = Object(m_pRoot, "utilbox");
    ASSERT_TRUE(box);
    const uint64_t boxRef = box->GetRef();
    Call("Ztk3Actor__Repairutilbox", {m_lStale, boxRef});
    Call("Ztk3Actor__Repairutilbox", {m_lActor, 0});
    EXPECT_EQ(Word("Ztk3Actor__Islinkactionrunning", {m_lActor}), 0u) << "no box, no repair";
    Call("Ztk3Actor__Repairutilbox", {m_lActor, boxRef});
    EXPECT_EQ(m_pActor->CurrentLnkActionId(), uint32_t(kTK3ActionRepairUtilBox));
    EXPECT_EQ(Word("Ztk3Actor__Islinkactionrunning", {m_lActor}), 1u);
    EXPECT_EQ(Word("Ztk3Actor__Actorbeingpushed", {m_lActor}), 0u) << "a repair is no push";
    Call("Ztk3Actor__Terminatecurrentlnkaction", {m_lStale});
    EXPECT_EQ(Word("Ztk3Actor__Islinkactionrunning", {m_lActor}), 1u);
    Call("Ztk3Actor__Terminatecurrentlnkaction", {m_lActor});
    EXPECT_EQ(Word("Ztk3Actor__Islinkactionrunning", {m_lActor}), 0u);

    m_pActor->OnPushed(nullptr, true, false);
    EXPECT_EQ(Word("Ztk3Actor__Actorbeingpushed", {m_lActor}), 1u);
    EXPECT_EQ(Word("Ztk3Actor__Islinkactionrunning", {m_lActor}), 1u);
    EXPECT_EQ(Word("Ztk3Actor__Actorbeingpushed", {m_lStale}), 0u);
    Call("Ztk3Actor__Terminatecurrentlnkaction", {m_lActor});
    EXPECT_EQ(Word("Ztk3Actor__Actorbeingpushed", {m_lActor}), 0u);

    // The pelvis bone's pose: turned so that its x axis points up, the body lies on its back;
    // turned the other way, or upright, it does not.
    auto* bones = const_cast<ZBone*>(m_pActor->GetGlobalPrimBones());
    const int pelvis = m_pActor->PelvisBoneIndex();
    ASSERT_TRUE(bones && pelvis >= 0);
    float upright[9];
    std::memcpy(upright, bones[pelvis].m_Mat, sizeof upright);
    const struct {
        float m[9];
        uint32_t answer;
    } poses[] = {{{0, 0, 1, -1, 0, 0, 0, 1, 0}, 1}, {{0, 0, 1, 1, 0, 0, 0, -1, 0}, 0}, {{1, 0, 0, 0, 1, 0, 0, 0, 1}, 0}};
    for (const auto& p : poses) {
        std::memcpy(bones[pelvis].m_Mat, p.m, sizeof p.m);
        EXPECT_EQ(Word("Ztk3Actor__Isonback", {m_lActor}), p.answer) << p.m[7];
    }
    std::memcpy(bones[pelvis].m_Mat, upright, sizeof upright);
    EXPECT_EQ(Word("Ztk3Actor__Isonback", {m_lStale}), 0u);

    ZTK3Actor* other = Actor<ZTK3Actor>("watched");
    ASSERT_TRUE(other);
    Call("Ztk3Actor__Idlelookat", {m_lStale, uint64_t(other->GetRef())});
    EXPECT_EQ(m_pActor->m_rHeadTarget, 0u);
    Call("Ztk3Actor__Idlelookat", {m_lActor, uint64_t(other->GetRef())});
    EXPECT_EQ(m_pActor->m_rHeadTarget, other->GetRef());
    EXPECT_NE(m_pActor->m_lLoadSaveMask2 & ZTK3Actor::kMore2LookAtHold, 0) << "an idle look holds 3 to 6";
    Call("Ztk3Actor__Idlelookat", {m_lActor, 0});
    EXPECT_EQ(m_pActor->m_rHeadTarget, 0u) << "0 ends the look";
}

}  // namespace
