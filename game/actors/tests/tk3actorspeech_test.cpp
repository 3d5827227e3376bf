// Game actor speech, face, look-at, footsteps, map icons, the shield's target frame and the
// dialogue control, on the actor tests' small skeleton with the sound kit's block installed in a
// test sound module and the scene kit's texts as the speech resources.
#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/sound/sdowner.h"
#include "game/actors/tests/tk3actorspeechtestsupport.h"
#include "game/gui/map/ingamemap.h"
#include "game/player/cameras/tk3camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kvntest::SeedBefore;
using kvntest::SFootRays;
using kvntest::STestTesker;
using TK3ActorSpeech = kvntest::TK3SpeechTest;

// The filter's gaps, compared in ticks: an own gap, an any-actor gap, a dialogue line repeated
// inside its repeat gap (started, then deleted at once), a sound of another kind that leaves both
// times, and no sound module at all.
TEST_F(TK3ActorSpeech, FilteredSpeechKeepsItsGaps)
{
    const uint32_t line = m_Block.at.at("sound_a");      // kind 1
    const uint32_t other = m_Block.at.at("container4");  // kind 2
    At(10.0f);
    const uint32_t first = m_pA->PlaySpeechResourceWithFilter(line, 0, 1.0f, 0.0f, 0.0f);
    ASSERT_NE(first, 0u);
    EXPECT_TRUE(m_pA->IsSpeechPlaying());
    EXPECT_EQ(m_pA->PlaySpeechResourceWithFilter(line, 0, 0.0f, 0.0f, 0.0f), 0u) << "speaking";
    EXPECT_FLOAT_EQ(m_pA->m_fLastSpeechTime, 10.0f);
    EXPECT_FLOAT_EQ(ZTK3Actor::m_TimeOfLastAnyActorSpeech, 10.0f);
    EXPECT_EQ(m_pDialog->GetLastTimeSoundPlayed(line).secs, 10 * 1024);
    m_pA->StopSpeech(false);

    At(10.5f);
    EXPECT_EQ(m_pA->PlaySpeechResourceWithFilter(line, 0, 1.0f, 0.0f, 0.0f), 0u) << "0.5 s against an own gap of 1 s";
    At(10.2f);
    EXPECT_EQ(m_pB->PlaySpeechResourceWithFilter(line, 0, 0.0f, 0.5f, 0.0f), 0u) << "0.2 s after alpha, gap 0.5";
    EXPECT_FALSE(m_pB->IsSpeechPlaying());

    At(11.0f);
    const uint32_t again = m_pB->PlaySpeechResourceWithFilter(line, 0, 0.0f, 0.0f, 5.0f);
    EXPECT_NE(again, 0u) << "started";
    EXPECT_EQ(m_Sound.SRefToPtr(again), nullptr) << "and deleted: the same line 1 s after, repeat gap 5 s";
    EXPECT_FALSE(m_pB->IsSpeechPlaying());
    EXPECT_FLOAT_EQ(m_pB->m_fLastSpeechTime, -999.0f);
    EXPECT_EQ(m_pDialog->GetLastTimeSoundPlayed(line).secs, 10 * 1024) << "the table keeps the first time";

    At(20.0f);
    const uint32_t plain = m_pB->PlaySpeechResourceWithFilter(other, 0, 0.0f, 0.0f, 5.0f);
    ASSERT_NE(plain, 0u);
    EXPECT_TRUE(m_pB->IsSpeechPlaying());
    EXPECT_FLOAT_EQ(m_pB->m_fLastSpeechTime, -999.0f) << "a kind other than 1 leaves the times";
    EXPECT_FLOAT_EQ(ZTK3Actor::m_TimeOfLastAnyActorSpeech, 10.0f);
    EXPECT_EQ(m_pDialog->GetLastTimeSoundPlayed(other).secs, 0);
    EXPECT_FALSE(m_pA->CanPlayOneliner(10.001f));
    EXPECT_TRUE(m_pA->CanPlayOneliner(10.0f));

    // The unfiltered form carries the speech cone.
    m_pA->m_pSpeechSet = new ZSDOwner;
    m_pA->m_pSpeechSet->m_lSet = m_Block.at.at("set");
    const uint32_t cone = m_pA->PlaySpeech(0, 0, false);
    ZSoundObject* object = m_Sound.SRefToPtr(cone);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_fConeInside, 120.0f);
    EXPECT_EQ(object->m_fConeOutside, 250.0f);
    EXPECT_EQ(object->m_fConeValue, 0.0f);
    EXPECT_EQ(uint8_t(object->m_cDefParam), 251);

    m_pSys->m_pSoundModule = nullptr;
    m_pA->StopSpeech(false);
    EXPECT_EQ(m_pA->PlaySpeech(0, 0, true), 0u) << "no sound database";
    EXPECT_EQ(m_pA->PlaySpeechWithFilter(0, 0, 0.0f, 0.0f, 0.0f), 0u);
}

// The blink's shape and weight 0.4, a mood's timed morph rising 0.05 a 0.1-s frame up to 0.3,
// morphs only where the face has them, and a dead face that SetMood cannot replace.
TEST_F(TK3ActorSpeech, TheFaceBlinksAndHoldsItsMood)
{
    EXPECT_NEAR(ZTK3Actor::BlinkShape(0.25f) * 0.4f, 0.2f, 1e-6f);
    EXPECT_NEAR(ZTK3Actor::BlinkShape(0.15f) * 0.4f, 0.4f, 1e-6f);
    EXPECT_NEAR(ZTK3Actor::BlinkShape(0.05f) * 0.4f, 0.2f, 1e-6f);
    EXPECT_EQ(ZTK3Actor::BlinkShape(0.31f), 0.0f);

    // Morph ids: Blink 1, SmileC 3, Sad 4 (absent from this face), Terror 127 (no such morph).
    ZTK3Actor::m_MoodBlinkid = 1;
    ZTK3Actor::m_MoodSmileCId = 3;
    ZTK3Actor::m_MoodSadId = 4;
    const int16_t slots[6] = {127, 1, 127, 2, 127, 127};
    Animation::ZPoseCollection poses;
    poses.m_pIdToPos = slots;
    poses.m_nIdToPos = 6;
    poses.m_nPoses = 4;
    m_pA->m_AnimModel.m_bPlayed = true;
    m_pA->m_fBlinkTimer = 0.35f;
    m_pA->SetMood(3, 0.1f);
    m_pSys->m_fDeltaFrameTime = 0.1f;
    const float smile[5] = {0.15f, 0.2f, 0.25f, 0.3f, 0.3f};
    const float blink[5] = {0.2f, 0.4f, 0.2f, 0.0f, 0.0f};  // timer 0.25, 0.15, 0.05, then a new interval
    for (int frame = 0; frame < 5; ++frame) {
        float weights[4] = {-1, -1, -1, -1};
        if (frame == 3)
            m_pSys->m_lRandSeed = SeedBefore(0);
        m_pA->GetPoseEffects(weights, poses);
        EXPECT_NEAR(weights[2], smile[frame], 1e-5f) << frame;
        EXPECT_NEAR(weights[1], blink[frame], 1e-5f) << frame;
        EXPECT_EQ(weights[0], -1.0f);
        EXPECT_EQ(weights[3], -1.0f);
        if (frame == 3)
            EXPECT_NEAR(m_pA->m_fBlinkTimer, 0.7f, 1e-6f) << "random 0: the shortest interval";
    }
    m_pA->m_eMood = 17;
    m_pA->SetMood(3, 0.1f);
    EXPECT_EQ(m_pA->m_eMood, 17) << "a dead face stays";
    ZTK3Actor::StaticReset();
}

// The look-at hold: 3 s at a random 0, 6 s at 0.99; a plain look-at has none.
TEST_F(TK3ActorSpeech, AnIdleLookAtHoldsThreeToSixSeconds)
{
    const struct {
        uint32_t draw;
        int hold;
    } cases[] = {{0, 3}, {32440, 6}, {16384, 5}};
    for (const auto& c : cases) {
        m_pSys->m_lRandSeed = SeedBefore(c.draw);
        m_pA->IdleLookAt(m_pB->GetRef());
        EXPECT_EQ((m_pA->m_lLoadSaveMask2 & ZTK3Actor::kMore2LookAtHold) >> ZTK3Actor::kMore2LookAtHoldShift, c.hold)
            << c.draw;
        EXPECT_EQ(m_pA->m_rHeadTarget, m_pB->GetRef());
    }
    m_pA->LookAt(0);
    EXPECT_EQ(m_pA->m_lLoadSaveMask2 & ZTK3Actor::kMore2LookAtHold, 0);
    m_pB->m_eActorSpecies = 2;
    EXPECT_FALSE(m_pA->CanLookAt(m_pB)) << "a rat";
    m_pB->m_eActorSpecies = 0;
    EXPECT_TRUE(m_pA->CanLookAt(m_pB));
}

// Icons by character type, alive and dead, none for type 7; an animation that does not start
// (no header, or an index without one) answers "lnkanimend" 0; a point beyond the path's end is the one in front of the actor.
TEST_F(TK3ActorSpeech, IconsCameraBoneAnimationsAndPathPoints)
{
    const int normal[8] = {12, 11, 23, 13, 15, 20, 28, 0};
    const int dead[8] = {17, 16, 17, 18, 19, 21, 29, 0};
    for (uint32_t type = 0; type < 8; ++type) {
        m_pA->m_eCharacterType = type;
        EXPECT_EQ(m_pA->GetNormalIcon(), normal[type]) << type;
        EXPECT_EQ(m_pA->GetDeadIcon(), dead[type]) << type;
    }
    EXPECT_EQ(ZTK3Actor::kCameraBone, 57);
    Messages();
    EXPECT_EQ(m_pA->PlayAnimSegmentWithCameraBone(static_cast<Animation::Header*>(nullptr), 0, 0, -1, 1), 0);
    const std::vector<std::string> heard = Messages();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], "alpha lnkanimend 00000000");
    // An index that names no animation header answers the same, so that a waiting script goes on.
    for (int index : {-1, 1 << 20}) {
        EXPECT_EQ(m_pA->PlayAnimSegmentWithCameraBone(index, 0u, 0, -1, 1), 0) << index;
        EXPECT_EQ(Messages(), std::vector<std::string>{"alpha lnkanimend 00000000"}) << index;
    }

    // Facing along minus the root's first stored row (its z axis).
    float m[9];
    mreset(m);
    Place(m_pB, 100.0f, 0.0f, 50.0f, m);
    float out[3];
    m_pA->GetPosOnPath(m_pB->GetRef(), 300.0f, out);
    EXPECT_NEAR(out[0], 100.0f, 1e-3f);
    EXPECT_NEAR(out[1], 0.0f, 1e-3f);
    EXPECT_NEAR(out[2], 50.0f - 300.0f, 1e-3f);
}

// The map icon: {the actor's ref, 1, its normal icon}; nothing without a map. Stairs: the
// ground geom's stairs bit, none without ground.
TEST_F(TK3ActorSpeech, MapIconsAndStairs)
{
    m_pA->m_eCharacterType = 3;
    m_pA->InitMapIcon(true);  // no map: nothing
    CIngameMap map;
    m_Game.m_pIngameMap = &map;
    m_pA->InitMapIcon(true);
    m_pB->m_eCharacterType = 5;
    m_pB->InitMapIcon(false);
    ASSERT_EQ(map.m_Icons.size(), 2u);
    const SIconInstance* a = map.GetIcon(m_pA->GetRef());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->m_bVisible, 1);
    EXPECT_EQ(a->m_eType, 13);
    const SIconInstance* b = map.GetIcon(m_pB->GetRef());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->m_bVisible, 1);
    EXPECT_EQ(b->m_eType, 20);
    m_Game.m_pIngameMap = nullptr;

    EXPECT_FALSE(m_pA->IsOnStairs()) << "no ground";
    ZGEOM* steps = Object(m_pRoot, "Steps");
    ZGEOM* floor = Object(m_pRoot, "Floor");
    steps->m_pBaseGeom->m_lControl |= ZBaseGeom::kControlStairs;
    m_pA->SetContactGeom(floor->GetRef());
    EXPECT_FALSE(m_pA->IsOnStairs());
    m_pA->SetContactGeom(steps->GetRef());
    EXPECT_TRUE(m_pA->IsOnStairs());
    ZActor* plain = m_pA;
    EXPECT_TRUE(plain->IsOnStairs()) << "through the engine actor";
}

// Mouth emitters: a running one added is switched off, none moves during the game's first ten
// rendered frames, then a running one sits at the head bone; a dead actor lets go of all.
TEST_F(TK3ActorSpeech, MouthEmittersFollowTheHeadAndGoWithDeath)
{
    ZTK3Actor* a = EightBoneActor<ZTK3Actor>("mouthy");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->GetBoneNrFromId(7), 7) << "bone 7 and the bone of id 7 differ";
    ZGEOM* geom = m_pRoot->CreateGeom("Breath", ZParticleEmitter::kClass, false);
    ASSERT_TRUE(geom && geom->IsA<ZParticleEmitter>());
    auto* breath = static_cast<ZParticleEmitter*>(geom);
    breath->SetFlag(ZParticleEmitter::kRunning, true);
    a->AddMouthEmitter(breath->GetRef());
    EXPECT_FALSE(breath->Flag(ZParticleEmitter::kRunning)) << "added running: switched off";
    ASSERT_TRUE(a->m_pMouthEmitters);
    EXPECT_EQ(a->m_pMouthEmitters->Count(), 1);

    breath->SetFlag(ZParticleEmitter::kRunning, true);
    Place(a, 300.0f, 0.0f, 0.0f);
    float m[9], before[3], after[3];
    breath->GetRootTM(m, before);
    m_pSys->m_lFrameCount = 10;
    a->UpdateMouthEmitters();
    breath->GetRootTM(m, after);
    EXPECT_EQ(after[0], before[0]) << "the first ten frames";
    m_pSys->m_lFrameCount = 11;
    a->UpdateMouthEmitters();
    breath->GetRootTM(m, after);
    float bone[9], head[3];
    // Bone 7 itself, whatever bone the id 7 names.
    ASSERT_TRUE(a->GetBoneMatPos(bone, head, 7));
    // 13 ahead and 1 up of the head along the head's own rows.
    float ahead[3];
    const float offset[3] = {13.0f, 0.0f, 1.0f};
    vmmul(ahead, offset, bone);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(after[k], head[k] + ahead[k], 1e-3f) << k;

    a->m_ActorState = ZActor::ACTORSTATE_DEAD;
    a->UpdateMouthEmitters();
    EXPECT_EQ(a->m_pMouthEmitters->Count(), 0);
    EXPECT_FALSE(breath->Flag(ZParticleEmitter::kRunning));
}

// The plain engine step for an actor in another room 250 above the player: no ground ray; a
// near actor casts its ray from 20 above the foot 50 down.
TEST_F(TK3ActorSpeech, AFarFootstepInAnotherRoomIsThePlainOne)
{
    EXPECT_TRUE(ZTK3Actor::FootStepIsFar((const float[3]){0.0f, 250.0f, 0.0f}));
    EXPECT_TRUE(ZTK3Actor::FootStepIsFar((const float[3]){0.0f, -201.0f, 0.0f}));
    EXPECT_TRUE(ZTK3Actor::FootStepIsFar((const float[3]){1000.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(ZTK3Actor::FootStepIsFar((const float[3]){900.0f, 200.0f, 0.0f}));

    SFootRays rays;
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &rays;
    ZROOM* other = static_cast<ZROOM*>(m_pRoot->CreateGeom("Upstairs", ZROOM::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(other);
    STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    // An actor whose group hangs in the other room.
    ZGEOM* geom = Group(other, "upper_group")->CreateGeom("upper", ZTK3Actor::kClass, false);
    ASSERT_TRUE(geom && geom->IsA<ZTK3Actor>());
    auto* upper = static_cast<ZTK3Actor*>(geom);
    upper->m_pBaseGeom->SetPrim(3);
    upper->ClassInit();
    upper->m_nInitStage = 5;
    Place(hero, 0.0f, 0.0f, 0.0f);
    Place(upper, 0.0f, 250.0f, 0.0f);
    ASSERT_NE(hero->m_pBaseGeom->GetOwnerRoom(), upper->m_pBaseGeom->GetOwnerRoom());
    upper->m_AudioRef = m_Block.at.at("sound_a");
    upper->m_bFootStepSoundsEnabled = true;
    upper->PlayFootStep(2);
    EXPECT_EQ(rays.m_nCasts, 0) << "the plain step";
    Place(upper, 0.0f, 150.0f, 0.0f);
    upper->PlayFootStep(2);
    EXPECT_EQ(rays.m_nCasts, 1) << "near: the ground is looked at";
    // From the actor's place in the world (its group stands 150 up), not from inside its group.
    float m[9], p[3];
    upper->GetRootTM(m, p);
    ASSERT_NEAR(p[1], 150.0f, 1e-3f);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(rays.m_vStart[k], p[k] + 10.0f * m[k] + (k == 1 ? 20.0f : 0.0f), 1e-3f) << k;
    EXPECT_EQ(rays.m_vDir[1], -50.0f);
    ZCollisionBase::s_pCollisionBase = before;
}

// The shield's target in its own root frame against a numpy model of the fixed frame, the blend
// step of 1500 per second and the root pulled 0.8 of the way; a zero rig scale leaves the bone.
TEST_F(TK3ActorSpeech, TheShieldTargetMatchesTheModel)
{
    float qb[4] = {0.1f, 0.7f, -0.2f, 0.65f}, qa[4] = {-0.3f, 0.2f, 0.4f, 0.8f};
    qnorm(qb);
    qnorm(qa);
    float rb[9], ra[9];
    quattomat(rb, qb);
    quattomat(ra, qa);
    const float pb[3] = {120.0f, 95.0f, -40.0f}, pa[3] = {100.0f, 0.0f, -10.0f};
    float rot[9], pos[3];
    ZTK3Actor::ShieldTargetFrame(rb, pb, ra, pa, rot, pos);
    // Logical rows x, y, z are stored at 6, 3, 0.
    auto logical = [](const float* m) {
        char text[400];
        std::snprintf(text, sizeof text, "[[%.9g,%.9g,%.9g],[%.9g,%.9g,%.9g],[%.9g,%.9g,%.9g]]", m[6], m[7], m[8], m[3],
                      m[4], m[5], m[0], m[1], m[2]);
        return std::string(text);
    };
    char vectors[200];
    std::snprintf(vectors, sizeof vectors, "[%.9g,%.9g,%.9g],[%.9g,%.9g,%.9g]", pb[0], pb[1], pb[2], pa[0], pa[1], pa[2]);
    const std::string script =
        "import numpy as np\n"
        "K = np.array([[0.954,0.1239,-0.273],[-0.1574,0.982,-0.1043],[0.2552,0.1424,0.9563]])\n"
        "k = np.array([-3.314,-2.996,28.991])\n"
        "Rb = np.array(" + logical(rb) + "); Ra = np.array(" + logical(ra) + ")\n"
        "tb, ta = (np.array(v) for v in (" + vectors + "))\n"
        "W = K @ Rb; w = k @ Rb + tb\n"
        "L = W @ Ra.T; l = (w - ta) @ Ra.T\n"
        "b = np.array([3.0, 90.0, -2.0]); s = 1.25; blend = min(0.0 + 0.016 * 1500, 1.0); wt = 0.8 * blend\n"
        "r = (b * s * (1 - wt) + (l - np.array([0, 30, 0])) * wt) / s\n"
        "print(' '.join('%.9g' % v for v in list(L.flatten()) + list(l) + list(r) + [blend]))\n";
    kvntest::SProcessResult r = kvntest::RunPython({"-c", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream in(r.out);
    float expect[16];
    for (float& v : expect)
        in >> v;
    ASSERT_TRUE(in) << r.out;
    const float got[9] = {rot[6], rot[7], rot[8], rot[3], rot[4], rot[5], rot[0], rot[1], rot[2]};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(got[i], expect[i], 1e-5f) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(pos[i], expect[9 + i], 1e-5f * 100.0f) << i;

    float blend = 0.0f;
    PullToValue(blend, 1.0f, 0.016f * 1500.0f);
    EXPECT_EQ(blend, expect[15]);
    const float b[3] = {3.0f, 90.0f, -2.0f};
    float root[3];
    EXPECT_TRUE(ZTK3Actor::ShieldRootBone(b, 1.25f, pos, ZTK3Actor::kHumanShieldPL * blend, root));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(root[i], expect[12 + i], 1e-4f) << i;
    EXPECT_FALSE(ZTK3Actor::ShieldRootBone(b, 0.0f, pos, 0.8f, root));
    EXPECT_EQ(root[1], 90.0f) << "no division by a zero scale";

    // Not a shield: the target is marked unused and the blend is 0.
    m_pA->m_fPlayerIKBlend = 0.5f;
    m_pA->LocalStateIK();
    EXPECT_EQ(m_pA->m_PlayerRelativeTarget.m_qRotation[0], -2.0f);
    EXPECT_EQ(m_pA->m_PlayerRelativeTarget.m_vPosition[0], -2.0f);
    EXPECT_EQ(m_pA->m_fPlayerIKBlend, 0.0f);
}

// Over frames: while the player holds alpha as his shield with the spine locked to him, the blend
// climbs by frame time x 1500 to 1 and stays; unlocked it falls back to 0; the rig's target
// carries the blend and is in use throughout; no longer a shield, it is marked unused at once.
TEST_F(TK3ActorSpeech, TheShieldBlendFollowsTheSpineLockOverFrames)
{
    kvntest::STestTesker* hero = Player();
    ASSERT_NE(hero, nullptr);
    Place(hero, 0.0f, 0.0f, 50.0f);
    hero->m_pHumanShieldVictim = m_pA;
    m_pA->m_lLoadSaveMask |= ZTK3Actor::kTrackHumanShield;
    m_pSys->m_fDeltaFrameTime = 1.0f / 3000.0f;  // a step of 0.5
    const struct {
        bool locked;
        float blend;
    } frames[] = {{true, 0.5f}, {true, 1.0f}, {true, 1.0f}, {false, 0.5f}, {false, 0.0f}, {false, 0.0f}, {true, 0.5f}};
    int i = 0;
    for (const auto& f : frames) {
        if (f.locked)
            hero->m_lFlags |= ZTK3WeaponsControl::kHumanShieldAimModeActive;
        else
            hero->m_lFlags &= ~uint32_t(ZTK3WeaponsControl::kHumanShieldAimModeActive);
        m_pA->LocalStateIK();
        EXPECT_NEAR(m_pA->m_fPlayerIKBlend, f.blend, 1e-6f) << i;
        EXPECT_EQ(m_pA->m_PlayerRelativeTarget.m_fBlend, m_pA->m_fPlayerIKBlend) << i;
        EXPECT_NE(m_pA->m_PlayerRelativeTarget.m_qRotation[0], -2.0f) << i;
        ++i;
    }
    m_pA->m_lLoadSaveMask &= ~uint32_t(ZTK3Actor::kTrackHumanShield);
    m_pA->LocalStateIK();
    EXPECT_EQ(m_pA->m_fPlayerIKBlend, 0.0f);
    EXPECT_EQ(m_pA->m_PlayerRelativeTarget.m_qRotation[0], -2.0f);
    hero->m_pHumanShieldVictim = nullptr;
}

// A conversation between alpha (suffix A) and bravo (suffix B): line 1 by alpha, played, goes on
// only once its sound reported the stop and 2 s passed; line 2 by bravo has no sound and goes on
// after 5 s; line 3 is missing for alpha and bravo goes on; line 4 exists for neither and stops.
TEST_F(TK3ActorSpeech, ADialogueAlternatesPassesOnAndStops)
{
    STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    At(5.0f);
    Messages();
    m_pDialog->StartDialog(m_pA, m_pB, "KvDlg", "A", "B", 1, false, false, true, true);
    EXPECT_TRUE(m_pDialog->IsPlaying());
    EXPECT_EQ(m_pDialog->CurrentSpeaker(), m_pA);
    EXPECT_EQ(m_pDialog->m_iLine, 2);
    EXPECT_TRUE(m_pA->IsSpeechPlaying());
    EXPECT_FALSE(hero->ControlsEnabled());
    std::vector<std::string> heard = Messages();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), "alpha actorisspeaking");

    Frames(25, 0.1f);  // 2.5 s without the stop report
    EXPECT_EQ(m_pDialog->m_iLine, 2);
    SoundStopped();
    Frames(1, 0.1f);
    EXPECT_EQ(m_pDialog->CurrentSpeaker(), m_pB) << "line 2";
    EXPECT_EQ(m_pDialog->m_iLine, 3);
    EXPECT_FALSE(m_pB->IsSpeechPlaying()) << "no sound for it";
    Frames(49, 0.1f);
    EXPECT_EQ(m_pDialog->m_iLine, 3) << "4.9 s";
    Frames(2, 0.1f);
    EXPECT_EQ(m_pDialog->m_iLine, 4) << "after 5 s";
    EXPECT_EQ(m_pDialog->CurrentSpeaker(), m_pB) << "line 3 is bravo's alone";
    EXPECT_TRUE(m_pB->IsSpeechPlaying());
    SoundStopped();
    Frames(21, 0.1f);
    EXPECT_FALSE(m_pDialog->IsPlaying()) << "no line 4";
    EXPECT_TRUE(hero->ControlsEnabled());
    EXPECT_FALSE(m_pA->IsSpeechPlaying() || m_pB->IsSpeechPlaying());
    EXPECT_TRUE(m_pDialog->m_Flags & ZTK3DialogControl::kSkippable);
}

// No first line: the conversation stops at once and the player has his controls back. A
// one-line conversation plays the prefix's resource once. Skipping only while skippable.
TEST_F(TK3ActorSpeech, MissingFirstLinesOneLinersAndSkipping)
{
    STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    At(5.0f);
    m_pDialog->StartDialog(hero, m_pA, "KvNone", "A", "B", 1, false, false, true, true);
    EXPECT_FALSE(m_pDialog->IsPlaying());
    EXPECT_TRUE(hero->ControlsEnabled());

    // Speaker 1 lacks line 1: speaker 2 starts.
    m_pDialog->StartDialog(m_pA, m_pB, "KvLone", "A", "B", 1, false, false, false, false);
    EXPECT_EQ(m_pDialog->CurrentSpeaker(), m_pB);
    m_pDialog->StopDialog();
    EXPECT_FALSE(m_pDialog->IsPlaying());

    int plays = 0;
    m_pDialog->StartDialog(m_pA, m_pB, "KvOne", "A", "B", -1, false, false, false, false);
    plays += m_pA->IsSpeechPlaying();
    for (int i = 0; i < 10 && m_pDialog->IsPlaying(); ++i) {
        m_pA->StopSpeech(false);
        SoundStopped();
        Frames(25, 0.1f);
        plays += m_pA->IsSpeechPlaying();
    }
    EXPECT_EQ(plays, 1);
    EXPECT_FALSE(m_pDialog->IsPlaying());

    ZOSD* osd = ZOSD::Instance();
    ASSERT_TRUE(osd);
    m_pDialog->StartDialog(m_pA, m_pB, "KvDlg", "A", "B", 1, false, false, false, false);
    m_pDialog->SetDialogSkipable(false);
    osd->m_bSkipRequest = true;
    Frames(1, 0.1f);
    EXPECT_TRUE(m_pDialog->IsPlaying()) << "not skippable";
    EXPECT_FALSE(osd->m_bSkipRequest) << "the request is taken anyway";
    m_pDialog->SetDialogSkipable(true);
    osd->m_bSkipRequest = true;
    Frames(1, 0.1f);
    EXPECT_FALSE(m_pDialog->IsPlaying());
}

// The last-played table keeps 200 sounds (the 201st is not recorded) and saves as the raw count
// and pairs a Python struct writes; a saved count above 200 loads as 200 with one line.
TEST_F(TK3ActorSpeech, TheLastPlayedTableKeepsTwoHundredAndSavesRaw)
{
    for (uint32_t i = 0; i < 201; ++i)
        m_pDialog->SetLastTimeSoundPlayed(1000 + i, TIMETYPE(int32_t(i * 7 + 1)));
    m_pDialog->SetLastTimeSoundPlayed(1005, TIMETYPE(99999));
    EXPECT_EQ(m_pDialog->m_LastPlayed.m_nCount, 200u);
    EXPECT_EQ(m_pDialog->GetLastTimeSoundPlayed(1200).secs, 0) << "the 201st";
    EXPECT_EQ(m_pDialog->GetLastTimeSoundPlayed(1005).secs, 99999);

    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Dialog", *m_pDialog);
        writer.End();
    }
    const std::string script =
        "import struct, sys\n"
        "pairs = [(1000 + i, 99999 if i == 5 else i * 7 + 1) for i in range(200)]\n"
        "sys.stdout.write(struct.pack('<I' + 'Ii' * 200, 200, *[v for p in pairs for v in p]).hex())\n";
    kvntest::SProcessResult r = kvntest::RunPython({"-c", script});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string oracle;
    for (size_t i = 0; i + 1 < r.out.size(); i += 2)
        oracle.push_back(char(std::stoi(r.out.substr(i, 2), nullptr, 16)));
    ASSERT_EQ(oracle.size(), 1604u);
    const size_t at = out.data.find(oracle);
    ASSERT_NE(at, std::string::npos) << "the raw block as struct writes it";

    // Back in, and a damaged count held at 200.
    ZTK3DialogControl* loaded = static_cast<ZTK3DialogControl*>(Object(m_pRoot, "Other")->AddEvent("DialogControl"));
    std::string bytes = out.data;
    ZMemoryInputStream in(bytes.data(), unsigned(bytes.size()));
    {
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Dialog", *loaded);
        reader.End();
    }
    EXPECT_EQ(loaded->m_LastPlayed.m_nCount, 200u);
    EXPECT_EQ(loaded->GetLastTimeSoundPlayed(1005).secs, 99999);
    EXPECT_EQ(loaded->m_Flags, m_pDialog->m_Flags);
    const uint32_t huge = 5000;
    std::memcpy(&bytes[at], &huge, 4);
    m_pCapture->m_Lines.clear();
    ZMemoryInputStream damaged(bytes.data(), unsigned(bytes.size()));
    {
        ZPackedInput reader(damaged, nullptr);
        reader.Exchange("Dialog", *loaded);
        reader.End();
    }
    EXPECT_EQ(loaded->m_LastPlayed.m_nCount, 200u);
    int lines = 0;
    for (const auto& line : m_pCapture->m_Lines)
        lines += line.second.find("dialog:") == 0;
    EXPECT_EQ(lines, 1);

    // A line name is at most 263 characters.
    m_pDialog->m_Prefix = std::string(259, 'p').c_str();
    char name[300];
    EXPECT_TRUE(m_pDialog->GenerateLocaleName(name, sizeof name, 7, "AB"));
    EXPECT_EQ(std::string(name), std::string(259, 'p') + "07AB");
    EXPECT_FALSE(m_pDialog->GenerateLocaleName(name, sizeof name, 7, "ABC"));
}

// An animation with a track for the camera bone (57) hands the player's camera to it: the
// positional mode follows that animation of that actor until it ends, then the mode before comes
// back. An animation with only a ground track leaves the camera alone.
TEST_F(TK3ActorSpeech, AnAnimationWithTheCameraBoneHoldsThePlayersCameraUntilItEnds)
{
    std::vector<kvntest::SAnimEntry> entries(2);
    entries[0].m_iFrames = 10;
    entries[0].m_Ground = {{0, 0, 0, 1, 0, 160, -80}};
    entries[0].m_iTrackBone = ZTK3Actor::kCameraBone;
    entries[1].m_iFrames = 10;
    entries[1].m_Ground = {{0, 0, 0, 1, 0, 0, 0}};
    kvntest::SAnimDatabase db;
    db.Build(entries);
    ASSERT_TRUE(db.At(0)->HasBone(&db.m_Manager, 57));
    ASSERT_FALSE(db.At(1)->HasBone(&db.m_Manager, 57));
    STestTesker* hero = Player();
    ASSERT_TRUE(hero);
    ZTK3Camera camera;
    hero->m_pCameraController = &camera;
    const int before = camera.GetCameraMode();

    const int plain = m_pA->PlayAnimSegmentWithCameraBone(db.At(1), 0u, 0, -1, 1);
    EXPECT_NE(plain, 0);
    EXPECT_EQ(camera.GetFollowedAnimationId(), 0u);
    EXPECT_EQ(camera.GetCameraMode(), before);
    m_pA->StopAllAnims(false);

    const int id = m_pA->PlayAnimSegmentWithCameraBone(db.At(0), 0u, 0, -1, 1);
    ASSERT_NE(id, 0);
    EXPECT_EQ(camera.GetFollowedAnimationId(), uint32_t(id));
    EXPECT_EQ(uint32_t(camera.m_rCameraBoneActor), uint32_t(m_pA->GetRef()));
    EXPECT_EQ(camera.GetCameraMode(), int(ZTK3Camera::ePositional));
    // Another actor's animation ending leaves the camera with alpha.
    const int other = m_pB->PlayAnimSegmentWithCameraBone(db.At(1), 0u, 0, -1, 1);
    ASSERT_NE(other, 0);
    for (int f = 0; f < 10 && m_pB->IsAnimationRunning(other); ++f)
        m_pB->UpdateAnimationsAndGroundLink(0.1f);
    EXPECT_FALSE(m_pB->IsAnimationRunning(other));
    EXPECT_EQ(camera.GetFollowedAnimationId(), uint32_t(id)) << "bravo's end is not alpha's";
    EXPECT_EQ(camera.GetCameraMode(), int(ZTK3Camera::ePositional));
    int frames = 0;
    for (; frames < 30 && m_pA->IsAnimationRunning(id); ++frames) {
        EXPECT_EQ(camera.GetCameraMode(), int(ZTK3Camera::ePositional)) << frames;
        m_pA->UpdateAnimationsAndGroundLink(0.1f);
    }
    EXPECT_FALSE(m_pA->IsAnimationRunning(id));
    EXPECT_GE(frames, 3) << "10 frames at 25 a second last 0.4 s";
    EXPECT_EQ(camera.GetFollowedAnimationId(), 0u);
    EXPECT_EQ(camera.GetCameraMode(), before);
    hero->m_pCameraController = nullptr;
}

}  // namespace
