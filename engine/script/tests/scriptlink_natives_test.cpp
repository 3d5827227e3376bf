// The Zlink natives on an actor of the actor test scene with the kit's KitWalker animations
// (tests/fixtures/scenekit/moveset.py): handles by name and as the low 16 bits of the script's
// word, frame counts, segments played, stopped and aimed at a destination, meta keys by value,
// by count and by name, end points, facing locks and the upper-body hold animation.
#include "engine/actors/tests/locomotiontestsupport.h"
#include "engine/animphys/animmanager.h"
#include "engine/script/scriptcall.h"
#include "engine/script/scriptfailures.h"
#include "script/scriptadaptersgen.h"

#include <gtest/gtest.h>

#include <cstring>

namespace scriptlinknativestest {

class ScriptLinkNatives : public kvntest::LocomotionTest {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LocomotionTest::SetUp());
        ASSERT_NO_FATAL_FAILURE(LoadKitMoveSet());
        m_lRef = uint32_t(m_pActor->GetRef());
        m_iWalk = ScriptAdapter_Zlink__Getanim(m_lRef, "Kit_Walk");
        ASSERT_GE(m_iWalk, 0);
    }
    Animation::Header* Header(int handle)
    {
        ZAnimVariationHandle h;
        h.m_iHandle = int16_t(handle);
        return m_pActor->GetAnimHeaderFromVariation(h);
    }
    // Row `index` called with raw script words (REF first).
    static ScriptCall Raw(int index, std::initializer_list<uint64_t> words)
    {
        ScriptCall call{};
        int w = 0;
        for (uint64_t word : words)
            call.m_aWords[w++] = word;
        ScriptDispatch(&g_aScriptInterfaces[index], &call);
        return call;
    }
    uint32_t m_lRef = 0;
    int m_iWalk = -1;
};

TEST_F(ScriptLinkNatives, HandlesAndFrameCounts)
{
    EXPECT_EQ(ScriptAdapter_Zlink__Getanim(m_lRef, "NoSuchAnimation"), -1);
    EXPECT_EQ(ScriptAdapter_Zlink__Getanim(m_lRef, nullptr), -1);
    EXPECT_EQ(ScriptAdapter_Zlink__Getanim(0, "Kit_Walk"), 0);
    EXPECT_EQ(ScriptAdapter_Zlink__Getnumberofframes(m_lRef, int16_t(m_iWalk)), 49);
    // Only the low 16 bits of the word name the handle, sign-extended: 0x1xxxx is the same
    // handle, 0x8000 and above are negative (no animation).
    ASSERT_STREQ(g_aScriptInterfaces[18].m_pName, "Zlink__Getnumberofframes");
    EXPECT_EQ(Raw(18, {m_lRef, 0x10000u + uint64_t(m_iWalk)}).m_lWordResult, 49u);
    EXPECT_EQ(int32_t(Raw(18, {m_lRef, 0x8000u}).m_lWordResult), -1);
    EXPECT_EQ(int32_t(Raw(18, {m_lRef, 0xFFFFu}).m_lWordResult), -1);
    // A one-frame animation has its last frame at 0.
    Animation::Header* walk = Header(m_iWalk);
    ASSERT_NE(walk, nullptr);
    walk->m_sFrames = 1;
    EXPECT_EQ(ScriptAdapter_Zlink__Getnumberofframes(m_lRef, int16_t(m_iWalk)), 0);
    walk->m_sFrames = 50;
}

TEST_F(ScriptLinkNatives, SegmentsPlayStopAndAimAtADestination)
{
    // Handle -1 (also as the word 0xFFFF) plays nothing.
    ASSERT_STREQ(g_aScriptInterfaces[19].m_pName, "Zlink__Playanimsegment");
    EXPECT_EQ(Raw(19, {m_lRef, 0xFFFFu, 0}).m_lWordResult, 0u);
    EXPECT_EQ(ScriptAdapter_Zlink__Playanimsegment(m_lRef, -1, 0, 0.0f, -1.0f, 1.0f), 0u);
    EXPECT_FALSE(m_pActor->HasRunningAnim());

    const uint32_t id = ScriptAdapter_Zlink__Playanimsegment(m_lRef, int16_t(m_iWalk), 0, 0.0f, -1.0f, 1.0f);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(ScriptAdapter_Zlink__Checkanimrunning(m_lRef, int32_t(id)), 1);
    EXPECT_EQ(ScriptAdapter_Zlink__Checkanimrunning(m_lRef, int32_t(id + 100)), 0);
    ScriptAdapter_Zlink__Stopallanims(m_lRef);
    EXPECT_EQ(ScriptAdapter_Zlink__Checkanimrunning(m_lRef, int32_t(id)), 0);

    // No destination while nothing runs: the out vectors stay.
    float position[3] = {7, 7, 7}, direction[3] = {7, 7, 7};
    EXPECT_EQ(ScriptAdapter_Zlink__Getactiveanimdest(m_lRef, position, direction), 0);
    EXPECT_EQ(position[0], 7.0f);
    EXPECT_EQ(direction[2], 7.0f);
    // Played towards a destination with frame -1: aimed at the last frame.
    const float goal[3] = {30.0f, 0.0f, -180.0f}, facing[3] = {0.0f, 0.0f, -1.0f};
    const uint32_t aimed = ScriptAdapter_Zlink__Playaniminterpolated(m_lRef, int16_t(m_iWalk), goal, facing, -1.0f, 0.0f,
                                                                     -1.0f, 1.0f, 0);
    ASSERT_NE(aimed, 0u);
    EXPECT_EQ(m_pActor->m_GroundAnimDestEndFrame, 49.0f);
    ASSERT_EQ(ScriptAdapter_Zlink__Getactiveanimdest(m_lRef, position, direction), 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(position[k], goal[k], 1e-2f) << k;
        EXPECT_NEAR(direction[k], facing[k], 1e-3f) << k;
    }
    // Handle -1 aims nothing.
    EXPECT_EQ(ScriptAdapter_Zlink__Playaniminterpolated(m_lRef, -1, goal, facing, -1.0f, 0.0f, -1.0f, 1.0f, 0), 0u);
}

TEST_F(ScriptLinkNatives, MetaKeysByValueCountAndName)
{
    // Kit_Walk: 2001 at 12, 2000 at 37. Kit_StartWalk: 2000 at 0, 2002 at 5, 2001 at 15.
    const int16_t walk = int16_t(m_iWalk);
    const int16_t start = int16_t(ScriptAdapter_Zlink__Getanim(m_lRef, "Kit_StartWalk"));
    EXPECT_EQ(ScriptAdapter_Zlink__Getmetakeyframenr(m_lRef, walk, 2000), 37);
    EXPECT_EQ(ScriptAdapter_Zlink__Getmetakeyframenr(m_lRef, walk, 2002), -1);
    EXPECT_EQ(ScriptAdapter_Zlink__Getmetakeyframenr(m_lRef, -1, 2000), -1);
    struct SCase {
        int16_t handle;
        uint32_t meta;
        int n, want;
    };
    const SCase cases[] = {{walk, 2001, 0, 12}, {walk, 2001, 1, -1}, {walk, 2000, 0, 37}, {walk, 2000, -1, -1},
                           {start, 2002, 0, 5}, {start, 2001, 0, 15}, {start, 2001, 2, -1},
                           // n equal to the key count: -1, whatever matches.
                           {start, 2000, 3, -1}, {walk, 2001, 2, -1}};
    for (const SCase& c : cases)
        EXPECT_EQ(ScriptAdapter_Zlink__Getmetakeynrframenr(m_lRef, c.handle, c.meta, c.n), c.want)
            << c.handle << " " << c.meta << " " << c.n;
    // The kit's keys carry no names.
    EXPECT_EQ(ScriptAdapter_Zlink__Getmetakeyframenrfrommetastring(m_lRef, walk, "Step"), -1);
    EXPECT_EQ(ScriptAdapter_Zlink__Getmetakeyframenrfrommetastring(m_lRef, walk, nullptr), -1);
}

TEST_F(ScriptLinkNatives, EndPointsFacingAndTheHoldAnimation)
{
    ZGEOM* mark = m_pRoot->CreateGeom("mark", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
    ASSERT_NE(mark, nullptr);
    float turn[9];
    const float along[3] = {1.0f, 0.0f, 0.0f}, at[3] = {100.0f, 0.0f, 50.0f};
    createmat(turn, along, nullptr);
    mark->m_pBaseGeom->SetRootTM(turn, at);
    Animation::Header* header = Header(m_iWalk);
    float want[3] = {header->m_vTravel[0], header->m_vTravel[1], header->m_vTravel[2]};
    mark->GetRootPoint(want);
    float out[3] = {7, 7, 7};
    EXPECT_EQ(ScriptAdapter_Zlink__Getanimendpoint(m_lRef, int16_t(m_iWalk), uint32_t(mark->GetRef()), out), 1);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(out[k], want[k], 1e-3f) << k;
    // The walk's travel turned from z onto x.
    EXPECT_NEAR(std::fabs(out[0] - at[0]), std::fabs(header->m_vTravel[2]), 1e-2f);
    float kept[3] = {7, 7, 7};
    EXPECT_EQ(ScriptAdapter_Zlink__Getanimendpoint(m_lRef, int16_t(m_iWalk), 0, kept), 0);
    EXPECT_EQ(ScriptAdapter_Zlink__Getanimendpoint(m_lRef, -1, uint32_t(mark->GetRef()), kept), 0);
    EXPECT_EQ(kept[1], 7.0f);

    ScriptAdapter_Zlink__Lockfacing(m_lRef, uint32_t(mark->GetRef()));
    EXPECT_EQ(m_pActor->m_FacingTarget.Geom(), mark->GetRef());
    ScriptAdapter_Zlink__Lockfacing(m_lRef, 0);
    EXPECT_EQ(m_pActor->m_FacingTarget.Geom(), 0u);
    EXPECT_EQ(m_pActor->m_Active & ZIKLNKOBJ::kActiveFacing, 0u);
    // A target whose object is gone releases it too.
    ScriptAdapter_Zlink__Lockfacing(m_lRef, uint32_t(mark->GetRef()));
    const unsigned long gone = mark->GetRef();
    ZGEOM::Delete(mark);
    ScriptAdapter_Zlink__Lockfacing(m_lRef, uint32_t(gone));
    EXPECT_EQ(m_pActor->m_FacingTarget.Geom(), 0u);

    ScriptAdapter_Zlink__Setholdweaponubanim(m_lRef, -1);
    EXPECT_EQ(m_pActor->m_pAnimUBHoldRifle, nullptr);
    ScriptAdapter_Zlink__Setholdweaponubanim(m_lRef, int16_t(m_iWalk));
    EXPECT_EQ(m_pActor->m_pAnimUBHoldRifle, header);
    // Whether the whole animation or a segment can play: the segment's last two floats are
    // not read.
    const int whole = ScriptAdapter_Zlink__Canplayanim(m_lRef, int16_t(m_iWalk), 0);
    EXPECT_EQ(ScriptAdapter_Zlink__Canplayanimsegment(m_lRef, int16_t(m_iWalk), 0.0f, 49.0f, 1.0f, 2.0f), whole);
    EXPECT_EQ(ScriptAdapter_Zlink__Canplayanimsegment(m_lRef, int16_t(m_iWalk), 0.0f, 49.0f, -5.0f, 1e9f), whole);
    EXPECT_EQ(ScriptAdapter_Zlink__Canplayanim(m_lRef, -1, 0), 0);
}

}  // namespace scriptlinknativestest
