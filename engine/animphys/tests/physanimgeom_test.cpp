// The physics-animated event on a scene object: finding its extension, waking on motion, the
// camera messages, Activate/Deactivate, grabs, the stretch and creak sounds, saved games, and the
// same outcome of a carried chain at several frame rates.
#include "engine/animphys/physanimgeom.h"

#include "engine/animphys/tests/boneextendsupport.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/audioeventtestsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kvntest::Chain;

class PhysAnim : public kvntest::AudioEventTest {
protected:
    void SetUp() override
    {
        AudioEventTest::SetUp();
        m_pPool = new ZBoneExtendPoolSingleton();
    }
    void TearDown() override
    {
        DeleteScene();
        delete m_pPool;
        AudioEventTest::TearDown();
    }

    // Pool extension 0 made from a description.
    ZBoneExtend* Extension(const kvntest::SChainDesc& d)
    {
        m_pPool->Create(1);
        ZBoneExtend* ext = m_pPool->Get(0);
        EXPECT_TRUE(ext->Create(d.pp, d.mapper.data(), static_cast<uint16_t>(d.mapper.size())));
        ext->m_fRestEnergy = 0.5f;
        return ext;
    }
    ZPhysicsBasedAnimated* Event(ZGEOM* geom, uint16_t extension, uint8_t flags, bool sounds = false)
    {
        return Attach<ZPhysicsBasedAnimated>(geom, "PhysicsBasedAnimated", [&](ZPhysicsBasedAnimated& e) {
            e.m_nExtension = extension;
            e.m_nBody = 0;
            e.m_bFlags = flags;
            if (sounds) {
                e.m_pSDOwner = new ZSDOwner;
                e.m_pSDOwner->m_lSet = m_Kit.at.at("set");
            }
        });
    }
    void Put(Fysix::ZConstraintBody& body, int i, float x, float y)
    {
        float p[3];
        body.GetParticlePos(p, i);
        const float delta[3] = {x - p[0], y - p[1], 0.0f - p[2]};
        body.MoveParticle(i, delta, true, true);
    }
    ZSoundObject* Sound(uint32_t ref) { return m_pSound->SRefToPtr(ref); }

    ZBoneExtendPoolSingleton* m_pPool = nullptr;
};

TEST_F(PhysAnim, WithoutAnExtensionTheEventRemovesItself)
{
    Extension(Chain(3));
    STestGeom* lamp = Object(m_pRoot, "Lamp");
    EXPECT_EQ(Event(lamp, ZPhysicsBasedAnimated::kNoExtension, 0), nullptr);
    EXPECT_EQ(Event(lamp, 4, 0), nullptr) << "an index beyond the pool";
    ZPhysicsBasedAnimated* event = Event(lamp, 0, 0);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->m_bFlags, ZPhysicsBasedAnimated::kHasExtension | ZPhysicsBasedAnimated::kActive);
    EXPECT_TRUE(lamp->WantCameraMsg());
    EXPECT_EQ(event->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    EXPECT_EQ(m_pPool->Get(0)->State(0)->m_bAwake, 0);
    uint16_t body = 9;
    EXPECT_EQ(event->BoneExtend(&body), m_pPool->Get(0));
    EXPECT_EQ(body, 0);
}

TEST_F(PhysAnim, MotionWakesTheBodyAndMessagesSwitchUpdates)
{
    ZBoneExtend* ext = Extension(Chain(3));
    STestGeom* lamp = Object(m_pRoot, "Lamp");
    ZPhysicsBasedAnimated* event = Event(lamp, 0, 0);
    ASSERT_NE(event, nullptr);
    const float small[3] = {0.0005f, 0.0f, 0.0f};
    lamp->SetPos(small);
    event->FrameUpdate();
    EXPECT_EQ(ext->State(0)->m_bAwake, 0) << "0.0005 is not motion";
    const float more[3] = {0.0025f, 0.0f, 0.0f};
    lamp->SetPos(more);
    event->FrameUpdate();
    EXPECT_EQ(ext->State(0)->m_bAwake, 1) << "0.002 wakes it";

    event->Command(ZPhysicsBasedAnimated::kMsgDrawn, nullptr);
    EXPECT_NE(event->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    EXPECT_EQ(ext->State(0)->m_bBoneUpdate, 1);
    event->Command(ZPhysicsBasedAnimated::kMsgNotDrawn, nullptr);
    EXPECT_EQ(event->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    EXPECT_EQ(ext->State(0)->m_bBoneUpdate, 0);

    event->Command(Msg("Deactivate"), nullptr);
    EXPECT_EQ(event->m_bFlags & ZPhysicsBasedAnimated::kActive, 0);
    EXPECT_EQ(ext->State(0)->m_bAwake, 0);
    event->Command(ZPhysicsBasedAnimated::kMsgDrawn, nullptr);
    EXPECT_EQ(ext->State(0)->m_bBoneUpdate, 0) << "an inactive event ignores the camera";
    event->Command(Msg("Activate"), nullptr);
    EXPECT_EQ(ext->State(0)->m_bAwake, 1);

    // Grab and Release through their messages.
    SBodyGMR gmr = {};
    gmr.m_vPoint[1] = -21.0f;
    event->Command(Msg("Grab"), &gmr);
    EXPECT_EQ(gmr.m_bHolding, 1);
    EXPECT_EQ(gmr.m_nParticle, 2);
    EXPECT_TRUE(ext->Body(0)->IsLocked(2));
    event->Command(Msg("Release"), &gmr);
    EXPECT_EQ(gmr.m_bHolding, 0);
    EXPECT_FALSE(ext->Body(0)->IsLocked(2));
}

TEST_F(PhysAnim, SaveAndLoadRestoreTheBody)
{
    ZBoneExtend* ext = Extension(Chain(4, true));
    STestGeom* lamp = Object(m_pRoot, "Lamp");
    ZPhysicsBasedAnimated* event = Event(lamp, 0, ZPhysicsBasedAnimated::kStartAwake);
    ASSERT_NE(event, nullptr);
    for (int i = 0; i < 20; ++i)
        ext->Move(0, lamp, 1.0f / 60.0f);
    const std::vector<Fysix::SParticleState> before(ext->m_System.m_pParticles,
                                                    ext->m_System.m_pParticles + ext->m_System.m_nParticleSlots);
    kvntest::StringOutput out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::EType(3), ISerializerStream::CONTENT_SAVEGAME, false);
        event->LoadSave(stream, true);
        stream.End();
    }
    for (int i = 0; i < 30; ++i)
        ext->Move(0, lamp, 1.0f / 60.0f);
    ext->Sleep(0);
    {
        kvntest::StringInput source(out.data);
        ZInputStream in(source);
        ZPackedInput stream(in, nullptr);
        event->LoadSave(stream, false);
    }
    EXPECT_EQ(ext->State(0)->m_bAwake, 1);
    for (size_t i = 0; i < before.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(ext->m_System.m_pParticles[i].x[k], before[i].x[k]) << i;
        EXPECT_EQ(ext->m_System.m_pParticles[i].mass, before[i].mass) << i;
    }
}

// Three particles, one type-1 constraint of rest length 10 between particles 1 and 2 (entry 0
// is a placeholder: entry number 0 means no parent).
kvntest::SChainDesc Spring()
{
    kvntest::SChainDesc d = Chain(2);
    d.pp.m_Constraints = {{0, 1, 2}};
    d.pp.m_vGravity[1] = 0.0f;
    return d;
}

TEST_F(PhysAnim, StretchVolumeRisesAndNeverFalls)
{
    ZBoneExtend* ext = Extension(Spring());
    STestGeom* lamp = Object(m_pRoot, "Lamp");
    ZPhysicsBasedAnimated* event = Event(lamp, 0, ZPhysicsBasedAnimated::kStartAwake, true);
    ASSERT_NE(event, nullptr);
    ASSERT_NE(event->m_pSoundEffects, nullptr);
    ASSERT_NE(event->m_pSoundEffects->m_pStretch, nullptr);
    EXPECT_NE(event->m_bFlags & ZPhysicsBasedAnimated::kSoundsSetUp, 0);
    Fysix::ZConstraintBody& body = *ext->Body(0);
    // strain = (d²/100 − 1) / 2: d² = 120 gives 0.1 (a = 0.5), d² = 160 gives 0.3 (a = 1.5).
    Put(body, 2, 0.0f, -10.0f - std::sqrt(120.0f));
    event->SoundEffects();
    ZSoundObject* sound = Sound(event->m_pSoundEffects->m_pStretch->m_rSound);
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(sound->m_fVolume, 0.6667f, 1e-3f);
    sound->m_lState = ZSoundObject::eStatePlaying;
    Put(body, 2, 0.0f, -10.0f - std::sqrt(160.0f));
    event->SoundEffects();
    EXPECT_FLOAT_EQ(sound->m_fVolume, 1.0f);
    EXPECT_EQ(Sound(event->m_pSoundEffects->m_pStretch->m_rSound), sound) << "the playing sound is kept";
    sound->m_fVolume = 0.8f;
    event->SoundEffects();
    EXPECT_FLOAT_EQ(sound->m_fVolume, 0.8f) << "a strain that stays changes nothing";
    Put(body, 2, 0.0f, -10.0f - std::sqrt(110.0f));
    event->SoundEffects();
    EXPECT_FLOAT_EQ(sound->m_fVolume, 0.8f) << "a falling strain never lowers it";
    EXPECT_FLOAT_EQ(event->m_pSoundEffects->m_pStretch->m_fLastStrain, 0.25f);
}

TEST_F(PhysAnim, FourthFoldWhileThreeCreaksPlayGetsNoSound)
{
    kvntest::SChainDesc d = Chain(6);
    d.pp.m_vGravity[1] = 0.0f;  // an unstretched chain: no stretch sound
    ZBoneExtend* ext = Extension(d);
    ASSERT_EQ(ext->GetLinks(), 4);
    STestGeom* lamp = Object(m_pRoot, "Lamp");
    ZPhysicsBasedAnimated* event = Event(lamp, 0, ZPhysicsBasedAnimated::kStartAwake, true);
    ASSERT_NE(event, nullptr);
    ZPhysicsBasedAnimated::SSoundEffects::SDeformSound* creak = event->m_pSoundEffects->m_pCreak;
    ASSERT_NE(creak, nullptr);
    ASSERT_EQ(creak->m_nLinks, 4);
    // Nothing folded: no creak.
    const int start = m_pSound->m_Sources.Count();
    event->SoundEffects();
    EXPECT_EQ(m_pSound->m_Sources.Count(), start);
    // Three creaks already playing in the three slots.
    for (int slot = 0; slot < 3; ++slot) {
        creak->m_pSounds[slot] = event->PlaySound(ZPhysicsBasedAnimated::kCreak, 0);
        ASSERT_NE(Sound(creak->m_pSounds[slot]), nullptr);
        Sound(creak->m_pSounds[slot])->m_lState = ZSoundObject::eStatePlaying;
    }
    const int playing = m_pSound->m_Sources.Count();
    // Fold the last link (entry 5: particle 6 turned back up past particle 5).
    Fysix::ZConstraintBody& body = *ext->Body(0);
    Put(body, 6, 1.0f, -41.0f);
    event->SoundEffects();
    EXPECT_EQ(m_pSound->m_Sources.Count(), playing) << "every slot is busy";
    EXPECT_EQ(creak->m_pFolded[3], 1);
    // The slots free up; the same fold does not creak later.
    for (int slot = 0; slot < 3; ++slot)
        Sound(creak->m_pSounds[slot])->m_lState = ZSoundObject::eStateFinished;
    event->SoundEffects();
    EXPECT_EQ(m_pSound->m_Sources.Count(), playing);
    // Unfolding is a change: it creaks in the first free slot.
    Put(body, 6, 0.0f, -60.0f);
    event->SoundEffects();
    EXPECT_EQ(m_pSound->m_Sources.Count(), playing + 1);
    EXPECT_EQ(creak->m_pFolded[3], 0);
}

// A lamp carried along x for one second and left to settle: the chain's lowest particle at
// several frame rates ends where the 60 fps run ends, and lags about as far behind.
TEST_F(PhysAnim, CarriedChainAgreesAcrossFrameRates)
{
    struct Outcome {
        float lag;
        float end[3];
    };
    auto run = [&](int fps) {
        ZBoneExtend* ext = Extension(Chain(6));
        ext->m_fRestEnergy = 0.0f;
        STestGeom* lamp = Object(m_pRoot, "Carried");
        const float origin[3] = {0, 0, 0};
        lamp->SetPos(origin);
        ext->Init(0, lamp);
        ext->WakeUp(0);
        Outcome o = {0.0f, {}};
        const int frames = 5 * fps;
        for (int f = 1; f <= frames; ++f) {
            const float t = std::min(1.0f, static_cast<float>(f) / static_cast<float>(fps));
            const float pos[3] = {300.0f * t, 0.0f, 0.0f};
            lamp->SetPos(pos);
            ext->Move(0, lamp, 1.0f / static_cast<float>(fps));
            float p[3];
            ext->Body(0)->GetParticlePos(p, 6);
            o.lag = std::max(o.lag, ext->Body(0)->m_vRefPos[0] - p[0]);
        }
        ext->Body(0)->GetParticlePos(o.end, 6);
        lamp->Delete();
        return o;
    };
    const Outcome reference = run(60);
    EXPECT_GT(reference.lag, 5.0f) << "the chain trails the lamp";
    for (const int fps : {30, 144, 240}) {
        const Outcome o = run(fps);
        EXPECT_NEAR(o.lag, reference.lag, 0.15f * reference.lag) << fps;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(o.end[k], reference.end[k], 1.0f) << fps << " axis " << k;
    }
}

// A body that breaks while it moves sends "Fracture" to its object, and the event plays the
// fracture sound; a "Fracture" naming another object plays nothing.
TEST_F(PhysAnim, BreakingBodyPlaysTheFractureSound)
{
    kvntest::SChainDesc d = Chain(3);
    d.pp.m_Groups[0].m_fBreakStrain = 0.1f;
    d.pp.m_nExtraSlots = 1;
    ZBoneExtend* ext = Extension(d);
    STestGeom* lamp = Object(m_pRoot, "Lamp");
    STestGeom* other = Object(m_pRoot, "Other");
    ZPhysicsBasedAnimated* event = Event(lamp, 0, ZPhysicsBasedAnimated::kStartAwake, true);
    ASSERT_NE(event, nullptr);
    ASSERT_NE(event->m_pSoundEffects, nullptr);
    ASSERT_NE(event->m_pSoundEffects->m_bFlags & ZPhysicsBasedAnimated::SSoundEffects::kFractureSound, 0);
    // The chain's end held far below: the links over-stretch and one splits at a particle with
    // more constraints than the manifold.
    Fysix::ZConstraintBody& body = *ext->Body(0);
    body.LockParticle(3);
    Put(body, 3, 0.0f, -100.0f);
    const int start = m_pSound->m_Sources.Count();
    ext->Move(0, lamp, ZDynamicsExtend::kStep);
    EXPECT_EQ(body.m_nExtraInUse, 1);
    EXPECT_TRUE(body.m_nLastFractured == 1 || body.m_nLastFractured == 2) << body.m_nLastFractured;
    EXPECT_EQ(m_pSound->m_Sources.Count(), start + 1) << "the fracture sound";

    SBodyFracture foreign = {};
    foreign.m_rGeom = other->GetRef();
    foreign.m_nBone = 2;
    event->Command(Msg("Fracture"), &foreign);
    EXPECT_EQ(m_pSound->m_Sources.Count(), start + 1) << "another object's fracture";
    EXPECT_FALSE(event->Fracture(&foreign));
}

// Two events link their bodies both ways at their link bones, once this event has a link bone.
TEST_F(PhysAnim, LinkageTiesBothBodiesAtTheirBones)
{
    ZBoneExtend* ext = Extension(Chain(4, false, 2));
    STestGeom* first = Object(m_pRoot, "First");
    STestGeom* second = Object(m_pRoot, "Second");
    ZPhysicsBasedAnimated* a = Event(first, 0, 0);
    ZPhysicsBasedAnimated* b = Attach<ZPhysicsBasedAnimated>(second, "PhysicsBasedAnimated", [](ZPhysicsBasedAnimated& e) {
        e.m_nExtension = 0;
        e.m_nBody = 1;
    });
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(a->Linkage(b, 2)) << "no link bone yet";
    a->m_nLinkBone = 4;
    EXPECT_FALSE(a->Linkage(b, 0));
    EXPECT_FALSE(a->Linkage(nullptr, 2));
    ASSERT_TRUE(a->Linkage(b, 2));
    const Fysix::SLinkage* mine = ext->Body(0)->m_pLinkage;
    const Fysix::SLinkage* theirs = ext->Body(1)->m_pLinkage;
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_EQ(mine->m_pOther, ext->Body(1));
    EXPECT_EQ(mine->m_nThis, 4);
    EXPECT_EQ(mine->m_nOther, 2);
    EXPECT_EQ(theirs->m_pOther, ext->Body(0));
    EXPECT_EQ(theirs->m_nThis, 2);
    EXPECT_EQ(theirs->m_nOther, 4);
    EXPECT_EQ(mine->m_fState, 0.0f);
}

}  // namespace
