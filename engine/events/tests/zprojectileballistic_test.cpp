// Thrown projectiles in the kit's BounceScene: they fly a gravity curve, bounce off the walls
// that carry control flag 0x2 at 0.35 of their mirrored speed (at most three bounces a frame),
// stop on other surfaces, warn before their fuse runs out, explode on the fuse or at the first
// impact, and sound their bounces.
#include "engine/animphys/collisionbase.h"
#include "engine/events/zprojectileballistic.h"
#include "engine/foundation/memorystream.h"
#include "engine/foundation/packed.h"
#include "engine/foundation/tests/streamtestsupport.h"
#include "engine/objects/soundobject.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/geombuffer.h"
#include "engine/scene/tests/kitscenetest.h"
#include "engine/sound/dllsound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace ballistictest {

// What the projectile's own geom is told: warnings (the position) and explosions.
struct SHeard {
    bool warning;
    int32_t ticks;
    float point[3];
    SExplosionImpact impact;
};

class CBlastListener : public ZBaseConRout {
public:
    int Command(unsigned short id, void* data) override
    {
        const bool warning = id == g_pEngineData->RegisterZMsg("Explode_Warning", 0, nullptr, 0);
        const bool blast = id == g_pEngineData->RegisterZMsg("EXPLODE_Explode_Impact", 0, nullptr, 0);
        if ((!warning && !blast) || !data)
            return 0;
        SHeard heard{warning, g_pSysInterface->m_FrameTime.secs, {}, {}};
        if (warning)
            std::memcpy(heard.point, data, sizeof(heard.point));
        else
            heard.impact = *static_cast<const SExplosionImpact*>(data);
        Log().push_back(heard);
        return 0;
    }
    static std::vector<SHeard>& Log()
    {
        static std::vector<SHeard> s_Log;
        return s_Log;
    }
};
// A projectile's particle trail: only its frame updates matter.
class CTrailEmitter : public ZBaseConRout {};

const ZRoutineRegistration<CBlastListener> s_ListenerRegistration("ZGEOM_Explosion", "Explosion", "ZGEOM", 0x20);
const ZRoutineRegistration<CTrailEmitter> s_EmitterRegistration("ZGEOM_ParticleEmitter", "ParticleEmitter", "ZGEOM",
                                                                0x30);

// A sound module that keeps the sounds it is asked for and hands out one sound object.
class CBounceSound : public ZDllSound {
public:
    static constexpr uint32_t kRef = 77;
    CBounceSound() { m_pObject = new (m_Storage) ZSoundObject(); }
    uint32_t AddSound3d(ZGEOM* room, int soundIndex, const float*, const float* point) override
    {
        m_Sounds.push_back({soundIndex, room, {point[0], point[1], point[2]}});
        return kRef;
    }
    ZSoundObject* SRefToPtr(uint32_t ref) const override { return ref == kRef ? m_pObject : nullptr; }
    struct SPlayed {
        int sound;
        ZGEOM* room;
        float point[3];
    };
    std::vector<SPlayed> m_Sounds;
    alignas(ZSoundObject) unsigned char m_Storage[sizeof(ZSoundObject)];
    ZSoundObject* m_pObject;
};

constexpr int32_t kFrame = 34;  // ticks of a 30 Hz frame

class BallisticKit : public kvntest::KitSceneTest {
protected:
    void SetUp() override
    {
        CBlastListener::Log().clear();
        ASSERT_TRUE(OpenKitScene("shotscene.py' bounce", "BounceScene", "meshes.txt"));
        ASSERT_TRUE(m_pDb->AllocSequence(nullptr));
        SetKitMeshPrims({"Range\\"});
        ZProjectileBase::RefreshClassValues();
        At(1024, 1024);
    }
    void TearDown() override
    {
        m_System.m_pSoundModule = nullptr;
        KitSceneTest::TearDown();
        ZCollisionBase::DeleteCollision();
        CBlastListener::Log().clear();
    }
    void At(int32_t previous, int32_t now)
    {
        m_System.SetTime(now);
        m_System.m_PrevFrameTime.secs = previous;
        m_lNow = now;
    }
    ZProjectileBallistic* Event(const char* name)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(name);
        return geom ? static_cast<ZProjectileBallistic*>(geom->FindEvent("ProjectileBallistic")) : nullptr;
    }
    // The projectile set at `from` and activated towards `to` (reached after one second before
    // gravity).
    ZProjectileBallistic* Throw(const char* name, const float* from, const float* to, bool explodeOnImpact = false)
    {
        ZGEOM* geom = m_pDb->m_pRoot->FindGeom(name);
        EXPECT_NE(geom, nullptr) << name;
        if (!geom)
            return nullptr;
        geom->SetPos(from);
        CProjectileActivate info;
        std::memcpy(info.m_vTarget, to, sizeof(info.m_vTarget));
        info.m_bIsFireBomb = explodeOnImpact ? 1 : 0;
        geom->SendCommand(g_pEngineData->RegisterZMsg("Activate", 0, nullptr, 0), &info, nullptr);
        return Event(name);
    }
    void Frame(ZProjectileBallistic* event, int32_t ticks = kFrame)
    {
        At(m_lNow, m_lNow + ticks);
        event->FrameUpdate();
    }
    static void Where(ZProjectileBallistic* event, float* out) { event->m_pGeom->GetWorldPosition(out); }
    int Count(bool warnings) const
    {
        int n = 0;
        for (const SHeard& h : CBlastListener::Log())
            n += h.warning == warnings ? 1 : 0;
        return n;
    }

    int32_t m_lNow = 0;
};

TEST_F(BallisticKit, LevelDataGivesFuseAndRemoval)
{
    ZProjectileBallistic* grenade = Event("Grenade");
    ZProjectileBallistic* dud = Event("Dud");
    ASSERT_NE(grenade, nullptr);
    ASSERT_NE(dud, nullptr);
    EXPECT_FLOAT_EQ(grenade->m_fFuseTime, 3.0f);
    EXPECT_TRUE(grenade->m_bRemoveOnExplode);
    EXPECT_FLOAT_EQ(dud->m_fFuseTime, 0.0f);
    EXPECT_FALSE(dud->m_bRemoveOnExplode);
    EXPECT_NE(grenade->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
}

// Thrown from x = 0 at 1000 units a second, the dud meets the wall at x = 100 after 0.1 s of a
// 0.125 s frame and comes back at 0.35 of its mirrored velocity.
TEST_F(BallisticKit, AWallSendsItBackAtAThirdOfItsMirroredSpeed)
{
    const float from[3] = {0.0f, 100.0f, 0.0f}, to[3] = {1000.0f, 100.0f, 0.0f};
    ZProjectileBallistic* dud = Throw("Dud", from, to);
    ASSERT_NE(dud, nullptr);
    Frame(dud, 128);
    // The line tested is the frame's chord of the curve: 0.8 of it reaches the wall.
    const float hitY = 100.0f - 0.8f * 0.5f * 982.0f * 0.125f * 0.125f;
    EXPECT_NEAR(dud->m_Coli.m_vHit[0], 100.0f, 1e-3f);
    EXPECT_NEAR(dud->m_Coli.m_vHit[1], hitY, 1e-2f);
    EXPECT_NEAR(dud->m_vNormal[0], -1.0f, 1e-5f);
    float v[3];
    dud->m_pParticle->GetVel(v, 1.125f);
    EXPECT_NEAR(v[0], -350.0f, 0.05f);
    EXPECT_NEAR(v[1], -0.35f * 98.2f - 982.0f * 0.025f, 0.05f);
    float at[3];
    Where(dud, at);
    EXPECT_NEAR(at[0], 99.0f - 350.0f * 0.025f, 0.02f);
    EXPECT_EQ(dud->m_nFlags & (ZProjectileBase::kAtRest | ZProjectileBase::kExploded), 0u);
    EXPECT_EQ(Count(false), 0);
}

// In the corridor four wide (walls at x = -2 and 2) a dud thrown at 30000 units a second would
// bounce four times in a 0.1 s frame: 30000 is cut to 1500 before the 0.35, then 525, 183.75
// and 64.3125. It is resolved three times and stays between the walls.
TEST_F(BallisticKit, AtMostThreeBouncesAFrameFromASpeedCutTo1500)
{
    const float from[3] = {0.0f, 100.0f, 200.0f}, to[3] = {30000.0f, 100.0f, 200.0f};
    ZProjectileBallistic* dud = Throw("Dud", from, to);
    ASSERT_NE(dud, nullptr);
    Frame(dud, 102);
    float v[3];
    dud->m_pParticle->GetVel(v, 1.0f + 102.0f / 1024.0f);
    EXPECT_NEAR(v[0], -1500.0f * 0.35f * 0.35f * 0.35f, 0.01f);
    float at[3];
    Where(dud, at);
    EXPECT_NEAR(at[0], 1.0f, 1e-3f);  // the last bounce point, one unit off the wall at x = 2
    EXPECT_EQ(dud->m_nFlags & ZProjectileBase::kAtRest, 0u);
}

// Fuse 3.0 s: the warning at the first frame less than 1.5 s before it, the blast at the first
// frame past it; a fuse of 1.0 s and no fuse at all warn in the frame of the throw.
TEST_F(BallisticKit, TheWarningComesOneAndAHalfSecondsBeforeTheFuseOrAtOnce)
{
    struct Case {
        float fuse;
        int warnFrame;   // frames after the throw; 0 the throw's own
        int blastFrame;  // -1 none within the run
    } cases[] = {{3.0f, 46, 91}, {1.0f, 0, 31}, {0.0f, 0, -1}};
    for (const Case& c : cases) {
        CBlastListener::Log().clear();
        At(1024, 1024);
        ZProjectileBallistic* grenade = Event("Grenade");
        grenade->m_fFuseTime = c.fuse;
        const float from[3] = {0.0f, 100.0f, -200.0f}, to[3] = {0.0f, 100.0f, -210.0f};
        ASSERT_EQ(Throw("Grenade", from, to), grenade);
        int warnedAt = Count(true) == 1 ? 0 : -1, blastAt = -1;
        for (int frame = 1; frame <= 100; ++frame) {
            Frame(grenade);
            if (warnedAt < 0 && Count(true) == 1)
                warnedAt = frame;
            if (blastAt < 0 && Count(false) == 1)
                blastAt = frame;
        }
        EXPECT_EQ(warnedAt, c.warnFrame) << c.fuse;
        EXPECT_EQ(blastAt, c.blastFrame) << c.fuse;
        EXPECT_EQ(Count(true), 1) << c.fuse;
        EXPECT_LE(Count(false), 1) << c.fuse;
        ASSERT_FALSE(CBlastListener::Log().empty());
        // The warning tells where the projectile is on its curve.
        EXPECT_NEAR(CBlastListener::Log()[0].point[2], c.warnFrame == 0 ? -200.0f : -200.0f - 10.0f * 46 * 34 / 1024.0f,
                    0.05f);
        grenade->m_pGeom->MakeActive();
    }
}

// The pad at x = -100 lacks control flag 0x2: the flare stops there, hidden, its trail's frame
// updates off; a fused grenade that stops there still explodes when its fuse runs out, where it
// lies, and goes.
TEST_F(BallisticKit, ASurfaceWithoutBounceFlagHidesItAndTheFuseStillRuns)
{
    const float from[3] = {0.0f, 100.0f, 0.0f}, to[3] = {-1000.0f, 100.0f, 0.0f};
    ZProjectileBallistic* flare = Throw("Flare", from, to);
    ASSERT_NE(flare, nullptr);
    ZEventBase* trail = flare->m_pGeom->FindEvent("ParticleEmitter");
    ASSERT_NE(trail, nullptr);
    EXPECT_NE(trail->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    Frame(flare, 128);
    EXPECT_NE(flare->m_pGeom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlHidden, 0u);
    EXPECT_EQ(trail->m_lEventFlags & ZEventBase::kFrameUpdate, 0u);
    EXPECT_NE(flare->m_nFlags & ZProjectileBase::kAtRest, 0u);
    EXPECT_EQ(flare->m_nFlags & ZProjectileBase::kExploded, 0u);

    ZProjectileBallistic* grenade = Throw("Grenade", from, to);
    Frame(grenade, 128);
    EXPECT_NE(grenade->m_nFlags & ZProjectileBase::kAtRest, 0u);
    float rest[3];
    Where(grenade, rest);
    CBlastListener::Log().clear();
    for (int frame = 0; frame < 100 && Count(false) == 0; ++frame)
        Frame(grenade);
    ASSERT_EQ(Count(false), 1);
    const SExplosionImpact& blast = CBlastListener::Log().back().impact;
    EXPECT_GE(CBlastListener::Log().back().ticks, 1024 + 3 * 1024);
    // Nothing was hit in its last test: the blast is where it lies.
    EXPECT_NEAR(blast.m_vPoint[0], rest[0], 1e-3f);
    EXPECT_NEAR(blast.m_vPoint[1], rest[1], 1e-3f);
    EXPECT_NE(grenade->m_nFlags & ZProjectileBase::kExploded, 0u);
    EXPECT_NE(grenade->m_pGeom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive, 0u);
}

// With flag 0x20 the first impact explodes the bomb, whatever it hits, and it does not move on.
TEST_F(BallisticKit, ExplodeOnImpactGoesOffAtTheFirstHit)
{
    const float xs[] = {1000.0f, -1000.0f};  // the wall, the pad
    for (float x : xs) {
        CBlastListener::Log().clear();
        At(1024, 1024);
        const float from[3] = {0.0f, 100.0f, 0.0f}, to[3] = {x, 100.0f, 0.0f};
        ZProjectileBallistic* bomb = Throw("Bomb", from, to, true);
        ASSERT_NE(bomb, nullptr);
        EXPECT_NE(bomb->m_nFlags & ZProjectileBase::kExplodeOnImpact, 0u);
        Frame(bomb, 128);
        ASSERT_EQ(Count(false), 1) << x;
        const SExplosionImpact& blast = CBlastListener::Log().back().impact;
        EXPECT_NEAR(blast.m_vPoint[0], x > 0 ? 100.0f : -100.0f, 1e-3f);
        EXPECT_NEAR(blast.m_vNormal[0], x > 0 ? -1.0f : 1.0f, 1e-5f);
        EXPECT_NEAR(blast.m_vVelocity[0], x, 0.05f);
        EXPECT_NEAR(blast.m_vVelocity[1], -98.2f, 0.05f);
        EXPECT_NE(blast.m_rHitGeom, 0u);
        float at[3];
        Where(bomb, at);
        EXPECT_NEAR(at[0], 0.0f, 1e-5f);
        const uint32_t done = ZProjectileBase::kAtRest | ZProjectileBase::kExploded;
        EXPECT_EQ(bomb->m_nFlags & done, done);
        EXPECT_FALSE(bomb->m_pGeom->m_pBaseGeom->m_lControl & ZBaseGeom::kControlInactive);  // kept
    }
}

// The walls' material (description 1, "Stone") sounds 42. A bounce sounds unless the last one
// was less than 0.2 s before; a speed off the wall below 5 sounds nothing.
TEST_F(BallisticKit, BounceSoundsComeAtLeastAFifthOfASecondApartAndNotWhenSlow)
{
    CBounceSound sound;
    m_System.m_pSoundModule = &sound;
    sound.m_pObject->m_iPitch = 7;
    // Off the wall at 350 (full volume), then 0.57 s later off the pad.
    const float from[3] = {0.0f, 100.0f, 0.0f}, to[3] = {1000.0f, 100.0f, 0.0f};
    ZProjectileBallistic* dud = Throw("Dud", from, to);
    Frame(dud, 128);
    ASSERT_EQ(sound.m_Sounds.size(), 1u);
    EXPECT_EQ(sound.m_Sounds[0].sound, 42);
    EXPECT_EQ(sound.m_Sounds[0].room, m_pDb->m_pRoot->FindGeom("Range"));
    EXPECT_NEAR(sound.m_Sounds[0].point[0], 100.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sound.m_pObject->m_fVolume, 0.7f);
    const int32_t pitch = sound.m_pObject->m_iPitch;
    EXPECT_GE(pitch, -20);
    EXPECT_LE(pitch, 19);
    EXPECT_EQ(sound.m_pObject->m_iPitchDelta, pitch - 7);
    for (int frame = 0; frame < 30 && sound.m_Sounds.size() < 2; ++frame)
        Frame(dud);
    EXPECT_EQ(sound.m_Sounds.size(), 2u);

    // Three bounces in one frame and a fourth in the next: one sound.
    sound.m_Sounds.clear();
    At(1024, 1024);
    const float narrow[3] = {0.0f, 100.0f, 200.0f}, far[3] = {30000.0f, 100.0f, 200.0f};
    dud = Throw("Dud", narrow, far);
    Frame(dud, 102);
    Frame(dud);
    EXPECT_EQ(sound.m_Sounds.size(), 1u);

    // Touching the wall at 5 a second comes back below 5: silent.
    sound.m_Sounds.clear();
    At(1024, 1024);
    const float close[3] = {99.95f, 100.0f, 0.0f}, slow[3] = {104.95f, 100.0f, 0.0f};
    dud = Throw("Dud", close, slow);
    Frame(dud);
    EXPECT_NE(dud->m_Coli.m_rGeom, 0u);
    EXPECT_EQ(sound.m_Sounds.size(), 0u);
}

TEST_F(BallisticKit, SavedGamesCarryTheCurveAfterTheProperties)
{
    const float from[3] = {0.0f, 100.0f, 0.0f}, to[3] = {1000.0f, 100.0f, 0.0f};
    ZProjectileBallistic* dud = Throw("Dud", from, to);
    Frame(dud, 128);
    kvntest::StringOutput out;
    {
        ZPackedOutput writer(out, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                             ISerializerStream::CONTENT_SAVEGAME, false);
        writer.Exchange("Event", *dud);
        writer.End();
    }
    ZProjectileBallistic* copy = Event("Bomb");
    ZMemoryInputStream in(out.data.data(), static_cast<unsigned>(out.data.size()));
    ZPackedInput reader(in, nullptr);
    reader.Exchange("Event", *copy);
    reader.End();
    EXPECT_FLOAT_EQ(copy->m_fActivationTime, dud->m_fActivationTime);
    EXPECT_FLOAT_EQ(copy->m_fLastImpactSoundTime, dud->m_fLastImpactSoundTime);
    EXPECT_FLOAT_EQ(copy->m_vNormal[0], -1.0f);
    EXPECT_EQ(copy->m_nFlags, dud->m_nFlags);
    float a[3], b[3];
    dud->m_pParticle->GetPos(a, 1.5f);
    copy->m_pParticle->GetPos(b, 1.5f);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(a[k], b[k]);

    // Shooter and weapon refs that name nothing (an unused direct slot) read as none; live ones stay.
    const uint64_t unused = ZGeomBuffer::kDirectRefBit | (ZGeomBuffer::m_Instance->m_nSlots - 1) * ZGeomBuffer::kDirectSlotBytes;
    for (uint64_t shooter : {unused, uint64_t(dud->m_pGeom->GetRef())}) {
        dud->m_rShooter = shooter;
        dud->m_rWeapon = unused;
        kvntest::StringOutput again;
        {
            ZPackedOutput writer(again, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                                 ISerializerStream::CONTENT_SAVEGAME, false);
            writer.Exchange("Event", *dud);
            writer.End();
        }
        ZMemoryInputStream back(again.data.data(), static_cast<unsigned>(again.data.size()));
        ZPackedInput rereader(back, nullptr);
        rereader.Exchange("Event", *copy);
        rereader.End();
        EXPECT_EQ(copy->m_rShooter, shooter == unused ? 0u : shooter);
        EXPECT_EQ(copy->m_rWeapon, 0u);
    }
}

// A saved curve with drag, or beyond any scene, starts again still where the projectile is.
TEST_F(BallisticKit, ADamagedSavedCurveStartsAgainWhereTheProjectileIs)
{
    struct Case {
        float drag, start;
    } cases[] = {{5.0f, 10.0f}, {0.0f, 3e30f}, {0.0f, NAN}};
    ZProjectileBallistic* dud = Event("Dud");
    ZProjectileBallistic* copy = Event("Bomb");
    const float at[3] = {12.0f, 34.0f, 56.0f};
    copy->m_pGeom->SetPos(at);
    for (const Case& c : cases) {
        const float start[3] = {c.start, 0.0f, 0.0f}, velocity[3] = {100.0f, 0.0f, 0.0f};
        const float gravity[3] = {0.0f, -982.0f, 0.0f};
        dud->m_pParticle->Init(start, velocity, gravity, c.drag, 1.0f);
        kvntest::StringOutput out;
        {
            ZPackedOutput writer(out, nullptr, ISerializerStream::EType(ISerializerStream::TYPE_TAGS),
                                 ISerializerStream::CONTENT_SAVEGAME, false);
            writer.Exchange("Event", *dud);
            writer.End();
        }
        ZMemoryInputStream in(out.data.data(), static_cast<unsigned>(out.data.size()));
        ZPackedInput reader(in, nullptr);
        reader.Exchange("Event", *copy);
        reader.End();
        float p[3], v[3];
        copy->m_pParticle->GetPosVel(p, v, 1.0f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(p[k], at[k]) << c.drag << " " << c.start;
            EXPECT_FLOAT_EQ(v[k], 0.0f) << c.drag << " " << c.start;
        }
    }
}

}  // namespace ballistictest
