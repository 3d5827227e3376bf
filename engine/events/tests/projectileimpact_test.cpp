// Projectile impacts against a material description block laid out as the scene files store it:
// which row and column a material reads, hole sizes, the impact sound, entry and exit debris, the
// mark on a character's bone and a hit outside every room.
#include "engine/animphys/collisionbase.h"
#include "engine/animphys/impactinfo.h"
#include "engine/events/tests/eventstestsupport.h"
#include "engine/events/tests/projectileimpactsupport.h"
#include "engine/events/zprojectilebase.h"
#include "engine/foundation/collide.h"
#include "engine/foundation/sharedcom.h"
#include "engine/foundation/zmathvector.h"
#include "engine/objects/itemammo.h"
#include "engine/objects/itemweapon.h"
#include "engine/objects/projectmarks.h"
#include "engine/objects/soundobject.h"
#include "engine/render/geometrydecal.h"
#include "engine/render/tests/drawscenesupport.h"
#include "engine/scene/matdesc.h"
#include "engine/scene/zroom.h"
#include "engine/sound/dllsound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace projectileimpacttest {

using projectileimpactkit::SMaterial;
using projectileimpactkit::SMaterialBlock;
using projectileimpactkit::SeedBefore;

// A sound module that notes the positioned sounds and sound events asked of it and hands out one
// sound object.
class SImpactSounds : public ZDllSound {
public:
    static constexpr uint32_t kRef = 91;
    SImpactSounds() { m_pObject = new (m_Storage) ZSoundObject(); }
    uint32_t AddSound3d(ZGEOM* room, int soundIndex, const float*, const float* point) override
    {
        m_Sounds.push_back({soundIndex, room, {point[0], point[1], point[2]}});
        return kRef;
    }
    bool AddEvent(ZGEOM* source, const float*, int kind, uint64_t, uint64_t owner, uint64_t) override
    {
        m_Events.push_back({kind, source, owner});
        return true;
    }
    ZSoundObject* SRefToPtr(uint32_t ref) const override { return ref == kRef ? m_pObject : nullptr; }
    struct SPlayed {
        int sound;
        ZGEOM* room;
        float point[3];
    };
    struct SEvent {
        int kind;
        ZGEOM* room;
        uint64_t owner;
    };
    std::vector<SPlayed> m_Sounds;
    std::vector<SEvent> m_Events;
    alignas(ZSoundObject) unsigned char m_Storage[sizeof(ZSoundObject)];
    ZSoundObject* m_pObject;
};

// A slab 20 units thick across x = -10..10 of its own frame: a segment meets its nearer face.
// Notes every segment it is given.
class SSlabCollision : public ZCollisionBase {
public:
    int CalcLineCollision(SExtendedImpactInfo& hit, ZBaseGeom* geom, const float* start, const float* dir, bool,
                          unsigned) override
    {
        m_Lines.push_back({start[0], start[1], start[2], dir[0], dir[1], dir[2]});
        if (dir[0] == 0.0f)
            return 0;
        float best = hit.m_fFraction;
        for (float face : {-10.0f, 10.0f}) {
            const float t = (face - start[0]) / dir[0];
            if (t >= 0.0f && t < best)
                best = t;
        }
        if (!(best < hit.m_fFraction))
            return 0;
        hit.m_fFraction = best;
        for (int k = 0; k < 3; ++k)
            hit.m_vHit[k] = start[k] + best * dir[k];
        hit.m_pRecord = geom;
        return 1;
    }
    std::vector<std::vector<float>> m_Lines;
};

class ProjectileImpact : public kvntest::EventsTest {
protected:
    ZProjectileBase* Projectile()
    {
        ZGEOM* bullet = Object(m_pRoot, "Bullet");
        auto* made = static_cast<ZProjectileBase*>(bullet->AddEvent("Projectile"));
        EXPECT_NE(made, nullptr);
        return made;
    }
    // A hit on `geom` at the origin of a floor triangle facing +y, the ray coming down at 45°.
    static COLI FloorHit(ZGEOM* geom, int material)
    {
        COLI coli;
        std::memset(&coli, 0, sizeof coli);
        const float tri[9] = {0, 0, 0, 10, 0, 0, 0, 0, 10};  // (c2 - c0) x (c1 - c0) = +y
        std::memcpy(coli.m_Triangle, tri, sizeof tri);
        const float start[3] = {-50, 50, 0}, seg[3] = {100, -100, 0};
        std::memcpy(coli.m_vStart, start, sizeof start);
        std::memcpy(coli.m_vSegment, seg, sizeof seg);
        coli.m_fFraction = 0.5f;
        coli.m_iMaterial = material;
        coli.m_rGeom = geom->GetRef();
        return coli;
    }
    static std::vector<ZBaseGeom*> Children(ZGROUP* group)
    {
        std::vector<ZBaseGeom*> out;
        for (ZBaseGeom* c = group->m_pFirstChild; c; c = c->Next())
            out.push_back(c);
        return out;
    }
};

TEST_F(ProjectileImpact, MaterialsZeroAndOneReadRowOneInTheAmmunitionsColumn)
{
    SMaterial stone, metal;
    stone.holeSize[0] = 10.0f;
    stone.holeSize[1] = 6.0f;
    stone.sound = 7;
    metal.holeSize[0] = 3.0f;
    metal.sound = 9;
    SMaterialBlock block({stone, metal});
    ASSERT_TRUE(block.Install());
    ZProjectileBase* p = Projectile();
    ASSERT_NE(p, nullptr);
    int32_t value = 0;
    struct {
        int material, column;
        float size;
    } const reads[] = {{0, 0, 10.0f}, {1, 0, 10.0f}, {2, 0, 3.0f}, {1, 1, 6.0f}};
    for (const auto& r : reads) {
        p->m_MaterialEnumId = r.column;
        ASSERT_TRUE(p->ReadMaterialValue(ZProjectileBase::m_MaterialProperty_BulletHoleSize, r.material,
                                         ZProjectileBase::eEnumEntry, &value));
        float size;
        std::memcpy(&size, &value, sizeof size);
        EXPECT_EQ(size, r.size) << r.material << " " << r.column;
    }
    // The first-entry form of a plain value, and a column past the enumeration's two values.
    ASSERT_TRUE(p->ReadMaterialValue(ZProjectileBase::m_MaterialProperty_SoundEnter, 0, ZProjectileBase::eFirstEntry,
                                     &value));
    EXPECT_EQ(value, 7);
    p->m_MaterialEnumId = 2;
    EXPECT_FALSE(p->ReadMaterialValue(ZProjectileBase::m_MaterialProperty_BulletHoleSize, 1, ZProjectileBase::eEnumEntry,
                                      &value));
    EXPECT_FALSE(p->ReadMaterialValue(-1, 1, ZProjectileBase::eFirstEntry, &value));
}

TEST_F(ProjectileImpact, HoleSizesVaryByOneDrawAndNeverFallBelowTwo)
{
    SMaterial stone;
    stone.holeSize[0] = 10.0f;
    stone.variation[0] = 1.0f;
    stone.holeSize[1] = 10.0f;
    stone.variation[1] = 0.5f;
    SMaterialBlock block({stone});
    ASSERT_TRUE(block.Install());
    ZProjectileBase* p = Projectile();
    ASSERT_NE(p, nullptr);
    const uint32_t seed = SeedBefore(29492);  // FRand 0.9
    m_pSys->m_lRandSeed = seed;
    EXPECT_EQ(p->BulletHoleSize(1), 2.0f) << "10 x (1 - 0.9) = 1, raised to 2";
    EXPECT_EQ(m_pSys->m_lRandSeed, seed * 69069u + 1u) << "one draw";
    p->m_MaterialEnumId = 1;
    m_pSys->m_lRandSeed = seed;
    EXPECT_NEAR(p->BulletHoleSize(1), 5.5f, 1e-3f);
    m_pSys->m_lRandSeed = seed;
    EXPECT_EQ(p->BulletHoleSize(0), 2.0f) << "material 0 has no size of its own";
}

TEST_F(ProjectileImpact, EntryDebrisLeansWithinTheSpreadAndARoomlessHitMakesNone)
{
    ZGROUP* sparks = Group(m_pRoot, "Sparks");
    Object(sparks, "Spark");
    sparks->m_pBaseGeom->SetControl(ZBaseGeom::kControlInactive, 0);
    SMaterial stone;
    stone.debrisEnter[0] = uint32_t(sparks->GetRef());
    SMaterialBlock block({stone});
    ASSERT_TRUE(block.Install());
    ZProjectileBase* p = Projectile();
    ASSERT_NE(p, nullptr);
    ZGEOM* floor = Object(m_pRoot, "Floor");

    const float mirror = g_fImpactMirrorFactor;
    g_fImpactMirrorFactor = 0.0f;  // the spread alone
    m_pSys->m_lRandSeed = 99;
    float widest = 0.0f;
    for (int i = 0; i < 64; ++i) {
        const std::vector<ZBaseGeom*> before = Children(m_pRoot);
        COLI hit = FloorHit(floor, 1);
        p->ShotImpact(&hit);
        const std::vector<ZBaseGeom*> after = Children(m_pRoot);
        ASSERT_EQ(after.size(), before.size() + 1) << i;
        ZBaseGeom* copy = nullptr;
        for (ZBaseGeom* c : after)
            if (std::find(before.begin(), before.end(), c) == before.end())
                copy = c;
        ASSERT_NE(copy, nullptr);
        float m[9];
        copy->GetMat(m);
        const float angle = std::acos(std::fmin(1.0f, m[4])) * 57.29578f;  // row 3-5 against +y
        EXPECT_LE(angle, 22.5f * std::sqrt(2.0f) + 0.01f) << i;        // turns about x and z
        widest = std::fmax(widest, angle);
    }
    EXPECT_GT(widest, 15.0f) << "the spread is used";
    g_fImpactMirrorFactor = mirror;

    // Outside every room: the hole and blood steps still run, the debris has nowhere to go.
    ZBaseGeom* loose = m_pBuffer->AllocGeom("Loose", kvntest::STestGeom::m_OldClassInfo.m_lKey, nullptr);
    ASSERT_NE(loose, nullptr);
    ASSERT_EQ(loose->GetOwnerRoom(), nullptr);
    COLI hit = FloorHit(loose->m_pGeom, 1);
    const size_t count = Children(m_pRoot).size();
    p->ShotImpact(&hit);
    EXPECT_EQ(Children(m_pRoot).size(), count);
}

// The material's sound plays in the hit object's room, at the hit point in the room's frame, as a
// sound event of kind 11 owned by the object hit, and the sound object loses flag 0x4; only with
// the ammunition's impact-sound switch on, a weapon and a room.
TEST_F(ProjectileImpact, TheImpactSoundPlaysInTheRoomOfTheObjectHitWhenTheAmmunitionAsks)
{
    SImpactSounds sound;
    m_pSys->m_pSoundModule = &sound;
    ZROOM* cellar = Room(m_pRoot, "Cellar");
    const float cellarAt[3] = {1000.0f, 0.0f, 0.0f};
    cellar->SetPos(cellarAt);
    ZGEOM* wall = Object(cellar, "Wall");
    auto* ammo = static_cast<ZItemTemplateAmmo*>(
        m_pRoot->CreateGeom("Rounds", ZItemTemplateAmmo::m_OldClassInfo.m_lKey, false));
    auto* weapon = static_cast<ZItemWeapon*>(m_pRoot->CreateGeom("Gun", ZItemWeapon::m_OldClassInfo.m_lKey, false));
    ASSERT_TRUE(ammo && weapon);
    weapon->m_rAmmoTemplate = static_cast<uint32_t>(ammo->GetRef());
    SMaterial stone;
    stone.sound = 7;
    SMaterialBlock block({stone});
    ASSERT_TRUE(block.Install());
    ZProjectileBase* p = Projectile();
    ASSERT_NE(p, nullptr);
    p->m_rWeapon = weapon->GetRef();

    COLI hit = FloorHit(wall, 0);
    const float at[3] = {1010.0f, 5.0f, 0.0f};
    std::memcpy(hit.m_vHit, at, sizeof at);
    sound.m_pObject->m_lFlags = 0x4 | 0x1;
    p->ShotImpact(&hit);
    ASSERT_EQ(sound.m_Sounds.size(), 1u);
    EXPECT_EQ(sound.m_Sounds[0].sound, 7) << "material 0 reads row one";
    EXPECT_EQ(sound.m_Sounds[0].room, cellar);
    EXPECT_NEAR(sound.m_Sounds[0].point[0], 10.0f, 1e-4f);
    EXPECT_NEAR(sound.m_Sounds[0].point[1], 5.0f, 1e-4f);
    ASSERT_EQ(sound.m_Events.size(), 1u);
    EXPECT_EQ(sound.m_Events[0].kind, 11);
    EXPECT_EQ(sound.m_Events[0].owner, wall->GetRef());
    EXPECT_EQ(sound.m_pObject->m_lFlags, 0x1u);

    // The switch off, no weapon, and a hit outside every room: silent.
    ammo->m_bImpactSound = false;
    p->ShotImpact(&hit);
    ammo->m_bImpactSound = true;
    p->m_rWeapon = 0;
    p->ShotImpact(&hit);
    p->m_rWeapon = weapon->GetRef();
    ZBaseGeom* loose = m_pBuffer->AllocGeom("Loose", kvntest::STestGeom::m_OldClassInfo.m_lKey, nullptr);
    ASSERT_NE(loose, nullptr);
    COLI roomless = FloorHit(loose->m_pGeom, 1);
    p->ShotImpact(&roomless);
    EXPECT_EQ(sound.m_Sounds.size(), 1u);
    m_pSys->m_pSoundModule = nullptr;
}

// Exit debris: the object hit alone is tested from 100 units beyond the hit back towards it, in
// its own frame; the effect goes where that line leaves it, turned along the flight. A line that
// does not meet the object leaves no effect.
TEST_F(ProjectileImpact, ExitDebrisGoesWhereTheShotLeavesTheObjectHit)
{
    SSlabCollision slabs;
    ZCollisionBase* before = ZCollisionBase::s_pCollisionBase;
    ZCollisionBase::s_pCollisionBase = &slabs;
    ZGEOM* dust = Object(m_pRoot, "Dust");
    dust->m_pBaseGeom->SetControl(ZBaseGeom::kControlInactive, 0);
    SMaterial stone;
    stone.debrisExit = uint32_t(dust->GetRef());
    SMaterialBlock block({stone});
    ASSERT_TRUE(block.Install());
    ZProjectileBase* p = Projectile();
    ASSERT_NE(p, nullptr);
    ZGEOM* slab = Object(m_pRoot, "Slab");
    const float slabAt[3] = {500.0f, 0.0f, 0.0f};
    slab->SetPos(slabAt);

    // In at the front face (x = 490), flying +x.
    COLI hit = FloorHit(slab, 1);
    const float in[3] = {490.0f, 100.0f, 0.0f}, ray[3] = {200.0f, 0.0f, 0.0f};
    std::memcpy(hit.m_vHit, in, sizeof in);
    std::memcpy(hit.m_vSegment, ray, sizeof ray);
    const std::vector<ZBaseGeom*> was = Children(m_pRoot);
    p->ShotImpact(&hit);
    ASSERT_EQ(slabs.m_Lines.size(), 1u);
    const std::vector<float> probe = {90.0f, 100.0f, 0.0f, -100.0f, 0.0f, 0.0f};
    for (size_t k = 0; k < 6; ++k)
        EXPECT_NEAR(slabs.m_Lines[0][k], probe[k], 1e-3f) << k;
    const std::vector<ZBaseGeom*> now = Children(m_pRoot);
    ASSERT_EQ(now.size(), was.size() + 1);
    ZBaseGeom* copy = nullptr;
    for (ZBaseGeom* c : now)
        if (std::find(was.begin(), was.end(), c) == was.end())
            copy = c;
    ASSERT_NE(copy, nullptr);
    float m[9], at[3];
    copy->GetMatPos(m, at);
    EXPECT_NEAR(at[0], 510.0f, 1e-3f);
    EXPECT_NEAR(at[1], 100.0f, 1e-3f);
    EXPECT_NEAR(m[0], 1.0f, 1e-5f) << "the z row points along the flight";

    // A shot grazing past the slab's faces (a ray along z) finds no way out.
    const float grazing[3] = {0.0f, 0.0f, 200.0f};
    std::memcpy(hit.m_vSegment, grazing, sizeof grazing);
    p->ShotImpact(&hit);
    EXPECT_EQ(Children(m_pRoot).size(), now.size());
    ZCollisionBase::s_pCollisionBase = before;
}

// Hits on a character with the draw base of the render tests: a bone mark needs blood on and a
// part index up to 255; it has the hole's size and the template's primitive.
class ProjectileBoneMark : public kvntest::DrawSceneTest {
protected:
    void TearDown() override
    {
        m_pSys->m_bWantBlood = true;
        m_pDb->GetSceneCom()->RemoveVal("rBulletMarks", 0);
        ZProjectileBase::RefreshClassValues();
        DrawSceneTest::TearDown();
    }
};

TEST_F(ProjectileBoneMark, ACharacterGetsAMarkOnTheBoneHitOnlyWithBloodAndAPartUpTo255)
{
    ZLNKOBJ* body = Link("Body", 4);
    ASSERT_NE(m_pDraw->OnGeomNotify(body->m_pBaseGeom), nullptr);
    ZGEOM* marks = m_pRoot->CreateGeom("Marks", ZBulletMarks::m_OldClassInfo.m_lKey, false);
    ASSERT_TRUE(marks && marks->IsA<ZBulletMarks>());
    ZGEOM* hole = Plain("Hole", 5);
    m_pDb->GetSceneCom()->SetVal("rBulletMarks", int(marks->GetRef()), eCOMTypeLong);
    SMaterial flesh;
    flesh.hole[0] = uint32_t(hole->GetRef());
    flesh.holeSize[0] = 6.0f;
    SMaterialBlock block({flesh});
    ASSERT_TRUE(block.Install());
    auto* p = static_cast<ZProjectileBase*>(Plain("Bullet", 0)->AddEvent("Projectile"));
    ASSERT_NE(p, nullptr);

    COLI hit;
    std::memset(&hit, 0, sizeof hit);
    const float at[3] = {0, 1, 0}, ray[3] = {0, 0, 2};
    std::memcpy(hit.m_vHit, at, sizeof at);
    std::memcpy(hit.m_vSegment, ray, sizeof ray);
    hit.m_rGeom = body->GetRef();
    struct {
        uint32_t part;
        bool blood, marked;
    } const cases[] = {{2, true, true}, {2, false, false}, {256, true, false}, {0x10002, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.part);
        m_pSys->m_bWantBlood = c.blood;
        hit.m_uHitPart = c.part;
        const uint32_t before = m_pDraw->m_Decals.m_Bones.Count();
        p->CreateBulletMark(&hit, 1, 0);
        ASSERT_EQ(m_pDraw->m_Decals.m_Bones.Count(), before + (c.marked ? 1 : 0));
        if (!c.marked)
            continue;
        const ZBonesDecal* mark = m_pDraw->m_Decals.m_Bones.m_pNewest;
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->m_pOwner, body);
        EXPECT_EQ(mark->m_lBone, 2u);
        EXPECT_FLOAT_EQ(mark->m_fSize, 6.0f);
        EXPECT_EQ(mark->m_lValue, 5u) << "the template's primitive";
    }
}

}  // namespace projectileimpacttest
