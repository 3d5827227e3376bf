// The physics-animated event on a scene object: finding its extension, waking on motion, the
// camera messages, Activate/Deactivate, grabs, the stretch and creak sounds, saved games, the
// same outcome of a carried chain at several frame rates, and on a boned link object the sounds
// placed at their bones.
#include "engine/animphys/physanimgeom.h"

#include "engine/actors/tests/lnkobjtestsupport.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/animphys/tests/boneextendsupport.h"
#include "engine/events/zprojectile.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/foundation/zstream.h"
#include "engine/objects/itemweapon.h"
#include "engine/sound/sdowner.h"
#include "engine/sound/tests/audioeventtestsupport.h"
#include "engine/render/drawentries.h"
#include "tests/support/testrender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using kvntest::Chain;
using kvntest::STestGeom;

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

// A bullet fired from a gun strikes the lamp: the projectile's own "ProjectileHit" record reaches
// the extension, and the particle nearest the hit point takes the gun's impact along the shot
// (impulse = direction x impact x 10, moved by twice that over its mass, velocity gained).
TEST_F(PhysAnim, ABulletFromAGunHitsTheNearestParticle)
{
    kvntest::SChainDesc d = Chain(3);
    d.pp.m_vGravity[1] = 0.0f;
    ZBoneExtend* ext = Extension(d);
    STestGeom* lamp = Object(m_pRoot, "Lamp");
    ZPhysicsBasedAnimated* event = Event(lamp, 0, ZPhysicsBasedAnimated::kProjectileHits);
    ASSERT_NE(event, nullptr);
    auto* weaponTemplate = static_cast<ZItemTemplateWeapon*>(
        m_pRoot->CreateGeom("Pistol", ZItemTemplateWeapon::m_OldClassInfo.m_lKey, false));
    auto* gun = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("Gun", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(weaponTemplate && gun);
    weaponTemplate->m_fNearRange = 1000.0f;
    weaponTemplate->m_fFarRange = 3000.0f;
    weaponTemplate->m_fImpact = 2.0f;
    gun->m_rTemplate = weaponTemplate->GetRef();
    STestGeom* bullet = Object(m_pRoot, "Bullet");
    auto* projectile = Attach<ZProjectile>(bullet, "Projectile");
    ASSERT_NE(projectile, nullptr);
    projectile->m_rWeapon = gun->GetRef();

    // The bullet strikes at (0, -21, 0) flying along +z, nearest to particle 2.
    auto shoot = [&](float distance) {
        COLI coli;
        std::memset(static_cast<void*>(&coli), 0, sizeof coli);
        coli.m_fFraction = 0.5f;
        coli.m_rGeom = lamp->GetRef();
        coli.m_vSegment[2] = 50.0f;
        coli.m_vHit[1] = -21.0f;
        projectile->m_fDistance = distance;
        projectile->ShotImpact(&coli);
    };
    struct Case {
        bool flag;
        float distance;
        float push;  // along z, of particle 2
        const char* what;
    } cases[] = {
        {true, 500.0f, 40.0f, "inside the near range: the full impact"},
        {true, 2000.0f, 20.0f, "half way to the far range: half of it"},
        {true, 4000.0f, 0.0f, "beyond the far range: none"},
        {false, 500.0f, 0.0f, "an event that takes no hits"},
    };
    Fysix::ZConstraintBody& body = *ext->Body(0);
    for (const Case& c : cases) {
        ext->Sleep(0);
        Put(body, 2, 0.0f, -20.0f);
        event->m_bFlags = c.flag ? (event->m_bFlags | ZPhysicsBasedAnimated::kProjectileHits)
                                 : (event->m_bFlags & ~ZPhysicsBasedAnimated::kProjectileHits);
        const Fysix::SParticleState before = *body.Particle(2);
        shoot(c.distance);
        const Fysix::SParticleState after = *body.Particle(2);
        EXPECT_NEAR(after.x[2] - before.x[2], c.push, 1e-3f) << c.what;
        EXPECT_EQ(after.x[0], before.x[0]) << c.what;
        EXPECT_EQ(after.x[1], before.x[1]) << c.what;
        EXPECT_EQ(after.prev[2], before.prev[2]) << c.what << ": the particle gains velocity";
        EXPECT_EQ(ext->State(0)->m_bAwake, c.flag ? 1 : 0) << c.what;
    }
    EXPECT_EQ(body.Particle(1)->x[2], 0.0f) << "only the nearest particle";
    EXPECT_EQ(body.Particle(3)->x[2], 0.0f) << "only the nearest particle";
}

// The event on a boned link object: a chain prim whose bones 1 to 3 hang 10 apart below its
// root, as the particles of the extension's chain do.
class PhysAnimOnABody : public PhysAnim {
protected:
    void SetUp() override
    {
        PhysAnim::SetUp();
        m_pPrims = new kvntest::SBonedPrims;
        m_Render.m_pPrimControl = m_pPrims;
        m_pPrevRender = g_pRenderDll;
        g_pRenderDll = &m_Render;
        kvntest::SBonedPrim& prim = m_pPrims->m_Prims[kPrim];
        const float origin[3] = {0.0f, 0.0f, 0.0f};
        prim.Add(0, 0, "root", origin);
        for (int b = 1; b <= 3; ++b) {
            const float at[3] = {0.0f, -10.0f * b, 0.0f};
            prim.Add(b - 1, uint8_t(b), ("bone" + std::to_string(b)).c_str(), at);
        }
    }
    void TearDown() override
    {
        DeleteScene();
        g_pRenderDll = m_pPrevRender;
        PhysAnim::TearDown();
    }
    // The link object under its own group, placed at (100, 20, -50) in it.
    kvntest::STestLink* Body()
    {
        ZGROUP* group = Group(m_pRoot, "LampGroup");
        auto* body = static_cast<kvntest::STestLink*>(group->CreateGeom("Lamp", kvntest::STestLink::kClass, false));
        body->m_pBaseGeom->SetPrim(kPrim);
        const unsigned long ref = body->GetRef();
        body->ClassInit();
        if (ZGEOM::RefToPtr(ref) != body)
            return nullptr;
        body->m_nInitStage = 5;
        Place(body, 100.0f, 20.0f, -50.0f);
        return body;
    }
    // Where a sound stands in its group, against the object's place plus a bone's position.
    void ExpectAtBone(uint32_t ref, const float* bone, const char* what)
    {
        ZSoundObject* sound = Sound(ref);
        ASSERT_NE(sound, nullptr) << what;
        const float expected[3] = {100.0f + bone[0], 20.0f + bone[1], -50.0f + bone[2]};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(sound->m_vLocalPos[k], expected[k], 1e-4f) << what << " axis " << k;
    }
    std::vector<uint32_t> Refs()
    {
        std::vector<uint32_t> refs;
        RefRun run;
        m_pSound->m_Sources.RunInitNxtRef(run);
        while (const REF* entry = m_pSound->m_Sources.RunNxtRefPtr(run))
            refs.push_back(static_cast<uint32_t>(*entry));
        return refs;
    }
    // The one sound started since `before`.
    uint32_t Started(const std::vector<uint32_t>& before)
    {
        std::vector<uint32_t> fresh;
        for (const uint32_t ref : Refs())
            if (std::find(before.begin(), before.end(), ref) == before.end())
                fresh.push_back(ref);
        EXPECT_EQ(fresh.size(), 1u);
        return fresh.empty() ? 0 : fresh[0];
    }

    static constexpr uint32_t kPrim = 7;
    ZRenderBaseDll m_Render;
    ZRenderBaseDll* m_pPrevRender = nullptr;
    kvntest::SBonedPrims* m_pPrims = nullptr;
};

// The creak plays at the bone of the folded link's child, the stretch sound at the bone of the
// most strained particle, the fracture sound at the message's bone: the bind bones while the
// body animates, its packed default pose once it rests undrawn.
TEST_F(PhysAnimOnABody, TheSoundsPlayAtTheirBones)
{
    kvntest::SChainDesc d = Chain(3);
    d.pp.m_vGravity[1] = 0.0f;
    ZBoneExtend* ext = Extension(d);
    kvntest::STestLink* lamp = Body();
    ASSERT_NE(lamp, nullptr);
    ASSERT_NE(lamp->m_pBoneModify, nullptr);
    ZPhysicsBasedAnimated* event = Event(lamp, 0, ZPhysicsBasedAnimated::kStartAwake, true);
    ASSERT_NE(event, nullptr);
    ASSERT_NE(event->m_pSoundEffects, nullptr);
    ASSERT_EQ(lamp->m_pBoneModify->m_pDynamicsExtend, ext);
    const ZBone* bind = lamp->GetGlobalPrimBones();
    ASSERT_NE(bind, nullptr);
    Fysix::ZConstraintBody& body = *ext->Body(0);

    // Particle 3 turned back up past particle 2: the link at entry 2 folds; its child draws bone 3.
    std::vector<uint32_t> before = Refs();
    Put(body, 3, 1.0f, -11.0f);
    event->SoundEffects();
    ExpectAtBone(Started(before), bind[3].m_Pos, "creak");

    // Pulled far down: the link unfolds (a second creak) and the last constraint, from particle
    // 2, is the strained one.
    Put(body, 3, 0.0f, -20.0f - std::sqrt(120.0f));
    event->SoundEffects();
    ExpectAtBone(event->m_pSoundEffects->m_pStretch->m_rSound, bind[2].m_Pos, "stretch");

    SBodyFracture fracture = {};
    fracture.m_rGeom = lamp->GetRef();
    fracture.m_nBone = 1;
    before = Refs();
    event->Command(Msg("Fracture"), &fracture);
    ExpectAtBone(Started(before), bind[1].m_Pos, "fracture, bind bones");

    // At rest and undrawn the modifier reports the packed pose: bone 1 turned a quarter about x
    // carries bone 2 off the chain's line.
    std::memset(lamp->m_pPackedBones, 0, size_t(lamp->NumActiveBones()) * 4u);
    const int8_t turn[4] = {79, 0, 0, 79};
    std::memcpy(lamp->m_pPackedBones + 4, turn, 4);
    lamp->m_lNumDefaultBones = lamp->NumActiveBones();
    std::vector<ZBone> packed(bind, bind + lamp->NumActiveBones());
    lamp->GetDefaultBones(packed.data(), 0);
    ASSERT_GT(std::fabs(packed[2].m_Pos[2]), 5.0f);
    lamp->m_pBoneModify->m_bPassive = true;
    fracture.m_nBone = 2;
    before = Refs();
    event->Command(Msg("Fracture"), &fracture);
    ExpectAtBone(Started(before), packed[2].m_Pos, "fracture, default bones");
    lamp->m_pBoneModify->m_bPassive = false;
}

// A draw database that names one geom entry by draw id 77, holding four drawn bones.
class SDrawnBones : public kvntest::TestDrawBase {
public:
    static constexpr uint16_t kId = 77;
    SDrawnBones()
    {
        m_Entry.m_nBones = 4;
        m_Entry.m_pBoneBlock = m_aBlock;
    }
    ~SDrawnBones() override { m_Entry.m_pBoneBlock = nullptr; }
    ZOldDrawResource* GetDrawIdEntry(uint32_t id) override
    {
        return id == kId ? &m_Entry : TestDrawBase::GetDrawIdEntry(id);
    }
    ZBone* Bones() { return static_cast<ZBone*>(m_Entry.Bones()); }

    ZGeomDrawEntry m_Entry;
    alignas(64) unsigned char m_aBlock[1024] = {};
};

class SDrawnRender : public kvntest::TestRender {
public:
    SDrawnRender()
    {
        delete m_pDrawBase;
        m_pDrawBase = m_pDrawn = new SDrawnBones();
    }
    SDrawnBones* m_pDrawn;
};

// While the lamp is drawn its draw entry holds the bones the renderer drew; the fracture sound
// plays at the drawn bone, not at the bind or packed one.
TEST_F(PhysAnimOnABody, WhileDrawnTheFractureSoundPlaysAtTheDrawnBone)
{
    Extension(Chain(3));
    kvntest::STestLink* lamp = Body();
    ASSERT_NE(lamp, nullptr);
    ZPhysicsBasedAnimated* event = Event(lamp, 0, ZPhysicsBasedAnimated::kStartAwake, true);
    ASSERT_NE(event, nullptr);
    SDrawnRender render;
    render.Attach();
    lamp->m_pBaseGeom->m_nDrawId = SDrawnBones::kId;
    ZBone* drawn = render.m_pDrawn->Bones();
    const ZBone* bind = lamp->GetGlobalPrimBones();
    std::copy(bind, bind + 4, drawn);
    const float swung[3] = {7.0f, -8.0f, 3.0f};
    std::memcpy(drawn[2].m_Pos, swung, sizeof swung);

    SBodyFracture fracture = {};
    fracture.m_rGeom = lamp->GetRef();
    fracture.m_nBone = 2;
    for (const bool passive : {false, true}) {
        // Drawn bones win over the bind bones and over the packed pose of a resting body.
        lamp->m_pBoneModify->m_bPassive = passive;
        const std::vector<uint32_t> before = Refs();
        event->Command(Msg("Fracture"), &fracture);
        ExpectAtBone(Started(before), swung, passive ? "drawn bones of a resting body" : "drawn bones");
    }
    lamp->m_pBoneModify->m_bPassive = false;
    lamp->m_pBaseGeom->m_nDrawId = 0;
    m_pSys->m_pRenderList = render.m_pNext;
    if (render.m_pNext)
        render.m_pNext->m_pPrev = nullptr;
    render.m_pNext = nullptr;
}

}  // namespace
